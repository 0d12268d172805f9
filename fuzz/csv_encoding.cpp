// libFuzzer target: any bytes as a CSV file's contents, decoded as the import decodes them
// (byte-order mark, UTF-8 check, GB18030), then split into lines.
// Seeds: CSV files in UTF-8, UTF-16 with marks and GBK (fuzz/make_seeds.sh).
#include "core/csv/CsvFile.h"
#include "platform/sheet/CsvSheet.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const QString text = platform::sheet::DecodeCsvBytes(bytes);
    if (text.size() > bytes.size())
        __builtin_trap(); // no encoding makes more characters than bytes
    core::CsvFile csv;
    csv.SetText(text);
    QStringList fields;
    while (csv.ReadCsvLine(fields)) {
    }
    return 0;
}
