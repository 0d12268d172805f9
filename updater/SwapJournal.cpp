#include "updater/SwapJournal.h"

#include "core/log/Logger.h"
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
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <cerrno>

#include <sys/stat.h>

namespace updater {
namespace {

const QString kJournalName = QStringLiteral(".UpDate-journal");
using Kind = PlacedFingerprint::Kind;

QString JournalPath(const QString& root)
{
    return core::JoinPath(SwapBackupFolder(root), kJournalName);
}

QString UpdaterLog()
{
    return core::GetLogPath(QString::fromLatin1(kUpdaterLogTag));
}

// A file or a folder tree gone (a link goes as a link); true when nothing is left at the path.
bool RemovePath(const QString& path)
{
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return true;
    if (S_ISDIR(st.st_mode))
        core::RemoveFolderTree(path);
    else
        QFile::remove(path);
    return !core::PathExists(path);
}

// True when `path` is a real folder, or (when `mayBeMissing`) nothing at all: never a link.
bool IsRealFolder(const QString& path, bool mayBeMissing)
{
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return mayBeMissing && errno == ENOENT;
    return S_ISDIR(st.st_mode);
}

bool IsPlainName(const QString& name)
{
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return false;
    return std::none_of(name.begin(), name.end(), [](QChar c) {
        return c == QLatin1Char('/') || c == QLatin1Char('\\') || c.category() == QChar::Other_Control;
    });
}

QJsonObject ToJson(const PlacedFingerprint& placed)
{
    QJsonObject object{{QStringLiteral("sha256"), QString::fromLatin1(placed.sha256)}};
    if (placed.kind == Kind::Folder) {
        object.insert(QStringLiteral("kind"), QStringLiteral("folder"));
    } else {
        object.insert(QStringLiteral("kind"), QStringLiteral("file"));
        object.insert(QStringLiteral("size"), placed.size);
    }
    return object;
}

// False unless the value is a file's or a folder's fingerprint as WriteSwapJournal writes them.
bool FromJson(const QJsonValue& value, PlacedFingerprint& placed)
{
    const QJsonObject object = value.toObject();
    const QString kind = object.value(QStringLiteral("kind")).toString();
    const QString sha = object.value(QStringLiteral("sha256")).toString();
    // Never destroyed: a thread may still use it while exit() runs.
    static const auto& kHex = *new QRegularExpression(QStringLiteral("^[0-9a-f]{64}$"));
    if (!kHex.match(sha).hasMatch())
        return false;
    placed.sha256 = sha.toLatin1();
    if (kind == QLatin1String("folder")) {
        placed.kind = Kind::Folder;
        return true;
    }
    const QJsonValue size = object.value(QStringLiteral("size"));
    if (kind != QLatin1String("file") || !size.isDouble() || size.toInteger(-1) < 0)
        return false;
    placed.kind = Kind::File;
    placed.size = size.toInteger();
    return true;
}

// The record, or false when it cannot be read or any of it is refused (logged).
bool ReadSwapJournal(const QString& root, SwapJournal& journal)
{
    const QString path = JournalPath(root);
    struct stat st {};
    QFile file(path);
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISREG(st.st_mode) ||
        !file.open(QIODevice::ReadOnly)) {
        core::LogError(UpdaterLog(), "The record of an interrupted update cannot be read.");
        return false;
    }
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
    const QJsonObject record = document.object();
    const QJsonValue createdLib = record.value(QStringLiteral("createdLib"));
    const QJsonValue targets = record.value(QStringLiteral("targets"));
    if (error.error != QJsonParseError::NoError || !createdLib.isBool() || !targets.isArray()) {
        core::LogError(UpdaterLog(), "The record of an interrupted update cannot be read.");
        return false;
    }
    journal.createdLib = createdLib.toBool();
    QSet<QString> seen;
    for (const QJsonValue& value : targets.toArray()) {
        const QJsonObject item = value.toObject();
        SwapTarget target;
        target.target = item.value(QStringLiteral("target")).toString();
        const QJsonValue existed = item.value(QStringLiteral("existed"));
        target.existed = existed.toBool();
        if (!IsSwapTarget(target.target) || seen.contains(target.target) || !existed.isBool() ||
            !FromJson(item.value(QStringLiteral("placed")), target.placed)) {
            core::LogError(UpdaterLog(), "The record of an interrupted update names a refused target: %s",
                           qUtf8Printable(QString::fromLatin1(QJsonDocument(item).toJson(QJsonDocument::Compact))));
            return false;
        }
        seen.insert(target.target);
        journal.targets.push_back(target);
    }
    return true;
}

// The folders between the installation and a target, and between the backup folder and its
// copy, are real folders (or, below the root, missing): nothing on the way is followed.
bool NoLinkOnTheWay(const QString& root, const SwapJournal& journal)
{
    const QString backup = SwapBackupFolder(root);
    if (!IsRealFolder(backup, false))
        return false;
    const QString lib = QString::fromLatin1(kLibFolder);
    for (const SwapTarget& target : journal.targets) {
        if (target.target.startsWith(lib + QLatin1Char('/')) &&
            (!IsRealFolder(core::JoinPath(root, lib), true) || !IsRealFolder(core::JoinPath(backup, lib), true))) {
            core::LogError(UpdaterLog(), "A folder on the way to %s is a link: the interrupted update is not undone.",
                           qUtf8Printable(target.target));
            return false;
        }
    }
    return true;
}

// Where a restore moves what the swap placed at `target`: a name of its own in the backup folder
// ("lib/x" as ".UpDate-placed-lib-x"), deleted with that folder once the record is gone. One
// rename takes the whole placed file or folder off its path, so an interrupted or failed restore
// never leaves it half deleted there.
QString AsidePath(const QString& root, const QString& target)
{
    QString name = target;
    name.replace(QLatin1Char('/'), QLatin1Char('-'));
    return core::JoinPath(SwapBackupFolder(root), QStringLiteral(".UpDate-placed-") + name);
}

// One rename of the restore, on disk in both folders it changed before the next step.
bool RenameOnDisk(const QString& from, const QString& to)
{
    if (!core::RenameOver(from, to))
        return false;
    core::SyncFoldersOfRename(from, to);
    return true;
}

// Puts one target back; false when that failed or what is there cannot be judged (the backup
// then stays). Each step can be repeated after another interruption.
bool RestoreTarget(const QString& root, const SwapTarget& entry)
{
    const QString target = core::JoinPath(root, entry.target);
    const QString saved = core::JoinPath(SwapBackupFolder(root), entry.target);
    const bool oldCopySaved = entry.existed && core::PathExists(saved);
    if (entry.existed && !oldCopySaved)
        return true; // never moved away, or put back before: the old one is in place
    if (core::PathExists(target)) {
        if (entry.target == QLatin1String(kDatabaseFile))
            return true; // the user's data: never removed by a restore
        const PlacedFingerprint now = FingerprintOf(target);
        if (!(now == entry.placed)) {
            if (now.kind == Kind::Other && oldCopySaved) {
                // A link, a special file or something unreadable: neither known as the swap's nor
                // as a plain change of the client's, so the old copy is not given up for it.
                core::LogError(UpdaterLog(), "%s cannot be told apart from what the interrupted update placed: "
                                             "the backup is kept.", qUtf8Printable(entry.target));
                return false;
            }
            // Written since the swap (the client saved it, the user changed the skin): it stays.
            core::LogInfo(UpdaterLog(), "%s changed since the interrupted update and is kept.",
                          qUtf8Printable(entry.target));
            return true;
        }
        const QString aside = AsidePath(root, entry.target);
        if (!RemovePath(aside) || !RenameOnDisk(target, aside)) {
            core::LogError(UpdaterLog(), "What the interrupted update placed at %s cannot be removed: the backup is kept.",
                           qUtf8Printable(entry.target));
            return false;
        }
        core::LogInfo(UpdaterLog(), "Removed what the interrupted update placed at %s.", qUtf8Printable(entry.target));
    }
    if (!entry.existed)
        return true;
    if (!RenameOnDisk(saved, target)) {
        core::LogError(UpdaterLog(), "The old %s cannot be put back: the backup is kept.", qUtf8Printable(entry.target));
        return false;
    }
    core::LogInfo(UpdaterLog(), "Put the old %s back.", qUtf8Printable(entry.target));
    return true;
}

} // namespace

