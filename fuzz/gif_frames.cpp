// Fuzzes the GIF frame cutter: any bytes must give frames that lie inside the data, never a read past it.
#include "shell/controls/GifDataParser.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    shell::GifDataParser parser;
    if (!parser.Open(bytes))
        return 0;
    const int counted = parser.CountFrames();
    parser.Rewind();
    int cut = 0;
    while (auto frame = parser.ExtractNextFrame()) {
        if (frame->file.isEmpty() || frame->width < 0 || frame->height < 0)
            __builtin_trap();
        if (++cut > counted)
            __builtin_trap(); // the two walks over the same data must agree
    }
    return 0;
}
