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
    static const QRegularExpression kHex(QStringLiteral("^[0-9a-f]{64}$"));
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

// Puts one target back; false when that failed (the backup then stays).
bool RestoreTarget(const QString& root, const SwapTarget& entry)
{
    const QString target = core::JoinPath(root, entry.target);
    const QString saved = core::JoinPath(SwapBackupFolder(root), entry.target);
    if (entry.existed && !core::PathExists(saved))
        return true; // never moved away: the old one is still in place
    if (core::PathExists(target)) {
        if (entry.target == QLatin1String(kDatabaseFile))
            return true; // the user's data: never removed by a restore
        if (!(FingerprintOf(target) == entry.placed)) {
            // Written since the swap (the client saved it, the user changed the skin): it stays.
            core::LogInfo(UpdaterLog(), "%s changed since the interrupted update and is kept.",
                          qUtf8Printable(entry.target));
            return true;
        }
        if (!RemovePath(target))
            return false;
    }
    return !entry.existed || core::RenameOver(saved, target);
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
            if (!restored || !EndSwapJournal(root))
                return false;
        }
    }
    core::RemoveFolderTree(staging);
    core::RemoveFolderTree(backup);
    return true;
}

} // namespace updater
