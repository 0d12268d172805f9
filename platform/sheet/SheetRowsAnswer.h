#pragma once
// A sheet's rows as the .xls reader program sends them to the client (XlsReaderProcess.h), in
// the machine's own byte order (both ends are the same build), in blocks as the reader reads
// them, so that the client takes one block while the reader reads the next:
//   blocks of rows, each: a head {row count, cell count, text count, text length} (4 bytes
//   each), each row's cell count, each cell's text (an index into the texts: those of earlier
//   blocks, then this block's), each of the block's new texts' length, then their UTF-16, every
//   text followed by a '\0' (the text length counts those);
//   then a head of all zeros and the rows' column count (4 bytes). Nothing follows.
// The texts are the rows' own (SheetRows): a text that many cells show is sent once.
#include "platform/sheet/SheetRows.h"
#include "platform/sheet/XlsWorkbook.h"

#include <QByteArray>
#include <QByteArrayView>

#include <functional>
#include <vector>

class QIODevice;

namespace platform::sheet {

// An answer carries one sheet of an .xls workbook, and BIFF8 bounds what that can hold whatever
// the workbook's size: kMaxXlsRows rows of kMaxSheetColumns columns (at most 2^24 cells), every
// text some cell's (at most as many texts as cells), and a text's length held in 16 bits (the
// reader's numbers, dates and times read as at most 24 characters). An answer that announces more
// is garbled.
inline constexpr quint32 kMaxXlsTextLength = 65535;

struct SheetRowsBlockHead {
    quint32 rowCount; // 0 (with every other count 0) ends the rows
    quint32 cellCount;
    quint32 textCount;
    quint32 textLength; // UTF-16 units, the '\0's included
};

// Writes `rows` to `out` as SheetRowsStreamWriter does, every text ahead of the rows (a block ends
// only once its cells cover the texts so far); false when a write fails or the rows are too large
// (SheetRows::TooLarge).
class SheetRowsWriter {
public:
    static bool Write(const SheetRows& rows, QIODevice& out);
};

// Writes rows as a reader reads them, without keeping them: a block goes out whenever
// `blockCells` cells (or a million characters of text) have gathered, at the end of a row. A cell
// is the index of a text added before; a new text gets the next index.
class SheetRowsStreamWriter {
public:
    static constexpr size_t kBlockCells = 65536;
    explicit SheetRowsStreamWriter(QIODevice& out, size_t blockCells = kBlockCells)
        : m_out(out), m_blockCells(blockCells) {}

    // The new text's index. Past kMaxSheetTextUnits in all, the rows are too large: the text is
    // not kept and TooLarge() tells.
    quint32 AddText(QStringView text);
    void AddCell(quint32 text) { m_cells.push_back(text); }
    // Ends the row of the cells added since the last; false when a block could not be written.
    bool EndRow();
    // Writes what is left and the end; false when a write fails or the rows are too large.
    bool End(qint32 columnCount);

    quint32 TextCount() const { return m_textCount; }
    bool TooLarge() const { return m_tooLarge; }

private:
    bool SendBlock();

    QIODevice& m_out;
    const size_t m_blockCells;
    // The block being gathered.
    std::vector<quint32> m_rowCounts;
    std::vector<quint32> m_cells;
    std::vector<quint32> m_lengths;
    std::vector<char16_t> m_text;
    size_t m_rowStart = 0; // the row's first cell in m_cells
    quint64 m_cellsSent = 0;   // in the blocks sent
    quint32 m_textCount = 0;   // of all blocks
    quint64 m_textLength = 0;  // of all blocks, in UTF-16 units
    bool m_tooLarge = false;
};

QByteArray EncodeSheetRows(const SheetRows& rows);

// Takes an answer's rows as they arrive, straight into the buffers the rows then keep (the
// cells' text indices, the texts' places, the text), and checks each part as it arrives: every
// block's counts against the limits above, with those of the blocks before it, every index
// against the texts, every length against the block's text and its '\0', and the rows against
// the column count at the end. What each block head announces is checked against the most the
// caller takes as soon as it arrives, yet nothing is made larger than what has arrived calls for:
// a buffer grows (to at most twice what its part has brought) as its bytes come, so that an
// answer costs the client at most about twice its own size, however much it announces.
class SheetRowsReceiver {
public:
    enum class Status { Receiving, Done, Garbled, TooLarge };

    // `mostBytes`: an answer that announces more is TooLarge.
    explicit SheetRowsReceiver(qint64 mostBytes);

    // Reads at most `most` bytes into `to`: how many, or 0 when nothing more is there for now.
    using ReadSome = std::function<qint64(char* to, qint64 most)>;
    // Reads what `read` gives, up to the answer's end; a byte past the end makes the answer
    // Garbled (also in a later call).
    Status Receive(const ReadSome& read);
    Status Receive(QIODevice& in);
    Status GetStatus() const { return m_status; }
    // The rows of a Done answer (empty rows otherwise); the receiver is spent.
    SheetRows Take();

private:
    enum class Part { BlockHead, RowCounts, Cells, Lengths, Text, ColumnCount, End };

    // Where the part's next bytes go and how many fit there: the rows' own buffer, grown when it
    // is full, or the chunk for the parts the rows keep in another shape.
    qint64 Room(char** to);
    // Checks what the last `bytes` read completed; false (with m_status set) when refused.
    bool Arrived(qint64 bytes);
    bool ChunkArrived();
    // Checks the part that is now whole and starts the next; false (with m_status set) when the
    // answer is refused.
    bool PartArrived();
    bool BlockHeadArrived();
    bool ColumnCountArrived();
    bool RowCountArrived(quint32 count);
    bool LengthArrived(quint32 length);
    bool TextArrived();
    void Start(Part part, quint64 bytes);
    bool Refuse(Status why);

    qint64 m_most;
    Status m_status = Status::Receiving;
    Part m_part = Part::BlockHead;
    SheetRowsBlockHead m_head{}; // the current block's
    quint32 m_columnCount = 0;
    // What the blocks before the current one brought.
    quint64 m_cellsBefore = 0;
    quint64 m_textsBefore = 0;
    quint64 m_textLengthBefore = 0;
    quint64 m_bytes = 0; // announced so far, the current block's included
    quint32 m_widestRow = 0;
    quint64 m_partBytes = 0; // the part's size
    quint64 m_partGot = 0;   // of which arrived
    quint64 m_counted = 0;   // the block's cells the row counts so far cover, or text the lengths so far place
    // The row counts and the texts' lengths pass through here on their way into the rows' own
    // shape; m_chunkFill bytes of it have arrived and are not yet taken.
    quint32 m_chunk[4096];
    qint64 m_chunkFill = 0;
    SheetRows m_rows;
    SheetRows::TextUnits m_text; // the text as it arrives, adopted by the rows once whole
};

// The whole rows part of an answer; false (with `rows` empty) unless every count, index and
// length adds up and nothing follows.
bool DecodeSheetRows(QByteArrayView bytes, SheetRows& rows);

} // namespace platform::sheet
