#pragma once
// The installation as the updater sees it, below its program folder <root>:
//   <root>/UpDate, <root>/lib/{Quillet, Mendrel, XlsReader, SmsLocalConfig.xml, sms.dll}, <root>/skin/...
// and the places inside an unpacked update package. The patch program uses the same names.
#include "core/util/ProgramPaths.h"

#include <QString>

namespace updater {

inline constexpr const char* kLibFolder = "lib";
inline constexpr const char* kSkinFolder = "skin";
inline constexpr const char* kClientProgram = "lib/Quillet";
inline constexpr const char* kPatchProgram = "lib/Mendrel";
// The client's .xls reader program: it speaks a pipe protocol with the client, so a new client
// needs the reader of its own build.
inline constexpr const char* kXlsReaderProgram = "lib/XlsReader";
inline constexpr const char* kConfigFile = "lib/SmsLocalConfig.xml";
inline constexpr const char* kNewConfigFile = "lib/SmsLocalConfig_new.xml";
inline constexpr const char* kDatabaseFile = "lib/sms.dll";
inline constexpr const char* kSkinConfig = "skin/blue/config.xml";
inline constexpr const char* kBrandingFolder = "skin/blue/Image";
inline constexpr const char* kSmsProgram = "sms"; // at the package's top, full mode only
inline constexpr const char* kSuccessFile = "lib/Sms_UpgradeSuccess.txt";
inline constexpr const char* kErrorFile = "lib/Sms_UpgradeError.txt";
inline constexpr const char* kHttpLog = "tarnic.log";
// The updater's own log (<root>/UpDate.log): only what a restore of an interrupted update kept
// or refused.
inline constexpr const char* kUpdaterLogTag = "UpDate";
// Held while an updater runs, so that a second one of the same installation ends at once.
inline constexpr const char* kUpdaterLockName = ".UpDate-lock";

// <root>/<relative>.
inline QString InRoot(const QString& root, const char* relative)
{
    return core::JoinPath(root, QString::fromLatin1(relative));
}

} // namespace updater
