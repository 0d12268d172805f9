#pragma once
// What the accounts subsystem puts into the main window. The program calls this once at
// start-up, before the main window is made, on the UI thread.
namespace accounts {

// The record pages (records/RecordsFrame.h), the online-help lists and the system settings dialog
// (navigation item 9 and the tools menu's 32798).
void RegisterFramePages();

} // namespace accounts
