/*
 * A dialog that adds message quota to one sub-account, or deducts it, for one message kind.
 * OnCreate requires all eight controls, shows the login name read-only, selects "increase" and
 * fetches the quota for each kind. The fetch fills four parallel lists that share indexes: entries
 * carrying the admin's remaining count (for adding), entries carrying the sub-account's remaining
 * count (for deducting), kind codes and kind names. The picker lists the current direction's
 * entries whose count is not "0" and remembers the chosen index and text. On save, KindPosition
 * maps the combobox text back to a kind, the number gets a "-" when deducting, and the dialog
 * closes only on a readable success.
 */
#include "accounts/subaccounts/CAssignChildAccoutDlg.h"

#include "accounts/settings/FocusChain.h"
#include "accounts/settings/SettingsSupport.h"
#include "accounts/subaccounts/ChildAccountChange.h"
#include "accounts/subaccounts/ChildAccountRequests.h"
#include "core/net/ApiReply.h"
#include "platform/skin/SkinControl.h"
#include "platform/skin/SkinEvent.h"
#include "platform/skin/SkinWindow.h"
#include "platform/ui/DigitsOnly.h"
#include "platform/ui/TypedTextLimit.h"
#include "shell/dialogs/CNoActiveWnd.h"
#include "shell/dialogs/PopupPlacement.h"

#include <QKeyEvent>
#include <QLineEdit>

