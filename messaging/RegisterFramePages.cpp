// How the send pages fill the main window: the creators of their native controls, the rows of
// the frame's event table they own, and their menu commands.
#include "messaging/SendPages.h"

#include "shell/frame/CMainFrame.h"
#include "shell/frame/FrameExtensions.h"

namespace messaging {

using shell::FrameOp;
using shell::PageCreator;

SendPages& SendPagesOf(shell::CMainFrame& frame)
{
    if (SendPages* pages = frame.Part<SendPages>())
        return *pages;
    SendPages* pages = frame.AddPart(std::make_unique<SendPages>(frame));
    return *pages;
}

namespace {

template <class Fn>
void Entry(FrameOp op, Fn fn)
{
    shell::SetFrameEntry(op, [fn](shell::CMainFrame& frame, platform::skin::SkinControl*, intptr_t first, intptr_t) {
        return fn(SendPagesOf(frame), first);
    });
}

template <class Fn>
void Command(int id, Fn fn)
{
    shell::SetFrameCommand(id, [fn](shell::CMainFrame& frame, int) { fn(SendPagesOf(frame)); });
}

} // namespace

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
        pages.ConnectNumberEdits();
        pages.CreateSmsRecipientList();
    });
    shell::SetPageCreator(PageCreator::CreateSmsContentEdit,
                          [](shell::CMainFrame& frame) { SendPagesOf(frame).CreateSmsContentEdit(); });
    shell::SetPageCreator(PageCreator::CreateColorRecipientList,
                          [](shell::CMainFrame& frame) { SendPagesOf(frame).CreateColorRecipientList(); });
    shell::SetPageCreator(PageCreator::CreateColorContentEdit,
                          [](shell::CMainFrame& frame) { SendPagesOf(frame).CreateColorContentEdit(); });
    shell::SetPageCreator(PageCreator::CreateSendDatePicker,
                          [](shell::CMainFrame& frame) { SendPagesOf(frame).CreateSendDatePicker(); });

    // Tabs (the select event's first value: 1 selected, 0 deselected).
    Entry(FrameOp::OnSendBusiSmsTab, [](SendPages& p, intptr_t selected) { return p.OnSendBusiSmsTab(int(selected)); });
    Entry(FrameOp::OnSendMarketSmsTab, [](SendPages& p, intptr_t selected) { return p.OnSendMarketSmsTab(int(selected)); });
    Entry(FrameOp::OnSendPerSmsTab, [](SendPages& p, intptr_t selected) { return p.OnSendPerSmsTab(int(selected)); });
    Entry(FrameOp::OnSendColorSmsTab, [](SendPages& p, intptr_t selected) { return p.OnSendColorSmsTab(int(selected)); });

    // Recipient tools.
    Entry(FrameOp::OnAddNumber, [](SendPages& p, intptr_t) { return p.OnAddNumber(); });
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
    Entry(FrameOp::SaveRecipientNumbers, [](SendPages& p, intptr_t) { return p.SaveRecipientNumbers(); });

    // Page bars.
    Entry(FrameOp::OnListFirstPage, [](SendPages& p, intptr_t) { return p.OnListFirstPage(); });
    Entry(FrameOp::OnListPrePage, [](SendPages& p, intptr_t) { return p.OnListPrePage(); });
    Entry(FrameOp::OnListNextPage, [](SendPages& p, intptr_t) { return p.OnListNextPage(); });
    Entry(FrameOp::OnListEndPage, [](SendPages& p, intptr_t) { return p.OnListEndPage(); });
    Entry(FrameOp::OnListGoPage, [](SendPages& p, intptr_t) { return p.OnListGoPage(); });

    // Menu commands: deleting rows and the imports.
    Command(ID_DELETE_SMS_RECIPIENTS, [](SendPages& p) { p.DeleteSelectedRecipients(); });
    Command(ID_DELETE_COLOR_RECIPIENTS, [](SendPages& p) { p.DeleteSelectedColorRecipients(); });
    Command(ID_IMPORT_TEXT, [](SendPages& p) { p.ImportRecipientsFromText(); });
    Command(ID_IMPORT_TEXT_COLOR, [](SendPages& p) { p.ImportRecipientsFromTextColor(); });
    Command(ID_IMPORT_EXCEL, [](SendPages& p) { p.OnExcelImport(); });
    Command(ID_IMPORT_EXCEL_WITH_CONTENT, [](SendPages& p) { p.OnExcelImportWithContent(); });
    Command(ID_IMPORT_EXCEL_PERSONAL, [](SendPages& p) { p.OnExcelImportPersonal(); });
    Command(ID_IMPORT_EXCEL_COLOR, [](SendPages& p) { p.ImportRecipientsFromExcelColor(); });
}

} // namespace messaging
