#include "updater/SwapJournal.h"

#include "core/sys/DownloadFolder.h"
#include "core/util/AtomicFile.h"
#include "core/util/FolderOps.h"
#include "core/util/ProgramPaths.h"
#include "updater/InstallLayout.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

#include <sys/stat.h>


namespace updater {
namespace {

const QString kJournalName = QStringLiteral(".UpDate-journal");

QString BackupFolder(const QString& root)
{
    return core::JoinPath(root, QString::fromLatin1(kBackupFolder));
}

QString JournalPath(const QString& root)
{
    return core::JoinPath(BackupFolder(root), kJournalName);
}

// A file or a folder tree gone; true when nothing is left at the path.
bool RemovePath(const QString& path)
{
    if (!core::PathExists(path))
        return true;
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISDIR(st.st_mode))
        core::RemoveFolderTree(path);
    else
        QFile::remove(path);
    return !core::PathExists(path);
}

// A target read back from the record stays inside the installation.
bool IsInstallPath(const QString& rel)
{
    if (rel.isEmpty() || rel.startsWith(QLatin1Char('/')))
        return false;
    for (const QString& part : rel.split(QLatin1Char('/'))) {
        if (part.isEmpty() || part == QLatin1String(".") || part == QLatin1String(".."))
            return false;
    }
    return true;
}

bool ReadSwapJournal(const QString& root, SwapJournal& journal)
{
    QFile file(JournalPath(root));
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return false;
    const QJsonObject record = document.object();
    journal.createdLib = record.value(QStringLiteral("createdLib")).toBool();
    for (const QJsonValue& value : record.value(QStringLiteral("targets")).toArray()) {
        const QJsonObject item = value.toObject();
        const QString target = item.value(QStringLiteral("target")).toString();
        if (IsInstallPath(target))
            journal.targets.push_back({target, item.value(QStringLiteral("existed")).toBool()});
    }
    return true;
}

} // namespace

bool WriteSwapJournal(const QString& root, const SwapJournal& journal)
{
    QJsonArray targets;
    for (const SwapTarget& target : journal.targets)
        targets.append(QJsonObject{{QStringLiteral("target"), target.target}, {QStringLiteral("existed"), target.existed}});
    const QByteArray bytes =
        QJsonDocument(QJsonObject{{QStringLiteral("createdLib"), journal.createdLib}, {QStringLiteral("targets"), targets}})
            .toJson();
    // Committed (and flushed to disk) before the first rename, or the swap does not start.
    QSaveFile file(JournalPath(root));
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
}

bool EndSwapJournal(const QString& root)
{
    return RemovePath(JournalPath(root));
}

bool RestoreInterruptedSwap(const QString& root)
{
    const QString backup = BackupFolder(root);
    SwapJournal journal;
    if (core::PathExists(backup) && core::PathExists(JournalPath(root))) {
        // A journal that cannot be read leaves the backup alone: it may hold the only old files.
        if (!ReadSwapJournal(root, journal))
            return false;
        bool restored = true;
        // Last target first, as an undo goes; each step can be repeated after another interruption.
        for (auto it = journal.targets.rbegin(); it != journal.targets.rend(); ++it) {
            const QString target = core::JoinPath(root, it->target);
            const QString saved = core::JoinPath(backup, it->target);
            if (it->existed) {
                if (!core::PathExists(saved))
                    continue; // never moved away: the old file is still in place
                restored = RemovePath(target) && core::RenameOver(saved, target) && restored;
            } else {
                restored = RemovePath(target) && restored; // the swap added it
            }
        }
        if (journal.createdLib)
            QDir().rmdir(core::JoinPath(root, QString::fromLatin1(kLibFolder))); // only when empty
        if (!restored || !EndSwapJournal(root))
            return false;
    }
    core::RemoveFolderTree(core::JoinPath(root, QString::fromLatin1(kStagingFolder)));
    core::RemoveFolderTree(backup);
    return true;
}

} // namespace updater
