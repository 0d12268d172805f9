// The send pages' native controls, the four mode tabs and the recipient lists' context menus.
#include "messaging/Composing.h"
#include "messaging/SendPages.h"
#include "messaging/SendTime.h"

#include "core/time/Clock.h"
#include "platform/skin/SkinWindow.h"
#include "platform/ui/DigitsOnly.h"
#include "platform/ui/ModalRunner.h"
#include "platform/ui/TypedTextLimit.h"
#include "shell/frame/CMainFrame.h"

#include <QCursor>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>

namespace messaging {

using platform::skin::SkinControl;
using platform::skin::SkinWindow;
using shell::CRSListCtrl;

namespace {

// Control names and column headings are UTF-16 literals, and each one passes through this function
// to become a QString.
QString Name(const char16_t* text)
{
    return QString::fromUtf16(text);
}


// What an SMS tab shows of the shared controls.
struct SmsTabLook {
    // Copied to m_bPerSms, just as mode goes to m_nSendPageMode and source goes to
    // m_nRecipientSource (the personalised look sets 3: no rows yet).
    int perSms;
    int mode;
    int source;
    bool numberTools;      // "addNewNumberNote", "edit_Number", "btn_AddNumber", "checkbox_AddToNumber"
    bool longSms;          // "static_sendLongSmsNote", "combobox_sendLongSmsSel"
    bool addrBookNote;     // "static_FromAddrBookGetNote"
    bool insertColumn;     // "static_selinsertcol", "combobox_selinsertcol", "btn_AddFieldColTip"
    bool preview;          // "layout_SendBusiSms_rightbottom"
    bool timedSend;        // "checkbox_TimeSendSms", "layout_datetime_sendsms", "datatimectrl_sendsms"
    bool uniteTime;        // "layout_datetime_unitesendsms", "combobox_unitesendtime" (filled with now)
    // Passed as is to the button's SetPosX and then relaid out.
    int addrBookX;         // "btn_AddrBook"
    // Passed as is to the recipient block's SetPosY.
    int leftBottomY;       // "layout_SendBusiSms_leftbottom"
};

// Fields follow the struct's order. For example, the ordinary look shows the number tools, long
// SMS, preview and timed send, puts the button at -240 and puts the block at 170.
constexpr SmsTabLook kOrdinaryLook{0, kModeOrdinarySms, 0, true, true, false, false, true, true, false, -240, 170};
constexpr SmsTabLook kReminderLook{0, kModeReminderSms, 0, true, true, true, true, false, false, true, -55, 10};
constexpr SmsTabLook kPersonalLook{1, kModePersonalSms, 3, false, false, false, true, false, true, false, -240, 10};

// The skin's rows on the message side: the first ("layout_SendBusiSms_texttools", 长短信) and
// their pitch.
constexpr int kTextToolsFirstRowY = 40;
// Worked example: with both long SMS and column insertion shown (the reminder look), the rows sit
// at 40+30=70, 100 and 130; in every other look they sit at 40, 70 and 100.
constexpr int kTextToolsRowPitch = 30;

// Property that marks an edit whose digit rules are already installed.
constexpr const char* kNumberRules = "quilletNumberRules";

// A number edit takes digits only, half- or full-width (`limit`: at most 11 typed). Set once:
// the rules stay with the edit.
void TakeNumbersOnly(SkinWindow* window, const char16_t* name, bool limit)
{
    SkinControl* number = window->FindControl(Name(name));
    QWidget* edit = number ? number->GetEditHwnd() : nullptr;
    // Returns when the control or its edit is missing, or when the edit is already marked, so
    // repeated tab switches never stack the rules twice.
    if (!edit || edit->property(kNumberRules).toBool())
        return;
    platform::ui::AcceptDigitsOnly(edit, true);
    if (limit)
        platform::ui::LimitTypedText(edit, 11);
    edit->setProperty(kNumberRules, true);
}

// Only the reminder and personalised modes have their own look; any other mode, the colour mode
// included, gets the ordinary look.
const SmsTabLook& LookOf(int mode)
{
    return mode == kModeReminderSms ? kReminderLook : mode == kModePersonalSms ? kPersonalLook : kOrdinaryLook;
}

void ShowControl(SkinWindow* window, const char16_t* name, bool show)
{
    if (SkinControl* control = window->FindControl(Name(name)))
        control->Show(show);
}

} // namespace

// ---- creation ----------------------------------------------------------------------------------

CRSListCtrl* SendPages::CreateRecipientList(const QString& placeholder, int id)
{
    SkinWindow* window = Window();
    // Returns null when there is no window or the skin has no placeholder of that name; in that
    // case no list is made.
    SkinControl* host = window ? window->FindControl(placeholder) : nullptr;
    if (!host)
        return nullptr;
    auto* list = new CRSListCtrl;
    list->setObjectName(placeholder);
    // If Create fails, the list is deleted again and null is returned, so the caller's pointer
    // stays null.
    if (!list->Create(0, QRect(), m_frame.GetHwnd(), id)) {
        delete list;
        return nullptr;
    }
    // Full-row selection is added to whatever extended style the list already has.
    list->SetExtendedStyle(list->GetExtendedStyle() | shell::LVS_EX_FULLROWSELECT);
    host->AttachChild(list);
    // The columns follow m_nSendPageMode as it is at creation time; SelectSmsTab rebuilds them on
    // every SMS tab.
    InsertRecipientColumns(*list, false);
    return list;
}

void SendPages::CreateSmsRecipientList()
{
    m_listSmsRecipients = CreateRecipientList(QStringLiteral("tool_listview"), IDC_SMS_RECIPIENTS);
    // The list is the connection's context object, so the handler goes away with the list. Only
    // right clicks are acted on.
    if (m_listSmsRecipients)
        QObject::connect(m_listSmsRecipients, &CRSListCtrl::listNotify, m_listSmsRecipients,
                         [this](const shell::ListNotify& n) {
                             if (n.code == shell::NM_RCLICK)
                                 OnSmsListRClick(n);
                         });
}

void SendPages::CreateColorRecipientList()
{
    m_listColorRecipients = CreateRecipientList(QStringLiteral("tool_listview_Color"), IDC_COLOR_RECIPIENTS);
    // This is the colour twin; its right clicks lead to the colour delete command.
    if (m_listColorRecipients)
        QObject::connect(m_listColorRecipients, &CRSListCtrl::listNotify, m_listColorRecipients,
                         [this](const shell::ListNotify& n) {
                             if (n.code == shell::NM_RCLICK)
                                 OnColorListRClick(n);
                         });
}

QPlainTextEdit* SendPages::CreateContentEdit(const QString& placeholder, int id)
{
    SkinWindow* window = Window();
    SkinControl* host = window ? window->FindControl(placeholder) : nullptr;
    if (!host)
        return nullptr;
    // The edit is parented to the main window first and then attached to the skin host.
    auto* edit = new QPlainTextEdit(m_frame.GetHwnd());
    edit->setObjectName(placeholder);
    // QPlainTextEdit has no control id, so the id is stored as a property.
    edit->setProperty("controlId", id);
    edit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    edit->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    // Left and right margins of 6 pixels; no length limit (the change handlers keep the rules).
    edit->document()->setDocumentMargin(0);
    edit->setStyleSheet(QStringLiteral("QPlainTextEdit { padding-left: 6px; padding-right: 6px; }"));
    // The content font is applied only when the frame has one.
    if (m_frame.m_pContentFont)
        edit->setFont(*m_frame.m_pContentFont);
    host->AttachChild(edit);
    edit->update();
    return edit;
}

void SendPages::CreateSmsContentEdit()
{
    m_editSmsContent = CreateContentEdit(QStringLiteral("edit_SMS_Info"), IDC_SMS_CONTENT);
}

void SendPages::CreateColorContentEdit()
{
    m_editColorText = CreateContentEdit(QStringLiteral("edit_SMS_Info_Color"), IDC_COLOR_CONTENT);
}

void SendPages::CreateSendDatePicker()
{
    SkinWindow* window = Window();
    SkinControl* host = window ? window->FindControl(QStringLiteral("datatimectrl_sendsms")) : nullptr;
    // If the host is missing or Create fails, the picker is left unattached and keeps its default
    // format and state.
    if (!host || !m_dtSendDate.Create(m_frame.GetHwnd(), IDC_SEND_DATE))
        return;
    host->AttachChild(m_dtSendDate.Widget());
    m_dtSendDate.SetFormat(QStringLiteral("yyyy-MM-dd"));
    // The timed-send check box enables it.
    m_dtSendDate.Enable(false);
}

void SendPages::InsertRecipientColumns(CRSListCtrl& list, bool personalColumns)
{
    using shell::LVCFMT_CENTER;
    using shell::LVCFMT_LEFT;
    struct Column {
        const char16_t* heading;
        int width;
        int format;
    };
    // Total widths are 730 for personal (85+150+150+345), 560 for ordinary and 725 for reminder.
    static constexpr Column kPersonal[] = {
        {u"序号", 85, LVCFMT_LEFT}, {u"姓名", 150, LVCFMT_CENTER}, {u"手机号码", 150, LVCFMT_LEFT}, {u"内容", 345, LVCFMT_LEFT}};
    static constexpr Column kOrdinary[] = {
        {u"序号", 75, LVCFMT_LEFT}, {u"姓名", 120, LVCFMT_CENTER}, {u"手机号码", 365, LVCFMT_LEFT}};
    static constexpr Column kReminder[] = {{u"序号", 75, LVCFMT_LEFT},
                                           {u"姓名", 120, LVCFMT_CENTER},
                                           {u"手机号码", 140, LVCFMT_LEFT},
                                           {u"内容", 290, LVCFMT_LEFT},
                                           {u"发信日期", 100, LVCFMT_LEFT}};
    // Columns are numbered from 0 in the order of the table.
    auto insert = [&list](const auto& columns) {
        int index = 0;
        for (const Column& c : columns)
            list.InsertColumn(index++, Name(c.heading), c.format, c.width);
    };
    // personalColumns takes precedence over the mode. In any other mode, such as the colour mode,
    // nothing is inserted and the list gets no columns.
    if (personalColumns)
        insert(kPersonal);
    else if (m_nSendPageMode == kModeOrdinarySms)
        insert(kOrdinary);
    else if (m_nSendPageMode == kModeReminderSms)
        insert(kReminder);
}

// ---- tabs ----------------------------------------------------------------------------------------

void SendPages::HideOtherPages(SkinWindow* window)
{
    // Only pages that are currently visible are hidden.
    for (const char16_t* name : shell::kTemporaryTabPages)
        if (SkinControl* layout = window->FindControl(Name(name)); layout && layout->IsVisible())
            layout->Show(false);
}

void SendPages::WritePageBar(const shell::PagingControls& paging, SkinControl* note)
{
    if (note)
        note->SetText(QStringLiteral("当前%1个发送对象").arg(m_vecRecipients.size()));
    if (paging.curPage)
        paging.curPage->SetText(QString::number(m_nSmsListCurPage));
    if (paging.behindNote) {
        // Only this label is redrawn explicitly after its text changes.
        paging.behindNote->SetText(QStringLiteral("页/%1页").arg(m_nSmsListTotalPage));
        paging.behindNote->Redraw();
    }
}

int SendPages::SelectSmsTab(int mode)
{
    const SmsTabLook& look = LookOf(mode);
    // 1. The message edit takes typing again (a content import made it read-only).
    if (m_editSmsContent)
        m_editSmsContent->setReadOnly(false);
    // These are set before any early return. Without the window or the navigation pane, the mode
    // still changes but none of the page's controls do.
    m_bPerSms = look.perSms;
    m_nSendPageMode = look.mode;
    m_nRecipientSource = look.source;

    // 2. The navigation pane loses its selection, as on every page switch from outside it.
    SkinWindow* window = Window();
    if (!window)
        return 0;
    SkinControl* pane = window->FindControl(QStringLiteral("listboxex_impane_qq2009"));
    if (!pane)
        return 0;
    pane->SetSelection(0);

    // 3. The shared controls this mode shows.
    ShowControl(window, u"btn_OutNumberImport", true);
    // The four number tools are shown or hidden together, as the look says.
    for (const char16_t* name : {u"addNewNumberNote", u"edit_Number", u"btn_AddNumber", u"checkbox_AddToNumber"})
        ShowControl(window, name, look.numberTools);
    for (const char16_t* name : {u"static_sendLongSmsNote", u"combobox_sendLongSmsSel"})
        ShowControl(window, name, look.longSms);
    ShowControl(window, u"static_FromAddrBookGetNote", look.addrBookNote);
    for (const char16_t* name : {u"layout_SendBusiSms_inserttools", u"static_selinsertcol", u"combobox_selinsertcol",
                                 u"btn_AddFieldColTip"})
        ShowControl(window, name, look.insertColumn);
    ShowControl(window, u"layout_SendBusiSms_rightbottom", look.preview);
    // The window limits the SMS number edit to 11 digits; full-width ones are digits too.
    TakeNumbersOnly(window, u"edit_Number", false);
    // "Save the sent text" is ticked again on every SMS tab switch.
    if (SkinControl* save = window->FindControl(QStringLiteral("checkbox_SaveSendText")))
        save->SetChecked(true);

    // 4-5. No rows, page 1 of 1.
    LetGoOffThread(m_vecRecipients);
    // The shared counters restart at page 1 of 1, whatever page the previous mode was showing.
    m_nSmsListCurPage = 1;
    m_nSmsListTotalPage = 1;
    // Only the ordinary mode shows the paging bar; the other modes leave each of its controls as
    // they were.
    if (mode == kModeOrdinarySms) {
        const shell::PagingControls& bar = m_frame.m_smsPaging;
        for (SkinControl* control : {bar.curPage, bar.behindNote, bar.firstPage, bar.prePage, bar.nextPage,
                                     bar.endPage, bar.goPage, bar.frontNote})
            if (control)
                control->Show(true);
    }
    WritePageBar(m_frame.m_smsPaging, m_frame.m_pSendListDealNote);

    // 6. The send-time controls.
    if (SkinControl* timed = window->FindControl(QStringLiteral("checkbox_TimeSendSms"))) {
        // The box is unticked before OnTimeSendSmsCheck runs below, so the date picker and the
        // time combobox follow an unticked box.
        if (timed->IsChecked())
            timed->SetChecked(false);
        timed->Show(look.timedSend);
    }
    // The date picker and the time combobox follow the box as it is now.
    OnTimeSendSmsCheck(*this);
    ShowControl(window, u"layout_datetime_sendsms", look.timedSend);
    ShowControl(window, u"datatimectrl_sendsms", look.timedSend);
    ShowControl(window, u"layout_datetime_unitesendsms", look.uniteTime);
    if (look.uniteTime) {
        if (SkinControl* unite = window->FindControl(QStringLiteral("combobox_unitesendtime"))) {
            unite->Show(true);
            // The time comes from the core clock and is formatted as "HH:mm", for example "09:05".
            unite->SetText(core::CurrentClock().Now().toString(QStringLiteral("HH:mm")));
        }
    }

    // 7. The two arrangements of the address-book button and the recipient block.
    if (SkinControl* addrBook = window->FindControl(QStringLiteral("btn_AddrBook"))) {
        // Relayout and redraw follow each move, so the new position shows at once.
        addrBook->SetPosX(look.addrBookX);
        addrBook->Relayout(0);
        addrBook->Redraw();
    }
    if (SkinControl* leftBottom = window->FindControl(QStringLiteral("layout_SendBusiSms_leftbottom"))) {
        leftBottom->SetPosY(look.leftBottomY);
        leftBottom->Relayout(0);
        leftBottom->Redraw();
    }
    // Only the reminder mode redraws the top part of the recipient block.
    if (mode == kModeReminderSms)
        if (SkinControl* top = window->FindControl(QStringLiteral("layout_SendBusiSms_leftbottom_top")))
            top->Redraw();
    // The field insertion's row (under 长短信 when both show, else in its place), and under it
    // the phrases and the message edit.
    const int insertRowY = kTextToolsFirstRowY + (look.longSms && look.insertColumn ? kTextToolsRowPitch : 0);
    // Each row sits one pitch below the one before it: column insertion, then phrases, then the
    // message edit.
    const std::pair<const char16_t*, int> rows[] = {{u"layout_SendBusiSms_inserttools", insertRowY},
                                                    {u"layout_SendBusiSms_phrases", insertRowY + kTextToolsRowPitch},
                                                    {u"edit_SMS_Info", insertRowY + 2 * kTextToolsRowPitch}};
    // moved ends up as the last row that was found, and relaying it out once lays out all three
    // rows.
    SkinControl* moved = nullptr;
    for (const auto& [name, y] : rows) {
        if (SkinControl* row = window->FindControl(Name(name))) {
            row->SetPosY(y);
            moved = row;
        }
    }
    if (moved)
        moved->Relayout(0); // the page lays out its children: all three at once

    // 8. The whole window again.
    m_frame.GetHwnd()->update();

    // 9. The list: no rows, the columns of the new mode.
    if (m_listSmsRecipients) {
        m_listSmsRecipients->DeleteAllItems();
        // Columns are deleted from the last one back, so each index stays valid while the ones
        // after it disappear.
        for (int c = m_listSmsRecipients->GetColumnCount() - 1; c >= 0; --c)
            m_listSmsRecipients->DeleteColumn(c);
        // The personalised page gets the four personal columns; the other two modes get theirs
        // through m_nSendPageMode.
        InsertRecipientColumns(*m_listSmsRecipients, mode == kModePersonalSms);
    }

    // 10. The other pages go.
    HideOtherPages(window);
    // The text's counters and page label as this page counts them.
    OnSmsContentChanged(*this);
    // Every path through this function returns 0.
    return 0;
}

int SendPages::OnSendBusiSmsTab(int selected)
{
    // Deselection does nothing; only the tab that was selected sets up its mode.
    return selected ? SelectSmsTab(kModeOrdinarySms) : 0;
}

int SendPages::OnSendMarketSmsTab(int selected)
{
    return selected ? SelectSmsTab(kModeReminderSms) : 0;
}

int SendPages::OnSendPerSmsTab(int selected)
{
    return selected ? SelectSmsTab(kModePersonalSms) : 0;
}

int SendPages::OnSendColorSmsTab(int selected)
{
    if (!selected)
        return 0;
    // The personalised flag, the row source and the message edit stay as they were.
    m_nSendPageMode = kModeColor;
    SkinWindow* window = Window();
    if (!window)
        return 0;
    // The colour number edit takes digits only and is limited to 11 typed characters.
    TakeNumbersOnly(window, u"edit_Number_Color", true);
    SkinControl* pane = window->FindControl(QStringLiteral("listboxex_impane_qq2009"));
    if (!pane)
        return 0;
    pane->SetSelection(0);
    HideOtherPages(window);

    // Only the colour list's rows are removed; its columns stay as they were made.
    if (m_listColorRecipients)
        m_listColorRecipients->DeleteAllItems();
    // The rows are shared with the SMS pages, so switching to colour also drops any SMS rows.
    LetGoOffThread(m_vecRecipients);
    m_nSmsListCurPage = 1;
    m_nSmsListTotalPage = 1;
    // The colour bar is written but, unlike the ordinary SMS bar, it is not shown here.
    WritePageBar(m_frame.m_colorPaging, m_frame.m_pSendListDealNoteColor);
    return 0;
}

// ---- context menus -----------------------------------------------------------------------------

namespace {

// A one-item menu whose action carries the command id. A pick is routed through frame.OnCommand to
// the handler registered with Command, and dismissing the menu does nothing.
void RunDeleteMenu(shell::CMainFrame& frame, const QString& title, int command)
{
    QMenu menu(title, frame.GetHwnd());
    QAction* remove = menu.addAction(QStringLiteral("删除(&D)"));
    remove->setData(command);
    if (QAction* picked = platform::ui::RunPopupMenu(&menu, QCursor::pos()))
        frame.OnCommand(picked->data().toInt());
}

} // namespace

void SendPages::OnSmsListRClick(const shell::ListNotify& notify)
{
    // An item of -1 means the click was not on a row, so no menu appears.
    if (notify.item != -1)
        RunDeleteMenu(m_frame, QStringLiteral("短信菜单"), ID_DELETE_SMS_RECIPIENTS);
}

void SendPages::OnColorListRClick(const shell::ListNotify& notify)
{
    if (notify.item != -1)
        RunDeleteMenu(m_frame, QStringLiteral("彩信菜单"), ID_DELETE_COLOR_RECIPIENTS);
}

} // namespace messaging
