#pragma once
// A staged installation in a temporary folder, the service double, update packages made with
// tests/tools/rar4writer.py, and the updater window driven as a user drives it.
#include "core/ArchiveFixtures.h"
#include "service/ServiceDouble.h"
#include "uisupport/ModalScript.h"
#include "updater/UpdaterDialog.h"

#include <QJsonArray>
#include <QMap>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

#include <sys/types.h>

namespace updatertest {

using Keys = QList<QPair<QString, QString>>;

// The built programs.
QString StagedUpdater();
QString BuiltMendrel();
// The staged client program, when the build has one (empty otherwise).
QString StagedClient();
// The skin folder a package carries: the staged one, else the repository's.
QString SkinSource();

// Writes a UTF-16 configuration file (root "SmsLocalConfig", one element per key).
void WriteConfig(const QString& path, const Keys& keys);
// One key of a configuration file ("" when missing or unreadable).
QString ConfigValue(const QString& path, const QString& key);

// Relative path -> mode and content of every file and folder below `root`.
QMap<QString, QByteArray> Snapshot(const QString& root);

// Entries of a package archive.
QJsonObject FileEntry(const QString& name, const QString& text);
QJsonObject CopyEntry(const QString& name, const QString& sourcePath);
QJsonArray FolderEntries(const QString& prefix, const QString& folder); // every file below folder

// The package that updates the fixture's installation: the built Mendrel, a client program (the
// staged one when `stagedClient` and the build has one, else a small script), the skin, a
// configuration with ClientVersion `version` and a key the user lacks, a database, a picture
// named like the user's, and `extra` entries.
QJsonArray GoodPackage(const QString& version = QStringLiteral("2.0.0.5"), const QJsonArray& extra = {},
                       bool stagedClient = false);
inline const char* kStandInClient = "#!/bin/sh\nexec sleep 60\n";

// One entry of a swap record, as the updater writes it, claiming that the swap placed what is at
// `placedPath` now.
QJsonObject JournalEntry(const QString& target, bool existed, const QString& placedPath);
// A swap record of `targets` (no lib folder made) written into `backup`, made when missing.
void WriteJournal(const QString& backup, const QJsonArray& targets);

// One rename as a swap makes it, for the seams that count renames, fail one or crash after one.
bool RenameNow(const QString& from, const QString& to);
// A swap of the unpacked `package` into `root` (`full` or update) that crashes right after its
// rename `crashAfter`; true when it crashed (false: it had fewer renames and ran through).
bool SwapCrashingAfter(const QString& root, const QString& package, bool full, int crashAfter);
// A whole swap, the renames it made counted.
int SwapCountingRenames(const QString& root, const QString& package, bool full);

class UpdaterTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    QString Root() const { return m_root; }
    QString InRoot(const QString& rel) const { return m_root + QLatin1Char('/') + rel; }
    QString ConfigPath() const { return InRoot(QStringLiteral("lib/SmsLocalConfig.xml")); }
    QString CacheFolder() const { return m_cache; }
    QString Scratch() const { return m_tmp.path(); }

    // The user's configuration as the fixture writes it (server: the double).
    Keys UserConfig(const QString& version = QStringLiteral("2.0.0.4")) const;
    // An installation: old client, configuration, database, skin with the user's pictures.
    void MakeInstall();

    // The double answers GetClientVersion with Code 0, this version and URL.
    void AnswerVersion(const QString& version, const QString& url);
    // Serves a package made of `entries` at /p.rar and returns its address.
    QString ServePackage(const QJsonArray& entries, int truncate = -1);

    // A good package unpacked into a folder of its own; the folder.
    QString UnpackedPackage(const QJsonArray& entries);
    // Snapshot of the installation without the updater's own log and lock.
    QMap<QString, QByteArray> InstallSnapshot() const;

    // A fresh script answering every box with OK (the record starts empty).
    void ResetScript();
    // The window over the installation, shown; message boxes answered OK unless scripted.
    std::unique_ptr<updater::UpdaterDialog> MakeDialog();
    // Clicks "开始升级" and waits until the run has ended.
    void StartAndWait(updater::UpdaterDialog& dialog);
    QStringList Statuses(const updater::UpdaterDialog& dialog) const;
    bool ButtonsEnabled(const updater::UpdaterDialog& dialog) const;
    // Texts and captions of the plain boxes shown so far.
    QStringList Boxes() const;
    QStringList Captions() const;

    updater::UpgradeOptions m_options;
    QList<int> m_sleeps; // what the run asked to sleep
    testsupport::ServiceDouble m_double;
    std::unique_ptr<uitest::ModalScript> m_script;

private:
    QTemporaryDir m_tmp;
    QString m_root;
    QString m_cache;
    QByteArray m_oldCache;
};

// Waits (serving the UI thread) until `done` holds or `ms` passed; the result of `done`.
bool WaitFor(const std::function<bool()>& done, int ms = 60000);

// Ended: no such process, or a zombie left for its parent to reap.
bool ProcessEnded(pid_t pid);

} // namespace updatertest
