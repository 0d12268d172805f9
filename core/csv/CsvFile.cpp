#include "core/csv/CsvFile.h"

#include <algorithm>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace core {

void CsvFile::Reset()
{
    if (m_file)
        m_file->close();
    m_file.reset();
    m_device = nullptr;
    m_deviceEnded = false;
    m_decoder = QStringDecoder();
    m_text.clear();
    m_textPos = 0;
    m_textWritable = false;
    m_hasText = false;
}

bool CsvFile::Open(const QString& path, QStringConverter::Encoding encoding)
{
    Reset();
    m_path = path;
    auto file = std::make_unique<QFile>(path);
    if (!file->open(QIODevice::ReadOnly))
        return false;
    m_file = std::move(file);
    m_device = m_file.get();
    m_decoder = QStringDecoder(encoding);
    return true;
}

void CsvFile::SetDevice(QIODevice* device, QStringConverter::Encoding encoding)
{
    Reset();
    m_device = device;
    m_decoder = QStringDecoder(encoding);
}

void CsvFile::SetText(const QString& text)
{
    Reset();
    m_text = text;
    m_hasText = true;
}

void CsvFile::Close()
{
    Reset();
}

namespace {

// The first `c` in [p, end), or end. Inline: fields and lines are short, so a call into the
// library's search costs more than the search itself.
inline const QChar* FindChar(const QChar* p, const QChar* end, char16_t c)
{
#if defined(__SSE2__)
    const __m128i needle = _mm_set1_epi16(static_cast<short>(c));
    for (; end - p >= 8; p += 8) {
        const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const int mask = _mm_movemask_epi8(_mm_cmpeq_epi16(chunk, needle));
        if (mask != 0)
            return p + __builtin_ctz(static_cast<unsigned>(mask)) / 2;
    }
#endif
    while (p < end && *p != c)
        ++p;
    return p;
}

// Puts `count` characters from `text` into field `index`: into the string already there when
// no one else shares it and it has room, else into a new string; appended past the list's end.
void SetField(QStringList& fields, qsizetype index, const QChar* text, qsizetype count)
{
    if (index >= fields.size()) {
        fields.emplaceBack(text, count);
        return;
    }
    QString& field = fields[index];
    if (field.isDetached() && count <= field.capacity()) {
        field.resize(count);
        std::copy_n(text, count, field.data());
    } else {
        field = QString(text, count);
    }
}

void PutField(QStringList& fields, qsizetype index, QString text)
{
    if (index < fields.size())
        fields[index] = std::move(text);
    else
        fields.append(std::move(text));
}

// Copies [begin, end) to `out` with each doubled '""' made one '"'; returns the end of the copy.
QChar* CopyUnescaped(const QChar* begin, const QChar* end, QChar* out)
{
    for (const QChar* in = begin; in < end; ++in) {
        *out++ = *in;
        if (*in == QLatin1Char('"'))
            ++in; // the second quote of the pair
    }
    return out;
}

// Fields as strings of their own, refilled in place where possible (lines read from a device).
struct OwnFieldSink {
    QStringList& fields;
    void Plain(qsizetype index, const QChar* begin, qsizetype count) { SetField(fields, index, begin, count); }
    void Unescaped(qsizetype index, const QChar* begin, const QChar* end)
    {
        QString text(end - begin, Qt::Uninitialized);
        text.truncate(CopyUnescaped(begin, end, text.data()) - text.constData());
        PutField(fields, index, std::move(text));
    }
};

// Fields cut from the text itself: the separator after each field (or the closing quote, or the
// line end) is overwritten with the '\0' that ends the field's string, and the strings share the
// text's buffer, so a field costs no allocation of its own. A field with doubled quotes is
// unescaped in place, which only shortens it.
struct SharedFieldSink {
    QStringList& fields;
    const QString& text;

    QString Cut(const QChar* begin, const QChar* stop)
    {
        QString::DataPointer shared = text.data_ptr(); // one more reference to the text
        shared.ptr = const_cast<char16_t*>(reinterpret_cast<const char16_t*>(begin));
        shared.size = stop - begin;
        shared.ptr[shared.size] = u'\0'; // as every string's text is terminated
        return QString(std::move(shared));
    }
    void Plain(qsizetype index, const QChar* begin, qsizetype count) { PutField(fields, index, Cut(begin, begin + count)); }
    void Unescaped(qsizetype index, const QChar* begin, const QChar* end)
    {
        QChar* const start = const_cast<QChar*>(begin);
        PutField(fields, index, Cut(begin, CopyUnescaped(begin, end, start)));
    }
};

// Fields as views into the text, ended in place like SharedFieldSink's.
struct FieldViewSink {
    std::vector<QStringView>& fields;

    void Put(qsizetype index, const QChar* begin, const QChar* stop)
    {
        const_cast<QChar*>(stop)->unicode() = u'\0';
        if (size_t(index) < fields.size())
            fields[size_t(index)] = QStringView(begin, stop);
        else
            fields.emplace_back(begin, stop);
    }
    void Plain(qsizetype index, const QChar* begin, qsizetype count) { Put(index, begin, begin + count); }
    void Unescaped(qsizetype index, const QChar* begin, const QChar* end)
    {
        Put(index, begin, CopyUnescaped(begin, end, const_cast<QChar*>(begin)));
    }
};

} // namespace

