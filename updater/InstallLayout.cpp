/*
 * Joins a path relative to the installation onto its program folder.
 */
#include "updater/InstallLayout.h"

#include "core/util/ProgramPaths.h"

namespace updater {

QString InRoot(const QString& root, const char* relative)
{
    return core::JoinPath(root, QString::fromLatin1(relative));
}

} // namespace updater
