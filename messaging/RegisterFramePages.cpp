// How the send pages fill the main window: the creators of their native controls, the rows of
// the frame's event table they own, and their menu commands.
#include "messaging/SendPages.h"

#include "messaging/ColorSend.h"
#include "messaging/Composing.h"
#include "messaging/SendTime.h"
#include "messaging/SendTypes.h"
#include "messaging/SmsSend.h"
#include "messaging/phrases/PhraseInsertion.h"
#include "messaging/sites/SiteLinkInsertion.h"
#include "shell/frame/CMainFrame.h"
#include "shell/frame/FrameExtensions.h"
#include "shell/mainwindow/CurrentUserInfo.h"
#include "shell/task/TaskContext.h"

namespace messaging {

using shell::FrameOp;
using shell::PageCreator;

// Returns the frame's SendPages, making it on the first call; every creator, entry, command and
// hook in RegisterFramePages reaches the pages only through this function.
SendPages& SendPagesOf(shell::CMainFrame& frame)
{
    // A part the frame already holds is returned as it is, and nothing new is made.
    if (SendPages* pages = frame.Part<SendPages>())
        return *pages;
    // The unique_ptr passes the new pages to the frame, which then holds them; the returned
    // pointer is only used to form the reference.
    SendPages* pages = frame.AddPart(std::make_unique<SendPages>(frame));
    return *pages;
}

namespace {

// Turns a pages handler into a frame entry. The entry's control and second value are dropped. Only
// the first value reaches `fn` (for the tabs, the 1/0 selected flag), and `fn`'s result is the
// entry's result.
template <class Fn>
void Entry(FrameOp op, Fn fn)
{
    shell::SetFrameEntry(op, [fn](shell::CMainFrame& frame, platform::skin::SkinControl*, intptr_t first, intptr_t) {
        return fn(SendPagesOf(frame), first);
    });
}

// An entry that needs the event's control (the comboboxes' drop-downs).
template <class Fn>
void ControlEntry(FrameOp op, Fn fn)
{
    // Unlike Entry, both values are dropped and only the control that raised the event is passed
    // on.
    shell::SetFrameEntry(op, [fn](shell::CMainFrame& frame, platform::skin::SkinControl* control, intptr_t, intptr_t) {
        return fn(SendPagesOf(frame), control);
    });
}

template <class Fn>
void Command(int id, Fn fn)
{
    // The command's int argument is ignored and the handler's result is discarded.
    shell::SetFrameCommand(id, [fn](shell::CMainFrame& frame, int) { fn(SendPagesOf(frame)); });
}

} // namespace

// Both twins are hooked, the SMS pages' edit and the colour page's edit, from the one creator that
// calls this.
void SendPages::ConnectNumberEdits()
{
    ConnectNumberEdit(RecipientPage::Sms);
    ConnectNumberEdit(RecipientPage::Color);
}

void RegisterFramePages()
{
    // Creators, in the frame's order; the first also hears the typed numbers.
    shell::SetPageCreator(PageCreator::CreateSmsRecipientList, [](shell::CMainFrame& frame) {
        SendPages& pages = SendPagesOf(frame);
        // The number edits are hooked here, before the SMS list is created. This is the only call
        // of ConnectNumberEdits in this code.
        pages.ConnectNumberEdits();
        pages.CreateSmsRecipientList();
    });
    shell::SetPageCreator(PageCreator::CreateSmsContentEdit, [](shell::CMainFrame& frame) {
        SendPages& pages = SendPagesOf(frame);
        pages.CreateSmsContentEdit();
        // The edit has to exist before ConnectSmsContentEdit can hook it, so creation comes first.
        ConnectSmsContentEdit(pages);
    });
    shell::SetPageCreator(PageCreator::CreateColorRecipientList,
                          [](shell::CMainFrame& frame) { SendPagesOf(frame).CreateColorRecipientList(); });
    shell::SetPageCreator(PageCreator::CreateColorContentEdit, [](shell::CMainFrame& frame) {
        SendPages& pages = SendPagesOf(frame);
        pages.CreateColorContentEdit();
        // Same order as the SMS edit: the colour editors are hooked only after
        // CreateColorContentEdit has run.
        pages.ConnectColorEditors();
    });
    shell::SetPageCreator(PageCreator::CreateSendDatePicker,
                          [](shell::CMainFrame& frame) { SendPagesOf(frame).CreateSendDatePicker(); });

    // Tabs (the select event's first value: 1 selected, 0 deselected).
    Entry(FrameOp::OnSendBusiSmsTab, [](SendPages& p, intptr_t selected) { return p.OnSendBusiSmsTab(int(selected)); });
    // Every tab forwards the flag unchanged, and each pages handler does nothing and returns 0
    // when it is 0.
    Entry(FrameOp::OnSendMarketSmsTab, [](SendPages& p, intptr_t selected) { return p.OnSendMarketSmsTab(int(selected)); });
    Entry(FrameOp::OnSendPerSmsTab, [](SendPages& p, intptr_t selected) { return p.OnSendPerSmsTab(int(selected)); });
    Entry(FrameOp::OnSendColorSmsTab, [](SendPages& p, intptr_t selected) { return p.OnSendColorSmsTab(int(selected)); });

    // Recipient tools.
    Entry(FrameOp::OnAddNumber, [](SendPages& p, intptr_t) { return p.OnAddNumber(); });
    // Recipient tools come in twins. The plain one serves the three SMS pages and the "Color" one
    // serves the colour page, and both run on the same SendPages.
    Entry(FrameOp::OnAddNumberColor, [](SendPages& p, intptr_t) { return p.OnAddNumberColor(); });
    Entry(FrameOp::OnClearList, [](SendPages& p, intptr_t) { return p.OnClearList(); });
    Entry(FrameOp::OnClearListColor, [](SendPages& p, intptr_t) { return p.OnClearListColor(); });
    Entry(FrameOp::OnFilterRepeat, [](SendPages& p, intptr_t) { return p.OnFilterRepeat(); });
    Entry(FrameOp::OnFilterRepeatColor, [](SendPages& p, intptr_t) { return p.OnFilterRepeatColor(); });
    Entry(FrameOp::OnFilterBlackList, [](SendPages& p, intptr_t) { return p.OnFilterBlackList(); });
    Entry(FrameOp::OnFilterBlackListColor, [](SendPages& p, intptr_t) { return p.OnFilterBlackListColor(); });
    Entry(FrameOp::OnOutNumberImport, [](SendPages& p, intptr_t) { return p.OnOutNumberImport(); });
    Entry(FrameOp::OnOutNumberImportColor, [](SendPages& p, intptr_t) { return p.OnOutNumberImportColor(); });
    Entry(FrameOp::OnAddrBook, [](SendPages& p, intptr_t) { return p.OnAddrBook(); });
    Entry(FrameOp::OnAddrBookColor, [](SendPages& p, intptr_t) { return p.OnAddrBookColor(); });
    // Saving the numbers has one entry only, shared by the SMS pages and the colour page.
    Entry(FrameOp::SaveRecipientNumbers, [](SendPages& p, intptr_t) { return p.SaveRecipientNumbers(); });

    // The colour-message editor.
    Entry(FrameOp::OnAddFrame, [](SendPages& p, intptr_t) { return p.OnAddFrame(); });
    // The frame buttons work on m_pMmsFrames through the current frame index m_nCurMmsFrame.
    Entry(FrameOp::OnDeleteFrame, [](SendPages& p, intptr_t) { return p.OnDeleteFrame(); });
    Entry(FrameOp::OnClearFrame, [](SendPages& p, intptr_t) { return p.OnClearFrame(); });
    Entry(FrameOp::OnPrevFrame, [](SendPages& p, intptr_t) { return p.OnPrevFrame(); });
    Entry(FrameOp::OnNextFrame, [](SendPages& p, intptr_t) { return p.OnNextFrame(); });
    Entry(FrameOp::OnAddPicture, [](SendPages& p, intptr_t) { return p.OnAddPicture(); });
    Entry(FrameOp::OnAddSound, [](SendPages& p, intptr_t) { return p.OnAddSound(); });
    Entry(FrameOp::OnPlaySound, [](SendPages& p, intptr_t) { return p.OnPlaySound(); });
    Entry(FrameOp::OnPlayColorPreview, [](SendPages& p, intptr_t) { return p.OnPlayColorPreview(); });
    Entry(FrameOp::OnStopColorPreview, [](SendPages& p, intptr_t) { return p.OnStopColorPreview(); });

    // Page bars.
    Entry(FrameOp::OnListFirstPage, [](SendPages& p, intptr_t) { return p.OnListFirstPage(); });
    // All five page-bar entries act on the shared m_nSmsListCurPage and m_nSmsListTotalPage.
    Entry(FrameOp::OnListPrePage, [](SendPages& p, intptr_t) { return p.OnListPrePage(); });
    Entry(FrameOp::OnListNextPage, [](SendPages& p, intptr_t) { return p.OnListNextPage(); });
    Entry(FrameOp::OnListEndPage, [](SendPages& p, intptr_t) { return p.OnListEndPage(); });
    Entry(FrameOp::OnListGoPage, [](SendPages& p, intptr_t) { return p.OnListGoPage(); });

    // Send types: fetched after the header at start-up, offered in the comboboxes; a pick in any
    // popup list of the window updates the site-link button, the counters and the preview.
    shell::SetAfterUserInfoStep(FetchAndShowSendTypes);
    // ShowSendTypePopup receives the combobox that raised the event, so it knows which drop-down
    // to fill.
    ControlEntry(FrameOp::ShowSendTypePopup, [](SendPages& p, auto* combo) { return ShowSendTypePopup(p, combo); });
    shell::SetFrameHook(shell::FrameHook::PopupListPick, [](shell::CMainFrame& frame, intptr_t combo) {
        // The hook's integer value carries the picked combobox and is cast back to a control
        // pointer. The hook fires for every popup list of the window, so OnFramePopupPick also
        // receives controls that are not send-type comboboxes.
        OnFramePopupPick(SendPagesOf(frame), reinterpret_cast<platform::skin::SkinControl*>(combo));
    });

    // Composing.
    ControlEntry(FrameOp::ShowPageNumberPopup, [](SendPages&, auto* combo) { return ShowPageNumberPopup(combo); });
    ControlEntry(FrameOp::ShowInsertFieldPopup, [](SendPages& p, auto* combo) { return ShowInsertFieldPopup(p, combo); });
    Entry(FrameOp::OnAddFieldColTip, [](SendPages& p, intptr_t) { return OnAddFieldColTip(p); });
    Entry(FrameOp::OnInsertSignature, [](SendPages& p, intptr_t) { return OnInsertSignature(p); });
    Entry(FrameOp::OnPrevTextPage, [](SendPages& p, intptr_t) { return OnPrevTextPage(p); });
    Entry(FrameOp::OnNextTextPage, [](SendPages& p, intptr_t) { return OnNextTextPage(p); });
    Entry(FrameOp::OnAddSmsNetUrl, [](SendPages& p, intptr_t) { return OnAddSmsNetUrl(p); });
    Entry(FrameOp::OnPickPhrase, [](SendPages& p, intptr_t) { return OnPickPhrase(p); });
    Entry(FrameOp::OnAddPhrase, [](SendPages& p, intptr_t) { return OnAddPhrase(p); });
    // The phrase library runs from a frame hook rather than an entry, so nothing is returned to
    // the frame.
    shell::SetFrameHook(shell::FrameHook::RunPhraseLibrary,
                        [](shell::CMainFrame& frame, intptr_t) { OpenPhraseLibrary(SendPagesOf(frame)); });

    // Sending.
    Entry(FrameOp::OnSendSms, [](SendPages& p, intptr_t) { return OnSendSms(p); });
    // The send's task is registered next to its button, so both exist once RegisterFramePages has
    // run.
    RegisterSendSmsTask();
    Entry(FrameOp::OnSendColorSms, [](SendPages& p, intptr_t) { return OnSendColorSms(p); });
    RegisterSendColorSmsTask();

    // Timed sending.
    Entry(FrameOp::OnTimeSendSmsCheck, [](SendPages& p, intptr_t) { return OnTimeSendSmsCheck(p); });
    Entry(FrameOp::OnUniteTimeSendSmsCheck, [](SendPages& p, intptr_t) { return OnUniteTimeSendSmsCheck(p); });
    Entry(FrameOp::ShowSendTimePopup, [](SendPages& p, intptr_t) { return ShowSendTimePopup(p); });
    Entry(FrameOp::ShowUniteTimePopup, [](SendPages& p, intptr_t) { return ShowUniteTimePopup(p); });
    // The entry's first value is passed through unchanged as `edit`.
    Entry(FrameOp::OnSendTimeEditBox, [](SendPages& p, intptr_t edit) { return OnSendTimeEditBox(p, edit); });
    Entry(FrameOp::OnUniteTimeEditBox, [](SendPages& p, intptr_t edit) { return OnUniteTimeEditBox(p, edit); });

    // Menu commands: deleting rows and the imports.
    Command(ID_DELETE_SMS_RECIPIENTS, [](SendPages& p) { p.DeleteSelectedRecipients(); });
    Command(ID_DELETE_COLOR_RECIPIENTS, [](SendPages& p) { p.DeleteSelectedColorRecipients(); });
    Command(ID_IMPORT_TEXT, [](SendPages& p) { p.ImportRecipientsFromText(); });
    Command(ID_IMPORT_TEXT_COLOR, [](SendPages& p) { p.ImportRecipientsFromTextColor(); });
    // There are three spreadsheet commands for the SMS pages: a plain import, an import with
    // content, and an import for the personalised page.
    Command(ID_IMPORT_EXCEL, [](SendPages& p) { p.OnExcelImport(); });
    Command(ID_IMPORT_EXCEL_WITH_CONTENT, [](SendPages& p) { p.OnExcelImportWithContent(); });
    Command(ID_IMPORT_EXCEL_PERSONAL, [](SendPages& p) { p.OnExcelImportPersonal(); });
    Command(ID_IMPORT_EXCEL_COLOR, [](SendPages& p) { p.ImportRecipientsFromExcelColor(); });
}

} // namespace messaging
