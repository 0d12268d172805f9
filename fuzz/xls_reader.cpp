// libFuzzer target: any bytes as an .xls workbook (FreeXL reads only files), written to a
// temporary file, opened and every sheet read as the reader program writes it, then taken back as
// the client takes it.
// Seeds: small workbooks from the project's own .xls writer (fuzz/make_seeds.sh).
#include "platform/sheet/SheetRowsAnswer.h"
#include "platform/sheet/XlsWorkbook.h"

#include <QBuffer>

#include <QFile>
#include <QTemporaryFile>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QTemporaryFile file;
    if (!file.open() || file.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size)) != qint64(size))
        return 0;
    file.close();
    QString error;
    auto book = platform::sheet::XlsWorkbook::Open(file.fileName(), &error);
    if (!book)
        return 0;
    for (int i = 0; i < book->SheetNames().size() && i < 4; ++i) {
        if (!book->SelectSheet(static_cast<unsigned>(i), &error))
            continue;
        QByteArray answer;
        QBuffer out(&answer);
        out.open(QIODevice::WriteOnly);
        platform::sheet::SheetRowsStreamWriter writer(out);
        if (!book->ReadRows(writer, &error))
            continue;
        platform::sheet::SheetRows rows;
        if (!platform::sheet::DecodeSheetRows(answer, rows))
            std::abort(); // what the reader writes, the client takes
        for (size_t r = 0; r < rows.RowCount(); ++r)
            (void)rows.Cell(r, rows.columnCount - 1);
    }
    return 0;
}
