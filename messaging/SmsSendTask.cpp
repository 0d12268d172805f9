// The task "GetSendSmsToServer": the page read once, the SendSms request, the outcome.
#include "messaging/SmsSend.h"

#include "core/net/ApiReply.h"
#include "core/net/ApiRequest.h"
#include "core/net/ApiTypes.h"
#include "core/time/Clock.h"
#include "messaging/Composing.h"
#include "messaging/SendPages.h"
#include "messaging/SendSteps.h"
#include "messaging/SendTypes.h"
#include "platform/skin/SkinWindow.h"
#include "shell/dialogs/CShowMsgDlg.h"
#include "shell/frame/CMainFrame.h"
#include "shell/login/LoginGlobals.h"
#include "shell/task/TaskContext.h"
#include "shell/task/TaskNames.h"

#include <QPlainTextEdit>

namespace messaging {

using platform::skin::SkinControl;

namespace {

bool Ticked(const SendPages& pages, const char16_t* name)
{
    SkinControl* check = pages.FindControl(name);
    return check && check->IsChecked();
}

int PaginateOf(const QString& option)
{
    const QString text = option.trimmed();
    if (text.compare(QStringLiteral("添加不含括号的页码"), Qt::CaseInsensitive) == 0)
        return 1;
    if (text.compare(QStringLiteral("添加含单括号的页码"), Qt::CaseInsensitive) == 0)
        return 2;
    return 0;
}

// Elements appended straight to the growing text (a send can hold 200,000 numbers).
bool NeedsEscape(QStringView value)
{
    return std::any_of(value.begin(), value.end(), [](QChar c) {
        const char16_t u = c.unicode();
        return u == u'&' || u == u'<' || u == u'>';
    });
}

void AppendValue(QString& out, QStringView value)
{
    if (NeedsEscape(value))
        out += core::EscapeRequestValue(value);
    else
        out += value;
}

void AppendContext(QString& out, QStringView text)
{
    out += QLatin1String("<Context><![CDATA[");
    if (text.contains(QLatin1Char(']')) && text.contains(u"]]>"))
        out += core::SplitCDataEnd(text);
    else
        out += text;
    out += QLatin1String("]]></Context>");
}

void AppendElement(QString& out, QStringView name, QStringView value)
{
    out += QLatin1Char('<');
    out += name;
    out += QLatin1Char('>');
    AppendValue(out, value);
    out += QLatin1String("</");
    out += name;
    out += QLatin1Char('>');
}

bool HasBatchForm(const SmsSendPage& page)
{
    return page.perSms || page.mode == kModeOrdinarySms || page.mode == kModeReminderSms;
}

// The room the batches take (about: the text grows when it must).
qsizetype BatchesLength(const SmsSendPage& page)
{
    constexpr qsizetype kRowTags = 96; // the tags around one row
    qsizetype length = page.text.size() + kRowTags;
    for (const SmsSendRow& row : page.rows)
        length += row.mobile.size() + row.content.size() + kRowTags;
    return length;
}

// Appends the batches of the page (HasBatchForm).
void AppendBatches(QString& out, const SmsSendPage& page)
{
    if (page.perSms) {
        for (const SmsSendRow& row : page.rows) {
            out += QLatin1String("<Batch>");
            AppendContext(out, row.content);
            AppendElement(out, u"sim", row.mobile);
            out += QLatin1String("</Batch>");
        }
    } else if (page.mode == kModeOrdinarySms) {
        out += QLatin1String("<Batch>");
        AppendContext(out, QStringView(page.text).trimmed());
        out += QLatin1String("<sim>");
        for (const SmsSendRow& row : page.rows) {
            AppendValue(out, row.mobile);
            out.append(QChar(u','));
        }
        out += QLatin1String("</sim></Batch>");
    } else if (page.mode == kModeReminderSms) {
        for (const SmsSendRow& row : page.rows) {
            out += QLatin1String("<Batch>");
            AppendContext(out, QStringView(row.content).trimmed());
            AppendElement(out, u"sim", QStringView(row.mobile).trimmed());
            AppendElement(out, u"remindfulDate", QStringView(row.date).trimmed().right(5));
            out += QLatin1String("</Batch>");
        }
    }
}

SendOutcome Evaluate(const core::ApiReply& reply, const QString& blackFiltered)
{
    SendOutcome outcome = JudgeSendReply(reply);
    if (outcome.kind != SendOutcome::Kind::Answered)
        return outcome;
    if (!outcome.ok)
        outcome.text = QStringLiteral("发送失败，原因：%1").arg(reply.ErrorDesc());
    const std::pair<const char16_t*, QString> sections[] = {
        {u"无效的号码:", reply.Field(u"ErrorMobiles")},
        {u"远程黑名单:", reply.Field(u"BlackMobiles")},
        {u"本地黑名单:", blackFiltered},
        {u"屏蔽关键字:", reply.Field(u"BlackWords").trimmed()},
    };
    for (const auto& [title, value] : sections)
        if (!value.isEmpty())
            outcome.details += QString::fromUtf16(title) + value + QStringLiteral("\r\n");
    return outcome;
}

void ShowOutcome(SendPages& pages, const SendOutcome& outcome)
{
    QWidget* parent = pages.Frame().GetHwnd();
    if (outcome.kind == SendOutcome::Kind::NotSent) {
        pages.ShowMessage(QStringLiteral("发送失败，请重试！"));
        return;
    }
    if (!outcome.details.isEmpty()) {
        shell::CShowMsgDlg box(outcome.text, false, parent, false, outcome.details, outcome.details.size() + 1);
        box.DoModal();
    } else {
        shell::CShowMsgDlg box(outcome.text, true, parent, false, QString(), 0, outcome.forceQuit);
        box.DoModal();
    }
    // Only a send the service took empties the list (and the text, unless it is to be kept).
    if (outcome.kind == SendOutcome::Kind::Answered && outcome.ok) {
        if (!Ticked(pages, u"checkbox_SaveSendText"))
            ResetComposing(pages);
        pages.OnClearList();
    }
}

} // namespace

SmsSendPage ReadSmsSendPage(SendPages& pages)
{
    SmsSendPage page;
    page.mode = pages.m_nSendPageMode;
    page.perSms = pages.m_bPerSms != 0;
    page.source = pages.m_nRecipientSource;
    page.text = pages.m_editSmsContent ? pages.m_editSmsContent->toPlainText() : QString();
    const bool reminder = page.mode == kModeReminderSms;
    SkinControl* check = pages.FindControl(u"checkbox_TimeSendSms");
    if (reminder)
        if (SkinControl* unite = pages.FindControl(u"checkbox_UniteTimeSendSms"))
            check = unite;
    page.timed = check && check->IsChecked();
    if (page.timed) {
        page.date = pages.m_dtSendDate.GetDate();
        if (SkinControl* combo = pages.FindControl(reminder ? u"combobox_unitesendtime" : u"combobox_sendtime")) {
            page.time = combo->GetText().replace(QStringLiteral("："), QStringLiteral(":"));
            combo->SetText(page.time);
        }
    }
    if (const SendTypeInfo* type = ChosenSendType(pages))
        page.smsKind = int(core::LeadingDecimal(type->strBalanceType));
    if (SkinControl* option = pages.FindControl(u"combobox_sendLongSmsSel"); option && page.mode == kModeOrdinarySms)
        page.paginate = PaginateOf(option->GetText());
    page.rows.reserve(pages.m_vecRecipients.size());
    for (const RecipientRow& row : pages.m_vecRecipients)
        page.rows.push_back({row.strMobile, row.Content(), row.Date()});
    page.blackFiltered = QStringList(pages.m_vecBlackFilteredNumbers.begin(), pages.m_vecBlackFilteredNumbers.end())
                             .join(QLatin1Char(','));
    page.keepText = Ticked(pages, u"checkbox_SaveSendText");
    return page;
}

bool IsLongSms(const SmsSendPage& page)
{
    qsizetype length = page.text.size();
    if (page.mode == kModeOrdinarySms && !page.perSms) {
        length = page.text.trimmed().size();
    } else if (page.perSms && page.source == 1) {
        length = 0;
        for (const SmsSendRow& row : page.rows)
            length = qMax(length, row.content.size());
    }
    return length >= 71 && length <= kMaxMessageLength;
}

QString BuildSendSmsText(const SmsSendPage& page, const QString& batchNo, const QString& now)
{
    if (!HasBatchForm(page))
        return {};
    const bool reminder = page.mode == kModeReminderSms;
    const bool sendTimeApplies = page.timed && !reminder;
    const QString sendTime =
        sendTimeApplies ? page.date.toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char(' ') + page.time : QString();
    const QString remindfulTime = reminder ? (page.timed ? page.time : now) : QString();
    const bool ordinary = page.mode == kModeOrdinarySms && !page.perSms;
    // The fields through the request builder; the batches, which can be megabytes, are written
    // once into the final text.
    QString head = core::ApiRequest(core::ApiType::SendSms)
        .Field(u"LoginedUid", shell::g_strLoginedUid.Value())
        .Field(u"SmsKind", page.smsKind)
        .Field(u"SendTime", sendTime)
        .Field(u"remindfulTime", remindfulTime)
        .Field(u"IsLongSMS", IsLongSms(page) ? 1 : 0)
        .Field(u"Paginate", ordinary ? page.paginate : 0)
        .Field(u"IsMulContext", page.perSms || reminder ? 1 : 0)
        .Field(u"BatchNo", batchNo)
        .Field(u"CurrentBatch", 1)
        .Field(u"TotalBatch", 1)
        .Text(ordinary ? core::RequestEnding::ThreeBreaks : core::RequestEnding::TwoBreaks);
    const qsizetype end = head.lastIndexOf(QLatin1String("</Request>"));
    QString text;
    text.reserve(head.size() + BatchesLength(page));
    text += QStringView(head).left(end);
    AppendBatches(text, page);
    text += QStringView(head).mid(end);
    return text;
}

int SendSmsTask(const shell::TaskContext& ctx, int* sent)
{
    bool hasWindow = false;
    SmsSendPage page;
    ctx.RunOnUi([&] {
        shell::CMainFrame* frame = ctx.Frame();
        hasWindow = frame && frame->GetSkinWindow();
        if (hasWindow)
            page = ReadSmsSendPage(SendPagesOf(*frame));
    });
    if (!hasWindow)
        return -1;

    const QString text = BuildSendSmsText(page, NewBatchNo(), core::CurrentClock().Now().toString(QStringLiteral("HH:mm")));
    core::ApiReply reply;
    if (!text.isEmpty())
        reply = core::CallApi(text, true);
    const SendOutcome outcome = Evaluate(reply, page.blackFiltered);
    WriteSentFlag(outcome, sent);

    CloseBusyAndShow(ctx, [&](SendPages& pages) { ShowOutcome(pages, outcome); });
    return 0;
}

void RegisterSendSmsTask()
{
    SetSendTaskBody(shell::kTaskGetSendSmsToServer, SendSmsTask, false);
}

} // namespace messaging
