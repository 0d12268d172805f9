/*
 * Defines the login globals and empties them on demand. ResetLoginGlobals clears every text back
 * to an empty QString and sets both atomic flags to 0.
 */
#include "shell/login/LoginGlobals.h"

namespace shell {

// Each text is allocated with new and never deleted, so the object is never destroyed during
// static teardown and the reference stays usable until the process ends.
SharedText& g_strOemType = *new SharedText;
SharedText& g_strLoginedUid = *new SharedText;
std::atomic<int> g_bIsAdmin{0};
SharedText& g_strCpyId = *new SharedText;
SharedText& g_strSupportMoSms = *new SharedText;
SharedText& g_strClientVersion = *new SharedText;
SharedText& g_strDoNotDisturbTime = *new SharedText;
SharedText& g_strClientURL = *new SharedText;
SharedText& g_strUpdateURL = *new SharedText;
SharedText& g_strBalanceMsg = *new SharedText;
SharedText& g_strMoMsg = *new SharedText;
SharedText& g_strIsViewReceipt = *new SharedText;
SharedText& g_strNewsMsgTitle = *new SharedText;
SharedText& g_strNewsMsgContext = *new SharedText;
SharedText& g_strNewsLink = *new SharedText;
SharedText& g_strSignName = *new SharedText;
SharedText& g_strLoginName = *new SharedText;
SharedText& g_strCpyNickname = *new SharedText;
std::atomic<int> g_bWinMinOnTray{0};
SharedText& g_strProxyPwdOfThisRun = *new SharedText;

void ResetLoginGlobals()
{
    // This list must name every SharedText defined above; one left out keeps its value from the
    // previous login. The two atomics are not text and are zeroed separately below.
    for (SharedText* text : {&g_strOemType, &g_strLoginedUid, &g_strCpyId, &g_strSupportMoSms,
                             &g_strClientVersion, &g_strDoNotDisturbTime, &g_strClientURL, &g_strUpdateURL,
                             &g_strBalanceMsg, &g_strMoMsg, &g_strIsViewReceipt, &g_strNewsMsgTitle,
                             &g_strNewsMsgContext, &g_strNewsLink, &g_strSignName, &g_strLoginName,
                             &g_strCpyNickname, &g_strProxyPwdOfThisRun})
        *text = QString();
    g_bIsAdmin = 0;
    g_bWinMinOnTray = 0;
}

} // namespace shell
