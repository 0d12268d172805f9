/*
 * Supplies the helpers and the gtest fixture shared by updater tests. The free functions build
 * package archive entries, UTF-16 configuration files, swap journals and mode-plus-content
 * snapshots, and run the file swap through a rename hook that counts renames or throws after a
 * chosen one. UpdaterTest::SetUp moves the cache and log folders into a temporary directory,
 * starts the service double, installs a modal script that answers OK, and gives m_options a sleep
 * hook. TearDown undoes each global change. MakeDialog and StartAndWait rely on that state, and
 * the double must be running before UserConfig reads its port.
 */
#include "updater/UpdaterFixture.h"

#include "core/archive/UnrarArchive.h"
#include "core/log/Logger.h"
#include "core/net/ConnectionGlobals.h"
#include "core/xml/XmlFile.h"
#include "core/xml/XmlNode.h"
#include "core/xml/XmlWriter.h"
#include "support/ProcStat.h"
#include "updater/PlacedFingerprint.h"
#include "updater/UpdaterGlobals.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QThread>

#include <cerrno>
#include <csignal>
#include <cstdio>

namespace updatertest {

QString StagedUpdater()
{
    // The path is fixed at build time by a macro; nothing here checks that the file exists.
    return QStringLiteral(UPDATER_PROGRAM);
}

QString BuiltMendrel()
{
    return QStringLiteral(MENDREL_PROGRAM);
}

QString StagedClient()
{
    // Adjacent literals join the stage folder and the suffix at compile time; an empty result
    // makes GoodPackage use the inline script instead.
    const QString path = QStringLiteral(UPDATER_STAGE_DIR "/lib/Quillet");
    return QFileInfo(path).isFile() ? path : QString();
}

QString SkinSource()
{
    const QString staged = QStringLiteral(UPDATER_STAGE_DIR "/skin");
    // blue/config.xml serves as the sign that the staged skin is complete; otherwise the
    // repository's skin is used.
    if (QFileInfo(staged + QStringLiteral("/blue/config.xml")).isFile())
        return staged;
    return testsupport::SourceDir() + QStringLiteral("/skin");
}

void WriteConfig(const QString& path, const Keys& keys)
{
    core::XmlNode root;
    root.SetName(QStringLiteral("SmsLocalConfig"));
    for (const auto& [key, value] : keys)
        root.AppendChild(key, value);
    // The parent folder is made first so the save can succeed; a failed save aborts only this
    // helper, not the calling test.
    QDir().mkpath(QFileInfo(path).absolutePath());
    ASSERT_TRUE(core::SaveXmlFile(core::GetXML(root), path));
}

QString ConfigValue(const QString& path, const QString& key)
{
    core::XmlNode root;
    // A file that cannot be read yields an empty string, so callers cannot tell it from an empty
    // value.
    if (!core::Read(path, root))
        return {};
    return root.GetChildText(key);
}

QMap<QString, QByteArray> Snapshot(const QString& root)
{
    QMap<QString, QByteArray> tree = archivefixtures::TreeOf(root);
    for (auto it = tree.begin(); it != tree.end(); ++it) {
        const QFileInfo info(root + QLatin1Char('/') + it.key());
        // Each entry is prefixed with the octal permission flags and a space, so a mode change
        // shows up as a content difference; ReadOwner|WriteOwner|ExeOwner alone is 0x7000, written
        // "70000 ".
        it.value().prepend(QByteArray::number(static_cast<int>(info.permissions()), 8) + ' ');
    }
    return tree;
}

QJsonObject JournalEntry(const QString& target, bool existed, const QString& placedPath)
{
    const updater::PlacedFingerprint print = updater::FingerprintOf(placedPath);
    QJsonObject placed{{"sha256", QString::fromLatin1(print.sha256)}};
    // Folders carry only a hash; files also carry their size.
    if (print.kind == updater::PlacedFingerprint::Kind::Folder) {
        placed.insert("kind", "folder");
    } else {
        placed.insert("kind", "file");
        placed.insert("size", print.size);
    }
    return {{"target", target}, {"existed", existed}, {"placed", placed}};
}

void WriteJournal(const QString& backup, const QJsonArray& targets)
{
    QDir().mkpath(backup);
    // createdLib is false: the record claims the swap did not create the lib folder.
    const QJsonObject record{{"createdLib", false}, {"targets", targets}};
    ASSERT_TRUE(testsupport::WriteAll(backup + "/.UpDate-journal", QJsonDocument(record).toJson()));
}

QJsonObject FileEntry(const QString& name, const QString& text)
{
    return archivefixtures::File(name, text);
}

QJsonObject CopyEntry(const QString& name, const QString& sourcePath)
{
    return {{"name", name}, {"type", "file"}, {"path", sourcePath}};
}

QJsonArray FolderEntries(const QString& prefix, const QString& folder)
{
    QJsonArray entries;
    // Only files, hidden ones included, are listed, so empty folders never reach the package; the
    // order follows the iterator.
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    const QDir base(folder);
    while (it.hasNext()) {
        const QString path = it.next();
        // With prefix "skin" and folder /x/skin, the file /x/skin/blue/config.xml becomes
        // "skin/blue/config.xml".
        entries.append(CopyEntry(prefix + QLatin1Char('/') + base.relativeFilePath(path), path));
    }
    return entries;
}

QJsonArray GoodPackage(const QString& version, const QJsonArray& extra, bool stagedClient)
{
    QJsonArray entries;
    const QString client = stagedClient ? StagedClient() : QString();
    entries.append(client.isEmpty() ? FileEntry("lib/Quillet", kStandInClient) : CopyEntry("lib/Quillet", client));
    entries.append(CopyEntry("lib/Mendrel", BuiltMendrel()));
    entries.append(FileEntry("lib/sms.dll", "the package's empty database"));
    for (const QJsonValue& e : FolderEntries("skin", SkinSource()))
        entries.append(e);
    // Named like the user's picture, so tests can see whether the user's copy survives.
    entries.append(FileEntry("skin/blue/Image/busi.png", "the package's default busi picture"));

    // The package's configuration: a newer version, a key the user lacks, defaults for the rest.
    QTemporaryDir dir;
    // The temporary folder is deleted on return, so the file is read back before then.
    const QString config = dir.filePath("SmsLocalConfig.xml");
    WriteConfig(config, {{"UserName", "package-user"}, {"ClientVersion", version}, {"NewKey", "new-value"},
                         {"OemType", "Moraq"}});
    QJsonObject configEntry = FileEntry("lib/SmsLocalConfig.xml", {});
    // The configuration travels as hex bytes instead of text, so the saved UTF-16 encoding reaches
    // the archive unchanged.
    configEntry.remove("data");
    configEntry.insert("data_hex", QString::fromLatin1(testsupport::ReadAll(config).toHex()));
    entries.append(configEntry);
    for (const QJsonValue& e : extra)
        entries.append(e);
    return entries;
}

bool RenameNow(const QString& from, const QString& to)
{
    // Unlike QFile::rename, std::rename never falls back to copying, so each call is exactly one
    // rename.
    return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

bool SwapCrashingAfter(const QString& root, const QString& package, bool full, int crashAfter)
{
    // A local type ensures that only this hook's throw is caught; any other exception still
    // propagates.
    struct Crash {};
    int renames = 0;
    updater::ReplaceOptions crashing;
    crashing.rename = [&](const QString& from, const QString& to) {
        const bool moved = RenameNow(from, to);
        // The rename is made before the throw, so the crash leaves it done. For crashAfter 3,
        // renames one and two return normally and the third moves, then throws. A crashAfter of
        // zero or less never matches.
        if (++renames == crashAfter)
            throw Crash{};
        return moved;
    };
    try {
        // The swap's own result is ignored; running through returns false whether it succeeded or
        // not.
        updater::ReplaceClientFiles(root, package, full, crashing);
    } catch (const Crash&) {
        return true;
    }
    return false;
}

int SwapCountingRenames(const QString& root, const QString& package, bool full)
{
    int renames = 0;
    updater::ReplaceOptions counting;
    counting.rename = [&](const QString& from, const QString& to) {
        ++renames;
        return RenameNow(from, to);
    };
    // EXPECT rather than ASSERT, so the count is still returned when the swap fails.
    EXPECT_TRUE(updater::ReplaceClientFiles(root, package, full, counting));
    return renames;
}

bool WaitFor(const std::function<bool()>& done, int ms)
{
    QElapsedTimer timer;
    timer.start();
    // done is checked before the clock, so a condition that already holds returns true even with a
    // zero timeout.
    while (!done()) {
        if (timer.elapsed() > ms)
            return false;
        uitest::ProcessEvents(5);
    }
    return true;
}

bool ProcessEnded(pid_t pid)
{
    // Signal 0 only probes for the process; ESRCH means no such pid, while other errors fall
    // through to the stat check.
    if (::kill(pid, 0) != 0 && errno == ESRCH)
        return true;
    const auto stat = testsupport::ReadProcStat(pid);
    // An unreadable stat counts as ended, and so does a zombie that has not yet been reaped.
    return !stat || stat->state == 'Z';
}

void UpdaterTest::SetUp()
{
    uitest::EnsureApp();
    ASSERT_TRUE(m_tmp.isValid());
    m_root = m_tmp.filePath("install");
    m_cache = m_tmp.filePath("cache");
    QDir().mkpath(m_root);
    QDir().mkpath(m_cache);
    // qgetenv returns a null array when the variable is unset, which lets TearDown tell "unset"
    // from "set but empty".
    m_oldCache = qgetenv("XDG_CACHE_HOME");
    qputenv("XDG_CACHE_HOME", QFile::encodeName(m_cache));
    core::SetLogFolderForTesting(m_root);
    core::SetLogTagEnabled(QString::fromLatin1(core::kLogTagClient), false); // as UpdaterApp does
    core::ResetConnectionGlobals();
    // These version globals are cleared so a value from an earlier test cannot leak into this one.
    updater::g_strClientVersion = QString();
    updater::g_strClientURL = QString();

    // The double must run before UserConfig reads its port.
    ASSERT_TRUE(m_double.Start()) << m_double.LastError().toStdString();
    ResetScript();

    m_options.root = m_root;
    m_options.sleep = [this](int ms) {
        // The patch program writes its result in well under the real waits; wait for the file
        // once, instead of the seconds asked for.
        const bool first = m_sleeps.isEmpty();
        m_sleeps.append(ms);
        // Only the first call waits; later calls just record the request.
        if (!first)
            return;
        QElapsedTimer timer;
        timer.start();
        // The wait is capped at 30 seconds, so a patch program that writes neither file cannot
        // hang the test.
        while (!QFile::exists(InRoot("lib/Sms_UpgradeSuccess.txt")) && !QFile::exists(InRoot("lib/Sms_UpgradeError.txt")) &&
               timer.elapsed() < 30000)
            QThread::msleep(5);
    };
}

void UpdaterTest::TearDown()
{
    // The script is dropped first so it can put the runner back before the environment is
    // restored.
    m_script.reset();
    core::SetLogFolderForTesting(QString());
    core::SetLogTagEnabled(QString::fromLatin1(core::kLogTagClient), true);
    core::ResetConnectionGlobals();
    if (m_oldCache.isNull())
        qunsetenv("XDG_CACHE_HOME");
    else
        qputenv("XDG_CACHE_HOME", m_oldCache);
}

Keys UpdaterTest::UserConfig(const QString& version) const
{
    // The selected company is Telecom, whose address and port point at the double.
    return {{"CompanyName", "5rWL6K+V"},
            {"UserName", "dXNlcg=="},
            {"SelComuCompany", "Telecom"},
            {"MobileServerIp", "192.0.2.7"},
            {"MobileServerPort", "1"},
            {"TelecomServerIp", "127.0.0.1"},
            {"TelecomServerPort", QString::number(m_double.Port())},
            {"OemType", "Moraq"},
            {"ClientVersion", version},
            {"BusiPicFilePath", "busi.png"},
            {"LoginPicFilePath", "login.png"},
            {"WinMinOnTray", "true"}};
}

void UpdaterTest::MakeInstall()
{
    QDir().mkpath(InRoot("lib"));
    QDir().mkpath(InRoot("skin/blue/Image"));
    testsupport::WriteAll(InRoot("UpDate"), "the installed updater");
    testsupport::WriteAll(InRoot("lib/Quillet"), "#!/bin/sh\necho old client\n");
    // Owner-only rwx gives the old client a known mode in snapshots.
    QFile::setPermissions(InRoot("lib/Quillet"), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    testsupport::WriteAll(InRoot("lib/sms.dll"), "the user's database");
    testsupport::WriteAll(InRoot("lib/old-only.txt"), "a file the package lacks");
    testsupport::WriteAll(InRoot("skin/blue/config.xml"), "<skin name=\"old\"/>");
    testsupport::WriteAll(InRoot("skin/blue/old-only.png"), "old skin picture");
    testsupport::WriteAll(InRoot("skin/blue/Image/busi.png"), "the user's busi picture");
    testsupport::WriteAll(InRoot("skin/blue/Image/login.png"), "the user's login picture");
    WriteConfig(ConfigPath(), UserConfig());
}

void UpdaterTest::AnswerVersion(const QString& version, const QString& url)
{
    testsupport::ScriptedReply reply;
    reply.fields = {{"ClientVersion", version}, {"ClientURL", url}};
    m_double.Script("GetClientVersion", reply);
}

QString UpdaterTest::ServePackage(const QJsonArray& entries, int truncate)
{
    // Every call rewrites the same file and replaces what /p.rar serves.
    const QString path = m_tmp.filePath("package.rar");
    EXPECT_TRUE(archivefixtures::WriteRar(path, entries, truncate));
    m_double.ServeFile("/p.rar", testsupport::ReadAll(path));
    return m_double.Url("/p.rar");
}

QString UpdaterTest::UnpackedPackage(const QJsonArray& entries)
{
    // Repeated calls reuse the same archive path and destination folder under the scratch
    // directory.
    const QString archivePath = Scratch() + "/unpack.rar";
    EXPECT_TRUE(archivefixtures::WriteRar(archivePath, entries));
    core::UnrarArchive archive;
    archive.SetArchivePath(archivePath);
    archive.SetDestFolder(Scratch() + "/unpacked");
    EXPECT_TRUE(archive.ExtractArchive()) << archive.ErrorText().toStdString();
    return archive.DestFolder();
}

QMap<QString, QByteArray> UpdaterTest::InstallSnapshot() const
{
    QMap<QString, QByteArray> tree = Snapshot(m_root);
    // The updater's own log and lock are dropped, so comparisons see only installation files.
    tree.remove(QStringLiteral("UpDate.log"));
    tree.remove(QStringLiteral(".UpDate-lock"));
    return tree;
}

void UpdaterTest::ResetScript()
{
    m_script.reset(); // the old script puts the runner back before the new one installs itself
    m_script = std::make_unique<uitest::ModalScript>();
    // Every box, unless scripted otherwise, is answered with OK.
    m_script->Always([](uitest::ModalContext& m) { m.Answer(platform::ui::IDOK); });
}

std::unique_ptr<updater::UpdaterDialog> UpdaterTest::MakeDialog()
{
    auto dialog = std::make_unique<updater::UpdaterDialog>(m_options);
    dialog->show();
    return dialog;
}

void UpdaterTest::StartAndWait(updater::UpdaterDialog& dialog)
{
    auto* start = qobject_cast<QPushButton*>(dialog.Control(updater::kIdStart));
    ASSERT_TRUE(start && start->isEnabled());
    start->click();
    // WaitFor's default allows 60 seconds; a failing ASSERT returns only from this helper.
    ASSERT_TRUE(WaitFor([&] { return !dialog.IsRunning(); })) << "the run did not end";
    // Events posted as the run ends are processed, so status texts and buttons are up to date.
    uitest::ProcessEvents();
}

QStringList UpdaterTest::Statuses(const updater::UpdaterDialog& dialog) const
{
    return {dialog.StatusText(updater::kStatusConnect), dialog.StatusText(updater::kStatusDownload),
            dialog.StatusText(updater::kStatusUpdate)};
}

bool UpdaterTest::ButtonsEnabled(const updater::UpdaterDialog& dialog) const
{
    const bool start = dialog.Control(updater::kIdStart)->isEnabled();
    // Start and Cancel are expected to be enabled or disabled together; only Start's state is
    // returned.
    EXPECT_EQ(start, dialog.Control(updater::kIdCancel)->isEnabled());
    return start;
}

QStringList UpdaterTest::Boxes() const
{
    QStringList texts;
    // Texts are returned in the order the boxes were shown.
    for (const uitest::ShownModal& shown : m_script->Shown())
        texts << shown.text;
    return texts;
}

QStringList UpdaterTest::Captions() const
{
    QStringList captions;
    for (const uitest::ShownModal& shown : m_script->Shown())
        captions << shown.caption;
    return captions;
}

} // namespace updatertest
