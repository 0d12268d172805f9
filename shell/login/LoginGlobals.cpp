#include "shell/login/LoginGlobals.h"

namespace shell {

SharedText g_strOemType;
SharedText g_strLoginedUid;
std::atomic<int> g_bIsAdmin{0};
SharedText g_strCpyId;
SharedText g_strSupportMoSms;
SharedText g_strClientVersion;
SharedText g_strDoNotDisturbTime;
SharedText g_strClientURL;
SharedText g_strUpdateURL;
SharedText g_strBalanceMsg;
SharedText g_strMoMsg;
SharedText g_strIsViewReceipt;
SharedText g_strNewsMsgTitle;
SharedText g_strNewsMsgContext;
SharedText g_strNewsLink;
SharedText g_strSignName;
SharedText g_strLoginName;
SharedText g_strCpyNickname;
std::atomic<int> g_bWinMinOnTray{0};
SharedText g_strProxyPwdOfThisRun;

void ResetLoginGlobals()
{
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
