#pragma once
// Phone numbers as small fixed-size keys, so that lists of hundreds of thousands of rows can be
// sorted and matched without comparing or hashing their strings. A text of at most 16 UTF-16
// units, each below 256 (every number of digits, '+', spaces and Latin letters), packs into two
// integers whose order is the texts' ordinal order; any other text is handled through its string.
#include "messaging/RecipientRow.h"

#include <QByteArrayView>
#include <QSet>
#include <QString>

#include <cstdint>
#include <vector>

namespace messaging {

struct PackedNumber {
    uint64_t high = 0;   // units 0-7, the first in the top byte
    uint64_t low = 0;    // units 8-15
    uint32_t length = 0; // in units: tells "1" from "1\0"

    friend bool operator==(const PackedNumber&, const PackedNumber&) = default;
};

// False when the text does not pack (longer than 16 units, or a unit above 255).
bool PackNumber(QStringView number, PackedNumber& key);
// The same for UTF-8 text, for ASCII only: any other byte gives false (decode it, then pack).
bool PackAsciiNumber(QByteArrayView utf8, PackedNumber& key);

// Numbers for exact tests: case-sensitive, untrimmed, as QString's == compares them.
class NumberSet {
public:
    void Insert(const QString& number);
    // A number as the local database hands it over (UTF-8).
    void InsertUtf8(QByteArrayView number);
    bool Contains(const QString& number) const;
    // Starts reading the part of the table a later Contains(number) reads: a list tested row by
    // row waits for memory once per row otherwise.
    void Prefetch(const QString& number) const;
    bool empty() const { return m_count == 0 && m_unpacked.isEmpty(); }

private:
    void Insert(const PackedNumber& key);
    size_t HomeSlot(const PackedNumber& key) const;
    size_t SlotOf(const PackedNumber& key) const;
    void Grow();

    static constexpr uint32_t kEmptySlot = UINT32_MAX; // a length no packed key has
    std::vector<PackedNumber> m_slots; // open addressing, at most half full
    size_t m_count = 0;
    QSet<QString> m_unpacked; // texts that do not pack
};

// The positions of `rows` in ascending number order (ordinal, as RecipientNumberLess), only the
// first row of each number: of equal numbers the earliest row is kept.
std::vector<uint32_t> FirstRowOfEachNumber(const std::vector<RecipientRow>& rows);

} // namespace messaging
