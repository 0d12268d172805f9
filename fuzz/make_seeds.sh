#!/usr/bin/env bash
# Writes small seed inputs for the fuzz targets with the tests' own writers:
#   fuzz/make_seeds.sh BUILD_DIR OUT_DIR   (BUILD_DIR: a -DQUILLET_FUZZ=ON build)
# Then for example: BUILD_DIR/fuzz/fuzz_rar_archive OUT_DIR/rar_archive -max_total_time=60
set -euo pipefail
cd "$(dirname "$0")/.."
build=$1
out=$2
mkdir -p "$out"/{unpack_reply,xls_reader,rar_archive,csv_encoding}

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

"$build/fuzz/seeds/fuzz_xls_seeds" "$out/xls_reader"

rar() { /usr/bin/python3 tests/tools/rar4writer.py "$out/rar_archive/$1"; }
echo '{"entries": [{"name": "lib", "type": "dir"}, {"name": "lib/Quillet", "type": "file", "data": "client"}, {"name": "UpDate", "type": "file", "data": "", "mode": "755"}]}' | rar package.rar
echo '{"entries": [{"name": "skin/blue/Image/登录图片.bmp", "type": "file", "data": "BM 中文"}]}' | rar unicode.rar
echo '{"entries": [{"name": "a", "type": "file", "data": "xxxxxxxxxxxxxxxx", "unpacked_size": 4}]}' | rar understated.rar

printf '姓名,手机\r\n张三,13800138000\r\n"李,四","1""2"\r\n' > "$out/csv_encoding/utf8.csv"
printf '\xef\xbb\xbfname,phone\r\na,1\r\n' > "$out/csv_encoding/utf8-bom.csv"
printf '\xff\xfen\x00,\x00p\x00\r\x00\n\x00' > "$out/csv_encoding/utf16le.csv"
printf '\xfe\xff\x00n\x00,\x00p' > "$out/csv_encoding/utf16be.csv"
printf '\xd5\xc5\xc8\xfd,13800138000\r\n' > "$out/csv_encoding/gbk.csv"
