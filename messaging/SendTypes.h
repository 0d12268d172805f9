#pragma once
// The account's send types (request GetBalanceInfo): fetched on the task thread after the
// start-up task and after sends, kept by the send pages, offered in the send-type comboboxes.
// The part length of the chosen type drives the counters, the preview and the send checks.
#include "messaging/RecipientRow.h"

#include <QString>

#include <optional>
#include <vector>

namespace core {
class ApiReply;
}
namespace platform::skin {
class SkinControl;
}
namespace shell {
class CMainFrame;
class TaskContext;
}

namespace messaging {

class SendPages;

// The kind numbers the client gives a meaning.
inline constexpr int kColorSendKind = 809;
inline const QString kSiteLinkSendKind = QStringLiteral("810");

struct SendTypeLists {
    std::vector<SendTypeInfo> sms;
    std::vector<QString> color; // display texts
};

// The lists of a good reply (Code "0"); nothing for a failure Code.
std::optional<SendTypeLists> ReadSendTypes(const core::ApiReply& reply);

// Task thread: asks for the send types and, on a good reply, puts both lists in place of the
// send pages' (on the UI thread). A failed request keeps the lists of the last good reply.
void FetchSendTypes(const shell::TaskContext& ctx);

// UI thread: a send-type combobox that shows a type shows it with its balance of the lists now
// held (after a send or a top-up the count changes, the type chosen stays).
void ShowBalancesOfChosenTypes(SendPages& pages);

// UI thread, after the user changed the account's balance (a top-up, a quota given away): the
// header and the send types asked for at once, the chosen types shown with their new counts.
void ShowNewBalances(shell::CMainFrame& frame);

// UI thread: the send-type comboboxes show the first types; the site-link button follows the
// first SMS type.
void RefreshSendTypeCombos(SendPages& pages);

// Task thread: FetchSendTypes, then RefreshSendTypeCombos on the UI thread.
void FetchAndShowSendTypes(const shell::TaskContext& ctx);

// The text of "combobox_sendType" before its first '[' (empty without one).
QString ChosenTypeName(const QString& comboText);
// The chosen SMS type (the combobox's text), or null.
const SendTypeInfo* ChosenSendType(const SendPages& pages);
// Characters per part of the chosen type; `fallback` when no type matches.
int ChosenPartLength(const SendPages& pages, int fallback);

// The drop-down of "combobox_sendType" and "combobox_sendType_Color".
int ShowSendTypePopup(SendPages& pages, platform::skin::SkinControl* combo);
// After a pick in any popup list of the main window: the site-link button, the counters, the
// preview.
void OnFramePopupPick(SendPages& pages, platform::skin::SkinControl* combo);

// Height of a popup list of n items: 18 each and 2 under 5 items, else five rows (92).
int SendTypePopupHeight(int items);

} // namespace messaging
