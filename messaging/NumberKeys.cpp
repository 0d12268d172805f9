/*
 * Turns phone-number texts into fixed-size keys and uses them twice: a hash table of packed keys,
 * with a QSet for texts that do not pack, answers exact membership tests, and FirstRowOfEachNumber
 * sorts a list's rows by key to keep the first row of each number. Packing puts each unit's low
 * byte into two big-endian words, so comparing (high, low, length) orders texts as their ordinal
 * comparison does. The table's size is a power of two, and it grows before it would pass half
 * full, so linear probing always finds an empty slot.
 */
#include "messaging/NumberKeys.h"

#include <algorithm>
#include <bit>
#include <tuple>
#include <utility>

namespace messaging {

namespace {

constexpr qsizetype kPackedUnits = 16;

// Unit i goes into half[i / 8], unit 0 in the top byte: "13" packs as high 0x3133000000000000, low
// 0, length 2. Unused bytes stay zero, so two texts alike in both words differ only by trailing
// zero units, and length orders the shorter first, as ordinal order does.
template <typename Unit>
bool PackUnits(const Unit* units, qsizetype length, unsigned limit, PackedNumber& key)
{
    if (length > kPackedUnits)
        return false;
    uint64_t half[2] = {0, 0};
    // The OR of all units reaches a power-of-two limit only when some unit does, so one test after
    // the loop stands for a test of each unit.
    unsigned any = 0;
    for (qsizetype i = 0; i < length; ++i) {
        const unsigned unit = units[i];
        any |= unit;
        half[i / 8] |= uint64_t(unit & 0xFF) << (56 - 8 * (i % 8));
    }
    if (any >= limit)
        return false;
    key.high = half[0];
    key.low = half[1];
    key.length = uint32_t(length);
    return true;
}

} // namespace

bool PackNumber(QStringView number, PackedNumber& key)
{
    // Units up to 0xFF fit a byte whole, so the key holds the text exactly.
    return PackUnits(number.utf16(), number.size(), 0x100, key);
}

bool PackAsciiNumber(QByteArrayView utf8, PackedNumber& key)
{
    // Bytes below 0x80 are the same units in UTF-8 as in UTF-16, so a number packed from UTF-8
    // gets the key its QString gets.
    return PackUnits(reinterpret_cast<const unsigned char*>(utf8.data()), utf8.size(), 0x80, key);
}

// ---- NumberSet -----------------------------------------------------------------------------------

size_t NumberSet::HomeSlot(const PackedNumber& key) const
{
    // Numbers differ mostly in their last units, wherever those fall: mix every bit.
    const auto mix = [](uint64_t h) {
        // Each step spreads high bits downward and multiplies them back up, so a change in any
        // input bit reaches every output bit; length and low word are mixed first, then folded
        // into the high word.
        h ^= h >> 33;
        h *= 0xFF51AFD7ED558CCDull;
        h ^= h >> 33;
        h *= 0xC4CEB9FE1A85EC53ull;
        return h ^ h >> 33;
    };
    // The mask needs a nonzero power-of-two size: callers reach here only after Grow has made the
    // table.
    return size_t(mix(key.high ^ mix(key.low ^ key.length))) & (m_slots.size() - 1);
}

size_t NumberSet::SlotOf(const PackedNumber& key) const
{
    const size_t mask = m_slots.size() - 1;
    size_t slot = HomeSlot(key);
    // Stops at the key or at the first empty slot, where it would go; with the table at most half
    // full an empty slot exists, so the loop ends.
    while (m_slots[slot].length != kEmptySlot && !(m_slots[slot] == key))
        slot = (slot + 1) & mask;
    return slot;
}

void NumberSet::Grow()
{
    std::vector<PackedNumber> old = std::move(m_slots);
    // 64 slots first, then doubling, keeps the size a power of two; each key is placed again
    // because its home slot depends on the size.
    m_slots.assign(std::max<size_t>(64, old.size() * 2), PackedNumber{0, 0, kEmptySlot});
    for (const PackedNumber& key : old)
        if (key.length != kEmptySlot)
            m_slots[SlotOf(key)] = key;
}

void NumberSet::Insert(const PackedNumber& key)
{
    // Grows before passing half full: with 64 slots, a 33rd key ((32 + 1) * 2 = 66 > 64) brings
    // the table to 128.
    if ((m_count + 1) * 2 > m_slots.size())
        Grow();
    PackedNumber& slot = m_slots[SlotOf(key)];
    // An occupied slot already holds this key: a duplicate is not counted.
    if (slot.length == kEmptySlot) {
        slot = key;
        ++m_count;
    }
}

void NumberSet::Insert(const QString& number)
{
    PackedNumber key;
    // A text that packs lives only in the table, one that does not only in m_unpacked; Contains
    // decides where to look by the same test.
    if (PackNumber(number, key))
        Insert(key);
    else
        m_unpacked.insert(number);
}

void NumberSet::InsertUtf8(QByteArrayView number)
{
    PackedNumber key;
    // A non-ASCII number is decoded and inserted as a QString, where it may still pack (units up
    // to 0xFF) and then gets the same key as that text.
    if (PackAsciiNumber(number, key))
        Insert(key);
    else
        Insert(QString::fromUtf8(number));
}

void NumberSet::Prefetch(const QString& number) const
{
    PackedNumber key;
    // Skipped on an empty set, whose table may not exist yet.
    if (m_count != 0 && PackNumber(number, key))
        __builtin_prefetch(&m_slots[HomeSlot(key)]);
}

bool NumberSet::Contains(const QString& number) const
{
    PackedNumber key;
    if (PackNumber(number, key))
        return m_count != 0 && m_slots[SlotOf(key)].length != kEmptySlot;
    return m_unpacked.contains(number);
}

// ---- repeats -------------------------------------------------------------------------------------

namespace {

constexpr uint32_t kUnpacked = UINT32_MAX;

struct SortKey {
    uint64_t high = 0;
    uint64_t low = 0;
    uint32_t length = 0; // kUnpacked: compare the row's text
    uint32_t row = 0;
};

// Ascending by (number, row) for keys of any kind: the general road.
void SortKeys(std::vector<SortKey>& keys, const std::vector<RecipientRow>& rows, bool allPacked)
{
    // Packed order agrees with ordinal string order, so the tuple comparison and the string
    // comparison below can be mixed in one sort.
    if (allPacked) {
        std::sort(keys.begin(), keys.end(), [](const SortKey& a, const SortKey& b) {
            return std::tie(a.high, a.low, a.length, a.row) < std::tie(b.high, b.low, b.length, b.row);
        });
        return;
    }
    std::sort(keys.begin(), keys.end(), [&rows](const SortKey& a, const SortKey& b) {
        if (a.length != kUnpacked && b.length != kUnpacked)
            return std::tie(a.high, a.low, a.length, a.row) < std::tie(b.high, b.low, b.length, b.row);
        // Either side unpacked: ordinal UTF-16 comparison of the texts, then the row breaks ties.
        const int order = QStringView(rows[a.row].strMobile).compare(QStringView(rows[b.row].strMobile));
        return order != 0 ? order < 0 : a.row < b.row;
    });
}

// The bits in which keys differ, as runs from the most significant down.
struct BitRun {
    int word;  // 0 high, 1 low, 2 length
    int shift; // of the run's lowest bit
    int width;
};

// Example: varying[0] with bits 6, 5 and 2 set gives runs {0, 5, 2} then {0, 2, 1}, higher bits
// first.
std::vector<BitRun> VaryingRuns(const uint64_t (&varying)[3])
{
    std::vector<BitRun> runs;
    for (int word = 0; word < 3; ++word) {
        for (int bit = 63; bit >= 0;) {
            if (!(varying[word] >> bit & 1)) {
                --bit;
                continue;
            }
            int low = bit;
            while (low > 0 && (varying[word] >> (low - 1) & 1))
                --low;
            runs.push_back({word, low, bit - low + 1});
            bit = low - 1;
        }
    }
    return runs;
}

// Least-significant-digit radix sort of `items` on bits [from, from + bits); stable.
void RadixSort(std::vector<uint64_t>& items, int from, int bits)
{
    // Digits of 11 bits take one pass per started 11 bits: 30 key bits take three. Bits above from
    // + bits are zero in every item, so a last digit reaching past them sorts the same.
    constexpr int kDigitBits = 11;
    constexpr size_t kBuckets = size_t(1) << kDigitBits;
    std::vector<uint64_t> other(items.size());
    std::vector<size_t> count(kBuckets);
    for (int shift = from; shift < from + bits; shift += kDigitBits) {
        std::fill(count.begin(), count.end(), 0);
        for (uint64_t item : items)
            ++count[(item >> shift) & (kBuckets - 1)];
        size_t position = 0;
        // Turns counts into each bucket's first position: counts 2, 0, 3 become 0, 2, 2.
        for (size_t& c : count)
            position += std::exchange(c, position);
        for (uint64_t item : items)
            other[count[(item >> shift) & (kBuckets - 1)]++] = item;
        // The swap leaves each pass's result in items, whatever the number of passes.
        items.swap(other);
    }
}

} // namespace

std::vector<uint32_t> FirstRowOfEachNumber(const std::vector<RecipientRow>& rows)
{
    std::vector<SortKey> keys(rows.size());
    bool allPacked = true;
    for (size_t i = 0; i < rows.size(); ++i) {
        // The texts lie anywhere in memory: fetch ahead.
        if (i + 16 < rows.size())
            __builtin_prefetch(rows[i + 16].strMobile.constData());
        PackedNumber number;
        keys[i].row = uint32_t(i);
        if (PackNumber(rows[i].strMobile, number)) {
            keys[i].high = number.high;
            keys[i].low = number.low;
            keys[i].length = number.length;
        } else {
            keys[i].length = kUnpacked;
            allPacked = false;
        }
    }
    std::vector<uint32_t> kept;
    kept.reserve(keys.size());
    if (keys.empty())
        return kept;

    // Where every number packs and the bits in which they differ fit one integer beside the
    // row, the order is that of those bits alone (the others are the same in every key): a
    // radix sort of plain integers, a few passes over the list.
    uint64_t varying[3] = {0, 0, 0};
    // Bits set where any key differs from the first; all other bits are equal in every key and
    // cannot affect the order.
    for (const SortKey& key : keys) {
        varying[0] |= key.high ^ keys[0].high;
        varying[1] |= key.low ^ keys[0].low;
        varying[2] |= key.length ^ keys[0].length;
    }
    const int keyBits = std::popcount(varying[0]) + std::popcount(varying[1]) + std::popcount(varying[2]);
    // Bits for the largest row index: 1,000 rows need bit_width(999) = 10, a single row needs
    // none.
    const int rowBits = std::bit_width(keys.size() - 1);
    if (allPacked && keyBits + rowBits <= 64) {
        const std::vector<BitRun> runs = VaryingRuns(varying);
        std::vector<uint64_t> items(keys.size());
        for (size_t i = 0; i < keys.size(); ++i) {
            const uint64_t words[3] = {keys[i].high, keys[i].low, keys[i].length};
            uint64_t compact = 0;
            for (const BitRun& run : runs)
                compact = compact << run.width | (words[run.word] >> run.shift & ((uint64_t(2) << (run.width - 1)) - 1));
            items[i] = compact << rowBits | i;
        }
        // Frees the keys before the sort allocates its second buffer.
        keys = {};
        // In row order already, so equal numbers stay in row order.
        RadixSort(items, rowBits, keyBits);
        const uint64_t rowMask = rowBits == 0 ? 0 : (uint64_t(1) << rowBits) - 1;
        // Sorting put equal numbers together, lowest row first; only the first of each run of
        // equal keys is kept.
        for (size_t i = 0; i < items.size(); ++i)
            if (i == 0 || (items[i - 1] >> rowBits) != (items[i] >> rowBits))
                kept.push_back(uint32_t(items[i] & rowMask));
        return kept;
    }

    SortKeys(keys, rows, allPacked);
    const auto sameNumber = [&rows](const SortKey& a, const SortKey& b) {
        // A packed key's length is at most 16 and an unpacked one's is kUnpacked, so a mixed pair
        // fails on length.
        if (a.length != kUnpacked || b.length != kUnpacked) // a packed text never equals one that does not pack
            return a.high == b.high && a.low == b.low && a.length == b.length;
        return rows[a.row].strMobile == rows[b.row].strMobile;
    };
    for (size_t i = 0; i < keys.size(); ++i)
        if (i == 0 || !sameNumber(keys[i - 1], keys[i]))
            kept.push_back(keys[i].row);
    return kept;
}

} // namespace messaging
