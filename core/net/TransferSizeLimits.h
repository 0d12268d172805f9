#pragma once
// How much a peer may send: an API reply is held in memory whole, a download goes to a file.
// A transfer that passes its limit ends as a failure, so a broken or hostile server cannot make
// the client read without end.
#include <QtGlobal>

namespace core {

inline constexpr qint64 kMaxReplyBytes = qint64(256) << 20;    // 256 MiB
inline constexpr qint64 kMaxDownloadBytes = qint64(1) << 30;   // 1 GiB

struct TransferSizeLimits {
    qint64 replyBytes = kMaxReplyBytes;
    qint64 downloadBytes = kMaxDownloadBytes;
};

TransferSizeLimits CurrentTransferSizeLimits();
// Replaces the limits for transfers started from now on (tests lower them).
void SetTransferSizeLimits(const TransferSizeLimits& limits);

} // namespace core
