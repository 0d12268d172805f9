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
#include "shell/login/UserRequest.h"
#include "shell/task/TaskContext.h"
#include "shell/task/TaskNames.h"

#include <QPlainTextEdit>

#include <algorithm>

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

// The batches can hold 200,000 numbers, so they are written in two passes over the same rows:
// LengthSink measures the length, then CopySink copies into a text of exactly that size. Both
// take the same calls (AppendBatches is written once for both), so the lengths agree.
//
// Plain values are escaped and CDATA texts split by the request builder's own rules. Nearly no
// value needs either, so the first try measures every value as it stands and the copy checks
// each just before copying it (while it is in the cache); only when one needed rewriting is the
// text measured and written again with the rewrites.
bool NeedsEscape(QStringView value)
{
    // Without early exit, so the compiler can check several characters at once.
    bool found = false;
    for (const QChar c : value) {
        const char16_t u = c.unicode();
        found |= (u == u'&') | (u == u'<') | (u == u'>');
    }
    return found;
}

bool NeedsCDataSplit(QStringView text)
{
    return text.contains(QLatin1Char(']')) && text.contains(u"]]>");
}

class LengthSink {
public:
    explicit LengthSink(bool rewrites) : m_rewrites(rewrites) {}

    void Put(QStringView part) { m_length += part.size(); }
    void Value(QStringView value)
    {
        m_length += m_rewrites && NeedsEscape(value) ? core::EscapeRequestValue(value).size() : value.size();
    }
    void CDataText(QStringView text)
    {
        m_length += m_rewrites && NeedsCDataSplit(text) ? core::SplitCDataEnd(text).size() : text.size();
    }

    qsizetype Length() const { return m_length; }

private:
    bool m_rewrites;
    qsizetype m_length = 0;
};

class CopySink {
public:
    CopySink(QChar* out, bool rewrites) : m_out(out), m_rewrites(rewrites) {}

    void Put(QStringView part) { m_out = std::copy(part.begin(), part.end(), m_out); }
    void Value(QStringView value)
    {
        if (NeedsEscape(value))
            Rewritten(value, core::EscapeRequestValue);
        else
            Put(value);
    }
    void CDataText(QStringView text)
    {
        if (NeedsCDataSplit(text))
            Rewritten(text, core::SplitCDataEnd);
        else
            Put(text);
    }

    QChar* End() const { return m_out; }
    // Without rewrites: a value needed one (it was copied as it stands, the text is unusable).
    bool Missed() const { return m_missed; }

private:
    void Rewritten(QStringView value, QString (*rewrite)(QStringView))
    {
        if (m_rewrites) {
            Put(rewrite(value));
        } else {
            m_missed = true;
            Put(value); // keeps to the measured length
        }
    }

    QChar* m_out;
    bool m_rewrites;
    bool m_missed = false;
};

template <typename Sink>
void PutContext(Sink& sink, QStringView text)
{
    sink.Put(u"<Context><![CDATA[");
    sink.CDataText(text);
    sink.Put(u"]]></Context>");
}

template <typename Sink>
void PutSim(Sink& sink, QStringView number)
{
    sink.Put(u"<sim>");
    sink.Value(number);
    sink.Put(u"</sim>");
}

bool HasBatchForm(const SmsSendPage& page)
{
    return page.perSms || page.mode == kModeOrdinarySms || page.mode == kModeReminderSms;
}

// The batches of the page (HasBatchForm).
template <typename Sink>
void AppendBatches(Sink& sink, const SmsSendPage& page)
{
    if (page.perSms) {
        for (const SmsSendRow& row : page.rows) {
            sink.Put(u"<Batch>");
            PutContext(sink, row.content);
            PutSim(sink, row.mobile);
            sink.Put(u"</Batch>");
        }
    } else if (page.mode == kModeOrdinarySms) {
        sink.Put(u"<Batch>");
        PutContext(sink, QStringView(page.text).trimmed());
        sink.Put(u"<sim>");
        for (const SmsSendRow& row : page.rows) {
            sink.Value(row.mobile);
            sink.Put(u",");
        }
        sink.Put(u"</sim></Batch>");
    } else if (page.mode == kModeReminderSms) {
        for (const SmsSendRow& row : page.rows) {
            sink.Put(u"<Batch>");
            PutContext(sink, QStringView(row.content).trimmed());
            PutSim(sink, QStringView(row.mobile).trimmed());
            sink.Put(u"<remindfulDate>");
            sink.Value(QStringView(row.date).trimmed().right(5));
            sink.Put(u"</remindfulDate></Batch>");
        }
    }
}

// `head` with the page's batches written in before its "</Request>"; null when a value needed
// rewriting and `rewrites` is false.
QString InsertBatches(const QString& head, const SmsSendPage& page, bool rewrites)
{
    const QStringView request(head);
    const qsizetype end = request.lastIndexOf(u"</Request>");
    LengthSink length(rewrites);
    AppendBatches(length, page);
    QString text;
    // resize leaves the new characters unset; every one is written below.
    text.resize(head.size() + length.Length());
    CopySink copy(text.data(), rewrites);
    copy.Put(request.left(end));
    AppendBatches(copy, page);
    copy.Put(request.mid(end));
    Q_ASSERT(copy.End() == text.data() + text.size());
    return copy.Missed() ? QString() : text;
}

QString InsertBatches(const QString& head, const SmsSendPage& page)
{
    QString text = InsertBatches(head, page, false);
    return text.isNull() ? InsertBatches(head, page, true) : text;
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
    const qsizetype length =
        ChargedLength(page.mode, page.perSms, page.text, page.rows, [](const SmsSendRow& row) { return QStringView(row.content); });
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
    const QString head = shell::UserRequest(core::ApiType::SendSms)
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
    return InsertBatches(head, page);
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
