#pragma once
// How the sub-account page and its forms tell the end of a change they sent (block, unblock,
// delete, create, modify, quota): one message box, and what the caller does next.
#include <QString>

namespace core {
class ApiReply;
}

namespace accounts {

enum class ChangeOutcome {
    Done,       // Code "0"
    Refused,    // another Code: told with the service's reason (force-quit for a lost session)
    NoReply,    // nothing came back: told
    Unreadable, // a reply that does not parse (logged): the change may have been made; told
};

// The text for a reply that may or may not have made the change (sub-accounts, record deletes).
QString UnreadableChangeText();

// Shows the outcome of `answer` for `action` ("禁用子账号"): "<action>成功" unless `quietDone`,
// "<action>失败，原因：<errorDesc>", `noReplyText`, or UnreadableChangeText().
ChangeOutcome TellChildAccountChange(const core::ApiReply& answer, const QString& action, const QString& noReplyText,
                                     bool quietDone = false);

} // namespace accounts
