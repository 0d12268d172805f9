#pragma once
// Sending an SMS page: the checks of the send button (OnSendSms), the SendSms request built from
// the page, and the task "GetSendSmsToServer" that sends it and shows the result.
//
// The task reads the page once on the UI thread (SmsSendPage), builds and sends on its worker,
// and applies the outcome, message box included, on the UI thread.
#include "messaging/RecipientRow.h"
#include "messaging/SendPages.h"

#include <QDate>
#include <QString>

#include <algorithm>
#include <vector>

namespace shell {
class TaskContext;
}

namespace messaging {

class SendPages;

// Row and text limits of a send.
inline constexpr int kMaxPersonalRows = 20000;
inline constexpr int kMaxReminderRows = 10000;
inline constexpr int kMaxSmsRows = 200000;

// ---- checks --------------------------------------------------------------------------------------

// The length a send is charged by. Where the rows carry the texts sent (the reminder and the
// personalised page) it is the longest row text as it goes out (a reminder's trimmed), else the
// trimmed message. `textOf(row)` gives a row's text.
template <typename Rows, typename TextOf>
qsizetype ChargedLength(int mode, bool perSms, QStringView message, const Rows& rows, TextOf textOf)
{
    if (!perSms && mode != kModeReminderSms)
        return message.trimmed().size();
    qsizetype longest = 0;
    for (const auto& row : rows) {
        const QStringView text = textOf(row);
        longest = std::max(longest, perSms ? text.size() : text.trimmed().size());
    }
    return longest;
}

// "HH:MM", two digits each, 00-23 and 00-59.
bool IsValidSendTime(const QString& time);
// `now` "HH:MM" lies in the quiet period "HH:MM-HH:MM" (first five and last five characters,
// compared as texts; a period over midnight wraps; an empty value is quiet all day).
bool IsQuietTime(const QString& now, const QString& period);

// The send button: the checks in order, the two questions, the blacklist, then the task behind
// the busy dialog. 0, or -1 without a skin window or when the task did not start.
int OnSendSms(SendPages& pages);

// ---- the request ---------------------------------------------------------------------------------

struct SmsSendRow {
    QString mobile;
    QString content;
    QString date;
};

// What a send reads of the page, on the UI thread.
struct SmsSendPage {
    int mode = 0;
    bool perSms = false;
    int source = 0;
    QString text;            // the edit's text, untrimmed
    bool timed = false;
    QDate date;
    QString time;            // the time combobox's text, "：" made ":"
    int smsKind = 1;
    int paginate = 0;
    std::vector<SmsSendRow> rows;
    QString blackFiltered;   // the numbers the blacklist removed, joined with ","
    bool keepText = false;   // "checkbox_SaveSendText" ticked
};

SmsSendPage ReadSmsSendPage(SendPages& pages);

// The request text; empty when the page has no batch form. `now` is "HH:MM" (an untimed reminder).
QString BuildSendSmsText(const SmsSendPage& page, const QString& batchNo, const QString& now);
// IsLongSMS: the length that is charged (ChargedLength) lies between 71 and 500.
bool IsLongSms(const SmsSendPage& page);

// ---- the task ------------------------------------------------------------------------------------

// The body's work: sends the page and shows the outcome. `sent` becomes 1 when the service
// answered (a readable reply), 0 when nothing reached it; it stays as it was for an unreadable
// reply. -1 without a skin window.
int SendSmsTask(const shell::TaskContext& ctx, int* sent);

// Fills the body of "GetSendSmsToServer": the send, then the header and the send types when the
// service answered.
void RegisterSendSmsTask();

} // namespace messaging
