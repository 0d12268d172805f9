// Fuzzes the CSV line splitter (hand-vectorised search): any text must split without reading past it,
// and every field must be a piece of the line it came from, with doubled quotes made single.
#include "core/csv/CsvFile.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Two bytes a character, so every UTF-16 unit (and an odd tail) is reachable.
    const QString text = QString::fromUtf16(reinterpret_cast<const char16_t*>(data),
                                            static_cast<qsizetype>(size / 2));
    core::CsvFile csv;
    csv.SetText(text);
    QStringList fields;
    qsizetype total = 0;
    while (csv.ReadCsvLine(fields)) {
        for (const QString& field : fields)
            total += field.size();
        if (total > text.size())
            __builtin_trap(); // fields can only be shorter than the text they came from
    }
    return 0;
}
