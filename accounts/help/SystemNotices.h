#pragma once
// The system-notice page ("layout_SmsSystemNoticeInfo"): the service's notices ("GetNews"),
// fetched on the UI thread the first time the page opens in a run, one node per notice (its
// number, title and time) with the notice's text in a leaf under it.
#include <QString>

namespace shell {
class CMainFrame;
}

namespace accounts {

// Whether the notices were fetched in this run: kept by the main window (its part).
struct NoticesState {
    bool fetched = false;
};
NoticesState& NoticesStateOf(shell::CMainFrame& frame);

// Builds the request text (no LoginedUid).
QString NewsRequest();
// Fills the page unless the frame's notices were fetched already. No reply or a refusal sets it (not
// asked again this run); an unreadable reply leaves it clear, so the next opening asks again.
void FillSystemNotices(shell::CMainFrame& frame);

} // namespace accounts
