/*
 * Defines the shared connection state. The token and key start at the built-in defaults and
 * everything else starts empty; ResetConnectionGlobals restores that state.
 */
#include "core/net/ConnectionGlobals.h"

#include "core/net/ServiceSettings.h"

namespace core {

// Allocated with new and never deleted, so these outlive every static destructor and stay readable
// from code that runs at exit.
SharedText& g_strAccessToken = *new SharedText{DefaultServiceSettings().defaultToken};
SharedText& g_strSecretKey = *new SharedText{DefaultServiceSettings().defaultKey};
SharedText& g_strServerIp = *new SharedText;
SharedText& g_strServerPort = *new SharedText;
SharedText& g_strProxy = *new SharedText;
SharedText& g_strProxyUser = *new SharedText;
SharedText& g_strProxyPwd = *new SharedText;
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
