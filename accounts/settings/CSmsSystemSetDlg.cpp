/*
 * Builds the system settings window and routes its events. OnCreate attaches the layout, looks up
 * the controls and limits their native edits, makes the extra edits and list, colours them,
 * fetches company details, and selects the password tab when asked. Tab select events record the
 * active tab in m_nCurTab, and some of them load that tab's data. The "btn_true" button and the
 * Enter key both send the apply to whichever tab m_nCurTab names. The Tab key cycles focus only on
 * the company and password tabs.
 */
#include "accounts/settings/CSmsSystemSetDlg.h"

#include "accounts/settings/FocusChain.h"
#include "accounts/settings/SettingsSupport.h"
#include "platform/skin/SkinWindow.h"
#include "platform/ui/DigitsOnly.h"
#include "platform/ui/TypedTextLimit.h"
#include "shell/controls/CRSListCtrl.h"
#include "shell/frame/ContentFont.h"
#include "shell/login/LoginGlobals.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace accounts {

using platform::skin::SkinControl;
using platform::ui::SKIN_EVENT_CLICK;
using platform::ui::SKIN_EVENT_SELECT;

// Each row pairs a layout control name and event with a handler; the null row ends the table.
// "tab_remind" has both a select row and a click row, and its click handler does nothing.
const platform::ui::SkinEventRow<CSmsSystemSetDlg> CSmsSystemSetDlg::kSkinEventMap[] = {
    {u"btn_true", SKIN_EVENT_CLICK, &CSmsSystemSetDlg::ApplySettingsTab},
    {u"btn_closewin", SKIN_EVENT_CLICK, &CSmsSystemSetDlg::OnBtnCloseWin},
    {u"tab_baseInfo", SKIN_EVENT_SELECT, &CSmsSystemSetDlg::OnTabBaseInfo},
    {u"tab_changePwd", SKIN_EVENT_SELECT, &CSmsSystemSetDlg::OnTabChangePwd},
    {u"tab_customField", SKIN_EVENT_SELECT, &CSmsSystemSetDlg::OnTabCustomField},
    {u"tab_startSet", SKIN_EVENT_SELECT, &CSmsSystemSetDlg::OnTabStartSet},
    {u"tab_remind", SKIN_EVENT_SELECT, &CSmsSystemSetDlg::OnTabRemind},
    {u"tab_Oem", SKIN_EVENT_SELECT, &CSmsSystemSetDlg::OnTabOem},
    {u"tab_setTransNum", SKIN_EVENT_SELECT, &CSmsSystemSetDlg::OnTabSetTransNum},
    {u"combobox_baseInfo_CpyProvince", SKIN_EVENT_SELECT, &CSmsSystemSetDlg::ShowProvinceList},
    {u"btn_FieldUp", SKIN_EVENT_CLICK, &CSmsSystemSetDlg::MoveFieldUp},
    {u"btn_FieldDown", SKIN_EVENT_CLICK, &CSmsSystemSetDlg::MoveFieldDown},
    {u"btn_ChangeVisible", SKIN_EVENT_CLICK, &CSmsSystemSetDlg::ToggleFieldVisible},
    {u"btn_ChangeFieldName", SKIN_EVENT_CLICK, &CSmsSystemSetDlg::RenameCustomField},
    {u"btn_selectfile_Oem", SKIN_EVENT_CLICK, &CSmsSystemSetDlg::SelectBusiPicFile},
    {u"checkbox_Oem_BusiPic", SKIN_EVENT_SELECT, &CSmsSystemSetDlg::OnBusiPicCheck},
    {u"btn_selectfile_Oem_Login", SKIN_EVENT_CLICK, &CSmsSystemSetDlg::SelectLoginPicFile},
    {u"checkbox_Oem_LoginPic", SKIN_EVENT_SELECT, &CSmsSystemSetDlg::OnLoginPicCheck},
    {u"btn_link_mailverify", SKIN_EVENT_CLICK, &CSmsSystemSetDlg::OnMailVerifyLink},
    {u"btn_link_phoneverify", SKIN_EVENT_CLICK, &CSmsSystemSetDlg::OnPhoneVerifyLink},
    {u"combobox_remind_excess_num", SKIN_EVENT_SELECT, &CSmsSystemSetDlg::ShowExcessNumList},
    {u"tab_remind", SKIN_EVENT_CLICK, &CSmsSystemSetDlg::OnTabRemindClick},
    {nullptr, 0, nullptr},
};

