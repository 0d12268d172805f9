#include "core/log/Logger.h"

#include "core/codec/TextCodec.h"
#include "core/util/AtomicFile.h"
#include "core/util/ProgramPaths.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QSet>

#include <algorithm>
#include <cstdarg>
#include <mutex>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace core {
namespace {

// The logger's state lives as long as the process (made once, never destroyed): a thread may
// still log while exit() runs the static destructors.

// One lock covers the path cache, the line counter and the write itself, so lines from
// several threads are neither lost nor interleaved.
std::recursive_mutex& LogMutex()
{
    static auto& m = *new std::recursive_mutex;
    return m;
}

QHash<QString, QString>& PathCache()
{
    static auto& cache = *new QHash<QString, QString>;
    return cache;
}

QSet<QString>& DisabledTags()
{
    static auto& tags = *new QSet<QString>;
    return tags;
}

QString& FolderOverride()
{
    static auto& folder = *new QString;
    return folder;
}

// The size is looked at while the counter stands at 100; after a move the next 100 lines
// of any log file go without a check.
int g_lineCounter = 100;

void RotateLogIfLarge(const QString& path)
{
    if (path.isEmpty())
        return;
    if (g_lineCounter != 100) {
        ++g_lineCounter;
        return;
    }
    QFile file(path);
    if (!file.exists() || file.size() <= kLogRotateSize)
        return;
    // rename() replaces an older backup in one step, so a failed move never loses it.
    // A failed move still resets the counter, like a successful one.
    const QString backup = path.left(path.size() - 4) + QStringLiteral(".0.log");
    RenameOver(path, backup);
    g_lineCounter = 0;
}

// Appends whole lines in one open of the file, which is closed again at once.
void AppendLogLines(const QStringList& messages, const QString& path, const char* level)
{
    if (path.isEmpty() || messages.isEmpty())
        return; // a turned-off tag, or nothing to say
    std::lock_guard lock(LogMutex());
    RotateLogIfLarge(path);
    // The size is looked at once per call; the rest of the lines count as written unchecked.
    if (g_lineCounter < 100)
        g_lineCounter = static_cast<int>(std::min<qsizetype>(100, g_lineCounter + messages.size() - 1));
    // Append mode: each write lands at the end even when another process logs to the same file.
    // Only a regular file of one name is written: through a link, symbolic or hard, the lines
    // would land in a file elsewhere. Nothing waits to open (a FIFO in the log's place); a
    // regular file's writes do not heed O_NONBLOCK.
    const int fd = ::open(QFile::encodeName(path).constData(),
                          O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
    if (fd < 0)
        return;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_nlink != 1) {
        ::close(fd);
        return;
    }
    QFile file;
    if (!file.open(fd, QIODevice::WriteOnly | QIODevice::Append, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return;
    }
    QByteArray out;
    if (file.size() == 0)
        out.append("\xFF\xFE", 2);
    const QDateTime now = QDateTime::currentDateTime();
    const QDate d = now.date();
    const QTime t = now.time();
    const QString header = QString::asprintf("%04d-%02d-%02d %02d:%02d:%02d [%s] - ", d.year(), d.month(),
                                             d.day(), t.hour(), t.minute(), t.second(), level);
    QString lines;
    for (const QString& message : messages)
        lines += header + message + QStringLiteral("\r\n");
    out += WideToUtf16Le(lines);
    file.write(out);
}

QString CutToLineLength(QString message)
{
    if (message.size() > kLogMessageMax) {
        // Never keep half of a surrogate pair: the line would not be valid UTF-16.
        const bool splitsPair = message.at(kLogMessageMax - 1).isHighSurrogate();
        message.truncate(splitsPair ? kLogMessageMax - 1 : kLogMessageMax);
    }
    return message;
}

__attribute__((format(printf, 3, 0)))
void VLog(const QString& path, const char* level, const char* format, va_list args)
{
    WriteLogLine(CutToLineLength(QString::vasprintf(format, args)), path, level);
}

} // namespace

QString BuildLogPathIn(const QString& folder, const QString& tag)
{
    // No program folder: the current directory takes its place.
    const QString base = folder.isEmpty() ? QDir::currentPath() : folder;
    return base + QLatin1Char('/') + tag + QStringLiteral(".log");
}

QString BuildLogPath(const QString& tag)
{
    const QString folder = FolderOverride();
    return BuildLogPathIn(folder.isEmpty() ? ProgramFolder() : folder, tag);
}

QString GetLogPath(const QString& tag)
{
    std::lock_guard lock(LogMutex());
    // A turned-off tag has no file: writing to the empty path does nothing.
    if (DisabledTags().contains(tag))
        return QString();
    auto it = PathCache().constFind(tag);
    if (it != PathCache().constEnd())
        return it.value();
    const QString path = BuildLogPath(tag);
    PathCache().insert(tag, path);
    return path;
}

void WriteLogLine(const QString& message, const QString& path, const char* level)
{
    AppendLogLines(QStringList{message}, path, level);
}

void WriteLogLines(QStringList messages, const QString& path, const char* level)
{
    for (QString& message : messages)
        message = CutToLineLength(std::move(message));
    AppendLogLines(messages, path, level);
}

#define QUILLET_DEFINE_LOG(name, level)                                                                      \
    void name(const QString& path, const char* format, ...)                                                  \
    {                                                                                                        \
        va_list args;                                                                                        \
        va_start(args, format);                                                                              \
        VLog(path, level, format, args);                                                                     \
        va_end(args);                                                                                        \
    }
QUILLET_DEFINE_LOG(LogDebug, "DEBUG")
QUILLET_DEFINE_LOG(LogInfo, "INFO")
QUILLET_DEFINE_LOG(LogError, "ERROR")
QUILLET_DEFINE_LOG(LogFatal, "FATAL")
#undef QUILLET_DEFINE_LOG

void SetLogTagEnabled(const QString& tag, bool enabled)
{
    std::lock_guard lock(LogMutex());
    if (enabled)
        DisabledTags().remove(tag);
    else
        DisabledTags().insert(tag);
}

void SetLogFolderForTesting(const QString& folder)
{
    std::lock_guard lock(LogMutex());
    FolderOverride() = folder;
    PathCache().clear();
}

void ResetLogStateForTesting()
{
    std::lock_guard lock(LogMutex());
    g_lineCounter = 100;
    PathCache().clear();
}

int LogLineCounterForTesting()
{
    std::lock_guard lock(LogMutex());
    return g_lineCounter;
}

} // namespace core
