/*
 * Reads written workbook files back for the tests: little-endian field readers, a
 * compound-document parser, a BIFF record splitter, and wrappers that run xlrd and olefile through
 * Python scripts and parse their JSON, or read a file through FreeXL. ParseCfb collects the FAT
 * sector numbers from the header's slots and the DIFAT sectors, loads the FAT from them, then
 * follows it to the mini FAT and the directory. The CfbFile it returns keeps the bytes, so Sector,
 * Chain and StreamData work on it afterwards. Each reader reports trouble in an error string
 * instead of throwing.
 */
#include "WorkbookTestUtil.h"

#include "support/TestSupport.h"
#include "workbook/XlsBook.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cstdlib>
#include <freexl.h>
#include <gtest/gtest.h>
#include <set>

namespace wbtest {

// EXPECT records a failed rename without stopping the test; the sheet is then looked up under the
// new name.
workbook::XlsSheet* NewNamedBook(workbook::XlsBook& book, const QString& name)
{
    book.NewBook();
    EXPECT_TRUE(book.RenameDefaultSheet(name));
    return book.FindSheet(name);
}

// Little-endian read at byte offset at; casting through uchar keeps bytes from 0x80 up from
// sign-extending.
quint32 U32(const QByteArray& b, qsizetype at)
{
    const auto* p = reinterpret_cast<const uchar*>(b.constData() + at);
    return quint32(p[0]) | quint32(p[1]) << 8 | quint32(p[2]) << 16 | quint32(p[3]) << 24;
}
quint16 U16(const QByteArray& b, qsizetype at)
{
    const auto* p = reinterpret_cast<const uchar*>(b.constData() + at);
    return quint16(p[0] | p[1] << 8);
}
qint32 I32(const QByteArray& b, qsizetype at) { return qint32(U32(b, at)); }

// Follows table from start to the -2 end marker; a negative link, an index past the table or a
// repeated sector returns empty, as does a start of -2 itself. With table {1, -2}, start 0 gives
// {0, 1}. It sets no error field.
std::vector<quint32> CfbFile::Chain(qint32 start, const std::vector<qint32>& table) const
{
    std::vector<quint32> chain;
    std::set<qint32> seen;
    for (qint32 s = start; s != -2;) {
        if (s < 0 || size_t(s) >= table.size() || !seen.insert(s).second)
            return {};
        chain.push_back(quint32(s));
        s = table[size_t(s)];
    }
    return chain;
}

QByteArray CfbFile::StreamData(const CfbEntry& e) const
{
    QByteArray out;
    if (e.size == 0)
        return out;
    // Streams below 4096 bytes live in 64-byte mini sectors inside the root's container. The root
    // entry is copied with its size raised to at least 4096 so the recursive call takes the
    // regular-sector branch; a container of size 64 would otherwise be sought in the mini stream
    // itself.
    if (e.size < 4096) {
        const QByteArray container = StreamData(CfbEntry{entries[0].name, 0, 5, 1, -1, -1, -1, entries[0].start,
                                                         std::max<quint32>(entries[0].size, 4096)});
        for (quint32 m : Chain(e.start, miniFat))
            out.append(container.mid(qsizetype(m) * 64, 64));
    } else {
        for (quint32 s : Chain(e.start, fat))
            out.append(Sector(s));
    }
    // Trims the padding of the last sector: a 100-byte stream reads two mini sectors, 128 bytes,
    // and keeps 100.
    return out.left(e.size);
}

CfbFile ParseCfb(const QByteArray& bytes)
{
    CfbFile f;
    f.bytes = bytes;
    if (bytes.size() < 512 || bytes.size() % 512 != 0 || !bytes.startsWith("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1")) {
        f.error = QStringLiteral("not a compound document of whole sectors");
        return f;
    }
    const quint32 fatCount = U32(bytes, 44);
    // The header's 109 slots from offset 76 hold the first FAT sector numbers, up to the count
    // read from offset 44.
    for (int i = 0; i < 109 && f.fatSectors.size() < fatCount; ++i)
        f.fatSectors.push_back(U32(bytes, 76 + 4 * i));
    // DIFAT sectors start at offset 68 and their count is at 72; each adds up to 127 numbers and
    // links to the next through its last 4 bytes.
    qint32 difat = I32(bytes, 68);
    for (quint32 n = 0; n < U32(bytes, 72); ++n) {
        const QByteArray sector = f.Sector(quint32(difat));
        for (int i = 0; i < 127 && f.fatSectors.size() < fatCount; ++i)
            f.fatSectors.push_back(U32(sector, 4 * i));
        difat = I32(sector, 508);
    }
    // The last link, or the header's own field when there are no DIFAT sectors, must be -2.
    if (difat != -2) {
        f.error = QStringLiteral("DIFAT chain does not end");
        return f;
    }
    // The FAT is the 128 entries of each FAT sector, concatenated, so its index is a sector
    // number.
    for (quint32 s : f.fatSectors) {
        const QByteArray sector = f.Sector(s);
        for (int i = 0; i < 128; ++i)
            f.fat.push_back(I32(sector, 4 * i));
    }
    // The mini FAT chain starts at offset 60; a start of -2 gives an empty chain and an empty
    // miniFat.
    for (quint32 s : f.Chain(I32(bytes, 60), f.fat)) {
        const QByteArray sector = f.Sector(s);
        for (int i = 0; i < 128; ++i)
            f.miniFat.push_back(I32(sector, 4 * i));
    }
    const std::vector<quint32> dirChain = f.Chain(I32(bytes, 48), f.fat);
    if (dirChain.empty()) {
        f.error = QStringLiteral("no directory chain");
        return f;
    }
    for (quint32 s : dirChain) {
        const QByteArray sector = f.Sector(s);
        // Four 128-byte entries per sector; type 0 marks an unused slot, which is skipped, so an
        // entry's index matches its directory number only while no unused slot precedes it.
        for (int k = 0; k < 4; ++k) {
            const QByteArray d = sector.mid(128 * k, 128);
            CfbEntry e;
            e.nameSize = U16(d, 64);
            e.type = uchar(d[66]);
            if (e.type == 0)
                continue;
            // nameSize counts bytes with the null, so 18 gives 8 code units; std::max keeps sizes
            // 0 and 1 from going negative.
            e.name = QString::fromUtf16(reinterpret_cast<const char16_t*>(d.constData()), std::max(0, e.nameSize / 2 - 1));
            e.colour = uchar(d[67]);
            e.left = I32(d, 68);
            e.right = I32(d, 72);
            e.child = I32(d, 76);
            e.start = I32(d, 116);
            e.size = U32(d, 120);
            f.entries.push_back(e);
        }
    }
    return f;
}

std::vector<BiffRec> SplitRecords(const QByteArray& stream)
{
    std::vector<BiffRec> out;
    qsizetype at = 0;
    // A record is a little-endian 2-byte code and 2-byte length, then data: 09 08 02 00 AA BB
    // gives code 0x0809 with 2 data bytes and the next record at 6. Fewer than 4 leftover bytes
    // end the loop.
    while (at + 4 <= stream.size()) {
        BiffRec r;
        r.offset = at;
        r.code = U16(stream, at);
        const quint16 length = U16(stream, at + 2);
        r.data = stream.mid(at + 4, length);
        out.push_back(r);
        at += 4 + length;
    }
    return out;
}

QString ScriptPath(const QString& name) { return testsupport::SourceDir() + QStringLiteral("/tests/workbook/") + name; }

QString Sha256Hex(const QByteArray& data)
{
    return QString::fromLatin1(QCryptographicHash::hash(data, QCryptographicHash::Sha256).toHex());
}

ReadBook ReadWithXlrd(const QString& path)
{
    ReadBook book;
    const auto result = testsupport::RunProcess(QString::fromLatin1(testsupport::kPython),
                                                {ScriptPath(QStringLiteral("xls_dump.py")), path});
    // On a non-zero exit only the last 2000 bytes of stderr are kept as the error, and no sheets
    // are read.
    if (result.exitCode != 0) {
        book.error = QString::fromUtf8(result.err.right(2000));
        return book;
    }
    const QJsonObject root = QJsonDocument::fromJson(result.out).object();
    for (const QJsonValue sv : root.value(QStringLiteral("sheets")).toArray()) {
        const QJsonObject so = sv.toObject();
        ReadSheet sheet;
        sheet.name = so.value(QStringLiteral("name")).toString();
        sheet.rows = so.value(QStringLiteral("nrows")).toInt();
        sheet.columns = so.value(QStringLiteral("ncols")).toInt();
        for (const QJsonValue rv : so.value(QStringLiteral("cells")).toArray()) {
            std::vector<ReadCell> row;
            for (const QJsonValue cv : rv.toArray()) {
                const QJsonArray c = cv.toArray();
                ReadCell cell;
                // The kind is the first character of the cell array's first string; a number
                // arrives as a string for strtod, and any other kind keeps empty text and 0.
                cell.kind = c.at(0).toString().at(0).toLatin1();
                if (cell.kind == 't')
                    cell.text = c.at(1).toString();
                else if (cell.kind == 'n')
                    cell.number = std::strtod(c.at(1).toString().toLatin1().constData(), nullptr);
                row.push_back(cell);
            }
            sheet.cells.push_back(std::move(row));
        }
        book.sheets.push_back(std::move(sheet));
    }
    return book;
}

ReadBook ReadWithFreeXl(const QString& path)
{
    ReadBook book;
    const void* handle = nullptr;
    const int opened = freexl_open(path.toUtf8().constData(), &handle);
    if (opened != FREEXL_OK) {
        book.error = QStringLiteral("freexl_open failed: %1").arg(opened);
        freexl_close(handle);
        return book;
    }
    unsigned int sheetCount = 0;
    freexl_get_info(handle, FREEXL_BIFF_SHEET_COUNT, &sheetCount);
    for (unsigned short k = 0; k < sheetCount; ++k) {
        ReadSheet sheet;
        const char* name = nullptr;
        freexl_get_worksheet_name(handle, k, &name);
        sheet.name = QString::fromUtf8(name ? name : "");
        unsigned int rows = 0;
        unsigned short columns = 0;
        // A sheet that cannot be selected or measured sets the error and stops the loop, keeping
        // the sheets read before it.
        if (freexl_select_active_worksheet(handle, k) != FREEXL_OK ||
            freexl_worksheet_dimensions(handle, &rows, &columns) != FREEXL_OK) {
            book.error = QStringLiteral("cannot select sheet %1").arg(k);
            break;
        }
        sheet.rows = int(rows);
        sheet.columns = columns;
        for (unsigned int r = 0; r < rows; ++r) {
            std::vector<ReadCell> row;
            for (unsigned short c = 0; c < columns; ++c) {
                FreeXL_CellValue v;
                ReadCell cell;
                // A failed read gives kind '?'; any type other than text, integer or double keeps
                // the default 'e'.
                if (freexl_get_cell_value(handle, r, c, &v) != FREEXL_OK) {
                    cell.kind = '?';
                } else if (v.type == FREEXL_CELL_TEXT || v.type == FREEXL_CELL_SST_TEXT) {
                    cell.kind = 't';
                    cell.text = QString::fromUtf8(v.value.text_value);
                } else if (v.type == FREEXL_CELL_INT) {
                    cell.kind = 'n';
                    cell.number = v.value.int_value;
                } else if (v.type == FREEXL_CELL_DOUBLE) {
                    cell.kind = 'n';
                    cell.number = v.value.double_value;
                }
                row.push_back(cell);
            }
            sheet.cells.push_back(std::move(row));
        }
        book.sheets.push_back(std::move(sheet));
    }
    freexl_close(handle);
    return book;
}

OleView ReadWithOlefile(const QString& path)
{
    OleView view;
    const auto result = testsupport::RunProcess(QString::fromLatin1(testsupport::kPython),
                                                {ScriptPath(QStringLiteral("ole_dump.py")), path});
    if (result.exitCode != 0) {
        view.error = QString::fromUtf8(result.err.right(2000));
        return view;
    }
    const QJsonObject root = QJsonDocument::fromJson(result.out).object();
    for (const QJsonValue s : root.value(QStringLiteral("storages")).toArray())
        view.storages << s.toString();
    const QJsonObject streams = root.value(QStringLiteral("streams")).toObject();
    for (auto it = streams.begin(); it != streams.end(); ++it) {
        const QJsonArray a = it.value().toArray();
        view.streams.push_back({it.key(), {qint64(a.at(0).toDouble()), a.at(1).toString()}});
    }
    return view;
}

} // namespace wbtest
