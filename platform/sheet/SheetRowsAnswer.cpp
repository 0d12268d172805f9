#include "platform/sheet/SheetRowsAnswer.h"

#include <QBuffer>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <new>
#include <utility>

#include <sys/mman.h>

namespace platform::sheet {

bool SheetRowsWriter::Write(const SheetRows& rows, QIODevice& out)
{
    if (rows.TooLarge())
        return false;
    const auto put = [&out](const void* data, quint64 size) {
        return size == 0 || out.write(static_cast<const char*>(data), qint64(size)) == qint64(size);
    };
    std::vector<quint32> counts(rows.RowCount());
    for (size_t row = 0; row < counts.size(); ++row)
        counts[row] = quint32(rows.CellCount(row));
    quint64 textLength = 0;
    for (const SheetRows::Place& place : rows.m_texts)
        textLength += quint64(place.size) + 1;
    const SheetRowsHeader header{rows.columnCount, quint32(counts.size()), rows.m_cells.size(),
                                           rows.m_texts.size(), textLength};
    if (!put(&header, sizeof header) || !put(counts.data(), counts.size() * 4)
        || !put(rows.m_cells.data(), rows.m_cells.size() * 4))
        return false;
    // The texts' lengths go out a chunk at a time: a sheet of millions of texts makes no second
    // array of them beside their places.
    std::array<quint32, 16384> lengths;
    size_t filled = 0;
    for (const SheetRows::Place& place : rows.m_texts) {
        lengths[filled++] = place.size;
        if (filled == lengths.size()) {
            if (!put(lengths.data(), filled * 4))
                return false;
            filled = 0;
        }
    }
    if (!put(lengths.data(), filled * 4))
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
        runEnd = qsizetype(place.begin) + place.size + 1;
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

namespace {

// A buffer filled as its bytes arrive grows to twice what it holds, by this many elements at least.
constexpr size_t kGrowthStep = 16384;

// Asks for transparent huge pages for the whole 2 MiB pages inside `bytes` at `data`: a dense
// sheet's cells and text are hundreds of megabytes written once, and on small pages taking them
// cost more in page faults than in copying.
void AdviseHugePages(const void* data, size_t bytes)
{
    constexpr uintptr_t kHugePage = uintptr_t(2) << 20;
    const uintptr_t begin = (reinterpret_cast<uintptr_t>(data) + kHugePage - 1) & ~(kHugePage - 1);
    const uintptr_t end = (reinterpret_cast<uintptr_t>(data) + bytes) & ~(kHugePage - 1);
    if (end > begin)
        madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE); // only advice: a refusal changes nothing
}

// Makes room in `buffer` for elements to come: twice as many as it holds, never past `total`
// (allocated exactly, so that a whole part leaves no slack).
template<typename Buffer>
void Grow(Buffer& buffer, quint64 total)
{
    const auto size = buffer.size();
    const auto grown = decltype(size)(std::min<quint64>(total, std::max<quint64>(quint64(size) * 2, kGrowthStep)));
    buffer.reserve(grown);
    AdviseHugePages(buffer.data(), size_t(buffer.capacity()) * sizeof(*buffer.data()));
    buffer.resize(grown);
}

} // namespace

SheetRowsReceiver::SheetRowsReceiver(qint64 mostBytes) : m_most(mostBytes)
{
    Start(Part::Header, sizeof m_header);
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
    return false;
}

SheetRowsReceiver::Status SheetRowsReceiver::Receive(QIODevice& in)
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
            const qint64 got = in.read(to, room);
            if (got <= 0)
                break;
            m_partGot += quint64(got);
            if (!Arrived(got))
                break;
        }
    } catch (const std::bad_alloc&) {
        Refuse(Status::TooLarge);
    }
    if (m_status == Status::Done && in.bytesAvailable() > 0)
        Refuse(Status::Garbled);
    return m_status;
}

