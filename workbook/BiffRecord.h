#pragma once
// One BIFF8 record: a 16-bit code and its data. Data longer than one record can hold
// (8224 bytes) is written as the record followed by CONTINUE records; a record may also carry
// its own break offsets (the shared string table places them so that no string header is cut).
#include <QByteArray>
#include <QtGlobal>
#include <vector>

namespace workbook {

inline constexpr int kMaxRecordData = 8224;

namespace biff {
inline constexpr quint16 kBof = 0x0809;
inline constexpr quint16 kEof = 0x000A;
inline constexpr quint16 kWindow1 = 0x003D;
inline constexpr quint16 kFont = 0x0031;
inline constexpr quint16 kXf = 0x00E0;
inline constexpr quint16 kStyle = 0x0293;
inline constexpr quint16 kBoundSheet = 0x0085;
inline constexpr quint16 kSst = 0x00FC;
inline constexpr quint16 kContinue = 0x003C;
inline constexpr quint16 kIndex = 0x020B;
inline constexpr quint16 kDimensions = 0x0200;
inline constexpr quint16 kRow = 0x0208;
inline constexpr quint16 kLabelSst = 0x00FD;
inline constexpr quint16 kRk = 0x027E;
inline constexpr quint16 kMulRk = 0x00BD;
inline constexpr quint16 kNumber = 0x0203;
inline constexpr quint16 kDbCell = 0x00D7;
inline constexpr quint16 kWindow2 = 0x023E;

inline constexpr quint16 kBofGlobals = 0x0005;
inline constexpr quint16 kBofWorksheet = 0x0010;
} // namespace biff

class BiffRecord {
public:
    BiffRecord() = default;
    // `breaks`: ascending data offsets where a CONTINUE record starts; empty = every 8224 bytes.
    BiffRecord(quint16 code, QByteArray data, std::vector<int> breaks = {});

    quint16 Code() const { return m_code; }
    const QByteArray& Data() const { return m_data; }
    int DataSize() const { return int(m_data.size()); }
    // Data plus a 4-byte header for every piece.
    int RecordSize() const;
    // Appends the record (and its CONTINUE records) to `out`; returns the bytes written.
    int Write(QByteArray& out) const;

private:
    std::vector<int> PieceStarts() const;

    quint16 m_code = 0;
    QByteArray m_data;
    std::vector<int> m_breaks;
};

// Appends a record header (code, data length) to `out`.
void AppendRecordHeader(QByteArray& out, quint16 code, quint16 length);

} // namespace workbook
