/*
 * Implements a recipient row that keeps its name and number as direct members and its other texts
 * in an optional heap array, plus bounded text helpers for colour-message frames. The array is
 * created on the first non-empty write. Field and SetField map each field either to a member or to
 * an array slot. Copying duplicates the array rather than sharing it, and equality treats a
 * missing array as all-empty texts.
 */
#include "messaging/RecipientRow.h"

#include <algorithm>

namespace messaging {

RecipientRow::RecipientRow(const RecipientRow& other)
    : strName(other.strName), strMobile(other.strMobile), nItemData(other.nItemData),
      m_other(other.m_other ? std::make_unique<OtherTexts>(*other.m_other) : nullptr)
{
}

RecipientRow& RecipientRow::operator=(const RecipientRow& other)
{
    if (this != &other) {
        strName = other.strName;
        strMobile = other.strMobile;
        nItemData = other.nItemData;
        m_other = other.m_other ? std::make_unique<OtherTexts>(*other.m_other) : nullptr;
    }
    return *this;
}

const QString& RecipientRow::Field(RecipientField field) const
{
    // Never destroyed: a thread may still use it while exit() runs.
    static const auto& kEmpty = *new QString;
    switch (field) {
    case RecipientField::Name:
        return strName;
    case RecipientField::Mobile:
        return strMobile;
    default:
        break;
    }
    // The other fields index the array from Content: Date gives 3 - 2 = 1 and ColZ gives 36 - 2 =
    // 34, the last of 35 slots.
    const int index = int(field) - kFirstOther;
    // A row with no array still answers with the shared empty string, so a returned reference
    // stays valid for callers.
    if (!m_other || index < 0 || index >= int(m_other->size()))
        return kEmpty;
    return (*m_other)[size_t(index)];
}

void RecipientRow::SetField(RecipientField field, QString text)
{
    switch (field) {
    case RecipientField::Name:
        strName = std::move(text);
        return;
    case RecipientField::Mobile:
        strMobile = std::move(text);
        return;
    default:
        break;
    }
    const int index = int(field) - kFirstOther;
    // A temporary OtherTexts is built only for its size; Count and any other out-of-range field
    // are ignored.
    if (index < 0 || index >= int(OtherTexts().size()))
        return;
    if (!m_other) {
        if (text.isEmpty())
            return; // an empty text needs no block
        m_other = std::make_unique<OtherTexts>();
    }
    (*m_other)[size_t(index)] = std::move(text);
}

bool operator==(const RecipientRow& a, const RecipientRow& b)
{
    if (a.strName != b.strName || a.strMobile != b.strMobile || a.nItemData != b.nItemData)
        return false;
    // Comparing through Field makes a row without the array equal to one whose array holds only
    // empty texts.
    for (int f = RecipientRow::kFirstOther; f < kRecipientTextFields; ++f)
        if (a.Field(RecipientField(f)) != b.Field(RecipientField(f)))
            return false;
    return true;
}

const QString& TemporaryUserName()
{
    // Never destroyed: a thread may still use it while exit() runs.
    static const auto& kName = *new QString(QString::fromUtf16(kTemporaryUserName));
    return kName;
}

void MmsFrame::CopyText(char16_t* target, int capacity, const QString& text)
{
    if (capacity <= 0)
        return;
    // One unit is kept for the terminator: a capacity of 260 takes at most 259 units.
    int length = std::min<int>(int(text.size()), capacity - 1);
    // Never leave half of a surrogate pair at the cut.
    if (length > 0 && length < text.size() && text.at(length - 1).isHighSurrogate())
        --length;
    std::copy_n(reinterpret_cast<const char16_t*>(text.utf16()), length, target);
    target[length] = 0;
}

QString MmsFrame::Text(const char16_t* source, int capacity)
{
    // Reading stops at the first zero or at capacity, so a buffer with no terminator is read to
    // its full size.
    const char16_t* end = std::find(source, source + capacity, char16_t(0));
    return QString::fromUtf16(source, end - source);
}

} // namespace messaging
