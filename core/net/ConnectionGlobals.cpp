#include "core/net/ConnectionGlobals.h"

#include "core/net/ServiceSettings.h"

namespace core {

SharedText g_strAccessToken{DefaultServiceSettings().defaultToken};
SharedText g_strSecretKey{DefaultServiceSettings().defaultKey};
SharedText g_strServerIp;
SharedText g_strServerPort;
SharedText g_strProxy;
SharedText g_strProxyUser;
SharedText g_strProxyPwd;
std::atomic<int> g_bUseBackupServer{0};

void ResetConnectionGlobals()
{
    const ServiceSettings settings = CurrentServiceSettings();
    g_strAccessToken = settings.defaultToken;
    g_strSecretKey = settings.defaultKey;
    g_strServerIp = QString();
    g_strServerPort = QString();
    g_strProxy = QString();
    g_strProxyUser = QString();
    g_strProxyPwd = QString();
    g_bUseBackupServer = 0;
}

} // namespace core
