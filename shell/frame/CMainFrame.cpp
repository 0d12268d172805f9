#include "shell/frame/CMainFrame.h"

#include "core/log/Logger.h"
#include "core/time/Clock.h"
#include "platform/ui/DigitsOnly.h"
#include "platform/ui/ModalRunner.h"
#include "platform/ui/TypedTextLimit.h"
#include "shell/frame/ContentFont.h"
#include "shell/login/LoginGlobals.h"
#include "shell/task/TaskNames.h"
#include "shell/task/TaskStarter.h"

#include <QApplication>
#include <QDialog>
#include <QIcon>
#include <QLineEdit>
#include <QPainter>
#include <QWidget>

namespace shell {

using platform::skin::SkinControl;
using platform::skin::SkinWindow;

namespace {

CMainFrame* g_mainFrameObject = nullptr;

// The sub-account filters and the query buttons only administrators use.
constexpr const char16_t* kAdminFilterControls[] = {
    u"combobox_subAccountInfo_SendSuccRate",    u"static_subAccountInfo_SendSuccRate",
    u"combobox_subAccountInfo_DaySendAmount",   u"static_subAccountInfo_DaySendAmount",
    u"combobox_subAccountInfo_MonthSendAmount", u"static_subAccountInfo_MonthSendAmount",
    u"btn_MonthSendAmount_check",               u"combobox_subAccountInfo_hadSendSms",
    u"static_subAccountInfo_hadSendSms",        u"combobox_subAccountInfo_receiveSms",
    u"static_subAccountInfo_receiveSms",        u"btn_receiveSms_check",
    u"combobox_subAccountInfo_timingSms",       u"static_subAccountInfo_timingSms",
    u"btn_timingSms_check",
};

QString Name(const char16_t* text)
{
    return QString::fromUtf16(text);
}

// The native edit of a skin edit takes digits only, at most `maxDigits` typed (0: any number).
void DigitsOnly(SkinWindow* window, const QString& name, int maxDigits)
{
    SkinControl* control = window->FindControl(name);
    QWidget* edit = control ? control->GetEditHwnd() : nullptr;
    if (!edit)
        return;
    platform::ui::AcceptDigitsOnly(edit);
    if (maxDigits > 0)
        platform::ui::LimitTypedText(edit, maxDigits);
}

// Ends every dialog still shown as cancelled; each one's loop returns once control is back in it.
void EndOpenDialogs()
{
    for (QWidget* window : QApplication::topLevelWidgets()) {
        auto* dialog = qobject_cast<QDialog*>(window);
        if (dialog && dialog->isVisible())
            dialog->done(platform::ui::IDCANCEL);
    }
}

} // namespace

CMainFrame* MainFrameObject()
{
    return g_mainFrameObject;
}

void SetMainFrameObject(CMainFrame* frame)
{
    g_mainFrameObject = frame;
}

CMainFrame::CMainFrame()
{
    m_dlgBusy.m_strGifName = QStringLiteral("sending.gif");
}

CMainFrame::~CMainFrame()
{
    // The task first (when the window never existed or failed): it may still read the pages,
    // the busy dialog and the menus.
    ReleaseCurrentTask(m_pTaskThread);
    m_hMainMenu.reset();
    CallHook(FrameHook::RemoveTrayIcon);
    // Pages go in reverse order of their making.
    while (!m_parts.empty())
        m_parts.pop_back();
    if (g_mainFrameObject == this)
        g_mainFrameObject = nullptr;
}

bool CMainFrame::PreCreateWindow(platform::ui::FrameCreateParams& params)
{
    // An overlapped window: resizable, with the frame boxes the layout draws.
    params.resizable = true;
    return true;
}

int CMainFrame::OnCreate()
{
    QWidget* hwnd = GetHwnd();
    // The program's icon (the application's, set at start-up) as the window's big icon.
    hwnd->setWindowIcon(QGuiApplication::windowIcon());
    // The layout; without it there is no window.
    AttachSkin(QStringLiteral("mainframe"));
    SkinWindow* window = GetSkinWindow();
    if (!window)
        return -1;
    // The web-address button shows only for a send type that takes one.
    if (SkinControl* netUrl = window->FindControl(QStringLiteral("btn_AddSMS_NetURL")))
        netUrl->Show(false);

    // The logged-in user's details and the send types, fetched while the window is built.
    ReleaseCurrentTask(m_pTaskThread);
    m_pTaskThread = InitTaskThread(new CTaskThread, Name(kTaskGetCurLoginUserInfo), this);
    if (!StartTaskThread(m_pTaskThread))
        return -1;
    // No failure from here on: the window stays, so the busy dialog may be its child (it then
    // centres and stays over it; OnDestroy takes it back) and the window hears of its popup
    // lists' picks.
    m_dlgBusy.setParent(hwnd, m_dlgBusy.windowFlags());
    SetPopupListPickSink(hwnd, this);

    // The message font, the menu bar and the navigation pane.
    CreateContentFont();
    SetupMenuBar();
    if (SkinControl* list = window->FindControl(QStringLiteral("listboxex_impane_qq2009")))
        BuildNavigationPane(list);

    // The pages' native controls, in their fixed order; a creator nobody set is skipped.
    for (int i = 0; i < static_cast<int>(PageCreator::Count); ++i)
        if (const FrameCreatorFn& create = FindPageCreator(static_cast<PageCreator>(i)))
            create(*this);

    // The company's branding.
    CallHook(FrameHook::ApplyOemBranding);

    // Number edits, the send time, and the paging controls kept for the pages.
    PrepareNativeEdits(window);
    KeepPagingControls(window);

    // The search box's cue.
    if (SkinControl* search = window->FindControl(QStringLiteral("combobox_Search_Addr")))
        search->SetText(QStringLiteral("请输入要查询的信息"));

    // A user who is no administrator sees no sub-account filters (before the window first shows).
    if (g_bIsAdmin.load() == 0)
        HideFiltersForUser(window);

    // Opens the ordinary SMS page through the tab's select event.
    if (SkinControl* tab = window->FindControl(QStringLiteral("SendBusiSms_btn")))
        tab->Select(1);

    // The tray icon, and the login notices where the layout has their view.
    CallHook(FrameHook::AddTrayIcon);
    if (window->FindControl(QStringLiteral("view_ProgressGif")))
        CallHook(FrameHook::StartLoginNotice);
    return 0;
}

void CMainFrame::OnDestroy()
{
    // The task may still read the pages' controls: it stops before the layout goes.
    ReleaseCurrentTask(m_pTaskThread);
    SetPopupListPickSink(GetHwnd(), nullptr);
    // The busy dialog is a member: the window, which may go before the frame does (from a loop
    // below the one it was closed in), must not delete it with its children.
    m_dlgBusy.setParent(nullptr, m_dlgBusy.windowFlags());
    SkinFrame::OnDestroy();
}

void CMainFrame::OnWindowDestroyed()
{
    // The client ends with its main window (not with its last window: dialogs come and go).
    // The dialogs still open end first: quit() asks every window to close and gives up when a
    // visible dialog without a parent ignores it (a skinned dialog's close goes to its own
    // handler), which would leave the program running without a window.
    EndOpenDialogs();
    QCoreApplication::quit();
    // Closed from inside a dialog, a menu or a handler of its own (a lost session's 强制退出),
    // the object stays until they have returned.
    DeleteWhenIdle();
}

void CMainFrame::CreateContentFont()
{
    m_pContentFont = std::make_unique<QFont>(MakeContentFont());
}

void CMainFrame::PrepareNativeEdits(SkinWindow* window)
{
    DigitsOnly(window, QStringLiteral("edit_Number"), 11);
    DigitsOnly(window, QStringLiteral("edit_PreviewImage_bottom_sec_Color"), 2);
    if (SkinControl* sendTime = window->FindControl(QStringLiteral("combobox_sendtime"))) {
        const QString now = core::CurrentClock().Now().toString(QStringLiteral("HH:mm"));
        if (auto* edit = qobject_cast<QLineEdit*>(sendTime->GetEditHwnd()))
            edit->setText(now);
        else
            sendTime->SetText(now);
    }
    for (const char16_t* day : {u"edit_hadSendSmsFirst_sendBday", u"edit_hadSendSmsFirst_sendEday",
                                u"edit_DaySendAmount_sendBday", u"edit_DaySendAmount_sendEday"})
        DigitsOnly(window, Name(day), 2);
}

void CMainFrame::KeepPagingControls(SkinWindow* window)
{
    auto find = [window](const QString& name) { return window->FindControl(name); };
    m_addrPaging.curPage = find(QStringLiteral("edit_listPageNum_CurPage"));
    m_addrPaging.behindNote = find(QStringLiteral("static_listPageNum_BehindNote"));
    DigitsOnly(window, QStringLiteral("edit_listPageNum_CurPage"), 0);
    auto keep = [&](PagingControls& paging, const QString& end) {
        paging.curPage = find(QStringLiteral("edit_listPageNum_CurPage") + end);
        paging.behindNote = find(QStringLiteral("static_listPageNum_BehindNote") + end);
        paging.firstPage = find(QStringLiteral("btn_ListFirstPage") + end);
        paging.prePage = find(QStringLiteral("btn_ListPrePage") + end);
        paging.nextPage = find(QStringLiteral("btn_ListNextPage") + end);
        paging.endPage = find(QStringLiteral("btn_ListEndPage") + end);
        paging.goPage = find(QStringLiteral("btn_ListGoPage") + end);
        paging.frontNote = find(QStringLiteral("static_listPageNum_FrontNote") + end);
        DigitsOnly(window, QStringLiteral("edit_listPageNum_CurPage") + end, 0);
    };
    keep(m_smsPaging, QStringLiteral("_Sms"));
    keep(m_colorPaging, QStringLiteral("_Color"));
    m_pSendListDealNote = find(QStringLiteral("SendListDealNote"));
    m_pSendListDealNoteColor = find(QStringLiteral("SendListDealNote_Color"));
}

void CMainFrame::HideFiltersForUser(SkinWindow* window)
{
    for (const char16_t* name : kAdminFilterControls) {
        if (SkinControl* control = window->FindControl(Name(name))) {
            control->Show(false);
            control->Redraw();
        }
    }
}

int CMainFrame::Forward(FrameOp op, SkinControl* control, intptr_t first, intptr_t second)
{
    if (const FrameEntry& entry = FindFrameEntry(op))
        return entry(*this, control, first, second);
    QLOG_INFO("%s is not available in this build.", FrameOpName(op));
    return 0;
}

bool CMainFrame::CallHook(FrameHook hook, intptr_t arg)
{
    const FrameHookFn& fn = FindFrameHook(hook);
    if (!fn)
        return false;
    fn(*this, arg);
    return true;
}

bool CMainFrame::OnSkinSystemCommand(quint32 command)
{
    return command == platform::skin::SC_MINIMIZE && CallHook(FrameHook::MinimizeWindow);
}

void CMainFrame::OnNotify(int controlId, FrameNotify code)
{
    CallScope call(this);
    if (const FrameNotifyFn* fn = FindFrameNotify(controlId, code))
        (*fn)(*this, controlId);
}

void CMainFrame::OnPopupListPick(SkinControl* combo)
{
    CallScope call(this);
    CallHook(FrameHook::PopupListPick, reinterpret_cast<intptr_t>(combo));
}

int CMainFrame::OnNavItemClickNothing(SkinControl*, intptr_t, intptr_t)
{
    return 0;
}

} // namespace shell