// m_nCurTab starts as initialTab, so an apply made before any tab event goes to that tab.
CSmsSystemSetDlg::CSmsSystemSetDlg(int initialTab, QWidget* parent) : SkinDialog(parent), m_nCurTab(initialTab) {}

CSmsSystemSetDlg::~CSmsSystemSetDlg() = default;

int CSmsSystemSetDlg::OnCreate()
{
    // Without its layout the dialog has none of the controls its steps need: no window.
    if (!AttachSkin(QStringLiteral("smssystemset_win")))
        return -1;
    // FindControls must run before the check, because it is what fills m_pBtnTrue and
    // m_pBtnCloseWin.
    FindControls();
    if (!m_pBtnTrue || !m_pBtnCloseWin)
        return -1;

    m_pFont = std::make_unique<QFont>(shell::MakeContentFont());
    CreateCpyInfoEdit();
    CreateCustomFieldList();
    CreateOemEdits();
    // Runs after the Create steps because it colours the edits they make; any edit still null is
    // skipped.
    OnCtlColor();

    FetchCompanyInfo();

    // Only the password tab is selected here. Any other initialTab selects nothing, though
    // m_nCurTab keeps its value.
    if (m_nCurTab == kTabChangePwd) {
        if (SkinControl* tab = FindControl(QStringLiteral("tab_changePwd")))
            tab->Select(1);
    }
    // Both verification links are shown or hidden by the OEM type, as described in ShowForOemType.
    ShowForOemType(FindControl(QStringLiteral("btn_link_mailverify")));
    ShowForOemType(FindControl(QStringLiteral("btn_link_phoneverify")));
    return 0;
}

