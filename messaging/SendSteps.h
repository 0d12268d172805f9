#pragma once
// The steps the SMS send and the colour-message send share: the quiet-period question, the start
// of the send task behind the busy dialog, the batch number, and the texts of a send's outcome.
#include <QString>

namespace core {
class ApiReply;
}

namespace messaging {

class SendPages;

// A yes/no question in the skinned box; true for "yes".
bool AskYesNo(const SendPages& pages, const QString& question);

// When the service's quiet period holds now (program clock), asks whether to send anyway; false
// when the user said no.
bool ConfirmQuietPeriod(const SendPages& pages);

// Starts the send task `taskName` behind the busy dialog with "sending.gif" (no repeat test: a
// second click starts anew). 0, or -1 when it could not start or the window is gone.
int StartSendTask(SendPages& pages, const char16_t* taskName);

// A new batch number (a GUID); empty, with the ERROR line logged, when none could be made.
QString NewBatchNo();

// "发送完成，此次成功发送%s条，失败%s条；\r\n共计费：%s" with the reply's trimmed counts.
QString SendCountsText(const core::ApiReply& reply);

// A reply came back but could not be read: the send may have been taken.
QString UnreadableReplyText();
// The local blacklist could not be read: nothing was sent.
QString UnreadableBlacklistText();

} // namespace messaging
