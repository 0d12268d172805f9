#pragma once
// The patch program's work after the updater replaced the installation's files: the package's
// configuration, left as lib/SmsLocalConfig_new.xml, is merged into the user's
// lib/SmsLocalConfig.xml; then a result file tells the waiting updater how it went.
#include <QString>

namespace mendrel {

inline constexpr const char* kConfigName = "SmsLocalConfig.xml";
inline constexpr const char* kNewConfigName = "SmsLocalConfig_new.xml";
inline constexpr const char* kSuccessName = "Sms_UpgradeSuccess.txt";
inline constexpr const char* kErrorName = "Sms_UpgradeError.txt";

// Merges in the lib folder `lib`: the new ClientVersion, and every key the user's file lacks
// with the package's value; the user's other values stay. The _new file is removed afterwards.
// Without a _new file there is nothing to merge. On any failure the user's file is left byte for
// byte as it was and `error` says why. True on success.
bool MergeNewConfig(const QString& lib, QString& error);

// Does the merge and writes lib/Sms_UpgradeSuccess.txt or lib/Sms_UpgradeError.txt; the
// program's exit code (0 on success).
int RunPatch(const QString& lib);

} // namespace mendrel
