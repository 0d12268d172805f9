// Tabs 5 and 6 of the settings dialog. Tab 5: how the service reminds the company of six account
// events (text message, e-mail or both, and the excess reminder's threshold), fetched each time
// the tab is entered and sent back on apply. Tab 6: the number-transfer field, whose apply only
// checks the number's length.
#include "accounts/settings/CSmsSystemSetDlg.h"
#include "accounts/settings/SettingsSupport.h"
#include "core/net/ApiReply.h"
#include "core/net/ApiRequest.h"
#include "core/net/ApiTypes.h"
#include "core/util/TextRules.h"
#include "platform/skin/SkinControl.h"
#include "shell/dialogs/CNoActiveWnd.h"
#include "shell/dialogs/PopupPlacement.h"
#include "shell/login/LoginGlobals.h"
#include "shell/login/UserRequest.h"

namespace accounts {

using platform::skin::SkinControl;

namespace {

// The reminder kinds in the order of m_remind and of the change request: the reply's and the
// request's element, and the middle of the tab's check-box names.
struct RemindKind {
    const char16_t* element;
    const char* boxes;
};
constexpr RemindKind kRemindKinds[] = {
    {u"Balance", "balance"},     {u"Expiration", "expiration"}, {u"InChange", "infochange"},
    {u"DiffLogin", "difflogin"}, {u"Subscripe", "subscripe"},   {u"Excess", "excess"},
};
constexpr size_t kExcess = 5;
static_assert(std::size(kRemindKinds) == std::tuple_size_v<decltype(CSmsSystemSetDlg::m_remind)>);

const char kLogPrefix[] = "[SPFTranMgr] ";

QString BoxName(const RemindKind& kind, const char* way)
{
    return QStringLiteral("checkbox_remind_%1_by%2").arg(QLatin1String(kind.boxes), QLatin1String(way));
}

QString GetCpyRemindText()
{
    return shell::UserRequest(core::ApiType::GetCpyRemind)
        .Text(core::RequestEnding::OneBreak);
}

QString ChangeCpyRemindText(const std::array<RemindSetting, 6>& remind)
{
    core::ApiRequest request(core::ApiType::ChangeCpyRemind);
    for (size_t i = 0; i < remind.size(); ++i)
        request.Field(kRemindKinds[i].element, remind[i].RemindWay);
    return request.Field(u"Excessnum", remind[kExcess].Excessvalue)
        .Field(u"CpyId", shell::g_strCpyId.Value())
        .Field(u"LoginedUid", shell::g_strLoginedUid.Value())
        .Text(core::RequestEnding::OneBreak);
}

} // namespace

void CSmsSystemSetDlg::LoadReminders()
{
    FetchRemindSettings();
    ShowRemindSettings();
}

void CSmsSystemSetDlg::FetchRemindSettings()
{
    const core::ApiReply answer = core::CallApi(GetCpyRemindText(), false, kLogPrefix);
    if (!answer.Sent() || !answer.Parsed() || !answer.Ok())
        return; // m_remind keeps what it held
    for (size_t i = 0; i < m_remind.size(); ++i) {
        // A kind the reply leaves out reads as empty: its boxes clear and its e-mail box is disabled.
        const core::XmlNode* element = answer.Root()->GetChild(kRemindKinds[i].element);
        const auto child = [element](const char16_t* name) {
            return element ? element->GetChildText(name) : QString();
        };
        RemindSetting& setting = m_remind[i];
        setting.Caption = child(u"Caption");
        setting.Enable = child(u"Enable");
        setting.RemindWay = child(u"RemindWay");
        if (i == kExcess) {
            setting.Excessnum = child(u"Excessnum");
            setting.Excessvalue = child(u"Excessvalue");
        }
    }
    m_bRemindRead = true;
}

void CSmsSystemSetDlg::ShowRemindSettings()
{
    for (size_t i = 0; i < m_remind.size(); ++i) {
        SkinControl* mobile = FindControl(BoxName(kRemindKinds[i], "mobile"));
        SkinControl* email = FindControl(BoxName(kRemindKinds[i], "email"));
        const QString way = m_remind[i].RemindWay.trimmed();
        // "1" and "2" tick one box and leave the other as the user left it.
        const bool byMobile = way == QLatin1String("1") || way == QLatin1String("3");
        const bool byEmail = way == QLatin1String("2") || way == QLatin1String("3");
        const bool clearBoth = !byMobile && !byEmail;
        if (mobile && (byMobile || clearBoth))
            mobile->SetChecked(byMobile);
        if (email && (byEmail || clearBoth))
            email->SetChecked(byEmail);
        if (email)
            email->Enable(m_remind[i].Enable.trimmed() == QLatin1String("Y"));
    }
    if (SkinControl* threshold = FindControl(QStringLiteral("combobox_remind_excess_num")))
        threshold->SetText(m_remind[kExcess].Excessvalue.trimmed());
}

void CSmsSystemSetDlg::CollectRemindSettings()
{
    for (size_t i = 0; i < m_remind.size(); ++i) {
        SkinControl* mobile = FindControl(BoxName(kRemindKinds[i], "mobile"));
        SkinControl* email = FindControl(BoxName(kRemindKinds[i], "email"));
        const bool byMobile = mobile && mobile->IsChecked();
        const bool byEmail = email && email->IsChecked(); // a disabled box counts as well
        m_remind[i].RemindWay = QString::number((byMobile ? 1 : 0) + (byEmail ? 2 : 0));
    }
    if (SkinControl* threshold = FindControl(QStringLiteral("combobox_remind_excess_num")))
        m_remind[kExcess].Excessvalue = threshold->GetText();
}

bool CSmsSystemSetDlg::SaveRemindSettings()
{
    const core::ApiReply answer = core::CallApi(ChangeCpyRemindText(m_remind), false, kLogPrefix);
    return answer.Sent() && answer.Parsed() && answer.Ok();
}

void CSmsSystemSetDlg::ApplyRemind()
{
    // Sending boxes that were never filled from the service would wipe the company's reminders.
    if (!m_bRemindRead) {
        ShowSettingsMessage(QStringLiteral("安全提醒设置读取失败，请重新进入此页！"));
        return;
    }
    CollectRemindSettings();
    ShowSettingsMessage(SaveRemindSettings() ? QStringLiteral("安全提醒设置成功！") : QStringLiteral("安全提醒设置失败！"));
}

int CSmsSystemSetDlg::ShowExcessNumList(SkinControl* control, intptr_t, intptr_t)
{
    if (!control)
        return 0;
    shell::CNoActiveWnd popup;
    popup.m_listItems = core::SplitString(m_remind[kExcess].Excessnum, ',');
    const QRect place = shell::PopupRectUnder(control, shell::PopupListHeight(6));
    popup.ShowPopupList(GetHwnd(), place.x(), place.y(), place.width(), place.height(), control);
    return 0;
}

void CSmsSystemSetDlg::ApplyTransNum()
{
    // Only the length is checked: an eleven-digit number is accepted and nothing more happens.
    const QString number = m_pTransToPhone ? m_pTransToPhone->GetText().trimmed() : QString();
    if (number.size() != 11)
        ShowSettingsMessage(QStringLiteral("手机号码输入不正确，请重新输入！"));
}

} // namespace accounts
