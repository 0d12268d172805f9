#include "platform/sheet/SheetRowsAnswer.h"

#include <QBuffer>

#include <algorithm>
#include <utility>

namespace platform::sheet {

bool SheetRowsWriter::Write(const SheetRows& rows, QIODevice& out)
{
    const auto put = [&out](const void* data, quint64 size) {
        return size == 0 || out.write(static_cast<const char*>(data), qint64(size)) == qint64(size);
    };
    std::vector<quint32> counts(rows.RowCount());
    for (size_t row = 0; row < counts.size(); ++row)
        counts[row] = quint32(rows.CellCount(row));
    std::vector<quint32> lengths(rows.m_texts.size());
    quint64 textLength = 0;
    for (size_t text = 0; text < lengths.size(); ++text) {
        lengths[text] = quint32(rows.m_texts[text].size);
        textLength += lengths[text] + 1;
    }
    const SheetRowsHeader header{rows.columnCount, quint32(counts.size()), rows.m_cells.size(),
                                           lengths.size(), textLength};
    if (!put(&header, sizeof header) || !put(counts.data(), counts.size() * 4)
        || !put(rows.m_cells.data(), rows.m_cells.size() * 4) || !put(lengths.data(), lengths.size() * 4))
        return false;
    // Every text with the '\0' after it, in runs as long as they lie next to each other in the
    // rows' text (all of it in one run, but for the CSV reader's rows).
    const QChar* chars = rows.m_text.constData();
    qsizetype runBegin = 0;
    qsizetype runEnd = 0;
    for (const SheetRows::Place& place : rows.m_texts) {
        if (place.begin != runEnd) {
            if (!put(chars + runBegin, quint64(runEnd - runBegin) * 2))
                return false;
            runBegin = place.begin;
        }
        runEnd = place.begin + place.size + 1;
    }
    return put(chars + runBegin, quint64(runEnd - runBegin) * 2);
}

QByteArray EncodeSheetRows(const SheetRows& rows)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    SheetRowsWriter::Write(rows, buffer);
    return bytes;
}

SheetRowsReceiver::SheetRowsReceiver(qint64 mostBytes) : m_most(mostBytes)
{
    Expect(&m_header, sizeof m_header);
}

void SheetRowsReceiver::Expect(void* to, quint64 bytes)
{
    m_to = static_cast<char*>(to);
    m_left = bytes;
}

bool SheetRowsReceiver::Refuse(Status why)
{
    m_status = why;
    m_rows = SheetRows();
    m_counts = {};
    return false;
}

SheetRowsReceiver::Status SheetRowsReceiver::Receive(QIODevice& in)
{
    while (m_status == Status::Receiving) {
        if (m_left == 0) {
            if (!PartArrived())
                break;
            continue;
        }
        const qint64 got = in.read(m_to, qint64(m_left));
        if (got <= 0)
            break;
        m_to += got;
        m_left -= quint64(got);
    }
    if (m_status == Status::Done && in.bytesAvailable() > 0)
        Refuse(Status::Garbled);
    return m_status;
}

bool SheetRowsReceiver::PartArrived()
{
    switch (m_part) {
    case Part::Header:
        return HeaderArrived();
    case Part::RowCounts:
        return RowCountsArrived();
    case Part::Cells:
        for (const quint32 text : m_rows.m_cells) {
            if (text >= m_header.textCount)
                return Refuse(Status::Garbled);
        }
        m_part = Part::Lengths;
        m_counts.resize(size_t(m_header.textCount));
        Expect(m_counts.data(), m_header.textCount * 4);
        return true;
    case Part::Lengths:
        return LengthsArrived();
    case Part::Text: {
        const QChar* chars = std::as_const(m_rows.m_text).constData();
        for (const SheetRows::Place& place : m_rows.m_texts) {
            if (chars[place.begin + place.size] != QChar(u'\0'))
                return Refuse(Status::Garbled);
        }
        m_rows.columnCount = m_header.columnCount;
        m_part = Part::End;
        m_status = Status::Done;
        return true;
    }
    case Part::End:
        break;
    }
    return false;
}

bool SheetRowsReceiver::HeaderArrived()
{
    const SheetRowsHeader& h = m_header;
    // Every text has its '\0', and is some cell's (the reader sends no other).
    if (h.columnCount < 0 || h.columnCount > kMaxSheetColumns || h.rowCount > quint32(kMaxSheetRows)
        || h.cellCount > quint64(kMaxSheetCells) || h.cellCount > quint64(h.rowCount) * quint64(h.columnCount)
        || h.textCount > h.cellCount || h.textLength < h.textCount)
        return Refuse(Status::Garbled);
    // The counts are bounded above, the text length is not: it is weighed on its own first.
    const quint64 most = quint64(std::max<qint64>(m_most, 0));
    if (h.textLength > most / 2
        || sizeof h + (quint64(h.rowCount) + h.cellCount + h.textCount) * 4 + h.textLength * 2 > most)
        return Refuse(Status::TooLarge);
    m_part = Part::RowCounts;
    m_counts.resize(h.rowCount);
    Expect(m_counts.data(), quint64(h.rowCount) * 4);
    return true;
}

bool SheetRowsReceiver::RowCountsArrived()
{
    m_rows.m_rowEnds.reserve(m_counts.size());
    quint64 cells = 0;
    for (const quint32 count : m_counts) {
        if (count > quint32(m_header.columnCount) || count > m_header.cellCount - cells)
            return Refuse(Status::Garbled);
        cells += count;
        m_rows.m_rowEnds.push_back(size_t(cells));
    }
    if (cells != m_header.cellCount)
        return Refuse(Status::Garbled);
    m_counts = {};
    m_part = Part::Cells;
    m_rows.m_cells.resize(size_t(m_header.cellCount));
    Expect(m_rows.m_cells.data(), m_header.cellCount * 4);
    return true;
}

bool SheetRowsReceiver::LengthsArrived()
{
    m_rows.m_texts.reserve(m_counts.size());
    quint64 place = 0;
    for (const quint32 length : m_counts) {
        if (length >= m_header.textLength - place)
            return Refuse(Status::Garbled);
        m_rows.m_texts.push_back({qsizetype(place), qsizetype(length)});
        place += quint64(length) + 1;
    }
    if (place != m_header.textLength)
        return Refuse(Status::Garbled);
    m_counts = {};
    m_part = Part::Text;
    m_rows.m_text = QString(qsizetype(m_header.textLength), Qt::Uninitialized);
    Expect(m_rows.m_text.data(), m_header.textLength * 2);
    return true;
}

SheetRows SheetRowsReceiver::Take()
{
    if (m_status != Status::Done)
        return SheetRows();
    return std::exchange(m_rows, SheetRows());
}

bool DecodeSheetRows(QByteArrayView bytes, SheetRows& rows)
{
    rows = SheetRows();
    QByteArray raw = QByteArray::fromRawData(bytes.data(), bytes.size());
    QBuffer buffer(&raw);
    buffer.open(QIODevice::ReadOnly);
    // Nothing is made larger than the bytes can fill.
    SheetRowsReceiver receiver(bytes.size());
    if (receiver.Receive(buffer) != SheetRowsReceiver::Status::Done)
        return false;
    rows = receiver.Take();
    return true;
}

} // namespace platform::sheet
