#include "updater/UpdaterGlobals.h"

namespace updater {

core::SharedText g_strLocalConfFile;
core::SharedText g_strClientVersion;
core::SharedText g_strClientURL;

} // namespace updater
