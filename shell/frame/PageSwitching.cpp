// Switching the main window's pages from the navigation pane and the menus: the record and
// account pages (each starts its task behind the busy dialog), the birthday and notice pages,
// the send tabs, and the dialogs of the pane and the menus.
#include "shell/frame/CMainFrame.h"

#include "core/log/Logger.h"
#include "core/time/Clock.h"
#include "shell/db/CustomFields.h"
#include "shell/dialogs/CShowMsgDlg.h"
#include "shell/login/LoginGlobals.h"
#include "shell/task/BusyDialogPort.h"
#include "shell/task/TaskNames.h"
#include "shell/task/TaskStarter.h"

#include <cerrno>

namespace shell {

using platform::skin::SkinControl;
using platform::skin::SkinWindow;

namespace {


// A control missing from the layout is skipped without notice.
void SetTextIfPresent(SkinWindow* window, const QString& name, const QString& text)
{
    if (SkinControl* control = window->FindControl(name))
        control->SetText(text);
}

// The sent-record query row's starting values: this month, from three days ago (the 1st in the
// month's first three days) to today.
void PresetSentRecordDates(SkinWindow* window)
{
    const QDate today = core::CurrentClock().Today();
    SetTextIfPresent(window, QStringLiteral("combobox_hadSendSmsFirst_sendyear"),
                     QStringLiteral("%1-%2").arg(today.year(), 4, 10, QLatin1Char('0')).arg(today.month(), 2, 10, QLatin1Char('0')));
    SetTextIfPresent(window, QStringLiteral("combobox_hadSendSmsFirst_sendmonth"), QString::number(today.month()));
    SetTextIfPresent(window, QStringLiteral("edit_hadSendSmsFirst_sendEday"), QString::number(today.day()));
    // Day 10 gives a start of 7. Days 1 to 3 give 1, since 3 is not greater than 3.
    const int begin = today.day() > 3 ? today.day() - 3 : 1;
    SetTextIfPresent(window, QStringLiteral("edit_hadSendSmsFirst_sendBday"), QString::number(begin));
}

} // namespace

// One record page: the task to start, the layout to show once it runs, and how the page's shared
// state is set.
struct CMainFrame::RecordPage {
    const char16_t* task;
    const char16_t* layout;
    bool sentRecords; // the sent SMS and sent colour pages
    bool account;     // the account pages keep the sub-account names
    int checkSmsType; // 0: leaves m_nCheckSmsType alone
};

// Selects the temporary tab and hides every other page in kTemporaryTabPages. With progress false,
// `page` is then shown. With progress true, `page` is hidden too and "layout_progress" is shown in
// its place until the task fills the page.
void CMainFrame::HideAllPagesBut(const QString& page, bool progress)
{
    SkinWindow* window = GetSkinWindow();
    if (!window)
        return;
    if (SkinControl* tempTab = window->FindControl(QStringLiteral("TempTab_btn")))
        tempTab->Select(1);
    for (const char16_t* name : kTemporaryTabPages) {
        const QString other = QString::fromUtf16(name);
        if (other == page)
            continue;
        if (SkinControl* control = window->FindControl(other); control && control->IsVisible())
            control->Show(false);
    }
    SkinControl* own = window->FindControl(page);
    if (!progress) {
        if (own && !own->IsVisible())
            own->Show(true);
        return;
    }
    if (own && own->IsVisible())
        own->Show(false);
    if (SkinControl* loading = window->FindControl(QStringLiteral("layout_progress")); loading && !loading->IsVisible()) {
        loading->Show(true);
        loading->Redraw();
    }
}

int CMainFrame::StartRecordPage(const RecordPage& page)
{
    TaskStartRequest request;
    request.name = QString::fromUtf16(page.task);
    request.owner = this;
    request.busy = BusyDialogPort(&m_dlgBusy);
    // Reached only past the repeat test: the sent list to show is noted even without a window.
    request.hasSkinWindow = [this, &page] {
        if (page.checkSmsType != 0)
            m_nCheckSmsType = page.checkSmsType;
        return GetSkinWindow() != nullptr;
    };
    request.pageSteps = [this, &page] {
        HideAllPagesBut(QString::fromUtf16(page.layout), true);
        SkinWindow* window = GetSkinWindow();
        if (page.sentRecords && window) {
            PresetSentRecordDates(window);
            // One page shows both kinds: its title says which, as the navigation entry does.
            SetTextIfPresent(window, QStringLiteral("static_title_hadSendSmsFirst"),
                             m_nCheckSmsType == TYPE_COLOR_SMS ? QStringLiteral("已发彩信") : QStringLiteral("已发信息"));
        }
        // Only the account pages keep the sub-account names; every other record page clears them.
        if (!page.account)
            m_vecSubAccountNames.clear();
        if (page.sentRecords && window)
            SetTextIfPresent(window, QStringLiteral("combobox_subAccountInfo_hadSendSms"), QStringLiteral("--所有--"));
    };
    // Set before the task starts, so the busy dialog shows this animation.
    m_dlgBusy.m_strGifName = QStringLiteral("loading.gif");
    const TaskStartOutcome outcome = RunTaskStarter(m_pTaskThread, request);
    // Only a failed start gives -1; every other outcome counts as success.
    return outcome == TaskStartOutcome::StartFailed ? -1 : 0;
}

int CMainFrame::ShowSentSmsPage(SkinControl*, intptr_t, intptr_t)
{
    // TYPE_COMMON_SMS selects the "已发信息" title; only TYPE_COLOR_SMS selects the colour title.
    return StartRecordPage({kTaskGetAfterSendSms, u"layout_hadSendSmsFirst", true, false, TYPE_COMMON_SMS});
}

int CMainFrame::ShowTimingSmsPage(SkinControl*, intptr_t, intptr_t)
{
    return StartRecordPage({kTaskGetTimingSms, u"layout_timingSmsInfo", false, false, 0});
}

int CMainFrame::OnBtnReceiveSmsClick(SkinControl*, intptr_t, intptr_t)
{
    try {
        // A value of "N" in any case blocks the page with a message and starts no task; any other
        // value goes on. Anything thrown is logged with errno, and -1 is returned.
        if (g_strSupportMoSms.Value().compare(QStringLiteral("N"), Qt::CaseInsensitive) == 0) {
            CShowMsgDlg box(QStringLiteral("未开通此功能，如需要请联系客服！"));
            box.DoModal();
            return 0;
        }
        return StartRecordPage({kTaskGetReceiveSms, u"layout_receiveSmsInfo", false, false, 0});
    } catch (...) {
        QLOG_INFO("OnBtnReceiveSmsClick catch error is: %d ", errno);
        return -1;
    }
}

int CMainFrame::ShowSentColorSmsPage(SkinControl*, intptr_t, intptr_t)
{
    return StartRecordPage({kTaskGetAfterSendColorSms, u"layout_hadSendSmsFirst", true, false, TYPE_COLOR_SMS});
}

int CMainFrame::ShowAccountInfoPage(SkinControl*, intptr_t, intptr_t)
{
    return StartRecordPage({kTaskGetAccoutInfo, u"layout_AccoutInfo", false, true, 0});
}

int CMainFrame::ShowChildAccountPage(SkinControl*, intptr_t, intptr_t)
{
    return StartRecordPage({kTaskGetChildAccout, u"layout_ChildAccoutMgr", false, true, 0});
}

// The pane's check items reuse the buttons' handlers.
int CMainFrame::OnTimingSmsCheck(SkinControl* control, intptr_t first, intptr_t second)
{
    return ShowTimingSmsPage(control, first, second);
}

int CMainFrame::OnReceiveSmsCheck(SkinControl* control, intptr_t first, intptr_t second)
{
    return OnBtnReceiveSmsClick(control, first, second);
}

int CMainFrame::ShowAddressBookPage(SkinControl*, intptr_t, intptr_t)
{
    if (SkinWindow* window = GetSkinWindow()) {
        // The flag is set only when the window exists.
        m_bAddrBookFromPane = 1;
        if (SkinControl* tab = window->FindControl(QStringLiteral("LocalAddrBook_btn")))
            tab->Select(1);
    }
    return 0;
}

int CMainFrame::OpenBlacklistManager(SkinControl*, intptr_t, intptr_t)
{
    // The pane highlight is restored whether or not the hook ran.
    if (!CallHook(FrameHook::RunBlacklistManager))
        QLOG_INFO("%s is not available in this build.", FrameHookName(FrameHook::RunBlacklistManager));
    MarkShownPageInPane();
    return 0;
}

void CMainFrame::MarkShownPageInPane()
{
    // The pane's dialog items open no page: once the dialog is gone the highlight goes back to
    // the item of the page still shown.
    if (SkinControl* pane = FindControl(QStringLiteral("listboxex_impane_qq2009")))
        pane->RestoreSelection();
}

int CMainFrame::ShowBirthdayPage(SkinControl*, intptr_t, intptr_t)
{
    HideAllPagesBut(QStringLiteral("layout_BirthDay"), false);
    return 0;
}

int CMainFrame::OpenSystemSettings(SkinControl*, intptr_t, intptr_t)
{
    OpenSystemSettings(1);
    MarkShownPageInPane();
    return 0;
}

// The menu passes 0 and the pane passes 1. If the dialog closed the window, the tray tip and the
// custom fields are left as they were.
void CMainFrame::OpenSystemSettings(int firstTab)
{
    if (!CallHook(FrameHook::RunSystemSettings, firstTab))
        QLOG_INFO("%s is not available in this build.", FrameHookName(FrameHook::RunSystemSettings));
    if (IsClosing())
        return; // the dialog ended the session
    CallHook(FrameHook::UpdateTrayTip);
    LoadCustomFields(m_vecCustomFields);
}

void CMainFrame::SelectSendTab(int command)
{
    SkinWindow* window = GetSkinWindow();
    if (!window)
        return;
    const char16_t* tab = nullptr;
    switch (command) {
    case ID_SEND_SMS:
        tab = u"SendBusiSms_btn";
        break;
    case ID_SEND_MARKET_SMS:
        tab = u"SendMarketSms_btn";
        break;
    case ID_SEND_PER_SMS:
        tab = u"SendPerSms_btn";
        break;
    case ID_SEND_COLOR_SMS:
        tab = u"SendColorSms_btn";
        break;
    default:
        // An id that is not a send command selects nothing.
        return;
    }
    if (SkinControl* button = window->FindControl(QString::fromUtf16(tab)))
        button->Select(1);
}

void CMainFrame::OpenAreaLookup()
{
    if (!CallHook(FrameHook::RunAreaLookup))
        QLOG_INFO("%s is not available in this build.", FrameHookName(FrameHook::RunAreaLookup));
}

void CMainFrame::OpenPhraseLibrary()
{
    if (!CallHook(FrameHook::RunPhraseLibrary))
        QLOG_INFO("%s is not available in this build.", FrameHookName(FrameHook::RunPhraseLibrary));
}

void CMainFrame::ShowSystemNoticePage()
{
    HideAllPagesBut(QStringLiteral("layout_SmsSystemNoticeInfo"), false);
    // The window is repainted before the notices are filled, and the page stays shown even when
    // FillSystemNotices is unavailable.
    if (QWidget* hwnd = GetHwnd())
        hwnd->update();
    if (!CallHook(FrameHook::FillSystemNotices))
        QLOG_INFO("%s is not available in this build.", FrameHookName(FrameHook::FillSystemNotices));
}

} // namespace shell
