// libFuzzer target: any bytes as an .xlsx workbook, listed and every sheet read.
// Seeds: small workbooks whose parts are stored, not deflated, so mutations reach the XML.
#include "platform/sheet/XlsxWorkbook.h"

#include <QByteArray>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    QString error;
    auto package = platform::sheet::XlsxPackage::OpenBuffer(bytes, &error);
    if (!package)
        return 0;
    auto book = platform::sheet::XlsxWorkbook::Open(std::move(package), &error);
    if (!book)
        return 0;
    for (size_t i = 0; i < book->Sheets().size() && i < 4; ++i) {
        platform::sheet::SheetRows rows;
        book->ReadRows(i, rows, &error);
        for (size_t r = 0; r < rows.RowCount(); ++r)
            (void)rows.Cell(r, rows.columnCount - 1);
    }
    return 0;
}