void CSmsSystemSetDlg::FindControls()
{
    // Any missing control becomes null here, and SetUpNativeEdit skips null controls.
    const auto find = [this](const char* name) { return FindControl(QString::fromUtf8(name)); };
    m_pCpyMobile = find("edit_baseInfo_CpyMobile");
    m_pIDCard = find("edit_baseInfo_IDCard");
    m_pUserId = find("edit_baseInfo_userid");
    m_pCpyMail = find("edit_baseInfo_CpyMail");
    m_pCpyNickName = find("edit_baseInfo_CpyNickName");
    m_pCpyTel = find("edit_baseInfo_CpyTel");
    m_pCpyIm = find("edit_baseInfo_CpyIm");
    m_pCpyProvince = find("combobox_baseInfo_CpyProvince");
    m_pCpyAddress = find("edit_baseInfo_CpyAddress");
    m_pVocation = find("edit_baseInfo_Vocation");
    m_pCpyName = find("edit_baseInfo_CpyName");
    m_pCpySignName = find("edit_baseInfo_CpySignName");
    m_pPwdOld = find("edit_changePwd_old");
    m_pPwdNew = find("edit_changePwd_new");
    m_pPwdNewTrue = find("edit_changePwd_newtrue");
    m_pBtnTrue = find("btn_true");
    m_pBtnCloseWin = find("btn_closewin");
    m_pTransToPhone = find("edit_setTransNum_toPhone");
    m_pAutoStart = find("checkbox_startSet_AutoStart");
    m_pMinOnTray = find("checkbox_startSet_Min");
    m_pOemMainTitle = find("edit_Oem_MainTitle");
    m_pOemCopyRight = find("edit_Oem_CopyRight");
    m_pOemServiceTele = find("edit_Oem_ServiceTele");
    m_pOemBusiPic = find("checkbox_Oem_BusiPic");
    m_pSelectBusiPic = find("btn_selectfile_Oem");
    m_pOemLoginPic = find("checkbox_Oem_LoginPic");
    m_pSelectLoginPic = find("btn_selectfile_Oem_Login");

    // Each call passes the typed-length limit and edit kind; for example, the mobile edit takes 11
    // characters, digits only, and is read-only.
    SetUpNativeEdit(m_pCpyMobile, 11, EditKind::DigitsReadOnly);
    SetUpNativeEdit(m_pIDCard, 18);
    SetUpNativeEdit(m_pUserId, 20, EditKind::ReadOnly);
    SetUpNativeEdit(m_pCpyMail, 30);
    SetUpNativeEdit(m_pCpyNickName, 20);
    SetUpNativeEdit(m_pCpyTel, 20);
    SetUpNativeEdit(m_pCpyIm, 20);
    SetUpNativeEdit(m_pCpyAddress, 30);
    SetUpNativeEdit(m_pVocation, 20);
    SetUpNativeEdit(m_pCpyName, 30);
    SetUpNativeEdit(m_pCpySignName, 6);
    SetUpNativeEdit(m_pPwdOld, 12, EditKind::Password);
    SetUpNativeEdit(m_pPwdNew, 12, EditKind::Password);
    SetUpNativeEdit(m_pPwdNewTrue, 12, EditKind::Password);
    SetUpNativeEdit(m_pTransToPhone, 11, EditKind::Digits);
    SetUpNativeEdit(m_pOemMainTitle, 20);
    SetUpNativeEdit(m_pOemCopyRight, 15);
    SetUpNativeEdit(m_pOemServiceTele, 15);

    // The two picture-choose buttons start disabled.
    if (m_pSelectBusiPic)
        m_pSelectBusiPic->Enable(false);
    if (m_pSelectLoginPic)
        m_pSelectLoginPic->Enable(false);
    // The reminder tab is also shown or hidden by the OEM type.
    ShowForOemType(FindControl(QStringLiteral("tab_remind")));
}

void CSmsSystemSetDlg::SetUpNativeEdit(SkinControl* control, int limit, EditKind kind)
{
    // Does nothing when the control or its native edit is missing.
    QWidget* edit = control ? control->GetEditHwnd() : nullptr;
    if (!edit)
        return;
    platform::ui::LimitTypedText(edit, limit);
    // DigitsReadOnly gets both the digits filter and the read-only step below.
    if (kind == EditKind::Digits || kind == EditKind::DigitsReadOnly)
        platform::ui::AcceptDigitsOnly(edit);
    if (kind == EditKind::ReadOnly || kind == EditKind::DigitsReadOnly) {
        // Read-only is set only when the native edit is a QLineEdit; any other widget kind stays
        // editable.
        if (auto* line = qobject_cast<QLineEdit*>(edit))
            line->setReadOnly(true);
    }
    if (kind == EditKind::Password)
        platform::ui::ShowAsPassword(edit);
}

void CSmsSystemSetDlg::ShowForOemType(SkinControl* control)
{
    if (!control)
        return;
    // Both comparisons ignore case, so "PUB" hides the control too. Any other type, including an
    // empty one, leaves the control as the layout made it.
    const QString type = shell::g_strOemType.Value();
    if (type.compare(QLatin1String("pub"), Qt::CaseInsensitive) == 0)
        control->Show(false);
    else if (type.compare(QLatin1String("Moraq"), Qt::CaseInsensitive) == 0)
        control->Show(true);
}

void CSmsSystemSetDlg::OnCtlColor()
{
    // A QPointer turns null once its edit is gone, so edits that were never made or were deleted
    // are skipped.
    QWidget* const edits[] = {m_editCpyInfo,   m_editBusiPicPath, m_editLoginPicPath, m_editFreeRegUrl,
                              m_editActiveUrl, m_editFindPwdUrl,  m_editManualUrl};
    for (QWidget* edit : edits) {
        if (edit)
            SetEditTextColour(edit);
    }
}

// ---- tabs -------------------------------------------------------------------------------------