void SyncSwapFolders(const QString& root)
{
    const QString lib = QString::fromLatin1(kLibFolder);
    for (const QString& folder : {root, core::JoinPath(root, lib), SwapBackupFolder(root),
                                  core::JoinPath(SwapBackupFolder(root), lib)}) {
        if (core::PathExists(folder))
            core::SyncFolder(folder);
    }
}

QString SwapBackupFolder(const QString& root)
{
    return core::JoinPath(root, QString::fromLatin1(kBackupFolder));
}

bool IsSwapTarget(const QString& target)
{
    if (target == QLatin1String(kSkinFolder) || target == QLatin1String(kSmsProgram))
        return true;
    const QString lib = QString::fromLatin1(kLibFolder) + QLatin1Char('/');
    return target.startsWith(lib) && IsPlainName(target.mid(lib.size()));
}

bool WriteSwapJournal(const QString& root, const SwapJournal& journal)
{
    QJsonArray targets;
    for (const SwapTarget& target : journal.targets) {
        // A fingerprint that could not be made would be refused by the next run, leaving a backup
        // no run restores: such a swap does not start.
        PlacedFingerprint readBack;
        if (!FromJson(ToJson(target.placed), readBack)) {
            core::LogError(UpdaterLog(), "The staged %s cannot be read: the update does not start.",
                           qUtf8Printable(target.target));
            return false;
        }
        targets.append(QJsonObject{{QStringLiteral("target"), target.target},
                                   {QStringLiteral("existed"), target.existed},
                                   {QStringLiteral("placed"), ToJson(target.placed)}});
    }
    const QByteArray bytes =
        QJsonDocument(QJsonObject{{QStringLiteral("createdLib"), journal.createdLib}, {QStringLiteral("targets"), targets}})
            .toJson();
    // Committed (and flushed to disk) before the first rename, or the swap does not start: the
    // file's data, its name in the backup folder and the backup folder's name in the root.
    return core::WriteFileAtomically(JournalPath(root), bytes) && core::SyncFolder(SwapBackupFolder(root)) &&
           core::SyncFolder(root);
}

