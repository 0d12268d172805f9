#include "core/codec/AnsiCodec.h"

#include "core/codec/TextCodec.h"

#include <iconv.h>

#include <cerrno>

namespace core {
namespace {

constexpr const char* kAnsiCodeSet = "CP936";

// One iconv conversion descriptor for the length of a call (descriptors are not shareable
// between threads).
class IconvHandle {
public:
    IconvHandle(const char* to, const char* from) : m_cd(iconv_open(to, from)) {}
    ~IconvHandle()
    {
        if (valid())
            iconv_close(m_cd);
    }
    IconvHandle(const IconvHandle&) = delete;
    IconvHandle& operator=(const IconvHandle&) = delete;
    bool valid() const { return m_cd != reinterpret_cast<iconv_t>(-1); }
    iconv_t get() const { return m_cd; }

private:
    iconv_t m_cd;
};

// Length of the UTF-8 sequence starting with lead byte `c` (input here is always well formed).
int Utf8SequenceLength(unsigned char c)
{
    if (c < 0x80)
        return 1;
    if (c >= 0xF0)
        return 4;
    if (c >= 0xE0)
        return 3;
    return 2;
}

// Converts `in`, replacing what cannot be converted: `skip(remaining)` says how many input bytes
// one bad character takes, and `replacement` is written in its place.
template <typename Skip>
QByteArray Convert(const char* to, const char* from, QByteArray in, Skip skip,
                   QByteArrayView replacement)
{
    IconvHandle cd(to, from);
    QByteArray out;
    if (!cd.valid() || in.isEmpty())
        return out;
    out.resize(in.size() * 2 + 16);
    char* inPtr = in.data();
    size_t inLeft = static_cast<size_t>(in.size());
    size_t written = 0;
    while (inLeft > 0) {
        char* outPtr = out.data() + written;
        size_t outLeft = static_cast<size_t>(out.size()) - written;
        const size_t rc = iconv(cd.get(), &inPtr, &inLeft, &outPtr, &outLeft);
        written = static_cast<size_t>(outPtr - out.data());
        if (rc != static_cast<size_t>(-1))
            break;
        if (errno == E2BIG) {
            out.resize(out.size() * 2);
        } else {
            // EILSEQ or EINVAL (a sequence cut at the end): replace one character and go on.
            const size_t n = qMin(inLeft, static_cast<size_t>(skip(inPtr, inLeft)));
            inPtr += n;
            inLeft -= n;
            if (written + static_cast<size_t>(replacement.size()) + 16 > static_cast<size_t>(out.size()))
                out.resize(out.size() * 2 + replacement.size());
            memcpy(out.data() + written, replacement.data(), static_cast<size_t>(replacement.size()));
            written += static_cast<size_t>(replacement.size());
        }
    }
    out.truncate(static_cast<qsizetype>(written));
    return out;
}

} // namespace

QByteArray WideToAnsi(QStringView text)
{
    // Through UTF-8: WideToUtf8 already turns a lone surrogate into U+FFFD, which GBK lacks.
    return Convert(
        kAnsiCodeSet, "UTF-8", WideToUtf8(text),
        [](const char* p, size_t) { return Utf8SequenceLength(static_cast<unsigned char>(*p)); },
        "?");
}

QString AnsiToWide(QByteArrayView ansi)
{
    const qsizetype zero = ansi.indexOf('\0');
    if (zero >= 0)
        ansi = ansi.first(zero);
    const QByteArray utf8 = Convert(
        "UTF-8", kAnsiCodeSet, ansi.toByteArray(), [](const char*, size_t) { return 1; },
        "\xEF\xBF\xBD");
    return QString::fromUtf8(utf8);
}

QString Gb18030ToWide(QByteArrayView bytes)
{
    const QByteArray utf8 = Convert(
        "UTF-8", "GB18030", bytes.toByteArray(), [](const char*, size_t) { return 1; }, "\xEF\xBF\xBD");
    return QString::fromUtf8(utf8);
}

} // namespace core
