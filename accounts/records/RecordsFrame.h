#pragma once
// What the record pages put into the main window: their lists, task bodies, menu commands,
// list notifications and the query bar's pickers. Called once by accounts::RegisterFramePages.
namespace accounts {

void RegisterRecordPages();

} // namespace accounts
