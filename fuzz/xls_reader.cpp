// libFuzzer target: any bytes as an .xls workbook (FreeXL reads only files), written to a
// temporary file, opened and every sheet read.
// Seeds: small workbooks from the project's own .xls writer (fuzz/make_seeds.sh).
#include "platform/sheet/XlsWorkbook.h"

#include <QFile>
#include <QTemporaryFile>

#include <cstddef>
#include <cstdint>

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
        platform::sheet::SheetRows rows;
        book->ReadRows(static_cast<unsigned>(i), rows, &error);
        for (size_t r = 0; r < rows.RowCount(); ++r)
            (void)rows.Cell(r, rows.columnCount - 1);
    }
    return 0;
}
