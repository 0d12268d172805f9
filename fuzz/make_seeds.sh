#!/usr/bin/env bash
# Writes small seed inputs for every fuzz target, one folder each, from the project's own writers,
# its fixtures and its skin:
#   fuzz/make_seeds.sh BUILD_DIR OUT_DIR   (BUILD_DIR: a -DQUILLET_FUZZ=ON build)
# Then for example: BUILD_DIR/fuzz/fuzz_rar_archive CORPUS/rar_archive OUT_DIR/rar_archive -max_total_time=60
set -euo pipefail
cd "$(dirname "$0")/.."
build=$1
out=$2
targets=(unpack_reply xls_reader xls_answer xlsx_reader rar_archive csv_encoding csv_line xml_load xml_scanner gif_frames)
for t in "${targets[@]}"; do mkdir -p "$out/$t"; done

# Replies packed as the service double packs them: base64 of RC4 with the fuzz target's key.
/usr/bin/python3 - "$out/unpack_reply" <<'PY'
import base64, sys
sys.path.insert(0, "tests/service")
from service_double import rc4
key = b"7f3a9c21e4b8d650"
replies = {
    "ok": "<Response><Code>0</Code><errorDesc></errorDesc><Balance>12</Balance></Response>",
    "list": "<Response><Code>0</Code><Items><Item id=\"1\">a &amp; b</Item><Item id=\"2\"/></Items></Response>",
    "error": "<Response><Code>13</Code><errorDesc>余额不足</errorDesc></Response>",
}
for name, text in replies.items():
    body = base64.b64encode(rc4(key, text.encode("utf-8")))
    open(f"{sys.argv[1]}/{name}", "wb").write(body)
    # With blanks and line breaks, as a broken server sends them.
    open(f"{sys.argv[1]}/{name}-broken", "wb").write(b"\r\n " + b" \r\n".join(body[i:i + 9] for i in range(0, len(body), 9)))
PY

# .xls: the project's workbook writer, and the workbook whose damaged sheet claims billions of rows.
"$build/fuzz/seeds/fuzz_xls_seeds" "$out/xls_reader"
cp tests/fixtures/xls/xls-sheet-claims-4e9-rows.xls "$out/xls_reader/"

