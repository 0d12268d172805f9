// The record of an interrupted swap is data read from disk: hostile records change nothing
// outside the installation nor the user's data, and a restore removes only what the swap placed.
#include "updater/UpdaterFixture.h"

#include "core/codec/TextCodec.h"
#include "core/util/FolderOps.h"
#include "core/util/ProgramPaths.h"
#include "updater/ClientFilesReplacement.h"
#include "updater/SwapJournal.h"
#include "updater/UpdaterApp.h"
#include "updater/UpdaterTexts.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>

#include <chrono>
#include <cstdio>
#include <functional>
#include <future>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace updatertest {
namespace {

using namespace updater;

// The entries of a snapshot at and below `target`.
QMap<QString, QByteArray> Part(const QMap<QString, QByteArray>& tree, const QString& target)
{
    QMap<QString, QByteArray> part;
    for (auto it = tree.begin(); it != tree.end(); ++it) {
        if (it.key() == target || it.key().startsWith(target + '/'))
            part.insert(it.key(), it.value());
    }
    return part;
}

// A snapshot without the updater's staging and backup folders.
QMap<QString, QByteArray> WithoutUpdaterFolders(QMap<QString, QByteArray> tree)
{
    for (auto it = tree.begin(); it != tree.end();)
        it = it.key().startsWith(".UpDate-") ? tree.erase(it) : std::next(it);
    return tree;
}

class SwapJournalTest : public UpdaterTest {
protected:
    QString Backup() const { return InRoot(".UpDate-backup"); }
    QString Outside() const { return Scratch() + "/outside"; }
    QString Journal() const { return Backup() + "/.UpDate-journal"; }

    // The updater's log in the installation, as text.
    QString LogText() const
    {
        const QByteArray log = testsupport::ReadAll(InRoot("UpDate.log"));
        EXPECT_TRUE(log.isEmpty() || log.startsWith("\xFF\xFE"));
        return core::Utf16LeToWide(QByteArrayView(log).sliced(std::min<qsizetype>(2, log.size())));
    }

    // updater_swap_once with `args` after the installation, under strace with `options`; what
    // it returned and strace's log.
    std::pair<testsupport::ProcessResult, QString> TracedSwapOnce(const QStringList& options, const QStringList& args)
    {
        const QString log = Scratch() + "/strace.log";
        QFile::remove(log);
        // LeakSanitizer cannot run under ptrace: a sanitizer build's swap checks no leaks here.
        QString asanOptions = qEnvironmentVariable("ASAN_OPTIONS");
        asanOptions += QString(asanOptions.isEmpty() ? "" : ":") + "detect_leaks=0";
        const auto traced = testsupport::RunProcess(
            "strace", QStringList{"-f", "-y", "-s", "4096", "-o", log, "-E", "ASAN_OPTIONS=" + asanOptions} + options +
                          QStringList{UPDATER_SWAP_ONCE, Root()} + args);
        EXPECT_TRUE(QFile::exists(log)) << "strace (Debian's package strace) must run here: " << traced.err.constData();
        return {traced, QString::fromUtf8(testsupport::ReadAll(log))};
    }

