#include "platform/sheet/SheetRowsAnswer.h"

#include <QBuffer>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <new>
#include <utility>

namespace platform::sheet {

namespace {

bool Put(QIODevice& out, const void* data, quint64 size)
{
    return size == 0 || out.write(static_cast<const char*>(data), qint64(size)) == qint64(size);
}

// A stream writer's block goes out once it holds this much text, whatever its cells.
constexpr size_t kBlockTextUnits = size_t(1) << 20;

} // namespace

bool SheetRowsWriter::Write(const SheetRows& rows, QIODevice& out)
{
    if (rows.TooLarge())
        return false;
    // Every text first, in the order of its index, then the rows: a block only ends with a row.
    SheetRowsStreamWriter stream(out, std::numeric_limits<size_t>::max());
    for (const SheetRows::Place& place : rows.m_texts)
        stream.AddText(rows.View(place));
    for (size_t row = 0; row < rows.RowCount(); ++row) {
        const size_t end = rows.m_rowEnds[row];
        for (size_t cell = rows.RowStart(row); cell < end; ++cell)
            stream.AddCell(rows.m_cells[cell]);
        if (!stream.EndRow())
            return false;
    }
    return stream.End(rows.columnCount);
}

quint32 SheetRowsStreamWriter::AddText(QStringView text)
{
    if (m_textLength + quint64(text.size()) + 1 > quint64(kMaxSheetTextUnits)) {
        m_tooLarge = true;
        return m_textCount; // a cell of it would be out of reach: the rows are refused anyway
    }
    m_lengths.push_back(quint32(text.size()));
    m_text.insert(m_text.end(), text.utf16(), text.utf16() + text.size());
    m_text.push_back(u'\0');
    m_textLength += quint64(text.size()) + 1;
    return m_textCount++;
}

bool SheetRowsStreamWriter::EndRow()
{
    m_rowCounts.push_back(quint32(m_cells.size() - m_rowStart));
    m_rowStart = m_cells.size();
    // A block ends only where its texts, with those before, are no more than the cells so far
    // (each text is some cell's: the receiver takes no other), as they always are for a reader
    // that adds a text with its first cell.
    if ((m_cells.size() < m_blockCells && m_text.size() < kBlockTextUnits) || m_textCount > m_cellsSent + m_cells.size())
        return true;
    return SendBlock();
}

bool SheetRowsStreamWriter::SendBlock()
{
    if (m_tooLarge)
        return false;
    if (m_rowCounts.empty())
        return true;
    const SheetRowsBlockHead head{quint32(m_rowCounts.size()), quint32(m_cells.size()), quint32(m_lengths.size()),
                                  quint32(m_text.size())};
    const bool sent = Put(m_out, &head, sizeof head) && Put(m_out, m_rowCounts.data(), m_rowCounts.size() * 4)
                      && Put(m_out, m_cells.data(), m_cells.size() * 4)
                      && Put(m_out, m_lengths.data(), m_lengths.size() * 4)
                      && Put(m_out, m_text.data(), m_text.size() * 2);
    m_cellsSent += m_cells.size();
    m_rowCounts.clear();
    m_cells.clear();
    m_lengths.clear();
    m_text.clear();
    m_rowStart = 0;
    return sent;
}

bool SheetRowsStreamWriter::End(qint32 columnCount)
{
    const SheetRowsBlockHead end{0, 0, 0, 0};
    return SendBlock() && Put(m_out, &end, sizeof end) && Put(m_out, &columnCount, sizeof columnCount);
}

QByteArray EncodeSheetRows(const SheetRows& rows)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    SheetRowsWriter::Write(rows, buffer);
    return bytes;
}

namespace {

// A buffer filled as its bytes arrive grows to twice what it holds, by this many elements at least.
constexpr size_t kGrowthStep = 16384;

// Makes room in `buffer` for elements to come: twice as many as it holds, never past `total`
// (allocated exactly, so that a whole part leaves no slack).
template<typename Buffer>
void Grow(Buffer& buffer, quint64 total)
{
    const auto size = buffer.size();
    const auto grown = decltype(size)(std::min<quint64>(total, std::max<quint64>(quint64(size) * 2, kGrowthStep)));
    buffer.reserve(grown);
    buffer.resize(grown);
}

} // namespace

SheetRowsReceiver::SheetRowsReceiver(qint64 mostBytes) : m_most(mostBytes)
{
    Start(Part::BlockHead, sizeof m_head);
}

