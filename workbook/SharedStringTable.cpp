#include "workbook/SharedStringTable.h"

#include "workbook/ByteWriter.h"

#include <cstring>

namespace workbook {
namespace {

constexpr int kStringHeader = 3;     // character count (2) and option byte (1)
constexpr int kMinSpaceToSplit = 12; // below this a string starts a new piece instead

void AppendChars(QByteArray& out, const QString& text, qsizetype from, qsizetype count, bool wide)
{
    const QStringView part = QStringView(text).mid(from, count);
    if (wide)
        AppendUtf16(out, part);
    else
        AppendLatin1(out, part);
}

} // namespace

namespace {

// A fast non-cryptographic hash of the UTF-16 units and the kind (the texts are local data).
quint64 HashText(QStringView text, bool wide)
{
    const char* p = reinterpret_cast<const char*>(text.utf16());
    qsizetype n = text.size() * 2;
    quint64 h = 0x9E3779B97F4A7C15ull ^ quint64(n) ^ (wide ? 0x5bd1e995ull : 0);
    while (n >= 8) {
        quint64 k;
        std::memcpy(&k, p, 8);
        h = (h ^ k) * 0xff51afd7ed558ccdull;
        h = (h << 31) | (h >> 33);
        p += 8;
        n -= 8;
    }
    quint64 tail = 0;
    std::memcpy(&tail, p, size_t(n));
    h = (h ^ tail) * 0xc4ceb9fe1a85ec53ull;
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdull;
    h ^= h >> 33;
    return h;
}

} // namespace

void SharedStringTable::Grow()
{
    const size_t size = m_slots.empty() ? 1024 : m_slots.size() * 2;
    m_slots.assign(size, 0);
    const size_t mask = size - 1;
    for (size_t i = 0; i < m_strings.size(); ++i) {
        size_t at = size_t(m_strings[i].hash) & mask;
        while (m_slots[at] != 0)
            at = (at + 1) & mask;
        m_slots[at] = quint32(i + 1);
    }
}

quint32 SharedStringTable::Add(const QString& text, bool wide)
{
    ++m_total;
    const QStringView kept = QStringView(text).left(kMaxStringLength);
    if ((m_strings.size() + 1) * 2 > m_slots.size())
        Grow();
    const quint64 hash = HashText(kept, wide);
    const size_t mask = m_slots.size() - 1;
    size_t at = size_t(hash) & mask;
    for (; m_slots[at] != 0; at = (at + 1) & mask) {
        const Entry& e = m_strings[m_slots[at] - 1];
        if (e.hash == hash && e.wide == wide && QStringView(e.text) == kept)
            return m_slots[at] - 1;
    }
    const quint32 index = quint32(m_strings.size());
    m_strings.push_back({kept.size() == text.size() ? text : kept.toString(), wide, hash});
    m_slots[at] = index + 1;
    return index;
}

void SharedStringTable::Clear()
{
    m_strings.clear();
    m_slots.clear();
    m_total = 0;
}

BiffRecord SharedStringTable::ToRecord() const
{
    QByteArray data;
    qsizetype estimate = 8;
    for (const Entry& s : m_strings)
        estimate += 3 + s.text.size() * (s.wide ? 2 : 1);
    data.reserve(estimate + estimate / kMaxRecordData + 16);
    std::vector<int> breaks;
    AppendU32(data, m_total);
    AppendU32(data, UniqueCount());
    int end = kMaxRecordData; // where the current piece ends, as a data offset

    auto startPiece = [&]() {
        breaks.push_back(int(data.size()));
        end = int(data.size()) + kMaxRecordData;
    };

    for (const Entry& s : m_strings) {
        const int unit = s.wide ? 2 : 1;
        const int bytes = int(s.text.size()) * unit;
        const int size = int(data.size());
        if (size + kStringHeader + bytes > end && end - size < kMinSpaceToSplit)
            startPiece();

        AppendU16(data, quint16(s.text.size()));
        AppendU8(data, s.wide ? 0x01 : 0x00);
        qsizetype written = 0; // characters
        for (;;) {
            int room = end - int(data.size());
            if (s.wide)
                room &= ~1; // never cut a UTF-16 unit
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
