#pragma once
// The shared string table (SST record): every text cell refers to one of its strings by index.
// Equal strings of the same kind share one entry. The record is cut into CONTINUE pieces so
// that no string header is split; a string that does not fit continues over as many pieces as
// it needs, each continuation starting with the string's option byte.
#include "workbook/BiffRecord.h"

#include <QHash>
#include <QString>
#include <vector>

namespace workbook {

// BIFF8 strings hold at most this many characters; longer texts are cut.
inline constexpr int kMaxStringLength = 32767;

class SharedStringTable {
public:
    // Counts one string cell and returns the index of `text` (added when new). `wide` chooses
    // UTF-16 storage; otherwise every unit of `text` must be below 256 (stored as 8-bit).
    quint32 Add(const QString& text, bool wide);
    void Clear();

    quint32 TotalCount() const { return m_total; }
    quint32 UniqueCount() const { return quint32(m_strings.size()); }

    // The SST record with its data and break offsets.
    BiffRecord ToRecord() const;

private:
    struct Entry {
        QString text;
        bool wide = false;
    };
    std::vector<Entry> m_strings;
    QHash<QString, quint32> m_narrowIndex;
    QHash<QString, quint32> m_wideIndex;
    quint32 m_total = 0;
};

} // namespace workbook
