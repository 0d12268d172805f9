/*
 * Copies texts into fixed, zero-ended UTF-16 fields and reads them back out, and fills the two
 * batch records one field at a time.
 */
#include "accounts/detail/BatchCounts.h"

#include <algorithm>

namespace accounts {

void SetBatchCountText(BatchCountText& field, const QString& text)
{
    const QString trimmed = text.trimmed();
    // Room is kept for the ending zero, so at most 259 units are copied.
    qsizetype length = std::min<qsizetype>(trimmed.size(), kBatchCountChars - 1);
    // Only a cut text loses a trailing high surrogate; for example, a 300-unit text with a pair
    // starting at index 258 keeps 258 units.
    if (length < trimmed.size() && length > 0 && trimmed.at(length - 1).isHighSurrogate())
        --length;
    std::copy_n(reinterpret_cast<const char16_t*>(trimmed.utf16()), length, field);
    // The rest of the field is zeroed, which also clears what a longer earlier text left behind.
    std::fill(field + length, field + kBatchCountChars, u'\0');
}

QString BatchCountString(const BatchCountText& field)
{
    // A field with no zero reads as all 260 units.
    const auto* end = std::find(field, field + kBatchCountChars, u'\0');
    return QString::fromUtf16(field, end - field);
}

SendBatchCounts MakeSendBatchCounts(const QString& submitted, const QString& succeeded, const QString& failed,
                                    const QString& mobile, const QString& unicom, const QString& telecom)
{
    SendBatchCounts counts;
    SetBatchCountText(counts.submitted, submitted);
    SetBatchCountText(counts.succeeded, succeeded);
    SetBatchCountText(counts.failed, failed);
    SetBatchCountText(counts.mobile, mobile);
    SetBatchCountText(counts.unicom, unicom);
    SetBatchCountText(counts.telecom, telecom);
    return counts;
}

TimedBatchCounts MakeTimedBatchCounts(const QString& sender, const QString& completed, const QString& submitted)
{
    TimedBatchCounts counts;
    SetBatchCountText(counts.sender, sender);
    SetBatchCountText(counts.completed, completed);
    SetBatchCountText(counts.submitted, submitted);
    return counts;
}

} // namespace accounts
