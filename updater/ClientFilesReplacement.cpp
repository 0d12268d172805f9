#include "updater/ClientFilesReplacement.h"

#include "core/sys/DownloadFolder.h"
#include "core/util/AtomicFile.h"
#include "core/util/FolderOps.h"
#include "core/util/ProgramPaths.h"
#include "platform/ui/ChineseQtTexts.h"
#include "updater/InstallLayout.h"
#include "updater/LocalConfigReading.h"
#include "updater/UpdaterGlobals.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <vector>

#include <sys/stat.h>

namespace updater {
namespace {

constexpr QFileDevice::Permissions kProgramMode =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner | QFileDevice::ReadGroup |
    QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::ExeOther;

bool MakeParent(const QString& path)
{
    return QDir().mkpath(QFileInfo(path).absolutePath());
}

// A file or a whole folder of the package, copied to `to`.
bool CopyEntry(const QString& from, const QString& to)
{
    const QFileInfo info(from);
    if (info.isSymLink())
        return false;
    if (info.isDir())
        return core::CopyFolder(from, to);
    if (!info.isFile() || !MakeParent(to))
        return false;
    if (core::PathExists(to) && !QFile::remove(to))
        return false;
    return QFile::copy(from, to);
}

// A picture name from the configuration is a plain file name, or it is not used.
bool IsPlainFileName(const QString& name)
{
    return !name.isEmpty() && !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\')) &&
           !name.contains(QLatin1String(".."));
}

class Replacement {
public:
    Replacement(const QString& root, const QString& package, bool full, const ReplaceOptions& options)
        : m_root(root), m_package(package), m_full(full),
          m_staging(core::JoinPath(root, QString::fromLatin1(kStagingFolder))),
          m_backup(SwapBackupFolder(root)),
          m_rename(options.rename ? options.rename : core::RenameOver)
    {
    }

    bool Run()
    {
        // What an interrupted run left goes back first; an installation that cannot be made whole
        // again is not touched further.
        if (!RestoreInterruptedSwap(m_root))
            return false;
        const bool ok = Plan() && Stage() && Record() && Swap();
        if (!ok) {
            // An undo that could not put everything back keeps its record for the next run.
            if (!Undo())
                return false;
            // Its renames are on disk before the record goes (a swap's own are, one by one).
            SyncSwapFolders(m_root);
        }
        EndSwapJournal(m_root);
        core::RemoveFolderTree(m_backup);
        core::RemoveFolderTree(m_staging);
        return ok;
    }

private:
    struct Item {
        QString target; // relative to the root and to the staging and backup folders
        QString source; // in the package
        bool movedAway = false;
        bool placed = false;
    };

    QString Root(const QString& rel) const { return core::JoinPath(m_root, rel); }
    QString Package(const QString& rel) const { return core::JoinPath(m_package, rel); }
    QString Staged(const QString& rel) const { return core::JoinPath(m_staging, rel); }
    QString Backup(const QString& rel) const { return core::JoinPath(m_backup, rel); }

    void Add(const QString& target, const QString& source) { m_items.push_back({target, source}); }

    bool Plan()
    {
        const QString lib = QString::fromLatin1(kLibFolder);
        const QString database = QString::fromLatin1(kDatabaseFile);
        if (m_full) {
            const QStringList names =
                QDir(Package(lib)).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
            for (const QString& name : names) {
                const QString rel = lib + QLatin1Char('/') + name;
                if (rel == database && core::PathExists(Root(database)))
                    continue; // the user's database is never replaced
                Add(rel, Package(rel));
            }
        } else {
            for (const char* program : {kClientProgram, kPatchProgram})
                Add(QString::fromLatin1(program), Package(QString::fromLatin1(program)));
            // Older packages carry no reader and no texts: the installed ones stay.
            const QString texts = lib + QLatin1Char('/') + QString::fromLatin1(platform::ui::kQtTextsFolder);
            for (const QString& optional : {QString::fromLatin1(kXlsReaderProgram), texts}) {
                if (core::PathExists(Package(optional)))
                    Add(optional, Package(optional));
            }
            const QString config = QString::fromLatin1(kConfigFile);
            if (core::PathExists(Package(config))) {
                // The user's configuration stays; the patch program merges the new one into it.
                Add(core::PathExists(Root(config)) ? QString::fromLatin1(kNewConfigFile) : config, Package(config));
            }
            if (core::PathExists(Package(database)) && !core::PathExists(Root(database)))
                Add(database, Package(database));
        }
        const QString skin = QString::fromLatin1(kSkinFolder);
        Add(skin, Package(skin));
        const QString sms = QString::fromLatin1(kSmsProgram);
        if (m_full && core::PathExists(Package(sms)))
            Add(sms, Package(sms));
        // Every target is one the record of an interrupted swap can name, and the lib folder is
        // no link: a restore would refuse anything else.
        struct stat st {};
        if (::lstat(QFile::encodeName(Root(lib)).constData(), &st) == 0 && !S_ISDIR(st.st_mode))
            return false;
        return std::all_of(m_items.begin(), m_items.end(), [](const Item& item) { return IsSwapTarget(item.target); });
    }

