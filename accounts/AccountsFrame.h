#pragma once
// What the accounts subsystem puts into the main window. The program calls this once at
// start-up, before the main window is made, on the UI thread.
namespace accounts {

// The record pages (records/RecordsFrame.h), the sub-account page (subaccounts/ChildAccountPage.h),
// the online-help lists, the system settings dialog (navigation item 9 and the tools menu's 32798),
// the account page with its balance records, the top-up and the report pages.
void RegisterFramePages();

} // namespace accounts