bool EndSwapJournal(const QString& root)
{
    const bool ended = RemovePath(JournalPath(root));
    if (core::PathExists(SwapBackupFolder(root)))
        core::SyncFolder(SwapBackupFolder(root));
    return ended;
}

bool RestoreInterruptedSwap(const QString& root)
{
    const QString backup = SwapBackupFolder(root);
    const QString staging = core::JoinPath(root, QString::fromLatin1(kStagingFolder));
    if (core::PathExists(backup)) {
        if (!IsRealFolder(backup, false)) {
            core::LogError(UpdaterLog(), "%s is not a folder of its own: it is left as it is.", kBackupFolder);
            return false;
        }
        if (core::PathExists(JournalPath(root))) {
            // A record that cannot be read or is refused leaves the backup alone: it may hold
            // the only old files.
            SwapJournal journal;
            if (!ReadSwapJournal(root, journal) || !NoLinkOnTheWay(root, journal))
                return false;
            bool restored = true;
            // Last target first, as an undo goes; each step can be repeated after another
            // interruption.
            for (auto it = journal.targets.rbegin(); it != journal.targets.rend(); ++it)
                restored = RestoreTarget(root, *it) && restored;
            if (journal.createdLib)
                QDir().rmdir(core::JoinPath(root, QString::fromLatin1(kLibFolder))); // only when empty
            SyncSwapFolders(root);
            if (!restored)
                return false;
            if (!EndSwapJournal(root)) {
                core::LogError(UpdaterLog(), "The record of the interrupted update cannot be removed: the backup is kept.");
                return false;
            }
        }
    }
    core::RemoveFolderTree(staging);
    // What is left there is no part of the installation any more; a later run tries again.
    if (!core::RemoveFolderTree(backup) && core::PathExists(backup))
        core::LogError(UpdaterLog(), "%s cannot be removed entirely.", kBackupFolder);
    return true;
}

} // namespace updater
