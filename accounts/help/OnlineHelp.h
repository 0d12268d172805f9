#pragma once
// The online-help page ("layout_SmsOnlineHelpInfo"): three lists whose headers name its
// sections (lists 3026, 3027, 3028). No command shows the page yet.
namespace shell {
class CMainFrame;
class CRSListCtrl;
}

namespace accounts {

// The main window's creator: the lists in their placeholders, in order, stopping at the first
// one missing; their headers once all three exist.
void CreateOnlineHelpLists(shell::CMainFrame& frame);
// Each list emptied and given its one column of 750 pixels.
void FillOnlineHelpLists(shell::CRSListCtrl* const (&lists)[3]);

} // namespace accounts
