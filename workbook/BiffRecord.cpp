/*
 * Serializes one BIFF8 record by cutting its data into pieces, either at the record's own break
 * offsets or, lacking them, every kMaxRecordData bytes. The first piece gets the record's code and
 * each later piece a CONTINUE header. RecordSize and Write both derive from PieceStarts, so a size
 * measured beforehand equals the bytes later appended.
 */
#include "workbook/BiffRecord.h"

#include "workbook/ByteWriter.h"

namespace workbook {

BiffRecord::BiffRecord(quint16 code, QByteArray data, std::vector<int> breaks)
    : m_code(code), m_data(std::move(data)), m_breaks(std::move(breaks))
{
}

std::vector<int> BiffRecord::PieceStarts() const
{
    // Offset 0 is always the first start, so empty data still yields one piece, written as a
    // header with length 0.
    std::vector<int> starts{0};
    if (!m_breaks.empty()) {
        starts.insert(starts.end(), m_breaks.begin(), m_breaks.end());
        return starts;
    }
    // Example: 20000 bytes without breaks give starts 0, 8224 and 16448, so three headers. Exactly
    // 8224 bytes give only start 0, because the loop needs at < DataSize.
    for (int at = kMaxRecordData; at < DataSize(); at += kMaxRecordData)
        starts.push_back(at);
    return starts;
}

int BiffRecord::RecordSize() const { return DataSize() + 4 * int(PieceStarts().size()); }

int BiffRecord::Write(QByteArray& out) const
{
    const qsizetype before = out.size();
    const std::vector<int> starts = PieceStarts();
    for (size_t i = 0; i < starts.size(); ++i) {
        const int from = starts[i];
        // Each piece runs to the next start, and the last one to the end of the data.
        const int to = i + 1 < starts.size() ? starts[i + 1] : DataSize();
        AppendRecordHeader(out, i == 0 ? m_code : biff::kContinue, quint16(to - from));
        out.append(m_data.constData() + from, to - from);
    }
    return int(out.size() - before);
}

void AppendRecordHeader(QByteArray& out, quint16 code, quint16 length)
{
    AppendU16(out, code);
    AppendU16(out, length);
}

} // namespace workbook
