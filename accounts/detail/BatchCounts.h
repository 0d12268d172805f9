#pragma once
// What the record pages hand a detail dialog about the batch it opens: a few texts of the
// chosen row, each in a fixed field of 260 UTF-16 units (at most 259 characters and a zero).
// The opener owns the record for the dialog's modal run; the dialog only reads it.
#include <QString>

namespace accounts {

inline constexpr int kBatchCountChars = 260;

// One fixed text field.
using BatchCountText = char16_t[kBatchCountChars];

// Puts `text`, trimmed and cut to 259 units (never half of a surrogate pair), into `field`.
void SetBatchCountText(BatchCountText& field, const QString& text);
// The text a field holds (up to its zero).
QString BatchCountString(const BatchCountText& field);

// A sent SMS batch, from the sent-records list.
struct SendBatchCounts {
    BatchCountText submitted{};  // 提交量
    BatchCountText succeeded{};  // 成功量
    BatchCountText failed{};     // 失败量
    BatchCountText mobile{};     // 移动
    BatchCountText unicom{};     // 联通
    BatchCountText telecom{};    // 电信
};

// A timed batch, from the timed-send list.
struct TimedBatchCounts {
    BatchCountText sender{};     // 发送人
    BatchCountText completed{};  // 完成量
    BatchCountText submitted{};  // 提交量
};

// The records as the openers fill them (each text trimmed and cut).
SendBatchCounts MakeSendBatchCounts(const QString& submitted, const QString& succeeded, const QString& failed,
                                    const QString& mobile, const QString& unicom, const QString& telecom);
TimedBatchCounts MakeTimedBatchCounts(const QString& sender, const QString& completed, const QString& submitted);

} // namespace accounts
