#include "core/csv/CsvFile.h"

#include <algorithm>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace core {

namespace {

// Drops the line end: "\n" and a "\r" right before it.
void StripLineEnd(QString& line)
{
    if (line.endsWith(QLatin1Char('\n')))
        line.chop(1);
    if (line.endsWith(QLatin1Char('\r')))
        line.chop(1);
}

} // namespace

void CsvFile::Reset()
{
    if (m_file)
        m_file->close();
    m_file.reset();
    m_device = nullptr;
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

bool CsvFile::ReadLine(QString& line)
{
    if (m_hasText) {
        if (m_textPos >= m_text.size())
            return false;
        qsizetype end = m_text.indexOf(QLatin1Char('\n'), m_textPos);
        end = end < 0 ? m_text.size() : end + 1;
        line = m_text.mid(m_textPos, end - m_textPos);
        m_textPos = end;
        StripLineEnd(line);
        return true;
    }
    if (!m_device || m_device->atEnd())
        return false;
    const QByteArray bytes = m_device->readLine();
    if (bytes.isEmpty())
        return false;
    line = m_decoder.decode(bytes);
    StripLineEnd(line);
    return true;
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

template <typename FieldSink>
void CsvFile::Split(QStringView line, FieldSink& sink)
{
    const char16_t quote = u'"';
    const char16_t comma = u',';
    const QChar* const begin = line.data();
    const QChar* const end = begin + line.size();
    const QChar* p = begin;
    qsizetype index = 0;
    while (p < end) {
        if (*p == quote) {
            const QChar* const start = ++p;
            const QChar* close = end; // no closing quote: the field runs to the line's end
            bool doubled = false;
            while ((p = FindChar(p, end, quote)) < end) {
                if (p + 1 < end && p[1] == quote) {
                    doubled = true;
                    p += 2;
                    continue;
                }
                close = p;
                break;
            }
            if (doubled)
                sink.Unescaped(index, start, close);
            else
                sink.Plain(index, start, close - start);
            p = close;
            if (p < end)
                ++p; // the closing quote
            if (p < end)
                ++p; // the character after it, normally the separating comma
        } else {
            const QChar* const stop = FindChar(p, end, comma);
            sink.Plain(index, p, stop - p);
            p = stop < end ? stop + 1 : end;
        }
        ++index;
    }
    if (qsizetype(sink.fields.size()) > index)
        sink.fields.resize(index);
}

void CsvFile::SplitCsvLine(QStringView line, QStringList& fields)
{
    OwnFieldSink sink{fields};
    Split(line, sink);
}

bool CsvFile::NextTextLine(QStringView& line)
{
    if (m_textPos >= m_text.size())
        return false;
    if (!m_textWritable) {
        m_text.detach(); // the fields end in the text's own buffer, which no one else sees
        m_textWritable = true;
    }
    const QChar* const text = m_text.constData();
    const QChar* const lineEnd = FindChar(text + m_textPos, text + m_text.size(), u'\n');
    line = QStringView(text + m_textPos, lineEnd);
    m_textPos = lineEnd - text + 1;
    if (line.endsWith(QLatin1Char('\r')))
        line.chop(1);
    return true;
}

bool CsvFile::ReadCsvLine(QStringList& fields)
{
    if (m_hasText) {
        QStringView line;
        if (!NextTextLine(line))
            return false;
        SharedFieldSink sink{fields, m_text};
        Split(line, sink);
        return true;
    }
    QString line;
    if (!ReadLine(line))
        return false;
    SplitCsvLine(line, fields);
    return true;
}

bool CsvFile::ReadCsvLine(std::vector<QStringView>& fields)
{
    QStringView line;
    if (!m_hasText || !NextTextLine(line))
        return false;
    FieldViewSink sink{fields};
    Split(line, sink);
    return true;
}

} // namespace core