namespace {

// Where the fields of the line [lineStart, lineEnd) stop: before a "\r" that ends it.
inline const QChar* LineContentEnd(const QChar* lineStart, const QChar* lineEnd)
{
    return lineEnd > lineStart && lineEnd[-1] == QLatin1Char('\r') ? lineEnd - 1 : lineEnd;
}

// The quote that closes a quoted field whose text starts at `p`, or `end` when none does;
// `doubled` is set when a doubled quote comes before it.
inline const QChar* FindClosingQuote(const QChar* p, const QChar* end, bool& doubled)
{
    while ((p = FindChar(p, end, u'"')) < end) {
        if (p + 1 < end && p[1] == QLatin1Char('"')) {
            doubled = true;
            p += 2;
            continue;
        }
        return p;
    }
    return end;
}

} // namespace

template <typename FieldSink>
const QChar* CsvFile::Split(const QChar* const begin, const QChar* const end, bool more, FieldSink& sink)
{
    const char16_t quote = u'"';
    const char16_t comma = u',';
    // The record's last line so far: its '\n' (or the end) and where its fields stop.
    const QChar* lineEnd = FindChar(begin, end, u'\n');
    if (lineEnd == end && more)
        return nullptr;
    const QChar* stop = LineContentEnd(begin, lineEnd);
    const QChar* p = begin;
    qsizetype index = 0;
    while (p < stop) {
        if (*p == quote) {
            const QChar* const start = ++p;
            bool doubled = false;
            const QChar* close = FindClosingQuote(start, end, doubled);
            if (close == end) {
                if (more)
                    return nullptr; // its closing quote may still come
                // Never closed: the field runs to its own line's end, as a stray quote should.
                close = stop;
                doubled = FindChar(start, stop, quote) < stop;
            } else if (close > stop) {
                // Closed on a later line: the line breaks are the field's, the record ends there.
                lineEnd = FindChar(close, end, u'\n');
                if (lineEnd == end && more)
                    return nullptr;
                stop = LineContentEnd(close + 1, lineEnd);
            }
            if (doubled)
                sink.Unescaped(index, start, close);
            else
                sink.Plain(index, start, close - start);
            p = close;
            if (p < stop)
                ++p; // the closing quote
            if (p < stop)
                ++p; // the character after it, normally the separating comma
        } else {
            const QChar* const fieldEnd = FindChar(p, stop, comma);
            sink.Plain(index, p, fieldEnd - p);
            p = fieldEnd < stop ? fieldEnd + 1 : stop;
        }
        ++index;
    }
    if (qsizetype(sink.fields.size()) > index)
        sink.fields.resize(index);
    return lineEnd < end ? lineEnd + 1 : end;
}

bool CsvFile::DeviceHasMore() const
{
    return m_device && !m_deviceEnded && !m_device->atEnd();
}

bool CsvFile::ReadMore()
{
    if (!DeviceHasMore())
        return false;
    m_text.remove(0, m_textPos);
    m_textPos = 0;
    // What is held at least doubles, so a record that needs many lines is split again only a
    // few times.
    const qsizetype target = std::max<qsizetype>(2 * m_text.size(), 1);
    while (m_text.size() < target) {
        const QByteArray bytes = m_device->readLine();
        if (bytes.isEmpty()) {
            m_deviceEnded = true;
            break;
        }
        m_text += m_decoder.decode(bytes);
        if (m_device->atEnd())
            break;
    }
    return true;
}

bool CsvFile::ReadLine(QString& line)
{
    for (;;) {
        const QChar* const begin = m_text.constData() + m_textPos;
        const QChar* const end = m_text.constData() + m_text.size();
        const QChar* const lineEnd = FindChar(begin, end, u'\n');
        if (lineEnd == end && ReadMore())
            continue;
        if (begin == end)
            return false;
        line = QString(begin, LineContentEnd(begin, lineEnd) - begin);
        m_textPos = (lineEnd < end ? lineEnd + 1 : end) - m_text.constData();
        return true;
    }
}

template <typename FieldSink>
bool CsvFile::ReadRecord(FieldSink& sink)
{
    for (;;) {
        const bool more = DeviceHasMore();
        const QChar* const text = m_text.constData();
        const QChar* const begin = text + m_textPos;
        const QChar* const end = text + m_text.size();
        if (begin == end && !more)
            return false;
        if (const QChar* const next = Split(begin, end, more, sink)) {
            m_textPos = next - text;
            return true;
        }
        ReadMore();
    }
}

void CsvFile::MakeTextWritable()
{
    if (m_textWritable)
        return;
    m_text.detach(); // the fields end in the text's own buffer, which no one else sees
    m_textWritable = true;
}

void CsvFile::SplitCsvLine(QStringView line, QStringList& fields)
{
    OwnFieldSink sink{fields};
    Split(line.data(), line.data() + line.size(), false, sink);
}

bool CsvFile::ReadCsvLine(QStringList& fields)
{
    if (!m_hasText) {
        OwnFieldSink sink{fields};
        return ReadRecord(sink);
    }
    MakeTextWritable();
    SharedFieldSink sink{fields, m_text};
    return ReadRecord(sink);
}

bool CsvFile::ReadCsvLine(std::vector<QStringView>& fields)
{
    if (!m_hasText)
        return false;
    MakeTextWritable();
    FieldViewSink sink{fields};
    return ReadRecord(sink);
}

} // namespace core
