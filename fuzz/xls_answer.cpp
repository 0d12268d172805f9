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
    // What decodes encodes back to the same bytes.
    if (EncodeSheetRows(rows) != QByteArrayView(data, qsizetype(size)))
        std::abort();
    return 0;
}