namespace accounts {

using platform::skin::SkinControl;
using platform::ui::SKIN_EVENT_CLICK;
using platform::ui::SKIN_EVENT_SELECT;

// Besides the two buttons, selecting the kind combobox opens the kind picker.
const platform::ui::SkinEventRow<CAssignChildAccoutDlg> CAssignChildAccoutDlg::kSkinEventMap[] = {
    {u"btn_true", SKIN_EVENT_CLICK, &CAssignChildAccoutDlg::AssignSubAccountQuota},
    {u"btn_closewin", SKIN_EVENT_CLICK, &CAssignChildAccoutDlg::OnBtnCloseWin},
    {u"comboBox_SmsKindAndNum", SKIN_EVENT_SELECT, &CAssignChildAccoutDlg::ShowQuotaKindPicker},
    {nullptr, 0, nullptr},
};

namespace {

// The placeholder the combobox shows before any pick; the save treats it as no kind chosen.
const QString kNoKind = QStringLiteral("-请选择-");

// The kind name of a picker entry: the text before its last "(".
QString KindNameOf(const QString& entry)
{
    // The last "(" is used, so a name that itself contains brackets keeps them: "A(b)(5)" gives
    // "A(b)".
    const qsizetype open = entry.lastIndexOf(QLatin1Char('('));
    return open < 0 ? entry : entry.left(open);
}

} // namespace

CAssignChildAccoutDlg::CAssignChildAccoutDlg(const QString& subLoginName)
    : SkinDialog(nullptr), m_strSubLoginName(subLoginName)
{
}

QStringList CAssignChildAccoutDlg::PickableKinds(const QStringList& entries)
{
    // Only an entry whose last bracket holds exactly "0" is dropped. "x(12)" is kept, and so is an
    // entry with no "(", whose count reads as empty.
    QStringList items;
    for (const QString& entry : entries) {
        const qsizetype open = entry.lastIndexOf(QLatin1Char('('));
        const QString count = open < 0 ? QString() : entry.mid(open + 1).chopped(1);
        if (count != QLatin1String("0"))
            items << entry;
    }
    return items;
}

int CAssignChildAccoutDlg::PickerHeight(int items)
{
    return shell::PopupListHeight(items, 5);
}

int CAssignChildAccoutDlg::OnCreate()
{
    if (!AttachSkin(QStringLiteral("childaccoutAssign_win"))) {
        FetchSubAccountQuota(m_strSubLoginName); // sends nothing without a window
        return 0;
    }
    const auto find = [this](const char* name) { return FindControl(QString::fromLatin1(name)); };
    m_pLoginName = find("edit_SubAccountLoginName");
    m_pHandNum = find("edit_AssignHandNum");
    m_pRemark = find("edit_AssignRemark");
    m_pKind = find("comboBox_SmsKindAndNum");
    m_pIncrease = find("radio_AssignSignIncrease");
    m_pReduce = find("radio_AssignSignReduce");
    m_pBtnTrue = find("btn_true");
    m_pBtnCloseWin = find("btn_closewin");
    // If any of the eight controls is missing, OnCreate returns -1 before the fetch, so nothing is
    // requested.
    if (!m_pLoginName || !m_pHandNum || !m_pRemark || !m_pKind || !m_pIncrease || !m_pReduce || !m_pBtnTrue ||
        !m_pBtnCloseWin)
        return -1;

    m_pLoginName->SetText(m_strSubLoginName);
    if (auto* edit = qobject_cast<QLineEdit*>(m_pLoginName->GetEditHwnd()))
        edit->setReadOnly(true);
    // The edit takes digits only, so the sign comes only from the radio buttons; the remark is
    // limited to 20 characters like the number.
    platform::ui::AcceptDigitsOnly(m_pHandNum->GetEditHwnd());
    platform::ui::LimitTypedText(m_pHandNum->GetEditHwnd(), 20);
    platform::ui::LimitTypedText(m_pRemark->GetEditHwnd(), 20);
    m_pKind->SetText(kNoKind);
    // Starting on "increase" makes Adding() true, so the first picker shows the admin's remaining
    // counts.
    m_pIncrease->Select(1);
    // The fetch runs last because it returns without a skin window.
    FetchSubAccountQuota(m_strSubLoginName);
    return 0;
}

void CAssignChildAccoutDlg::FetchSubAccountQuota(const QString& loginName)
{
    // An empty login name or a missing window leaves all four lists empty.
    if (loginName.isEmpty() || !GetSkinWindow())
        return;
    const core::ApiReply answer = core::CallApi(GetCpyUserSmsNumText(loginName));
    if (!answer.Sent() || !answer.Parsed() || !answer.Ok())
        return; // an empty picker; "请选择信息类型！" then keeps anything from being sent
    // Each SmsNumInfo appends to all four lists at once, keeping their indexes aligned. A kind "X"
    // with AdminLeftNum 100 and LeftNum 20 becomes "X(100)" for adding and "X(20)" for deducting.
    // The lists are appended to and never cleared.
    for (const core::XmlNode* info : answer.Items(u"SmsNumInfo")) {
        const QString name = info->GetChildText(u"SmsKindName").trimmed();
        m_vecAddKinds << QStringLiteral("%1(%2)").arg(name, info->GetChildText(u"AdminLeftNum").trimmed());
        m_vecDeductKinds << QStringLiteral("%1(%2)").arg(name, info->GetChildText(u"LeftNum").trimmed());
        m_vecKindCodes << info->GetChildText(u"SmsKind").trimmed();
        m_vecKindNames << name;
    }
}

bool CAssignChildAccoutDlg::Adding() const
{
    // A missing radio button, or one not checked, reads as deducting.
    return m_pIncrease && (m_pIncrease->GetState() & platform::skin::SKIN_STATE_CHECKED);
}

int CAssignChildAccoutDlg::ShowQuotaKindPicker(SkinControl* control, intptr_t, intptr_t)
{
    if (!control)
        return 0;
    // The picker is built from the full list for the current direction, minus the entries counted
    // "0".
    const QStringList& entries = Adding() ? m_vecAddKinds : m_vecDeductKinds;
    shell::CNoActiveWnd popup;
    popup.m_listItems = PickableKinds(entries);
    // The height follows the number of entries actually shown. A null rectangle means no popup and
    // no change to the pick.
    const QRect place = shell::PopupRectUnder(control, PickerHeight(static_cast<int>(popup.m_listItems.size())));
    if (place.isNull())
        return 0;
    popup.ShowPopupList(GetHwnd(), place.x(), place.y(), place.width(), place.height(), control);
    if (popup.m_nPicked >= 0) {
        // Two kinds may share a name and even a count: the row is what tells them apart.
        int row = -1;
        // This maps the picked row of the filtered list back to an index in the full list.
        // Example: with entries "A(0)", "B(3)", "C(2)" and row 1 picked, A is skipped, B is row 0
        // and C is row 1, so m_nPickedKind becomes 2.
        for (qsizetype i = 0; i < entries.size(); ++i) {
            if (PickableKinds({entries.at(i)}).isEmpty())
                continue;
            if (++row == popup.m_nPicked) {
                m_nPickedKind = int(i);
                // The exact text shown is kept so KindPosition can tell whether the combobox still
                // shows this pick.
                m_strPickedText = popup.m_listItems.at(popup.m_nPicked);
                break;
            }
        }
    }
    return 0;
}

qsizetype CAssignChildAccoutDlg::KindPosition(const QString& kindText) const
{
    // The kind the user picked, while the combobox still shows that pick.
    if (m_nPickedKind >= 0 && m_nPickedKind < m_vecKindCodes.size() && kindText == m_strPickedText)
        return m_nPickedKind;
    // Otherwise the first whole entry of the current direction, and only then the name: a pick
    // made before the direction changed shows the other direction's count.
    const qsizetype entry = (Adding() ? m_vecAddKinds : m_vecDeductKinds).indexOf(kindText);
    if (entry >= 0)
        return entry;
    const QString name = KindNameOf(kindText);
    // Example: "B(3)" was picked while adding and the combobox now shows "B(7)", which matches
    // neither the pick's text nor any current entry. The name "B" still matches the picked kind,
    // which wins over an earlier kind with the same name.
    if (m_nPickedKind >= 0 && m_nPickedKind < m_vecKindNames.size() && m_vecKindNames.at(m_nPickedKind) == name)
        return m_nPickedKind;
    // Last resort: the first kind with that name, or -1, which the save reports as no kind chosen.
    return m_vecKindNames.indexOf(name);
}

int CAssignChildAccoutDlg::AssignSubAccountQuota(SkinControl*, intptr_t, intptr_t)
{
    if (!GetSkinWindow())
        return 0;
    const QString kindText = m_pKind ? m_pKind->GetText().trimmed() : QString();
    const qsizetype kind = KindPosition(kindText);
    // An empty text, the placeholder, or a text that matches no kind all stop the save with the
    // same message.
    if (kindText.isEmpty() || kindText == kNoKind || kind < 0) {
        ShowSettingsMessage(QStringLiteral("请选择信息类型！"));
        return 0;
    }
    const QString number = m_pHandNum ? m_pHandNum->GetText().trimmed() : QString();
    if (number.isEmpty()) {
        ShowSettingsMessage(QStringLiteral("请输入短信数量！"));
        return 0;
    }
    const bool adding = Adding();
    // A deduction is sent as a negative count: "15" becomes "-15".
    const QString handNum = adding ? number : QStringLiteral("-") + number;
    const QString remark = m_pRemark ? m_pRemark->GetText().trimmed() : QString();
    const core::ApiReply answer =
        core::CallApi(UpdateSubAccountText(m_strSubLoginName, m_vecKindCodes.at(kind), handNum, remark));
    const ChangeOutcome outcome =
        TellChildAccountChange(answer, QStringLiteral("分配条数"), core::RequestFailedText(u"分配条数"), true);
    if (outcome == ChangeOutcome::Unreadable)
        m_bMayHaveChanged = true;
    if (outcome == ChangeOutcome::Done) {
        m_bSaved = 1;
        // The result text records whether quota was added or deducted; it is set before the window
        // closes.
        m_strResultText = adding ? QStringLiteral("充值成功") : QStringLiteral("扣量成功");
        CloseSkinWindow();
    }
    return 0;
}

bool CAssignChildAccoutDlg::PreTranslateKey(QKeyEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    switch (event->key()) {
    case Qt::Key_Tab:
        // Tab is taken over only when these six controls exist; the two buttons are not checked.
        if (!m_pLoginName || !m_pHandNum || !m_pRemark || !m_pIncrease || !m_pReduce || !m_pKind)
            return false;
        // Focus runs login name, increase, reduce, kind, number, remark, then OK and close.
        StepFocusChain(GetSkinWindow(), {{ChainKind::Edit, m_pLoginName, nullptr},
                                         {ChainKind::Button, m_pIncrease, nullptr},
                                         {ChainKind::Button, m_pReduce, nullptr},
                                         {ChainKind::Combo, m_pKind, nullptr},
                                         {ChainKind::Edit, m_pHandNum, nullptr},
                                         {ChainKind::Edit, m_pRemark, nullptr},
                                         {ChainKind::Button, m_pBtnTrue, nullptr},
                                         {ChainKind::Button, m_pBtnCloseWin, nullptr}});
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter runs the same save as the OK button.
        return HandleEnterKey(*this, [this] { AssignSubAccountQuota(nullptr, 0, 0); });
    default:
        return false;
    }
}

} // namespace accounts