qint64 SheetRowsReceiver::Room(char** to)
{
    switch (m_part) {
    case Part::Header:
        *to = reinterpret_cast<char*>(&m_header) + m_partGot;
        return qint64(sizeof m_header - m_partGot);
    case Part::RowCounts:
    case Part::Lengths:
        *to = reinterpret_cast<char*>(m_chunk) + m_chunkFill;
        return qint64(sizeof m_chunk) - m_chunkFill;
    case Part::Cells: {
        std::vector<quint32>& cells = m_rows.m_cells;
        if (m_partGot == cells.size() * 4)
            Grow(cells, m_header.cellCount);
        *to = reinterpret_cast<char*>(cells.data()) + m_partGot;
        return qint64(cells.size() * 4 - m_partGot);
    }
    case Part::Text: {
        QString& text = m_rows.m_text;
        if (m_partGot == quint64(text.size()) * 2)
            Grow(text, m_header.textLength);
        *to = reinterpret_cast<char*>(text.data()) + m_partGot;
        return qint64(quint64(text.size()) * 2 - m_partGot);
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
        // The cells whose four bytes are all here, each an index into the texts.
        const quint64 whole = m_partGot / 4;
        for (quint64 cell = m_counted; cell < whole; ++cell) {
            if (m_rows.m_cells[size_t(cell)] >= m_header.textCount)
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
    if (count > quint32(m_header.columnCount) || count > m_header.cellCount - m_counted)
        return Refuse(Status::Garbled);
    m_counted += count;
    m_rows.m_rowEnds.push_back(size_t(m_counted));
    return true;
}

bool SheetRowsReceiver::LengthArrived(quint32 length)
{
    if (length > kMaxXlsTextLength || length >= m_header.textLength - m_counted)
        return Refuse(Status::Garbled);
    std::vector<SheetRows::Place>& texts = m_rows.m_texts;
    if (texts.size() == texts.capacity())
        texts.reserve(std::min<quint64>(m_header.textCount, std::max<quint64>(texts.size() * 2, kGrowthStep)));
    // Within quint32: the header's text length is.
    texts.push_back({quint32(m_counted), length});
    m_counted += quint64(length) + 1;
    return true;
}

bool SheetRowsReceiver::PartArrived()
{
    switch (m_part) {
    case Part::Header:
        return HeaderArrived();
    case Part::RowCounts:
        if (m_counted != m_header.cellCount)
            return Refuse(Status::Garbled);
        Start(Part::Cells, m_header.cellCount * 4);
        return true;
    case Part::Cells:
        Start(Part::Lengths, m_header.textCount * 4);
        return true;
    case Part::Lengths:
        if (m_counted != m_header.textLength)
            return Refuse(Status::Garbled);
        Start(Part::Text, m_header.textLength * 2);
        return true;
    case Part::Text:
        return TextArrived();
    case Part::End:
        break;
    }
    return false;
}

bool SheetRowsReceiver::HeaderArrived()
{
    const SheetRowsHeader& h = m_header;
    // What no sheet of an .xls workbook holds; every text has its '\0', and is some cell's (the
    // reader sends no other).
    if (h.columnCount < 0 || h.columnCount > kMaxSheetColumns || h.rowCount > kMaxXlsRows
        || h.cellCount > quint64(h.rowCount) * quint64(h.columnCount) || h.textCount > h.cellCount
        || h.textLength < h.textCount || h.textLength > h.textCount * (quint64(kMaxXlsTextLength) + 1))
        return Refuse(Status::Garbled);
    // Every count is now bounded, and so is the text length (below 2^40): their sum cannot wrap.
    const quint64 bytes = sizeof h + (quint64(h.rowCount) + h.cellCount + h.textCount) * 4 + h.textLength * 2;
    if (h.textLength > quint64(kMaxSheetTextUnits) || bytes > quint64(std::max<qint64>(m_most, 0)))
        return Refuse(Status::TooLarge);
    // At most kMaxXlsRows row ends: held as the counts come.
    m_rows.m_rowEnds.reserve(h.rowCount);
    Start(Part::RowCounts, quint64(h.rowCount) * 4);
    return true;
}

bool SheetRowsReceiver::TextArrived()
{
    const QChar* chars = std::as_const(m_rows.m_text).constData();
    for (const SheetRows::Place& place : m_rows.m_texts) {
        if (chars[qsizetype(place.begin) + place.size] != QChar(u'\0'))
            return Refuse(Status::Garbled);
    }
    m_rows.columnCount = m_header.columnCount;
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
