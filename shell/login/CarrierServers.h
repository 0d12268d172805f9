#pragma once
// The carriers' API servers that a GetClientVersion reply with UpdateServerIP "Y" moves: its
// elements UnicomServer, TelecomServer and MobileServer, each with the children Host and Port.
#include "shell/config/LocalConfig.h"

namespace core {
class XmlNode;
}

namespace shell {

// The configuration changes for the reply's carriers, against the stored values: Host and Port
// each stored when they differ from the stored ones ignoring letter case. A carrier missing
// from the reply, or whose Host is empty or whose Port is not a number from 1 to 65535, keeps
// its keys (a half-sent server must not wipe a working one).
ConfigChanges CarrierServerChanges(const core::XmlNode& reply, const ConfigValues& stored);

// Reads the configuration and writes the changes above in one write, which rewrites the file
// also when nothing changed. An unreadable configuration is logged and left alone.
void StoreCarrierServers(const core::XmlNode& reply, const QString& configPath);

} // namespace shell