void SheetRowsReceiver::Start(Part part, quint64 bytes)
{
    m_part = part;
    m_partBytes = bytes;
    m_partGot = 0;
    m_counted = 0;
    m_chunkFill = 0;
}

bool SheetRowsReceiver::Refuse(Status why)
{
    m_status = why;
    m_rows = SheetRows();
    m_text = SheetRows::TextUnits();
    return false;
}

SheetRowsReceiver::Status SheetRowsReceiver::Receive(QIODevice& in)
{
    return Receive([&in](char* to, qint64 most) { return std::max<qint64>(in.read(to, most), 0); });
}

SheetRowsReceiver::Status SheetRowsReceiver::Receive(const ReadSome& read)
{
    // The buffers grow only with bytes that have arrived, but a workbook large enough to allow a
    // long answer could still take more memory than there is: that answer is refused, not the
    // client ended.
    try {
        while (m_status == Status::Receiving) {
            if (m_partGot == m_partBytes) {
                if (!PartArrived())
                    break;
                continue;
            }
            char* to = nullptr;
            const qint64 room = std::min<quint64>(quint64(Room(&to)), m_partBytes - m_partGot);
            const qint64 got = read(to, room);
            if (got <= 0)
                break;
            m_partGot += quint64(got);
            if (!Arrived(got))
                break;
        }
    } catch (const std::bad_alloc&) {
        Refuse(Status::TooLarge);
    }
    char past = 0;
    if (m_status == Status::Done && read(&past, 1) > 0)
        Refuse(Status::Garbled);
    return m_status;
}

qint64 SheetRowsReceiver::Room(char** to)
{
    switch (m_part) {
    case Part::BlockHead:
        *to = reinterpret_cast<char*>(&m_head) + m_partGot;
        return qint64(sizeof m_head - m_partGot);
    case Part::ColumnCount:
        *to = reinterpret_cast<char*>(&m_columnCount) + m_partGot;
        return qint64(sizeof m_columnCount - m_partGot);
    case Part::RowCounts:
    case Part::Lengths:
        *to = reinterpret_cast<char*>(m_chunk) + m_chunkFill;
        return qint64(sizeof m_chunk) - m_chunkFill;
    case Part::Cells: {
        auto& cells = m_rows.m_cells;
        const quint64 got = m_cellsBefore * 4 + m_partGot;
        if (got == quint64(cells.size()) * 4)
            Grow(cells, m_cellsBefore + m_head.cellCount);
        *to = reinterpret_cast<char*>(cells.data()) + got;
        return qint64(quint64(cells.size()) * 4 - got);
    }
    case Part::Text: {
        const quint64 got = m_textLengthBefore * 2 + m_partGot;
        if (got == quint64(m_text.size()) * 2)
            Grow(m_text, m_textLengthBefore + m_head.textLength);
        *to = reinterpret_cast<char*>(m_text.data()) + got;
        return qint64(quint64(m_text.size()) * 2 - got);
    }
    case Part::End:
        break;
    }
    *to = nullptr;
    return 0;
}

bool SheetRowsReceiver::Arrived(qint64 bytes)
{
    switch (m_part) {
    case Part::RowCounts:
    case Part::Lengths:
        m_chunkFill += bytes;
        return ChunkArrived();
    case Part::Cells: {
        // The cells whose four bytes are all here, each an index into the texts so far and the
        // block's own.
        const quint64 texts = m_textsBefore + m_head.textCount;
        const quint32* cells = m_rows.m_cells.data() + m_cellsBefore;
        const quint64 whole = m_partGot / 4;
        for (quint64 cell = m_counted; cell < whole; ++cell) {
            if (cells[cell] >= texts)
                return Refuse(Status::Garbled);
        }
        m_counted = whole;
        return true;
    }
    default:
        return true;
    }
}

bool SheetRowsReceiver::ChunkArrived()
{
    const qint64 whole = m_chunkFill / 4;
    for (qint64 i = 0; i < whole; ++i) {
        if (!(m_part == Part::RowCounts ? RowCountArrived(m_chunk[i]) : LengthArrived(m_chunk[i])))
            return false;
    }
    // A value cut between two reads waits at the chunk's start for its other bytes.
    const qint64 left = m_chunkFill - whole * 4;
    std::memmove(m_chunk, reinterpret_cast<const char*>(m_chunk) + whole * 4, size_t(left));
    m_chunkFill = left;
    return true;
}

