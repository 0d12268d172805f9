#include "core/csv/CsvFile.h"

#include <algorithm>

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

bool CsvFile::ReadCsvLine(QStringList& fields)
{
    if (m_hasText) {
        // Split straight from the text: no copy of the line.
        if (m_textPos >= m_text.size())
            return false;
        const QStringView text(m_text);
        qsizetype end = text.indexOf(QLatin1Char('\n'), m_textPos);
        if (end < 0)
            end = text.size();
        QStringView line = text.sliced(m_textPos, end - m_textPos);
        m_textPos = end + 1;
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        SplitCsvLine(line, fields);
        return true;
    }
    QString line;
    if (!ReadLine(line))
        return false;
    SplitCsvLine(line, fields);
    return true;
}

namespace {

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

// The text between a field's quotes with each doubled '""' made one '"'.
void SetUnquotedField(QStringList& fields, qsizetype index, const QChar* begin, const QChar* end)
{
    QString text(end - begin, Qt::Uninitialized);
    QChar* out = text.data();
    for (const QChar* in = begin; in < end; ++in) {
        *out++ = *in;
        if (*in == QLatin1Char('"'))
            ++in; // the second quote of the pair
    }
    text.truncate(out - text.constData());
    if (index < fields.size())
        fields[index] = std::move(text);
    else
        fields.append(std::move(text));
}

} // namespace

void CsvFile::SplitCsvLine(QStringView line, QStringList& fields)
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
            for (; p < end; ++p) {
                if (*p != quote)
                    continue;
                if (p + 1 < end && p[1] == quote) {
                    doubled = true;
                    ++p;
                    continue;
                }
                close = p;
                break;
            }
            if (doubled)
                SetUnquotedField(fields, index, start, close);
            else
                SetField(fields, index, start, close - start);
            p = close;
            if (p < end)
                ++p; // the closing quote
            if (p < end)
                ++p; // the character after it, normally the separating comma
        } else {
            const qsizetype next = QStringView(p, end).indexOf(QLatin1Char(comma));
            const QChar* const stop = next < 0 ? end : p + next;
            SetField(fields, index, p, stop - p);
            p = next < 0 ? end : stop + 1;
        }
        ++index;
    }
    if (fields.size() > index)
        fields.resize(index);
}

} // namespace core