int CSmsSystemSetDlg::OnTabBaseInfo(SkinControl*, intptr_t first, intptr_t)
{
    // Only a nonzero first argument records the tab; the other tab handlers treat zero the same
    // way.
    if (first)
        m_nCurTab = kTabBaseInfo;
    return 0;
}

int CSmsSystemSetDlg::OnTabChangePwd(SkinControl*, intptr_t first, intptr_t)
{
    if (first)
        m_nCurTab = kTabChangePwd;
    return 0;
}

int CSmsSystemSetDlg::OnTabCustomField(SkinControl*, intptr_t first, intptr_t)
{
    if (!first)
        return 0;
    m_nCurTab = kTabCustomField;
    // The list is emptied before refilling, so each selection of this tab rebuilds the rows
    // instead of adding them again.
    if (m_listCustomField)
        m_listCustomField->DeleteAllItems();
    FillCustomFieldList(false);
    return 0;
}

int CSmsSystemSetDlg::OnTabStartSet(SkinControl*, intptr_t first, intptr_t)
{
    if (!first)
        return 0;
    m_nCurTab = kTabStartSet;
    LoadStartSet();
    return 0;
}

int CSmsSystemSetDlg::OnTabRemind(SkinControl*, intptr_t first, intptr_t)
{
    if (!first)
        return 0;
    // Reminders load only when arriving from another tab, so selecting the reminder tab again
    // while it is current does not reload it.
    if (m_nCurTab != kTabRemind)
        LoadReminders();
    m_nCurTab = kTabRemind;
    return 0;
}

int CSmsSystemSetDlg::OnTabOem(SkinControl*, intptr_t first, intptr_t)
{
    if (!first)
        return 0;
    m_nCurTab = kTabOem;
    LoadOem();
    return 0;
}

int CSmsSystemSetDlg::OnTabSetTransNum(SkinControl*, intptr_t first, intptr_t)
{
    if (first)
        m_nCurTab = kTabSetTransNum;
    return 0;
}

int CSmsSystemSetDlg::OnTabRemindClick(SkinControl*, intptr_t, intptr_t)
{
    return 0;
}

// ---- apply and keys ---------------------------------------------------------------------------------

int CSmsSystemSetDlg::ApplySettingsTab(SkinControl*, intptr_t, intptr_t)
{
    // Each tab has its own apply, and an m_nCurTab outside 0 to 6 applies nothing.
    switch (m_nCurTab) {
    case kTabBaseInfo:
        ApplyCompanyInfo();
        break;
    case kTabChangePwd:
        ApplyPassword();
        break;
    case kTabCustomField:
        CloseSkinWindow(); // every change of this tab was saved when it was made
        break;
    case kTabStartSet:
        ApplyStartSet();
        break;
    case kTabOem:
        ApplyOem();
        break;
    case kTabRemind:
        ApplyRemind();
        break;
    case kTabSetTransNum:
        ApplyTransNum();
        break;
    default:
        break;
    }
    return 0;
}

bool CSmsSystemSetDlg::PreTranslateKey(QKeyEvent* event)
{
    // Only key presses are handled; every other event returns false and passes on.
    if (event->type() != QEvent::KeyPress)
        return false;
    // The keypad modifier is ignored, so any other modifier, such as Shift with Tab, makes the key
    // not plain and it is passed on.
    const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // HandleEnterKey gets the apply of the current tab as a callback, and its result tells the
        // caller whether the key was handled.
        return HandleEnterKey(*this, [this] { ApplySettingsTab(nullptr, 0, 0); });
    case Qt::Key_Tab:
        if (!plain)
            return false;
        // On the password tab the result of CyclePasswordFocus decides whether Tab is consumed.
        if (m_nCurTab == kTabChangePwd)
            return CyclePasswordFocus();
        if (m_nCurTab == kTabBaseInfo) {
            CycleBaseInfoFocus(); // with a control missing the key does nothing
            return true;
        }
        // On all other tabs Tab passes on to normal handling.
        return false;
    default:
        return false;
    }
}

} // namespace accounts