    bool Stage()
    {
        if (!QDir().mkpath(m_staging) || !QDir().mkpath(m_backup))
            return false;
        for (const Item& item : m_items) {
            if (!CopyEntry(item.source, Staged(item.target)))
                return false;
        }
        if (!m_full && !KeepBrandingPictures())
            return false;
        for (const char* program : {kClientProgram, kPatchProgram, kXlsReaderProgram, kSmsProgram}) {
            const QString staged = Staged(QString::fromLatin1(program));
            if (QFileInfo(staged).isFile() && !QFile::setPermissions(staged, kProgramMode))
                return false;
        }
        // The staged copies are on disk before a rename can put them in place.
        return core::SyncFileSystemOf(m_staging);
    }

    // The user's pictures from the old skin go into the new one, over the package's files of the
    // same name. A picture that is not there is no failure.
    bool KeepBrandingPictures()
    {
        QString busi;
        QString login;
        if (!ReadCustomPictures(busi, login))
            return true;
        const QString folder = QString::fromLatin1(kBrandingFolder);
        for (const QString& name : {busi, login}) {
            if (!IsPlainFileName(name))
                continue;
            const QString rel = folder + QLatin1Char('/') + name;
            if (!QFileInfo(Root(rel)).isFile())
                continue;
            if (!CopyEntry(Root(rel), Staged(rel)))
                return false;
        }
        return true;
    }

    // What the swap will change, kept before its first rename.
    bool Record()
    {
        SwapJournal journal;
        for (const Item& item : m_items)
            journal.targets.push_back({item.target, core::PathExists(Root(item.target)), FingerprintOf(Staged(item.target))});
        journal.createdLib = !core::PathExists(Root(QString::fromLatin1(kLibFolder)));
        return WriteSwapJournal(m_root, journal);
    }

    bool Swap()
    {
        const QString lib = Root(QString::fromLatin1(kLibFolder));
        if (!core::PathExists(lib)) {
            if (!MakeFolderOnDisk(lib))
                return false;
            m_createdLib = true;
        }
        for (Item& item : m_items) {
            const QString target = Root(item.target);
            if (core::PathExists(target)) {
                const QString backupFolder = QFileInfo(Backup(item.target)).absolutePath();
                if ((!core::PathExists(backupFolder) && !MakeFolderOnDisk(backupFolder)) ||
                    !m_rename(target, Backup(item.target)))
                    return false;
                item.movedAway = true;
                if (!core::SyncFoldersOfRename(target, Backup(item.target)))
                    return false;
            }
            if (!m_rename(Staged(item.target), target))
                return false;
            item.placed = true;
            if (!core::SyncFoldersOfRename(Staged(item.target), target))
                return false;
        }
        return true;
    }

    // A new folder's name is on disk before anything is renamed into it.
    static bool MakeFolderOnDisk(const QString& folder)
    {
        return QDir().mkdir(folder) && core::SyncFolder(QFileInfo(folder).absolutePath());
    }

    // False when an old file could not be put back. What the swap placed leaves its path in one
    // rename; where that fails it stays whole there, and the record with the backup, for the next
    // run's restore: nothing is deleted file by file in the installation.
    bool Undo()
    {
        bool undone = true;
        for (auto it = m_items.rbegin(); it != m_items.rend(); ++it) {
            const QString target = Root(it->target);
            if (it->placed && !m_rename(target, Staged(it->target))) {
                undone = false;
                continue;
            }
            if (it->movedAway)
                undone = m_rename(Backup(it->target), target) && undone;
        }
        if (m_createdLib)
            QDir().rmdir(Root(QString::fromLatin1(kLibFolder)));
        return undone;
    }

    const QString m_root;
    const QString m_package;
    const bool m_full;
    const QString m_staging;
    const QString m_backup;
    const std::function<bool(const QString&, const QString&)> m_rename;
    std::vector<Item> m_items;
    bool m_createdLib = false;
};

} // namespace

bool ReadCustomPictures(QString& busi, QString& login)
{
    const QString busiKey = QStringLiteral("BusiPicFilePath");
    const QString loginKey = QStringLiteral("LoginPicFilePath");
    QHash<QString, QString> values;
    if (ReadConfigValues(g_strLocalConfFile.Value(), {busiKey, loginKey}, values) != ConfigRead::Ok)
        return false;
    busi = values.value(busiKey);
    login = values.value(loginKey);
    return true;
}

bool ReplaceClientFiles(const QString& root, const QString& package, bool full, const ReplaceOptions& options)
{
    return Replacement(root, package, full, options).Run();
}

} // namespace updater
