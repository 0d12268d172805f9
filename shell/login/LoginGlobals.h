#pragma once
// What the login learnt, read by every later request and page. The login writes these on the
// UI thread; task and notice threads read them, so each read returns a whole copy.
// The connection state (token, key, server, proxy) is core's: core/net/ConnectionGlobals.h.
#include "core/net/ConnectionGlobals.h"
#include "core/net/SharedText.h"
#include "shell/config/LocalConfigFile.h"

#include <atomic>

namespace shell {

using core::SharedText;

extern SharedText& g_strOemType;          // OemType of the configuration, sent with Login
extern SharedText& g_strLoginedUid;       // sent in most requests
extern std::atomic<int> g_bIsAdmin;      // the reply's IsAdmin was "1"
extern SharedText& g_strCpyId;
extern SharedText& g_strSupportMoSms;     // "N": the account receives no messages
extern SharedText& g_strClientVersion;    // the version the service expects
extern SharedText& g_strDoNotDisturbTime; // "HH:MM-HH:MM": first five characters start, last five end
extern SharedText& g_strClientURL;        // download of the full client
extern SharedText& g_strUpdateURL;        // the update package
extern SharedText& g_strBalanceMsg;       // notices shown after the login
extern SharedText& g_strMoMsg;
extern SharedText& g_strIsViewReceipt;    // "Y" shows receipt states
extern SharedText& g_strNewsMsgTitle;
extern SharedText& g_strNewsMsgContext;
extern SharedText& g_strNewsLink;
extern SharedText& g_strSignName;         // "【" + SignName + "】"; empty before the login
extern SharedText& g_strLoginName;        // the user name as typed
extern SharedText& g_strCpyNickname;      // the company name as typed; owner of local contacts
extern std::atomic<int> g_bWinMinOnTray; // minimising hides the main window to the tray
// The proxy password saved in the proxy settings dialog in this run, remembered or not: the
// logins of this run use it. Empty: none, or the login window's proxy panel was saved since.
extern SharedText& g_strProxyPwdOfThisRun;

// Empties every global of this header (tests, and a fresh login of the same process).
void ResetLoginGlobals();

} // namespace shell
