/*
 * Wires the address book into the main frame. It registers page creators, the "GetLocalAddrBook"
 * task body, frame entries, list notifications and menu commands. Each of these forwards to the
 * one AddressBookPage part, and Page makes that part on first use, so any of them may create it.
 * Two more hooks run the blacklist and area-lookup dialogs. RegisterFramePages is the only entry
 * point here and calls both registration helpers.
 */
#include "addressbook/AddressBookFrame.h"

#include "addressbook/area/CSearchAreaInfo.h"
#include "addressbook/blacklist/CAddrBlackMgrDlg.h"
#include "addressbook/page/AddressBookPage.h"

#include "shell/frame/CMainFrame.h"
#include "shell/frame/FrameExtensions.h"
#include "shell/task/TaskBodies.h"
#include "shell/task/TaskContext.h"
#include "shell/task/TaskNames.h"

#include <chrono>

namespace addressbook {

namespace {

using shell::CMainFrame;
using shell::FrameOp;
using platform::skin::SkinControl;

// The page's state, made by the first creator that runs.
AddressBookPage& Page(CMainFrame& frame)
{
    // An existing part is reused; otherwise one is added, so callers never see a null page.
    if (AddressBookPage* page = frame.Part<AddressBookPage>())
        return *page;
    return *frame.AddPart(std::make_unique<AddressBookPage>(frame));
}

// A page operation as a frame entry.
void SetEntry(FrameOp op, int (AddressBookPage::*handler)())
{
    // The control and both parameters are dropped; the entry returns the page method's result.
    shell::SetFrameEntry(op, [handler](CMainFrame& frame, SkinControl*, intptr_t, intptr_t) {
        return (Page(frame).*handler)();
    });
}

// "GetLocalAddrBook": holds the loading page until the page has been filled (the stop request),
// then shows the address book in its place.
int ShowAddressBookWhenFilled(shell::TaskContext& ctx)
{
    // Task thread. It fails with -1 if the frame has no skin window at the start.
    bool hasWindow = false;
    ctx.RunOnUi([&] { hasWindow = ctx.Frame() && ctx.Frame()->GetSkinWindow(); });
    if (!hasWindow)
        return -1;
    // Polls in 200 ms steps until a stop is requested. If the task is abandoned meanwhile, it
    // returns 0 without touching the UI, leaving the progress layout as it is.
    while (!ctx.WaitForStopRequest(std::chrono::milliseconds(200)))
        if (ctx.IsAbandoned())
            return 0;
    ctx.RunOnUi([&] {
        // The window is looked up again, since it may be gone after the wait.
        platform::skin::SkinWindow* window = ctx.Frame() ? ctx.Frame()->GetSkinWindow() : nullptr;
        if (!window)
            return;
        if (SkinControl* progress = window->FindControl(QStringLiteral("layout_progress"))) {
            progress->Show(false);
            progress->Redraw();
        }
        if (SkinControl* page = window->FindControl(QStringLiteral("layout_LocalAddrBook"))) {
            page->Show(true);
            page->Redraw();
        }
    });
    return 0;
}

void RegisterContactPage()
{
    shell::SetPageCreator(shell::PageCreator::CreateGroupTree, [](CMainFrame& f) { Page(f).CreateGroupTree(); });
    shell::SetPageCreator(shell::PageCreator::CreateContactList, [](CMainFrame& f) { Page(f).CreateContactList(); });
    shell::SetTaskBody(QStringView(shell::kTaskGetLocalAddrBook), ShowAddressBookWhenFilled);
    // Only this entry uses the first parameter; the others drop both.
    shell::SetFrameEntry(FrameOp::OpenLocalAddrBook, [](CMainFrame& f, SkinControl*, intptr_t first, intptr_t) {
        return Page(f).OpenLocalAddrBook(first);
    });
    SetEntry(FrameOp::OnAdvancedSearch, &AddressBookPage::OpenAdvancedSearch);
    SetEntry(FrameOp::DeleteSelectedContacts, &AddressBookPage::DeleteSelectedContacts);
    SetEntry(FrameOp::SearchContacts, &AddressBookPage::SearchContacts);
    SetEntry(FrameOp::OnSearchBoxLostFocus, &AddressBookPage::OnSearchBoxKillFocus);
    SetEntry(FrameOp::OnAddrListFirstPage, &AddressBookPage::ShowFirstContactPage);
    SetEntry(FrameOp::OnAddrListPrePage, &AddressBookPage::ShowPrevContactPage);
    SetEntry(FrameOp::OnAddrListNextPage, &AddressBookPage::ShowNextContactPage);
    SetEntry(FrameOp::OnAddrListEndPage, &AddressBookPage::ShowLastContactPage);
    SetEntry(FrameOp::OnAddrListGoPage, &AddressBookPage::GoToContactPage);
    // Notifications are keyed by control id and kind; their int argument is not used.
    shell::SetFrameNotify(kSearchEditId, shell::FrameNotify::SetFocus,
                          [](CMainFrame& f, int) { Page(f).OnSearchEditSetFocus(); });
    shell::SetFrameNotify(kContactListId, shell::FrameNotify::RClick,
                          [](CMainFrame& f, int) { Page(f).ShowContactMenu(); });
    shell::SetFrameCommand(ID_DELETE_CONTACTS, [](CMainFrame& f, int) { Page(f).OnDeleteContactsCommand(); });
    SetEntry(FrameOp::OnAddContact, &AddressBookPage::AddContact);
    shell::SetFrameCommand(ID_CONTACT_DETAILS, [](CMainFrame& f, int) { Page(f).ShowContactDetails(); });
    SetEntry(FrameOp::SendContactsToSmsPage, &AddressBookPage::SendContactsToSmsPage);
    SetEntry(FrameOp::SendContactsToPerSmsPage, &AddressBookPage::SendContactsToPerSmsPage);
    shell::SetFrameCommand(ID_SEND_SELECTED_SMS, [](CMainFrame& f, int) { Page(f).SendSelectedToSmsPage(); });
    shell::SetFrameCommand(ID_SEND_SELECTED_PER_SMS, [](CMainFrame& f, int) { Page(f).SendSelectedToPerSmsPage(); });
    shell::SetFrameHook(shell::FrameHook::RefreshAfterRestore,
                        [](CMainFrame& f, intptr_t) { Page(f).RefreshAfterRestore(); });
}

void RegisterGroupCommands()
{
    shell::SetFrameNotify(kGroupTreeId, shell::FrameNotify::RClick, [](CMainFrame& f, int) { Page(f).ShowGroupMenu(); });
    // Each group-menu command id is bound to one page method; the loop below registers them all
    // the same way.
    const std::pair<int, void (AddressBookPage::*)()> commands[] = {
        {ID_ADD_SUB_GROUP, &AddressBookPage::AddSubGroup},
        {ID_ADD_SIBLING_GROUP, &AddressBookPage::AddSiblingGroup},
        {ID_ADD_CONTACT_TO_GROUP, &AddressBookPage::AddContactToGroup},
        {ID_RENAME_GROUP, &AddressBookPage::RenameGroup},
        {ID_DELETE_GROUP, &AddressBookPage::DeleteGroupKeepContacts},
        {ID_DELETE_GROUP_AND_CONTACTS, &AddressBookPage::DeleteGroupWithContacts},
        {ID_IMPORT_CONTACTS, &AddressBookPage::ImportContactsIntoGroup},
        {ID_EXPORT_CONTACTS, &AddressBookPage::ExportContactsToXls},
        {ID_EXPORT_NUMBERS, &AddressBookPage::ExportGroupNumbers},
    };
    // The init-capture copies the member pointer into each lambda, so every command keeps its own
    // handler after the loop.
    for (const auto& [id, handler] : commands)
        shell::SetFrameCommand(id, [handler = handler](CMainFrame& f, int) { (Page(f).*handler)(); });
}

} // namespace

void RegisterFramePages()
{
    shell::SetFrameHook(shell::FrameHook::RunBlacklistManager, [](shell::CMainFrame& frame, intptr_t) {
        // The blacklist dialog is parented to the frame's window, unlike the area lookup below.
        CAddrBlackMgrDlg dialog(frame.GetHwnd());
        dialog.DoModal();
    });
    // Without a parent; its result means nothing.
    shell::SetFrameHook(shell::FrameHook::RunAreaLookup, [](shell::CMainFrame&, intptr_t) {
        CSearchAreaInfo dialog;
        dialog.DoModal();
    });
    // Contact-page registration runs before the group commands; both go through Page, so their
    // order does not decide which creates the part.
    RegisterContactPage();
    RegisterGroupCommands();
}

} // namespace addressbook
