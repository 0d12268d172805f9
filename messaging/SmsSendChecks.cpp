// The send button of the SMS pages: the checks, the questions, the blacklist and the task start.
#include "messaging/SmsSend.h"

#include "core/util/TextRules.h"
#include "messaging/Composing.h"
#include "messaging/NumberKeys.h"
#include "messaging/SendPages.h"
#include "messaging/SendSteps.h"
#include "messaging/SendTypes.h"
#include "platform/skin/SkinWindow.h"
#include "shell/frame/CMainFrame.h"
#include "shell/task/TaskNames.h"

#include <QPlainTextEdit>

namespace messaging {

using platform::skin::SkinControl;

namespace {

// Part length of the send check when no type matches.
constexpr int kCheckPartLength = 60;

// The refusal of the first check the page fails, or empty.
QString FirstRefusal(SendPages& pages, const QString& trimmed)
{
    const size_t rows = pages.m_vecRecipients.size();
    if (pages.m_vecSendTypes.empty())
        return QStringLiteral("请选择发送类型!");
    if (rows == 0)
        return QStringLiteral("请输入手机号码！");
    if (pages.m_nSendPageMode == kModePersonalSms && rows > size_t(kMaxPersonalRows))
        return QStringLiteral("发送个性短信，单次提交量不能超过2万条！");
    if (pages.m_nSendPageMode == kModeReminderSms && rows > size_t(kMaxReminderRows))
        return QStringLiteral("发送提醒短信，单次提交量不能超过1万条！");
    if (rows > size_t(kMaxSmsRows))
        return QStringLiteral("发送普通短信，单次提交量不能超过20万条！");
    if (trimmed.isEmpty() && !(pages.m_bPerSms && pages.m_nRecipientSource == 1))
        return QStringLiteral("请输入短信内容！");
    if (trimmed.size() > kMaxMessageLength)
        return QStringLiteral("当前输入内容，已经超过信息最大值500！");
    return {};
}

bool IsTimed(const SendPages& pages)
{
    SkinControl* check = pages.FindControl(u"checkbox_TimeSendSms");
    if (pages.m_nSendPageMode == kModeReminderSms)
        if (SkinControl* unite = pages.FindControl(u"checkbox_UniteTimeSendSms"))
            check = unite;
    return check && check->IsChecked();
}

bool TwoDigits(QStringView text)
{
    return text.size() == 2 && text[0].isDigit() && text[1].isDigit() && text[0].unicode() < 128 &&
           text[1].unicode() < 128;
}

} // namespace

bool IsValidSendTime(const QString& time)
{
    if (time.size() != 5 || time[2] != QLatin1Char(':') || !TwoDigits(QStringView(time).left(2)) ||
        !TwoDigits(QStringView(time).mid(3)))
        return false;
    return QStringView(time).left(2).toInt() <= 23 && QStringView(time).mid(3).toInt() <= 59;
}

bool IsQuietTime(const QString& now, const QString& period)
{
    const QString start = period.left(5);
    const QString end = period.right(5);
    if (start < end)
        return start <= now && now <= end;
    return now >= start || now <= end;
}

int OnSendSms(SendPages& pages)
{
    if (!pages.Window())
        return -1;
    const QString trimmed = pages.m_editSmsContent ? pages.m_editSmsContent->toPlainText().trimmed() : QString();
    if (const QString refusal = FirstRefusal(pages, trimmed); !refusal.isEmpty()) {
        pages.ShowMessage(refusal);
        return 0;
    }

    // Rows added since the last change of the text get theirs now: the reminder and personalised
    // pages send the rows' texts, and those are what is charged.
    if (pages.m_nSendPageMode != kModeOrdinarySms && !(pages.m_bPerSms && pages.m_nRecipientSource == 1))
        ComposeRowTexts(pages.m_vecRecipients, trimmed, pages.m_bPerSms && pages.m_nRecipientSource == 2,
                        pages.Frame().m_vecCustomFields);

    // The blacklist is read now: the charge is that of the rows that will be sent, and the rows
    // it removes go only once the questions are answered.
    NumberSet black;
    const bool blackRead = SendPages::LoadLocalBlacklist(black);

    const bool timed = IsTimed(pages);
    int parts = 1;
    if (SkinControl* typeCombo = pages.FindControl(u"combobox_sendType")) {
        if (typeCombo->GetText().trimmed().isEmpty()) {
            pages.ShowMessage(QStringLiteral("请选择发送类型!"));
            return 0;
        }
        const qsizetype charged = ChargedLength(pages.m_nSendPageMode, pages.m_bPerSms != 0, trimmed, pages.m_vecRecipients,
                                                [&black](const RecipientRow& row) {
                                                    return black.Contains(row.strMobile) ? QStringView() : QStringView(row.Content());
                                                });
        parts = core::CountSmsParts(int(charged), ChosenPartLength(pages, kCheckPartLength));
    }

    if (timed) {
        SkinControl* timeCombo =
            pages.FindControl(pages.m_nSendPageMode == kModeReminderSms ? u"combobox_unitesendtime" : u"combobox_sendtime");
        QString time;
        if (timeCombo) {
            time = timeCombo->GetText().replace(QStringLiteral("："), QStringLiteral(":"));
            timeCombo->SetText(time);
        }
        if (!IsValidSendTime(time)) {
            pages.ShowMessage(QStringLiteral("输入的时间格式不合法，正确的格式应该为“时：分”，例如: 15:00！"));
            return 0;
        }
    }

    if (!ConfirmQuietPeriod(pages))
        return 0;
    if (parts > 1 && !AskYesNo(pages, QStringLiteral("短信内容超出单条短信字数，将按%1条计费！").arg(parts)))
        return 0;

    if (!blackRead) {
        pages.ShowMessage(UnreadableBlacklistText());
        return 0;
    }
    pages.FilterBlackList(RecipientPage::Sms, black);
    return StartSendTask(pages, shell::kTaskGetSendSmsToServer);
}

} // namespace messaging
