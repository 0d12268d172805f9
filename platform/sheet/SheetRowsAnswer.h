#pragma once
// A sheet's rows as the .xls reader program sends them to the client (XlsReaderProcess.h), in
// the machine's own byte order (both ends are the same build):
//   a header {column count, row count, cell count, text count, text length},
//   each row's cell count, each cell's text (an index into the texts), each text's length
//   (all 4 bytes), then the texts' UTF-16, every text followed by a '\0' (the text length
//   counts those).
// The texts are the rows' own (SheetRows): a text that many cells show is sent once.
#include "platform/sheet/SheetRows.h"

#include <QByteArray>
#include <QByteArrayView>

#include <vector>

class QIODevice;

namespace platform::sheet {

struct SheetRowsHeader {
    qint32 columnCount;
    quint32 rowCount;
    quint64 cellCount;
    quint64 textCount;
    quint64 textLength; // UTF-16 units, the '\0's included
};

// Writes `rows` to `out` from the rows' own buffers; false when a write fails.
class SheetRowsWriter {
public:
    static bool Write(const SheetRows& rows, QIODevice& out);
};

QByteArray EncodeSheetRows(const SheetRows& rows);

// Takes an answer's rows as they arrive, straight into the buffers the rows then keep (the
// cells' text indices, the text), and checks each part once it is whole: every count against
// the sheet's limits and the header's totals, every index against the texts, every length
// against the text and its '\0'. The header's announced size is checked against the most the
// caller takes as soon as it arrives.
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

    // Checks the part that is now whole and makes room for the next; false (with m_status set)
    // when the answer is refused.
    bool PartArrived();
    bool HeaderArrived();
    bool RowCountsArrived();
    bool LengthsArrived();
    bool Refuse(Status why);
    void Expect(void* to, quint64 bytes);

    qint64 m_most;
    Status m_status = Status::Receiving;
    Part m_part = Part::Header;
    SheetRowsHeader m_header{};
    char* m_to = nullptr;
    quint64 m_left = 0;
    std::vector<quint32> m_counts; // the rows' cell counts, then the texts' lengths
    SheetRows m_rows;
};

// The whole rows part of an answer; false (with `rows` empty) unless every count, index and
// length adds up and nothing follows.
bool DecodeSheetRows(QByteArrayView bytes, SheetRows& rows);

} // namespace platform::sheet
