/*
 * Builds and removes the user's XDG autostart entry. The config home comes from XDG_CONFIG_HOME or
 * ~/.config, and the Exec value is quoted and escaped for a desktop entry. SetAutoStart passes the
 * whole entry text to WriteFileAtomically, so a reader never sees half a file.
 */
#include "core/sys/AutoStart.h"

#include "core/log/Logger.h"
#include "core/util/AtomicFile.h"

#include <QDir>
#include <QFileInfo>

namespace core {

namespace {

QString ConfigHome()
{
    // A relative XDG_CONFIG_HOME is invalid and ignored, as the base-directory rules say.
    const QString configured = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (!configured.isEmpty() && QDir::isAbsolutePath(configured))
        return configured;
    return QDir::homePath() + QStringLiteral("/.config");
}

} // namespace

QString AutoStartEntryPath()
{
    return ConfigHome() + QStringLiteral("/autostart/Quillet.desktop");
}

QString DesktopExecValue(const QString& programPath)
{
    // Inside the quotes '"', '`', '$' and '\' take a backslash; then the value as a whole
    // doubles every backslash (string escaping) and every '%' (no field codes).
    QString quoted;
    for (const QChar c : programPath) {
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\')
            quoted += QLatin1Char('\\');
        quoted += c;
    }
    QString value = QLatin1Char('"') + quoted + QLatin1Char('"');
    // Example: /opt/a b/$x becomes "/opt/a b/\$x" after quoting, then "/opt/a b/\\$x" once every
    // backslash is doubled; 50% would become 50%%.
    value.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    value.replace(QLatin1Char('%'), QStringLiteral("%%"));
    return value;
}

bool SetAutoStart(bool enable, const QString& programPath)
{
    const QString entry = AutoStartEntryPath();
    if (!enable) {
        const QFileInfo info(entry);
        // A dangling link has exists() false but isSymLink() true, so it is still removed rather
        // than reported as already gone.
        if (!info.exists() && !info.isSymLink())
            return true;
        return QFile::remove(entry);
    }

    // With no path given, the running program's own file is found through the /proc/self/exe link.
    const QString program = programPath.isEmpty() ? QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget() : programPath;
    if (!QDir().mkpath(QFileInfo(entry).absolutePath())) {
        QLOG_ERROR("SetAutoStart: cannot create %s", qUtf8Printable(QFileInfo(entry).absolutePath()));
        return false;
    }
    QString text;
    text += QStringLiteral("[Desktop Entry]\n");
    text += QStringLiteral("Type=Application\n");
    text += QStringLiteral("Name=Quillet\n");
    text += QStringLiteral("Exec=") + DesktopExecValue(program) + QLatin1Char('\n');
    text += QStringLiteral("Terminal=false\n");
    text += QStringLiteral("X-GNOME-Autostart-enabled=true\n");

    if (!WriteFileAtomically(entry, text.toUtf8())) {
        QLOG_ERROR("SetAutoStart: cannot write %s", qUtf8Printable(entry));
        return false;
    }
    return true;
}

} // namespace core
