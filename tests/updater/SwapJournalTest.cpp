// The record of an interrupted swap is data read from disk: hostile records change nothing
// outside the installation nor the user's data, and a restore removes only what the swap placed.
#include "updater/UpdaterFixture.h"

#include "core/codec/TextCodec.h"
#include "core/util/ProgramPaths.h"
#include "updater/ClientFilesReplacement.h"
#include "updater/SwapJournal.h"
#include "updater/UpdaterApp.h"
#include "updater/UpdaterTexts.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>

#include <cstdio>

namespace updatertest {
namespace {

using namespace updater;

// A crash right after rename `crashAfter` of a swap; true when the swap crashed.
bool SwapCrashingAfter(const QString& root, const QString& package, bool full, int crashAfter)
{
    struct Crash {};
    int renames = 0;
    ReplaceOptions crashing;
    crashing.rename = [&](const QString& from, const QString& to) {
        const bool moved = std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
        if (++renames == crashAfter)
            throw Crash{};
        return moved;
    };
    try {
        ReplaceClientFiles(root, package, full, crashing);
    } catch (const Crash&) {
        return true;
    }
    return false;
}

class SwapJournalTest : public UpdaterTest {
protected:
    QString Backup() const { return InRoot(".UpDate-backup"); }
    QString Outside() const { return Scratch() + "/outside"; }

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
    const QString log = Scratch() + "/strace.log";
    // LeakSanitizer cannot run under ptrace: a sanitizer build's swap checks no leaks here.
    QString asanOptions = qEnvironmentVariable("ASAN_OPTIONS");
    asanOptions += QString(asanOptions.isEmpty() ? "" : ":") + "detect_leaks=0";
    const auto traced = testsupport::RunProcess(
        "strace", {"-f", "-y", "-s", "4096", "-o", log, "-E", "ASAN_OPTIONS=" + asanOptions, "-e",
                   "trace=rename,renameat,renameat2,fsync,fdatasync,syncfs,unlink,unlinkat", UPDATER_SWAP_ONCE, Root(),
                   package, "update"});
    ASSERT_EQ(traced.exitCode, 0) << "strace (Debian's package strace) must run here: " << traced.err.constData();

    const QString root = QFileInfo(Root()).canonicalFilePath();
    const QString backup = root + "/.UpDate-backup";
    const QString journal = backup + "/.UpDate-journal";
    const QRegularExpression renameLine(R"re(rename(?:at2?)?\((?:[^,]*, )?"([^"]*)", (?:[^,]*, )?"([^"]*)")re");
    const QRegularExpression syncLine(R"re((fsync|syncfs)\(\d+<([^>]*)>\) = 0)re");
    const QRegularExpression unlinkLine(R"re(unlink(?:at)?\((?:[^,]*, )?"([^"]*)")re");
    QSet<QString> synced;       // folders flushed since the last rename of the swap
    bool stagedSynced = false;  // the staged copies' file system, before the record
    bool recorded = false;      // the record is in place
    bool ended = false;         // the record is gone
    int renames = 0;
    QStringList pending;        // folders the last rename changed, not flushed yet
    for (const QString& line : QString::fromUtf8(testsupport::ReadAll(log)).split('\n')) {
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

} // namespace
} // namespace updatertest
