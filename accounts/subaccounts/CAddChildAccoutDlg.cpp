/*
 * The form for creating or modifying a sub-account. OnCreate attaches the layout, finds the
 * controls, limits what each edit accepts and, in modify mode only, fills the edits from the row.
 * SaveChildAccount trims every edit and lets CheckInput stop at the first broken rule. It then
 * sends the request, wipes its copy of the password and reports the outcome. A readable success
 * sets m_bSaved and closes the window; an unreadable answer sets m_bMayHaveChanged and leaves the
 * form open. Tab steps focus through the edits and buttons, and Enter starts the same save.
 */
#include "accounts/subaccounts/CAddChildAccoutDlg.h"

#include "accounts/settings/FocusChain.h"
#include "accounts/settings/SettingsSupport.h"
#include "accounts/subaccounts/ChildAccountChange.h"
#include "accounts/subaccounts/ChildAccountRequests.h"
#include "core/net/ApiReply.h"
#include "platform/skin/SkinControl.h"
#include "platform/skin/SkinWindow.h"
#include "platform/ui/DigitsOnly.h"
#include "platform/ui/TypedTextLimit.h"
#include "shell/login/LoginGlobals.h"

#include <QKeyEvent>
#include <QLineEdit>

namespace accounts {

using platform::skin::SkinControl;
using platform::ui::SKIN_EVENT_CLICK;

// The OK button saves and the close button closes; the all-null row ends the table.
const platform::ui::SkinEventRow<CAddChildAccoutDlg> CAddChildAccoutDlg::kSkinEventMap[] = {
    {u"btn_true", SKIN_EVENT_CLICK, &CAddChildAccoutDlg::SaveChildAccount},
    {u"btn_closewin", SKIN_EVENT_CLICK, &CAddChildAccoutDlg::OnBtnCloseWin},
    {nullptr, 0, nullptr},
};

namespace {

// A control that is missing reads as empty, so CheckInput treats its field as unfilled.
QString Trimmed(SkinControl* edit)
{
    return edit ? edit->GetText().trimmed() : QString();
}

// A missing control, or one without an edit, gets no limit.
void SetUpEdit(SkinControl* control, int limit)
{
    if (QWidget* edit = control ? control->GetEditHwnd() : nullptr)
        platform::ui::LimitTypedText(edit, limit);
}

void SetReadOnly(SkinControl* control)
{
    if (auto* edit = qobject_cast<QLineEdit*>(control ? control->GetEditHwnd() : nullptr))
        edit->setReadOnly(true);
}

void ShowAndRedraw(SkinControl* control, bool show)
{
    if (control) {
        control->Show(show);
        control->Redraw();
    }
}

// Only ASCII letters count. QChar::isLetter would also accept letters of other scripts, which the
// login-name rule rejects.
bool IsAsciiLetter(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

} // namespace

bool IsValidLoginName(const QString& loginName)
{
    // Characters past the 12th are never looked at. For example, "abc123456789xyz" is cut to
    // "abc123456789" and passes.
    const QString name = loginName.left(12);
    if (name.size() < 3)
        return false;
    bool hasLetter = false;
    // Any character that is neither an ASCII letter nor a digit fails at once: "ab_1" stops at
    // '_'. "12345" gets through the loop, but hasLetter stays false, so it is refused as digits
    // only.
    for (QChar c : name) {
        if (IsAsciiLetter(c))
            hasLetter = true;
        else if (c < u'0' || c > u'9')
            return false;
    }
    return hasLetter;
}

// m_bModify only records whether a row was passed; the row stays owned by the opener and must
// outlive the dialog.
CAddChildAccoutDlg::CAddChildAccoutDlg(const ChildAccountRow* modifyRow)
    : SkinDialog(nullptr), m_bModify(modifyRow ? 1 : 0), m_pRow(modifyRow)
{
}

int CAddChildAccoutDlg::OnCreate()
{
    // Without the layout every control pointer stays null. SaveChildAccount also bails out when
    // there is no skin window.
    if (!AttachSkin(QStringLiteral("addchildaccout_win")))
        return 0; // no controls: the form stays empty
    const auto find = [this](const char* name) { return FindControl(QString::fromLatin1(name)); };
    m_pName = find("edit_addchildaccout_name");
    m_pLoginName = find("edit_addchildaccout_loginname");
    m_pDepartment = find("edit_addchildaccout_department");
    m_pPhone = find("edit_addchildaccout_phone");
    m_pUserPwd = find("edit_addchildaccout_userpwd");
    m_pTwoPwd = find("edit_addchildaccout_twopwd");
    m_pChildNum = find("edit_addchildaccout_childnum");
    m_pBtnTrue = find("btn_true");
    m_pBtnCloseWin = find("btn_closewin");

    // Both the flag and the row are needed, so fill writes nothing in create mode and the edits
    // start empty.
    const bool modify = m_bModify && m_pRow;
    const auto fill = [modify](SkinControl* edit, const QString& text) {
        if (modify && edit)
            edit->SetText(text);
    };
    SetUpEdit(m_pName, 20);
    fill(m_pName, m_pRow ? m_pRow->UserName : QString());
    SetUpEdit(m_pLoginName, 12);
    fill(m_pLoginName, m_pRow ? m_pRow->LoginName : QString());
    // In modify mode the login name stays as the row shows it and cannot be edited.
    if (modify)
        SetReadOnly(m_pLoginName);
    SetUpEdit(m_pDepartment, 20);
    fill(m_pDepartment, m_pRow ? m_pRow->Department : QString());
    SetUpEdit(m_pPhone, 20);
    fill(m_pPhone, m_pRow ? m_pRow->UserTel : QString());
    // The two password edits are never filled. In modify mode an empty password therefore means
    // the old one is kept, and CheckInput skips the comparison.
    for (SkinControl* password : {m_pUserPwd, m_pTwoPwd}) {
        SetUpEdit(password, 12);
        if (password)
            platform::ui::ShowAsPassword(password->GetEditHwnd());
    }
    SetUpEdit(m_pChildNum, 3);
    if (m_pChildNum) {
        platform::ui::AcceptDigitsOnly(m_pChildNum->GetEditHwnd());
        // A stored sub-number of "0" is shown as an empty box.
        if (modify)
            m_pChildNum->SetText(m_pRow->SubNumber == QLatin1String("0") ? QString() : m_pRow->SubNumber);
        // Sub-numbers are only for accounts that receive messages.
        if (shell::g_strSupportMoSms.Value().compare(QLatin1String("Y"), Qt::CaseInsensitive) != 0)
            SetReadOnly(m_pChildNum);
    }
    // The buttons are checked only after the edits are set up, so a layout missing a button still
    // gets its edits configured before OnCreate returns -1.
    if (!m_pBtnTrue || !m_pBtnCloseWin)
        return -1;
    if (modify) {
        GetSkinWindow()->SetTitle(QStringLiteral("修改子账号"));
        if (SkinControl* caption = find("caption_addchildaccout"))
            caption->SetText(QStringLiteral("修改子账号"));
        // Modify mode swaps which of these labels are shown. Each label is looked up by name and
        // skipped if the layout lacks it.
        ShowAndRedraw(find("layout_addchildaccout_static5"), true);
        ShowAndRedraw(find("static_addchildaccout_userpwd2"), false);
        ShowAndRedraw(find("static_addchildaccout_twopwd2"), false);
    }
    return 0;
}

QString CAddChildAccoutDlg::CheckInput(const ChildAccountFields& fields, const QString& confirmation) const
{
    // Modify mode does not require a password; create mode does.
    if (m_bModify) {
        if (fields.UserName.isEmpty() || fields.LoginName.isEmpty())
            return QStringLiteral("姓名、登陆名称为必填项，请调整！");
    } else if (fields.UserName.isEmpty() || fields.LoginName.isEmpty() || fields.UserPwd.isEmpty()) {
        return QStringLiteral("姓名、登陆名称、密码为必填项，请调整！");
    }
    // The rule applies in modify mode too, even though the edit is read-only there. A row whose
    // login name breaks the rule cannot be saved.
    if (!IsValidLoginName(fields.LoginName))
        return QStringLiteral("登录名称长度为3-12个字符，有效字符为：英文字母或数字，且不能全为数字，请调整！");
    // Example: in create mode, passwords "abc" and "abd" give the mismatch message. In modify mode
    // an empty password skips the check, even if the confirmation has text.
    if ((!m_bModify || !fields.UserPwd.isEmpty()) && fields.UserPwd != confirmation)
        return QStringLiteral("用户密码和确认密码不一致，请调整！");
    return {};
}

int CAddChildAccoutDlg::SaveChildAccount(SkinControl*, intptr_t, intptr_t)
{
    if (!GetSkinWindow())
        return 0;
    ChildAccountFields fields;
    fields.UserName = Trimmed(m_pName);
    fields.LoginName = Trimmed(m_pLoginName);
    fields.Department = Trimmed(m_pDepartment);
    fields.UserTel = Trimmed(m_pPhone);
    fields.UserPwd = Trimmed(m_pUserPwd);
    fields.SubNumber = Trimmed(m_pChildNum);
    // The checks run in order (required fields, login name, passwords) and only the first failure
    // is shown.
    const QString problem = CheckInput(fields, Trimmed(m_pTwoPwd));
    if (!problem.isEmpty()) {
        ShowSettingsMessage(problem);
        return 0;
    }

    const QString action = m_bModify ? QStringLiteral("修改子账号") : QStringLiteral("创建子账号");
    // m_bModify decides whether the update request or the create request is built from the same
    // fields.
    const core::ApiReply answer = core::CallApi(SaveCpyUserText(m_bModify != 0, fields));
    // Only the copy held in fields is overwritten; the edit's own text is not touched here.
    fields.UserPwd.fill(QChar(0)); // the password is kept no longer than the request needs it
    // Outcomes other than Done and Unreadable leave both flags as they were and the form open, so
    // the user can try again.
    const ChangeOutcome outcome = TellChildAccountChange(answer, action, action + QStringLiteral("请求失败"));
    if (outcome == ChangeOutcome::Unreadable)
        m_bMayHaveChanged = true;
    if (outcome == ChangeOutcome::Done) {
        m_bSaved = 1;
        CloseSkinWindow();
    }
    return 0;
}

void CAddChildAccoutDlg::CycleFocus()
{
    // Focus runs through the seven edits in form order, then the OK button, then close.
    StepFocusChain(GetSkinWindow(), {{ChainKind::Edit, m_pName, nullptr},
                                     {ChainKind::Edit, m_pLoginName, nullptr},
                                     {ChainKind::Edit, m_pDepartment, nullptr},
                                     {ChainKind::Edit, m_pPhone, nullptr},
                                     {ChainKind::Edit, m_pUserPwd, nullptr},
                                     {ChainKind::Edit, m_pTwoPwd, nullptr},
                                     {ChainKind::Edit, m_pChildNum, nullptr},
                                     {ChainKind::Button, m_pBtnTrue, nullptr},
                                     {ChainKind::Button, m_pBtnCloseWin, nullptr}});
}

bool CAddChildAccoutDlg::PreTranslateKey(QKeyEvent* event)
{
    // Only key presses are handled; key releases go on unhandled.
    if (event->type() != QEvent::KeyPress)
        return false;
    switch (event->key()) {
    case Qt::Key_Tab: {
        // Tab is taken over only when all seven edits exist; otherwise the key goes on to default
        // handling.
        SkinControl* const edits[] = {m_pName, m_pLoginName, m_pDepartment, m_pPhone, m_pUserPwd, m_pTwoPwd, m_pChildNum};
        for (SkinControl* edit : edits)
            if (!edit)
                return false;
        CycleFocus();
        return true;
    }
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter runs the same save as the OK button, with no control or arguments. Whether the key
        // counts as handled is left to HandleEnterKey.
        return HandleEnterKey(*this, [this] { SaveChildAccount(nullptr, 0, 0); });
    default:
        return false;
    }
}

} // namespace accounts
