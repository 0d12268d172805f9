#pragma once
// The patch program's work after the updater replaced the installation's files: the package's
// configuration, left as lib/SmsLocalConfig_new.xml, is merged into the user's
// lib/SmsLocalConfig.xml; then a result file in lib tells the waiting updater how it went.
#include <QString>

namespace mendrel {

// Merges in the installation at `root`: the new ClientVersion, and every key the user's file
// lacks with the package's value; the user's other values stay. The _new file is removed
// afterwards. Without a _new file there is nothing to merge. On any failure the user's file is
// left byte for byte as it was and `error` says why. True on success.
bool MergeNewConfig(const QString& root, QString& error);

// Does the merge and writes lib/Sms_UpgradeSuccess.txt or lib/Sms_UpgradeError.txt; the
// program's exit code (0 on success).
int RunPatch(const QString& root);

} // namespace mendrel
