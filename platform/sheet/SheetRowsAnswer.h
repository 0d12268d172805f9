#pragma once
// A sheet's rows as the .xls reader program sends them to the client (XlsReaderProcess.h), in
// the machine's own byte order (both ends are the same build):
//   a header {column count, row count, cell count, text count, text length},
//   each row's cell count, each cell's text (an index into the texts), each text's length
//   (all 4 bytes), then the texts' UTF-16, every text followed by a '\0' (the text length
//   counts those).
// The texts are the rows' own (SheetRows): a text that many cells show is sent once.
#include "platform/sheet/SheetRows.h"
#include "platform/sheet/XlsWorkbook.h"

#include <QByteArray>
#include <QByteArrayView>

#include <vector>

class QIODevice;

namespace platform::sheet {

// An answer carries one sheet of an .xls workbook, and BIFF8 bounds what that can hold whatever
// the workbook's size: kMaxXlsRows rows of kMaxSheetColumns columns (at most 2^24 cells), every
// text some cell's (at most as many texts as cells), and a text's length held in 16 bits (the
// reader's numbers, dates and times read as at most 24 characters). An answer that announces more
// is garbled.
inline constexpr quint32 kMaxXlsTextLength = 65535;

struct SheetRowsHeader {
    qint32 columnCount;
    quint32 rowCount;
    quint64 cellCount;
    quint64 textCount;
    quint64 textLength; // UTF-16 units, the '\0's included
};

// Writes `rows` to `out` from the rows' own buffers; false when a write fails or the rows are too
// large (SheetRows::TooLarge).
class SheetRowsWriter {
public:
    static bool Write(const SheetRows& rows, QIODevice& out);
};

QByteArray EncodeSheetRows(const SheetRows& rows);

// Takes an answer's rows as they arrive, straight into the buffers the rows then keep (the
// cells' text indices, the texts' places, the text), and checks each part as it arrives: every
// count against the limits above and the header's totals, every index against the texts, every
// length against the text and its '\0'. The header's announced size is checked against the most
// the caller takes as soon as it arrives, yet nothing is made larger than what has arrived calls
// for: a buffer grows (to at most twice what it holds) as its bytes come, so that an answer costs
// the client at most about twice its own size, however much it announces.
class SheetRowsReceiver {
public:
    enum class Status { Receiving, Done, Garbled, TooLarge };

    // `mostBytes`: an answer that announces more is TooLarge.
    explicit SheetRowsReceiver(qint64 mostBytes);

    // Reads what `in` has, up to the answer's end; a byte past the end makes the answer Garbled.
    Status Receive(QIODevice& in);
    Status GetStatus() const { return m_status; }
    // The rows of a Done answer (empty rows otherwise); the receiver is spent.
    SheetRows Take();

private:
    enum class Part { Header, RowCounts, Cells, Lengths, Text, End };

    // Where the part's next bytes go and how many fit there: the rows' own buffer, grown when it
    // is full, or the chunk for the parts the rows keep in another shape.
    qint64 Room(char** to);
    // Checks what the last `bytes` read completed; false (with m_status set) when refused.
    bool Arrived(qint64 bytes);
    bool ChunkArrived();
    // Checks the part that is now whole and starts the next; false (with m_status set) when the
    // answer is refused.
    bool PartArrived();
    bool HeaderArrived();
    bool RowCountArrived(quint32 count);
    bool LengthArrived(quint32 length);
    bool TextArrived();
    void Start(Part part, quint64 bytes);
    bool Refuse(Status why);

    qint64 m_most;
    Status m_status = Status::Receiving;
    Part m_part = Part::Header;
    SheetRowsHeader m_header{};
    quint64 m_partBytes = 0; // the part's size
    quint64 m_partGot = 0;   // of which arrived
    quint64 m_counted = 0;   // cells the row counts so far cover, or text the lengths so far place
    // The row counts and the texts' lengths pass through here on their way into the rows' own
    // shape; m_chunkFill bytes of it have arrived and are not yet taken.
    quint32 m_chunk[4096];
    qint64 m_chunkFill = 0;
    SheetRows m_rows;
};

// The whole rows part of an answer; false (with `rows` empty) unless every count, index and
// length adds up and nothing follows.
bool DecodeSheetRows(QByteArrayView bytes, SheetRows& rows);

} // namespace platform::sheet