    // The updater starts and is closed by the user without updating; the boxes it showed first.
    QStringList StartAndClose()
    {
        ResetScript();
        m_script->Always([](uitest::ModalContext& m) {
            if (m.Kind() == platform::ui::ModalKind::Dialog)
                m.SystemClose();
            else
                m.Answer(platform::ui::IDOK);
        });
        EXPECT_EQ(UpdaterApp().InitInstance(m_options), 0);
        QStringList boxes;
        for (const uitest::ShownModal& shown : m_script->Shown()) {
            if (shown.kind != platform::ui::ModalKind::Dialog)
                boxes << shown.text;
        }
        return boxes;
    }
};

// Each entry claims that the swap placed what is there now: the strongest claim a hostile record
// can make.
TEST_F(SwapJournalTest, HostileRecordsChangeNothingOutsideNorTheUsersData)
{
    struct Case {
        const char* label;
        std::function<void()> make; // writes the record (and what it needs) into the installation
        bool refused;               // else the record is used, and the database kept all the same
    };
    const auto outsideFile = [this] { return Outside() + "/jt_victim"; };
    const auto oldCopy = [this] {
        QDir().mkpath(Backup() + "/lib");
        testsupport::WriteAll(Backup() + "/lib/Quillet", "the only old copy of the client");
    };
    const Case cases[] = {
        {"backslashes out of the installation",
         [&] {
             WriteJournal(Backup(), {JournalEntry("..\\outside\\jt_victim", false, outsideFile()),
                                     JournalEntry("..\\outside\\jt_tree", false, Outside() + "/jt_tree")});
         },
         true},
        {"the lib folder",
         [&] { WriteJournal(Backup(), {JournalEntry("lib", false, InRoot("lib"))}); }, true},
        {"the database", [&] { WriteJournal(Backup(), {JournalEntry("lib/sms.dll", false, InRoot("lib/sms.dll"))}); },
         false},
        {"a link inside the installation",
         [&] {
             ASSERT_TRUE(QFile::link(Outside(), InRoot("lib/evil_link")));
             WriteJournal(Backup(), {JournalEntry("lib/evil_link/precious", false, Outside() + "/precious")});
         },
         true},
        {"the backup folder a link to an outside folder",
         [&] {
             const QString fake = Scratch() + "/fake-backup";
             QDir().mkpath(fake + "/lib");
             testsupport::WriteAll(fake + "/lib/Quillet", "a file from outside");
             WriteJournal(fake, {JournalEntry("lib/Quillet", true, InRoot("lib/Quillet"))});
             ASSERT_TRUE(QFile::link(fake, Backup()));
         },
         true},
        {"an empty part", [&] { oldCopy(); WriteJournal(Backup(), {JournalEntry("lib//Quillet", true, InRoot("lib/Quillet"))}); },
         true},
        {"an absolute path", [&] { WriteJournal(Backup(), {JournalEntry(outsideFile(), false, outsideFile())}); }, true},
        {"a control character",
         [&] { oldCopy(); WriteJournal(Backup(), {JournalEntry("lib/Quillet\n", true, InRoot("lib/Quillet"))}); }, true},
        {"dot parts", [&] { WriteJournal(Backup(), {JournalEntry("lib/./sms.dll", false, InRoot("lib/sms.dll")),
                                                    JournalEntry("lib/..", false, InRoot("lib"))}); },
         true},
        {"not a record", [&] { QDir().mkpath(Backup()); testsupport::WriteAll(Backup() + "/.UpDate-journal", "[1, 2"); },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        QDir(Root()).removeRecursively();
        QDir(Outside()).removeRecursively();
        QDir(Scratch() + "/fake-backup").removeRecursively();
        MakeInstall();
        QDir().mkpath(Outside() + "/jt_tree/deeper");
        testsupport::WriteAll(outsideFile(), "a file outside the installation");
        testsupport::WriteAll(Outside() + "/jt_tree/deeper/file", "a folder tree outside");
        testsupport::WriteAll(Outside() + "/precious", "precious");
        c.make();
        const auto outsideBefore = Snapshot(Outside());
        const auto fakeBefore = Snapshot(Scratch() + "/fake-backup");
        const auto backupBefore = Snapshot(Backup());
        auto installBefore = InstallSnapshot();
        for (auto it = installBefore.begin(); it != installBefore.end();) // the backup is checked on its own
            it = it.key().startsWith(".UpDate-backup") ? installBefore.erase(it) : std::next(it);

        const QStringList boxes = StartAndClose();

        EXPECT_TRUE(Snapshot(Outside()) == outsideBefore);
        EXPECT_TRUE(Snapshot(Scratch() + "/fake-backup") == fakeBefore);
        auto installAfter = InstallSnapshot();
        if (c.refused) {
            // Kept as it is, and the user is told where it is.
            EXPECT_EQ(boxes, QStringList{InterruptedSwapText(Backup())});
            EXPECT_TRUE(QFileInfo(Backup()).isDir());
            EXPECT_TRUE(Snapshot(Backup()) == backupBefore);
            for (auto it = installAfter.begin(); it != installAfter.end();)
                it = it.key().startsWith(".UpDate-backup") ? installAfter.erase(it) : std::next(it);
        } else {
            EXPECT_TRUE(boxes.isEmpty());
            EXPECT_FALSE(QFile::exists(Backup()));
        }
        EXPECT_TRUE(installAfter == installBefore);
    }

    // The kept backup starts no new swap: "开始升级" stops at once and says why.
    ResetScript();
    auto dialog = MakeDialog();
    StartAndWait(*dialog);
    EXPECT_EQ(Boxes(), QStringList{InterruptedSwapText(Backup())});
    EXPECT_EQ(Statuses(*dialog), (QStringList{kStatusFailed, "", ""}));
    EXPECT_EQ(m_double.RequestCount(), 0);
}

// A crash after each rename, then the client saves what it saves (its configuration atomically,
// rows into its database): the restore puts the old files back and keeps what the client wrote.
TEST_F(SwapJournalTest, ARestoreKeepsWhatTheClientWroteAfterTheCrash)
{
    const QString package = UnpackedPackage(GoodPackage());
    struct Mode {
        const char* label;
        bool full;
        const char* missing; // what the installation lacks, so that the swap places it
    };
    for (const Mode& mode : {Mode{"update mode, no database", false, "lib/sms.dll"},
                             Mode{"full mode, no configuration", true, "lib/SmsLocalConfig.xml"}}) {
        bool savedPlaced = false; // some run crashed after the swap placed the file the client then saved
        for (int crashAfter = 1;; ++crashAfter) {
            SCOPED_TRACE(std::string(mode.label) + ", crash after rename " + std::to_string(crashAfter));
            QDir(Root()).removeRecursively();
            MakeInstall();
            QFile::remove(InRoot(mode.missing));
            const auto before = InstallSnapshot();
            if (!SwapCrashingAfter(Root(), package, mode.full, crashAfter))
                break;
            const bool placed = QFile::exists(InRoot(mode.missing));
            savedPlaced = savedPlaced || placed;

            // The client runs meanwhile.
            if (QFile::exists(ConfigPath())) {
                Keys keys = UserConfig();
                keys << QPair<QString, QString>{"ProxyIp", "10.0.0.9"};
                WriteConfig(ConfigPath(), keys);
            }
            if (QFile::exists(InRoot("lib/sms.dll"))) {
                QFile database(InRoot("lib/sms.dll"));
                ASSERT_TRUE(database.open(QIODevice::Append));
                database.write(" + a contact added");
            }
            const auto saved = InstallSnapshot();

            EXPECT_TRUE(StartAndClose().isEmpty());
            auto expected = before;
            for (const char* written : {"lib/SmsLocalConfig.xml", "lib/sms.dll"}) {
                if (saved.contains(written))
                    expected[written] = saved[written];
            }
            EXPECT_TRUE(InstallSnapshot() == expected);
            EXPECT_EQ(testsupport::ReadAll(InRoot("lib/Quillet")), "#!/bin/sh\necho old client\n");
            EXPECT_FALSE(QFile::exists(Backup()));
        }
        EXPECT_TRUE(savedPlaced);
    }

    // The branding tab saved a picture into the new skin: that skin stays, and the log says so.
    QDir(Root()).removeRecursively();
    MakeInstall();
    const QByteArray newSkin = testsupport::ReadAll(SkinSource() + "/blue/config.xml");
    for (int crashAfter = 1; testsupport::ReadAll(InRoot("skin/blue/config.xml")) != newSkin; ++crashAfter) {
        ASSERT_TRUE(StartAndClose().isEmpty());
        ASSERT_TRUE(SwapCrashingAfter(Root(), package, false, crashAfter));
    }
    testsupport::WriteAll(InRoot("skin/blue/Image/mine.png"), "the user's new picture");
    EXPECT_TRUE(StartAndClose().isEmpty());
    EXPECT_EQ(testsupport::ReadAll(InRoot("skin/blue/Image/mine.png")), "the user's new picture");
    EXPECT_EQ(testsupport::ReadAll(InRoot("skin/blue/config.xml")), newSkin);
    EXPECT_EQ(testsupport::ReadAll(InRoot("lib/Quillet")), "#!/bin/sh\necho old client\n");
    const QByteArray log = testsupport::ReadAll(InRoot("UpDate.log"));
    ASSERT_TRUE(log.startsWith("\xFF\xFE"));
    EXPECT_TRUE(core::Utf16LeToWide(QByteArrayView(log).sliced(2))
                    .contains("skin changed since the interrupted update and is kept"));
}

// What reached the disk when, as strace saw a whole swap in a process of its own: the staged copies
// before the record, the record and its folders before the first rename, and each rename with
// both its folders before the next one, so a power loss leaves the record with its backup or the
// swap undone.
TEST_F(SwapJournalTest, EachStepOfASwapIsOnDiskBeforeTheNext)
{
    MakeInstall();
    const QString package = UnpackedPackage(GoodPackage());
    const auto [traced, trace] = TracedSwapOnce(
        {"-e", "trace=rename,renameat,renameat2,fsync,fdatasync,syncfs,unlink,unlinkat,mkdir,mkdirat"},
        {package, "update"});
    ASSERT_EQ(traced.exitCode, 0) << traced.err.constData();

    const QString root = QFileInfo(Root()).canonicalFilePath();
    const QString backup = root + "/.UpDate-backup";
    const QString journal = backup + "/.UpDate-journal";
    const QRegularExpression renameLine(R"re(rename(?:at2?)?\((?:[^,]*, )?"([^"]*)", (?:[^,]*, )?"([^"]*)")re");
    const QRegularExpression syncLine(R"re((fsync|syncfs)\(\d+<([^>]*)>\) = 0)re");
    const QRegularExpression unlinkLine(R"re(unlink(?:at)?\((?:[^,]*, )?"([^"]*)")re");
    const QRegularExpression mkdirLine(R"re(mkdir(?:at)?\((?:[^,]*, )?"([^"]*)".*\) = 0)re");
    QSet<QString> synced;       // folders flushed since the last rename of the swap
    bool stagedSynced = false;  // the staged copies' file system, before the record
    bool recorded = false;      // the record is in place
    bool ended = false;         // the record is gone
    int renames = 0;
    QStringList pending;        // folders the last rename changed, not flushed yet
    for (const QString& line : trace.split('\n')) {
        if (const auto sync = syncLine.match(line); sync.hasMatch()) {
            if (sync.captured(1) == "syncfs")
                stagedSynced = true;
            synced.insert(sync.captured(2));
        } else if (const auto rename = renameLine.match(line); rename.hasMatch()) {
            const QString from = rename.captured(1);
            const QString to = rename.captured(2);
            if (to == journal) {
                EXPECT_TRUE(stagedSynced) << "the record went in before the staged copies were on disk";
                recorded = true;
                synced.clear();
                pending = {backup, root};
                continue;
            }
            if (!recorded || ended || !from.startsWith(root + "/"))
                continue;
            for (const QString& folder : pending)
                EXPECT_TRUE(synced.contains(folder)) << folder.toStdString() << " not flushed before rename " << renames;
            ++renames;
            synced.clear();
            pending = {QFileInfo(from).absolutePath(), QFileInfo(to).absolutePath()};
        } else if (const auto mkdir = mkdirLine.match(line); mkdir.hasMatch()) {
            // A folder made during the swap: its name is on disk before anything moves into it.
            const QString parent = QFileInfo(mkdir.captured(1)).absolutePath();
            if (recorded && !ended) {
                synced.remove(parent);
                pending << parent;
            }
        } else if (const auto unlink = unlinkLine.match(line); unlink.hasMatch() && unlink.captured(1) == journal) {
            for (const QString& folder : pending)
                EXPECT_TRUE(synced.contains(folder)) << folder.toStdString() << " not flushed before the record went";
            ended = true;
        }
    }
    EXPECT_TRUE(recorded);
    EXPECT_TRUE(ended);
    EXPECT_GE(renames, 6);
}

// A swap crashed after its last rename; the restore at the next start is killed at one of its
// renames or unlinks, or that call fails (strace's fault injection), or a file of what the swap
// placed cannot be deleted (immutable); then a third start. After the cut-short start every target
// is the old one or the new one, whole -- or missing while the record waits with the backup -- and
// the installation differs from the old one only while the record is kept; the third start brings
// the old installation back whole.
TEST_F(SwapJournalTest, ARestoreCutShortOrFailingNeverLeavesATargetHalfDeleted)
{
    const QString package = UnpackedPackage(GoodPackage());
    MakeInstall();
    const auto before = InstallSnapshot();
    const int renames = SwapCountingRenames(Root(), package, false);
    const auto after = InstallSnapshot();
    const QStringList targets = {"lib/Quillet", "lib/Mendrel", "lib/SmsLocalConfig_new.xml", "skin"};
    for (const QString& target : targets)
        ASSERT_FALSE(Part(before, target) == Part(after, target)) << target.toStdString();

    // Checks the installation after the cut-short start, then starts again.
    const auto checkThenStartAgain = [&] {
        const auto now = WithoutUpdaterFolders(InstallSnapshot());
        const bool recordKept = QFile::exists(Journal());
        for (const QString& target : targets) {
            const auto part = Part(now, target);
            EXPECT_TRUE(part == Part(before, target) || part == Part(after, target) || (part.isEmpty() && recordKept))
                << target.toStdString() << " is neither the old nor the new one";
        }
        EXPECT_TRUE(now == before || recordKept) << "the installation is not the old one and its backup went";
        EXPECT_TRUE(StartAndClose().isEmpty());
        EXPECT_TRUE(InstallSnapshot() == before);
        EXPECT_FALSE(QFile::exists(Backup()));
    };

    // Each case starts from a copy of the crashed installation.
    QDir(Root()).removeRecursively();
    MakeInstall();
    ASSERT_TRUE(SwapCrashingAfter(Root(), package, false, renames));
    const QString crashed = Scratch() + "/crashed";
    ASSERT_TRUE(core::CopyFolder(Root(), crashed));

    struct Fault {
        const char* label;
        const char* inject;     // strace's fault injection at the n-th call
        bool fails;             // else killed
        std::vector<int> steps; // until one is past the restore's last such call
    };
    const std::vector<int> eachRename = {1, 2, 3, 4, 5, 6, 7, 8};
    const std::vector<int> someUnlinks = {1, 2, 6, 20, 200};
    for (const Fault& fault : {Fault{"killed at rename", "rename,renameat,renameat2:signal=KILL", false, eachRename},
                               Fault{"killed at unlink", "unlink,unlinkat,rmdir:signal=KILL", false, someUnlinks},
                               Fault{"a rename fails", "rename,renameat,renameat2:error=EBUSY", true, eachRename},
                               Fault{"an unlink fails", "unlink,unlinkat,rmdir:error=EBUSY", true, someUnlinks}}) {
        for (const int step : fault.steps) {
            SCOPED_TRACE(std::string(fault.label) + " " + std::to_string(step));
            QDir(Root()).removeRecursively();
            ASSERT_TRUE(core::CopyFolder(crashed, Root()));
            const QString inject = QString::fromLatin1(fault.inject) + ":when=" + QString::number(step);
            const QString set = QString::fromLatin1(fault.inject).section(':', 0, 0);
            const auto [run, trace] = TracedSwapOnce({"-e", "trace=" + set, "-e", "inject=" + inject}, {"restore"});
            if (!trace.contains(fault.fails ? "(INJECTED)" : "+++ killed by SIGKILL")) {
                // The restore ended before that step, and whole.
                EXPECT_EQ(run.exitCode, 0);
                EXPECT_TRUE(InstallSnapshot() == before);
                EXPECT_GT(step, 1);
                break;
            }
            if (fault.fails && QFile::exists(Journal())) {
                EXPECT_EQ(run.exitCode, 1);
                EXPECT_TRUE(LogText().contains("the backup is kept")) << LogText().toStdString();
            }
            checkThenStartAgain();
        }
    }

    // A file of the placed skin that no unlink removes, as long as it is immutable.
    QDir(Root()).removeRecursively();
    ASSERT_TRUE(core::CopyFolder(crashed, Root()));
    if (testsupport::RunProcess("chattr", {"+i", InRoot("skin/blue/config.xml")}).exitCode != 0) {
        std::printf("chattr +i does not work on this file system: the immutable case is left out\n");
        return;
    }
    const auto restored = testsupport::RunProcess(UPDATER_SWAP_ONCE, {Root(), "restore"});
    EXPECT_EQ(testsupport::RunProcess("chattr", {"-R", "-i", Root()}).exitCode, 0);
    EXPECT_EQ(restored.exitCode, 0) << "the old files are back; only the deleted copy stays behind";
    checkThenStartAgain();
}

// An update whose swap fails undoes it at once; when the undo cannot move a placed folder off its
// path either, and deleting in that folder fails, the folder is neither deleted nor half deleted:
// it stays whole with the record and the backup, and the next start brings the old one back.
TEST_F(SwapJournalTest, AnUndoThatCannotMoveAPlacedFolderAwayLeavesItWholeForTheNextStart)
{
    const auto makeInstall = [this] {
        QDir(Root()).removeRecursively();
        MakeInstall();
        ASSERT_TRUE(QDir().mkpath(InRoot("lib/translations")));
        ASSERT_TRUE(testsupport::WriteAll(InRoot("lib/translations/qt_extra_zh_CN.qm"), "the installed texts"));
    };
    makeInstall();
    const QString package = UnpackedPackage(GoodPackage("2.0.0.5", {FileEntry("lib/translations/qt_extra_zh_CN.qm", "new"),
                                                                     FileEntry("lib/translations/qtbase_zh_CN.qm", "new Qt")}));
    const auto before = InstallSnapshot();
    const QStringList calls = {"-e", "trace=rename,renameat,renameat2,unlink,unlinkat,rmdir"};

    // A swap that goes through, traced: which rename moves the old skin away (the last target, so
    // the texts are placed by then), and how many deletions come before it.
    const auto [whole, wholeTrace] = TracedSwapOnce(calls, {package, "update"});
    ASSERT_EQ(whole.exitCode, 0);
    const QRegularExpression skinAway(R"(rename\("[^"]*/skin", "[^"]*/\.UpDate-backup/skin"\))");
    int renames = 0, deletions = 0;
    for (const QString& line : wholeTrace.split('\n')) {
        if (line.contains(skinAway))
            break;
        renames += line.contains(" rename") ? 1 : 0;
        deletions += line.contains(QRegularExpression(" (unlink|unlinkat|rmdir)\\(")) ? 1 : 0;
    }
    const int skinRename = renames + 1;

    // That rename fails, and so does the undo's second one, which moves the placed texts back to
    // the staging folder (its first puts the new configuration file back); then the undo's first
    // deletion, should it delete anything, fails too.
    makeInstall();
    const QString failing = QString("inject=rename,renameat,renameat2:error=EBUSY:when=%1..%2+2").arg(skinRename).arg(skinRename + 2);
    const QString deleting = QString("inject=unlink,unlinkat,rmdir:error=EBUSY:when=%1..%1").arg(deletions + 1);
    const auto [run, trace] = TracedSwapOnce(calls + QStringList{"-e", failing, "-e", deleting}, {package, "update"});
    EXPECT_EQ(run.exitCode, 1);
    ASSERT_TRUE(QRegularExpression(R"(rename\("[^"]*/lib/translations", "[^"]*/\.UpDate-staging/lib/translations"\) = -1 EBUSY)")
                    .match(trace)
                    .hasMatch())
        << trace.toStdString();

    // The placed texts are whole where they were placed; the record and the backup wait.
    const auto texts = Part(WithoutUpdaterFolders(InstallSnapshot()), "lib/translations");
    EXPECT_EQ(QStringList(texts.keys()), QStringList({"lib/translations", "lib/translations/qt_extra_zh_CN.qm",
                                                      "lib/translations/qtbase_zh_CN.qm"}));
    EXPECT_TRUE(QFile::exists(Journal()));
    EXPECT_TRUE(StartAndClose().isEmpty());
    EXPECT_TRUE(InstallSnapshot() == before);
    EXPECT_FALSE(QFile::exists(Backup()));
}

// Each removal and each put-back of a restore is in the updater's log.
TEST_F(SwapJournalTest, EachRemovalAndPutBackOfARestoreIsLogged)
{
    const QString package = UnpackedPackage(GoodPackage());
    MakeInstall();
    const int renames = SwapCountingRenames(Root(), package, false);
    QDir(Root()).removeRecursively();
    MakeInstall();
    ASSERT_TRUE(SwapCrashingAfter(Root(), package, false, renames));
    EXPECT_TRUE(StartAndClose().isEmpty());
    const QString log = LogText();
    for (const char* removed : {"skin", "lib/SmsLocalConfig_new.xml", "lib/Mendrel", "lib/Quillet"})
        EXPECT_TRUE(log.contains(QString("Removed what the interrupted update placed at %1.").arg(removed))) << removed;
    for (const char* putBack : {"skin", "lib/Quillet"})
        EXPECT_TRUE(log.contains(QString("Put the old %1 back.").arg(putBack))) << putBack;
    EXPECT_EQ(log.count("Removed what"), 4);
    EXPECT_EQ(log.count("Put the old"), 2);
}

// What stands where the swap placed a file, and is neither that file nor a plain one, cannot be
// judged: the old copy is kept, and the user told. Once it is gone the next start restores.
TEST_F(SwapJournalTest, WhatARestoreCannotJudgeKeepsTheBackupAndSaysSo)
{
    const QString package = UnpackedPackage(GoodPackage());
    MakeInstall();
    const auto before = InstallSnapshot();
    const int renames = SwapCountingRenames(Root(), package, false);
    QDir(Root()).removeRecursively();
    MakeInstall();
    ASSERT_TRUE(SwapCrashingAfter(Root(), package, false, renames));
    ASSERT_TRUE(QFile::remove(InRoot("lib/Quillet")));
    ASSERT_TRUE(QFile::link("/bin/true", InRoot("lib/Quillet")));

    EXPECT_EQ(StartAndClose(), QStringList{InterruptedSwapText(Backup())});
    EXPECT_EQ(QFileInfo(InRoot("lib/Quillet")).symLinkTarget(), "/bin/true");
    EXPECT_EQ(testsupport::ReadAll(Backup() + "/lib/Quillet"), "#!/bin/sh\necho old client\n");
    EXPECT_TRUE(QFile::exists(Journal()));
    EXPECT_TRUE(LogText().contains("lib/Quillet cannot be told apart")) << LogText().toStdString();

    ASSERT_TRUE(QFile::remove(InRoot("lib/Quillet")));
    EXPECT_TRUE(StartAndClose().isEmpty());
    EXPECT_TRUE(InstallSnapshot() == before);
}

// The log is written only to a file of its own: through a link in its place, symbolic or hard, a
// refused record's line would land outside, and a FIFO there would hold the restore until someone
// reads it. The line goes nowhere, the start goes on, and what is there stays.
TEST_F(SwapJournalTest, TheLogIsWrittenOnlyToAFileOfItsOwn)
{
    MakeInstall();
    QDir().mkpath(Outside());
    const QString theirs = Outside() + "/someone-elses.txt";
    const QString log = InRoot("UpDate.log");
    const QByteArray logName = QFile::encodeName(log);
    struct Case {
        const char* what;
        std::function<bool()> make;
    };
    const Case cases[] = {
        {"a symbolic link", [&] { return QFile::link(theirs, log); }},
        {"a hard link", [&] { return ::link(QFile::encodeName(theirs).constData(), logName.constData()) == 0; }},
        {"a FIFO", [&] { return ::mkfifo(logName.constData(), 0644) == 0; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(log);
        ASSERT_TRUE(testsupport::WriteAll(theirs, "not the updater's"));
        ASSERT_TRUE(c.make());
        QDir().mkpath(Backup());
        testsupport::WriteAll(Journal(), "[1, 2");

        // A restore that waits on the FIFO is let go after a while, so that it fails the test
        // instead of holding it.
        std::promise<void> finished;
        std::future<void> restoreEnded = finished.get_future();
        int reader = -1;
        std::thread watchdog([&] {
            if (restoreEnded.wait_for(std::chrono::seconds(10)) == std::future_status::timeout)
                reader = ::open(logName.constData(), O_RDONLY | O_NONBLOCK);
        });
        EXPECT_EQ(StartAndClose(), QStringList{InterruptedSwapText(Backup())});
        finished.set_value();
        watchdog.join();
        EXPECT_EQ(reader, -1) << "the restore waited for the FIFO to be read";
        if (reader >= 0)
            ::close(reader);

        EXPECT_EQ(testsupport::ReadAll(theirs), "not the updater's");
        const QFileInfo there(log);
        EXPECT_EQ(there.isSymLink(), QByteArray(c.what) == "a symbolic link");
        EXPECT_TRUE(there.isSymLink() || there.exists());
    }
}

// A staged file that cannot be read has no fingerprint the next start would accept: the swap does
// not start, and the installation stays as it was.
TEST_F(SwapJournalTest, AStagedFileThatCannotBeReadStartsNoSwap)
{
    MakeInstall();
    const QString package = UnpackedPackage(GoodPackage());
    const auto before = InstallSnapshot();
    const QString staged = QFileInfo(Root()).canonicalFilePath() + "/.UpDate-staging/lib/Quillet";
    const auto [run, trace] =
        TracedSwapOnce({"-P", staged, "-e", "trace=read", "-e", "inject=read:error=EIO"}, {package, "update"});
    ASSERT_TRUE(trace.contains("(INJECTED)")) << trace.toStdString();
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(InstallSnapshot() == before);
    EXPECT_TRUE(LogText().contains("The staged lib/Quillet cannot be read: the update does not start."))
        << LogText().toStdString();
}

} // namespace
} // namespace updatertest
