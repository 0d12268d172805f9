/*
 * Defines the updater's three shared texts, each created with new and bound to a reference, so
 * none is destroyed at program exit.
 */
#include "updater/UpdaterGlobals.h"

namespace updater {

core::SharedText& g_strLocalConfFile = *new core::SharedText;
core::SharedText& g_strClientVersion = *new core::SharedText;
core::SharedText& g_strClientURL = *new core::SharedText;

} // namespace updater
