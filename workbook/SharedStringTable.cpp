/*
 * Collects distinct strings in first-use order through two hash indexes, one per storage kind. It
 * serializes them into one SST record whose CONTINUE break offsets it chooses itself. Add counts
 * every call in the total but appends only new texts, so the total and unique counts can differ.
 */
#include "workbook/SharedStringTable.h"

#include "workbook/ByteWriter.h"

namespace workbook {
namespace {

constexpr int kStringHeader = 3;     // character count (2) and option byte (1)
constexpr int kMinSpaceToSplit = 12; // below this a string starts a new piece instead

void AppendChars(QByteArray& out, const QString& text, qsizetype from, qsizetype count, bool wide)
{
    const QString part = text.mid(from, count);
    if (wide)
        AppendUtf16(out, part);
    else
        AppendLatin1(out, part);
}

} // namespace

quint32 SharedStringTable::Add(const QString& text, bool wide)
{
    ++m_total;
    // Truncation happens before the lookup, so two texts that share their first 32767 characters
    // map to one entry.
    const QString kept = text.size() > kMaxStringLength ? text.left(kMaxStringLength) : text;
    // The same text added once narrow and once wide gets two separate entries, one in each index.
    QHash<QString, quint32>& index = wide ? m_wideIndex : m_narrowIndex;
    const auto found = index.constFind(kept);
    if (found != index.constEnd())
        return found.value();
    const quint32 at = quint32(m_strings.size());
    m_strings.push_back({kept, wide});
    index.insert(kept, at);
    return at;
}

void SharedStringTable::Clear()
{
    m_strings.clear();
    m_narrowIndex.clear();
    m_wideIndex.clear();
    m_total = 0;
}

BiffRecord SharedStringTable::ToRecord() const
{
    QByteArray data;
    std::vector<int> breaks;
    AppendU32(data, m_total);
    AppendU32(data, UniqueCount());
    // The first piece's 8224 bytes include the 8 count bytes already appended.
    int end = kMaxRecordData; // where the current piece ends, as a data offset

    auto startPiece = [&]() {
        breaks.push_back(int(data.size()));
        end = int(data.size()) + kMaxRecordData;
    };

    for (const Entry& s : m_strings) {
        const int unit = s.wide ? 2 : 1;
        const int bytes = int(s.text.size()) * unit;
        const int size = int(data.size());
        // A string moves to a new piece only when fewer than 12 bytes remain, so its 3-byte header
        // never splits. Example: with 10 bytes left, a 20-byte narrow string starts a new piece.
        // With 100 bytes left, a 200-byte string writes its header and 97 characters here and
        // continues in the next piece.
        if (size + kStringHeader + bytes > end && end - size < kMinSpaceToSplit)
            startPiece();

        AppendU16(data, quint16(s.text.size()));
        AppendU8(data, s.wide ? 0x01 : 0x00);
        qsizetype written = 0; // characters
        for (;;) {
            int room = end - int(data.size());
            if (s.wide)
                room &= ~1; // never cut a UTF-16 unit
            // Takes as many whole characters as fit; after a break the new piece has 8223 bytes of
            // room, or 8222 when wide.
            const qsizetype take = std::min<qsizetype>(s.text.size() - written, room / unit);
            AppendChars(data, s.text, written, take, s.wide);
            written += take;
            if (written == s.text.size())
                break;
            startPiece(); // the rest goes on in a CONTINUE record, led by the option byte
            AppendU8(data, s.wide ? 0x01 : 0x00);
        }
    }
    return BiffRecord(biff::kSst, std::move(data), std::move(breaks));
}

} // namespace workbook
