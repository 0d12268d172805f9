/*
 * Finds the updater next to the client's folder and starts it detached, reporting a failure both
 * to the log and to the optional UI notice.
 */
#include "core/sys/Updater.h"

#include "core/log/Logger.h"
#include "core/util/ProgramPaths.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>

namespace core {

QString UpdaterProgramPath(const QString& clientFolder)
{
    QString folder = clientFolder;
    while (folder.size() > 1 && folder.endsWith(QLatin1Char('/')))
        folder.chop(1);
    // Example: "/opt/q/lib/" is trimmed to "/opt/q/lib", the last slash is at 6, so the parent is
    // "/opt/q"; with no slash past the first character the parent is "/".
    const qsizetype cut = folder.lastIndexOf(QLatin1Char('/'));
    const QString parent = cut > 0 ? folder.left(cut) : QStringLiteral("/");
    return JoinPath(parent, QStringLiteral("UpDate"));
}

bool StartUpdaterFrom(const QString& clientFolder, const UpdaterFailureNotice& onFailure)
{
    const QString program = UpdaterProgramPath(clientFolder);
    // An argument list, no shell: a path with blanks names exactly this program.
    const bool started = !clientFolder.isEmpty()
        && QProcess::startDetached(program, QStringList(), QDir::currentPath());
    if (!started) {
        QLOG_ERROR("StartUpdater: cannot start %s", qUtf8Printable(program));
        if (onFailure)
            onFailure(QString::fromUtf16(kStartUpdaterFailedText), QString::fromUtf16(kStartUpdaterFailedTitle));
    }
    return started;
}

void StartUpdater(const UpdaterFailureNotice& onFailure)
{
    StartUpdaterFrom(ProgramFolder(), onFailure);
}

} // namespace core