bool SheetRowsReceiver::RowCountArrived(quint32 count)
{
    if (count > quint32(kMaxSheetColumns) || count > m_head.cellCount - m_counted)
        return Refuse(Status::Garbled);
    m_counted += count;
    m_widestRow = std::max(m_widestRow, count);
    m_rows.m_rowEnds.push_back(size_t(m_cellsBefore + m_counted));
    return true;
}

bool SheetRowsReceiver::LengthArrived(quint32 length)
{
    if (length > kMaxXlsTextLength || length >= m_head.textLength - m_counted)
        return Refuse(Status::Garbled);
    auto& texts = m_rows.m_texts;
    if (texts.size() == texts.capacity())
        texts.reserve(std::min<quint64>(m_textsBefore + m_head.textCount, std::max<quint64>(texts.size() * 2, kGrowthStep)));
    // Within quint32: the text so far is (kMaxSheetTextUnits).
    texts.push_back({quint32(m_textLengthBefore + m_counted), length});
    m_counted += quint64(length) + 1;
    return true;
}

bool SheetRowsReceiver::PartArrived()
{
    switch (m_part) {
    case Part::BlockHead:
        return BlockHeadArrived();
    case Part::RowCounts:
        if (m_counted != m_head.cellCount)
            return Refuse(Status::Garbled);
        Start(Part::Cells, quint64(m_head.cellCount) * 4);
        return true;
    case Part::Cells:
        m_cellsBefore += m_head.cellCount;
        Start(Part::Lengths, quint64(m_head.textCount) * 4);
        return true;
    case Part::Lengths:
        if (m_counted != m_head.textLength)
            return Refuse(Status::Garbled);
        Start(Part::Text, quint64(m_head.textLength) * 2);
        return true;
    case Part::Text:
        return TextArrived();
    case Part::ColumnCount:
        return ColumnCountArrived();
    case Part::End:
        break;
    }
    return false;
}

bool SheetRowsReceiver::BlockHeadArrived()
{
    const SheetRowsBlockHead& h = m_head;
    if (h.rowCount == 0) {
        if (h.cellCount != 0 || h.textCount != 0 || h.textLength != 0)
            return Refuse(Status::Garbled);
        Start(Part::ColumnCount, sizeof m_columnCount);
        return true;
    }
    // What no sheet of an .xls workbook holds; every text has its '\0', and is some cell's (the
    // reader sends no other).
    const quint64 rows = m_rows.m_rowEnds.size() + quint64(h.rowCount);
    if (rows > kMaxXlsRows || h.cellCount > quint64(h.rowCount) * kMaxSheetColumns
        || m_textsBefore + h.textCount > m_cellsBefore + h.cellCount || h.textLength < h.textCount
        || h.textLength > quint64(h.textCount) * (quint64(kMaxXlsTextLength) + 1))
        return Refuse(Status::Garbled);
    // Every count is now bounded: the sum cannot wrap.
    m_bytes += sizeof h + (quint64(h.rowCount) + h.cellCount + h.textCount) * 4 + quint64(h.textLength) * 2;
    if (m_textLengthBefore + h.textLength > quint64(kMaxSheetTextUnits)
        || m_bytes + sizeof h + sizeof m_columnCount > quint64(std::max<qint64>(m_most, 0)))
        return Refuse(Status::TooLarge);
    Start(Part::RowCounts, quint64(h.rowCount) * 4);
    return true;
}

bool SheetRowsReceiver::TextArrived()
{
    const char16_t* chars = m_text.data();
    for (size_t text = m_textsBefore; text < m_rows.m_texts.size(); ++text) {
        const SheetRows::Place& place = m_rows.m_texts[text];
        if (chars[size_t(place.begin) + place.size] != u'\0')
            return Refuse(Status::Garbled);
    }
    m_textsBefore += m_head.textCount;
    m_textLengthBefore += m_head.textLength;
    Start(Part::BlockHead, sizeof m_head);
    return true;
}

bool SheetRowsReceiver::ColumnCountArrived()
{
    if (m_columnCount > quint32(kMaxSheetColumns) || m_widestRow > m_columnCount)
        return Refuse(Status::Garbled);
    m_rows.AdoptText(std::move(m_text));
    m_rows.columnCount = int(m_columnCount);
    m_part = Part::End;
    m_status = Status::Done;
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
