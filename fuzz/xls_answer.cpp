// libFuzzer target: any bytes as the rows the .xls reader program sends back. The program reads
// hostile workbooks, so its answer is checked as untrusted input.
#include "platform/sheet/XlsReaderProcess.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace platform::sheet;
    SheetRows rows;
    if (!DecodeSheetRows(QByteArrayView(data, qsizetype(size)), rows)) {
        if (!rows.Empty())
            std::abort();
        return 0;
    }
    // What decodes encodes (in one block) to bytes that decode to the same rows, and encode to
    // themselves.
    const QByteArray encoded = EncodeSheetRows(rows);
    SheetRows again;
    if (!DecodeSheetRows(encoded, again) || again.columnCount != rows.columnCount || again.Rows() != rows.Rows()
        || EncodeSheetRows(again) != encoded)
        std::abort();
    return 0;
}