# The reader program's answers for those sheets, past the answer's magic word and kind (5 bytes):
# what fuzz_xls_answer decodes.
answer=$(mktemp)
trap 'rm -f "$answer"' EXIT
for book in "$out"/xls_reader/*.xls; do
    # The reader reads a sheet by its name: the first two, as xlrd lists them.
    sheet=0
    while IFS= read -r name; do
        # (a leak inside FreeXL is no concern here)
        ASAN_OPTIONS=detect_leaks=0 "$build/stage/lib/XlsReader" "$book" "$name" > "$answer" || continue
        [ "$(head -c 5 "$answer" | od -An -tx1 | tr -d ' \n')" = 51584c5302 ] || continue # no sheet's rows
        tail -c +6 "$answer" > "$out/xls_answer/$(basename "$book" .xls)-$sheet"
        sheet=$((sheet + 1))
    done < <(/usr/bin/python3 -c 'import sys, xlrd
print("\n".join(xlrd.open_workbook(sys.argv[1], on_demand=True).sheet_names()[:2]))' "$book" 2>/dev/null || true)
done

# .xlsx: workbooks from openpyxl (the tests' writer) with every part stored, not deflated, so
# mutations reach the XML; the XML parts also seed the two XML targets.
/usr/bin/python3 - "$out" <<'PY'
import io, sys, zipfile, openpyxl, codecs
out = sys.argv[1]

def stored(book):
    packed = io.BytesIO()
    book.save(packed)
    plain = io.BytesIO()
    with zipfile.ZipFile(packed) as source, zipfile.ZipFile(plain, "w", zipfile.ZIP_STORED) as target:
        for info in source.infolist():
            target.writestr(info.filename, source.read(info.filename))
    return plain.getvalue()

book = openpyxl.Workbook()
sheet = book.active
sheet.title = "名单"
sheet.append([13812345678, "王五", 2.5, True])
sheet.append(["13800000002", None, "=A1", "a & b"])
hidden = book.create_sheet("隐藏")
hidden.sheet_state = "hidden"
hidden["C3"] = "x"
small = openpyxl.Workbook()
small.active["A1"] = "13900000000"
xml_parts = []
for name, workbook in (("two-sheets", book), ("one-cell", small)):
    data = stored(workbook)
    open(f"{out}/xlsx_reader/{name}.xlsx", "wb").write(data)
    with zipfile.ZipFile(io.BytesIO(data)) as package:
        xml_parts += [(f"{name}-{part.replace('/', '_')}", package.read(part))
                      for part in package.namelist() if part.endswith(".xml") and "theme" not in part]

# The project's own XML: the configuration fixtures (UTF-16) and the skin's layouts (UTF-8).
for path in ("tests/fixtures/xml/SmsLocalConfig.xml", "tests/fixtures/xml/golden_small.xml",
             "skin/blue/config.xml", "skin/blue/windows/showErrorDes_win.xml"):
    xml_parts.append((path.replace("/", "_"), open(path, "rb").read()))

for name, data in xml_parts:
    # The scanner target: a first byte for the piece size (0: all at once, 5: five bytes a piece).
    for piece in (0, 5):
        open(f"{out}/xml_scanner/{name}-{piece}", "wb").write(bytes([piece]) + data)
    # The parser target: a first byte for the options, then UTF-16 in the machine's order.
    if data.startswith(codecs.BOM_UTF16_LE):
        text = data[2:].decode("utf-16-le")
    else:
        text = data.decode("utf-8")
    for mode in (0, 15):
        open(f"{out}/xml_load/{name}-{mode}", "wb").write(bytes([mode]) + text.encode("utf-16-le"))
PY

rar() { /usr/bin/python3 tests/tools/rar4writer.py "$out/rar_archive/$1"; }
echo '{"entries": [{"name": "lib", "type": "dir"}, {"name": "lib/Quillet", "type": "file", "data": "client"}, {"name": "UpDate", "type": "file", "data": "", "mode": "755"}]}' | rar package.rar
echo '{"entries": [{"name": "skin/blue/Image/登录图片.bmp", "type": "file", "data": "BM 中文"}]}' | rar unicode.rar
echo '{"entries": [{"name": "a", "type": "file", "data": "xxxxxxxxxxxxxxxx", "unpacked_size": 4}]}' | rar understated.rar

printf '姓名,手机\r\n张三,13800138000\r\n"李,四","1""2"\r\n' > "$out/csv_encoding/utf8.csv"
printf '\xef\xbb\xbfname,phone\r\na,1\r\n' > "$out/csv_encoding/utf8-bom.csv"
printf '\xff\xfen\x00,\x00p\x00\r\x00\n\x00' > "$out/csv_encoding/utf16le.csv"
printf '\xfe\xff\x00n\x00,\x00p' > "$out/csv_encoding/utf16be.csv"
printf '\xd5\xc5\xc8\xfd,13800138000\r\n' > "$out/csv_encoding/gbk.csv"

# The line splitter takes UTF-16 in the machine's order: the UTF-8 files' text, and long lines
# that reach its wide search.
for name in utf8 utf8-bom; do
    iconv -f UTF-8 -t UTF-16LE "$out/csv_encoding/$name.csv" > "$out/csv_line/$name"
done
/usr/bin/python3 - "$out/csv_line" <<'PY'
import sys
line = ",".join(["13800138000"] * 8 + ['"引号""内,逗号"', "", "末尾"])
open(f"{sys.argv[1]}/long", "wb").write(("\r\n".join([line] * 3) + "\n\"未闭合").encode("utf-16-le"))
PY

cp skin/blue/*.gif "$out/gif_frames/"
