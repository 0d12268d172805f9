#pragma once
// The updater's own globals. The connection globals (server, port, proxy) are core's
// (core/net/ConnectionGlobals.h), as in the client.
#include "core/net/SharedText.h"

namespace updater {

extern core::SharedText& g_strLocalConfFile;  // <program folder>/lib/SmsLocalConfig.xml
extern core::SharedText& g_strClientVersion;  // ClientVersion of the version reply (trimmed)
extern core::SharedText& g_strClientURL;      // ClientURL of the version reply (trimmed)

} // namespace updater
