// libFuzzer target: the UTF-8 scanner against expat on any bytes. A document expat reads must be
// read alike by the scanner in pieces of any size (the first byte picks the size); an ASCII
// document expat refuses must be refused (past ASCII the scanner allows any character in names).
#include "tests/platform/XmlEvents.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const size_t piece = data[0] % 17; // 0: all at once
    const std::string_view document(reinterpret_cast<const char*>(data) + 1, size - 1);
    const xmltest::Reading expat = xmltest::Read(document, platform::sheet::XmlEngine::Expat);
    const xmltest::Reading ours = xmltest::Read(document, platform::sheet::XmlEngine::ByEncoding, piece);
    if (!ours.scanner)
        return 0;
    const bool ascii = std::all_of(document.begin(), document.end(), [](char c) { return uint8_t(c) < 0x80; });
    if (expat.ok && (!ours.ok || ours.events != expat.events))
        std::abort();
    if (!expat.ok && ours.ok && ascii)
        std::abort();
    return 0;
}
