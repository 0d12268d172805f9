#pragma once
// The steps the SMS send and the colour-message send share: the quiet-period question, the start
// of the send task behind the busy dialog, the batch number, and the texts of a send's outcome.
#include <QString>
#include <QStringView>

#include <functional>

namespace core {
class ApiReply;
}
namespace shell {
class TaskContext;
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

// A send task's last step: the busy dialog closed, then `show` run on the UI thread with the send
// pages (not when the window has gone).
void CloseBusyAndShow(const shell::TaskContext& ctx, const std::function<void(SendPages&)>& show);

// Fills the body of the send task `name`: `send` (which sets its flag when the service answered),
// then the header and the send types, and their comboboxes when `showTypes`.
using SendTaskWork = int (*)(const shell::TaskContext& ctx, int* sent);
void SetSendTaskBody(QStringView name, SendTaskWork send, bool showTypes);

// A new batch number (a GUID); empty, with the ERROR line logged, when none could be made.
QString NewBatchNo();

// What a send's reply came to: judged on the task thread, shown on the UI thread.
struct SendOutcome {
    enum class Kind { NotSent, Unreadable, Answered } kind = Kind::NotSent;
    bool ok = false;        // the service took the send (Code "0")
    bool forceQuit = false; // Code 50 to 53
    QString text;           // set for Code 0 and an unreadable reply; the sender words the rest
    QString details;        // what the SMS send lists under its failure details
};

// The kind, ok and force-quit of a reply; for Code 0 the text "发送完成，此次成功发送%s条，失败%s条；
// \r\n共计费：%s" with the trimmed counts; for an unreadable reply the text that says the send may
// have been taken.
SendOutcome JudgeSendReply(const core::ApiReply& reply);
// The flag the task's body reads: 1 when the service answered, 0 when nothing reached it; left as
// it was for an unreadable reply.
void WriteSentFlag(const SendOutcome& outcome, int* sent);
// The local blacklist could not be read: nothing was sent.
QString UnreadableBlacklistText();

} // namespace messaging
