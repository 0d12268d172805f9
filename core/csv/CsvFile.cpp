#include "core/csv/CsvFile.h"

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
    QString line;
    if (!ReadLine(line))
        return false;
    SplitCsvLine(line, fields);
    return true;
}

void CsvFile::SplitCsvLine(QStringView line, QStringList& fields)
{
    const QChar quote = QLatin1Char('"');
    const QChar comma = QLatin1Char(',');
    const qsizetype length = line.size();
    qsizetype pos = 0;
    qsizetype index = 0;
    QString field;
    while (pos < length) {
        field.clear();
        if (line[pos] == quote) {
            ++pos;
            while (pos < length) {
                if (line[pos] == quote) {
                    if (pos + 1 < length && line[pos + 1] == quote) {
                        field += quote;
                        pos += 2;
                        continue;
                    }
                    ++pos; // the closing quote
                    if (pos < length)
                        ++pos; // the character after it, normally the separating comma
                    break;
                }
                field += line[pos++];
            }
        } else {
            const qsizetype next = line.indexOf(comma, pos);
            const qsizetype end = next < 0 ? length : next;
            field = line.mid(pos, end - pos).toString();
            pos = next < 0 ? length : next + 1;
        }
        if (index < fields.size())
            fields[index] = field;
        else
            fields.append(field);
        ++index;
    }
    if (fields.size() > index)
        fields.resize(index);
}

} // namespace core
