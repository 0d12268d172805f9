// The settings dialog's start-up tab: what the configuration ticks, what an apply writes to the
// file, the desktop's autostart entry and the tray flag, and how each failure is told.
#include "accounts/SettingsTestSupport.h"
#include "core/sys/AutoStart.h"
#include "shell/config/InstallConfig.h"
#include "shell/config/LocalConfig.h"
#include "shell/config/LocalConfigFile.h"
#include "support/FileSizeLimit.h"

#include <QDir>
#include <QTemporaryDir>

using namespace settingstest;
using shell::ConfigKey;
using uitest::ModalContext;

namespace {

// Exercises the start-up tab against a private copy of the installed local configuration file and
// an XDG configuration home inside a temporary directory, so the desktop autostart entry lands
// there. SetUp installs the file and points g_strLocalConfFile at it, Store seeds the two flags
// before the dialog opens, and Config and ConfigBytes read back what an apply left. The tests
// check how stored values tick the boxes, what a successful apply writes, and how a blocked entry
// write, a size-limited save or a missing file each end and which message they show.
class StartSetTabTest : public SettingsFixture {
protected:
    void SetUp() override
    {
        // The base fixture runs first so the database, double and login globals exist before the
        // configuration is installed.
        SettingsFixture::SetUp();
        ASSERT_TRUE(m_dir.isValid());
        m_config = m_dir.filePath(QStringLiteral("SmsLocalConfig.xml"));
        // Copies the configuration shipped with the sources, so every test starts from the install
        // file and writes only its own copy.
        ASSERT_TRUE(shell::InstallLocalConfig(testsupport::SourceDir() + QStringLiteral("/app/install/SmsLocalConfig.xml"),
                                              m_config, QStringLiteral("1.0.0.0")));
        shell::g_strLocalConfFile = m_config;
        // The old XDG_CONFIG_HOME is kept for TearDown; pointing it into the temporary directory
        // places the autostart entry there, as the blocking test relies on.
        m_oldXdg = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", m_dir.filePath(QStringLiteral("xdg")).toUtf8());
    }
    void TearDown() override
    {
        // The environment and the configuration path are reset before the base teardown so no
        // later test reads or writes this test's temporary files.
        qputenv("XDG_CONFIG_HOME", m_oldXdg);
        shell::g_strLocalConfFile.clear();
        SettingsFixture::TearDown();
    }
    void Store(const QString& autoStart, const QString& minOnTray)
    {
        // Both flags go in one change set, and the assertion demands Saved, so a seeding failure
        // stops the test here instead of surfacing as a wrong box later.
        ASSERT_EQ(shell::WriteLocalConfig(m_config, shell::ConfigChanges()
                                                        .Set(ConfigKey::SmsAutoStart, autoStart)
                                                        .Set(ConfigKey::WinMinOnTray, minOnTray)),
                  shell::ConfigWriteResult::Saved);
    }
    shell::ConfigValues Config() const
    {
        shell::ConfigValues values;
        // A failed read fails the test but still returns whatever values were filled.
        EXPECT_TRUE(shell::ReadLocalConfig(m_config, values));
        return values;
    }
    QByteArray ConfigBytes() const
    {
        QFile file(m_config);
        // An unreadable file gives empty bytes, which never equal an earlier snapshot of a
        // non-empty file.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QTemporaryDir m_dir;
    QString m_config;
    QByteArray m_oldXdg;
};

TEST_F(StartSetTabTest, StoredTrueTicksInAnyCaseAndApplyWritesEntryFileAndTrayFlag)
{
    // Stored "TRUE" in capitals still ticks the autostart box, while a stored "false" for the tray
    // flag does not untick the box ticked beforehand.
    Store(QStringLiteral("TRUE"), QStringLiteral("false"));
    Open(accounts::CSmsSystemSetDlg::kTabBaseInfo, [&](ModalContext& m) {
        m.Control(QStringLiteral("checkbox_startSet_Min"))->SetChecked(true); // "false" never clears a box
        m.Click(QStringLiteral("tab_startSet"));
        EXPECT_TRUE(uitest::IsVisible(m.Window(), QStringLiteral("layout_startSet")));
        EXPECT_TRUE(m.Control(QStringLiteral("checkbox_startSet_AutoStart"))->IsChecked());
        EXPECT_TRUE(m.Control(QStringLiteral("checkbox_startSet_Min"))->IsChecked());
        EXPECT_FALSE(uitest::SaveScreenshot(m.Window(), QStringLiteral("settings_tab3_startset.png")).isEmpty());
        // A successful apply creates the entry under the redirected XDG home and sets
        // g_bWinMinOnTray to 1 at once, with the dialog still open.
        m.Click(QStringLiteral("btn_true"));
        EXPECT_TRUE(QFile::exists(core::AutoStartEntryPath()));
        EXPECT_EQ(shell::g_bWinMinOnTray.load(), 1);

        // Clearing both and applying removes the entry and stores "false".
        m.Control(QStringLiteral("checkbox_startSet_AutoStart"))->SetChecked(false);
        m.Control(QStringLiteral("checkbox_startSet_Min"))->SetChecked(false);
        m.Click(QStringLiteral("btn_true"));
    });
    // After the second apply the entry is gone, both flags read "false", the global is 0, each
    // apply showed its own success box, and no company save was sent.
    EXPECT_FALSE(QFile::exists(core::AutoStartEntryPath()));
    EXPECT_EQ(Config().Stored(ConfigKey::SmsAutoStart), QStringLiteral("false"));
    EXPECT_EQ(Config().Stored(ConfigKey::WinMinOnTray), QStringLiteral("false"));
    EXPECT_EQ(shell::g_bWinMinOnTray.load(), 0);
    EXPECT_EQ(Messages(), (QStringList{QStringLiteral("启动设置成功！"), QStringLiteral("启动设置成功！")}));
    EXPECT_TRUE(RequestsOf(QStringLiteral("ChangeCpyInfo")).isEmpty());
}

TEST_F(StartSetTabTest, AnEntryThatCannotBeWrittenKeepsTheStoredFlagAndSaysSo)
{
    Store(QStringLiteral("false"), QStringLiteral("false"));
    // The autostart folder is a regular file: even root cannot write an entry inside it.
    ASSERT_TRUE(QDir().mkpath(m_dir.filePath(QStringLiteral("xdg"))));
    // An empty regular file named xdg/autostart stands where the autostart directory would be, so
    // the entry cannot be created inside it.
    QFile blocker(m_dir.filePath(QStringLiteral("xdg/autostart")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    Open(accounts::CSmsSystemSetDlg::kTabBaseInfo, [&](ModalContext& m) {
        m.Click(QStringLiteral("tab_startSet"));
        m.Control(QStringLiteral("checkbox_startSet_AutoStart"))->SetChecked(true);
        m.Control(QStringLiteral("checkbox_startSet_Min"))->SetChecked(true);
        m.Click(QStringLiteral("btn_true"));
    });
    // The autostart flag stays "false" because its entry failed, yet the tray flag is still stored
    // and applied; the whole apply shows a single failure box.
    EXPECT_EQ(Config().Stored(ConfigKey::SmsAutoStart), QStringLiteral("false"));
    EXPECT_EQ(Config().Stored(ConfigKey::WinMinOnTray), QStringLiteral("true"));
    EXPECT_EQ(shell::g_bWinMinOnTray.load(), 1);
    EXPECT_EQ(Messages(), QStringList{QStringLiteral("启动设置失败，请重试！")});
}

TEST_F(StartSetTabTest, AFailedSaveOrUnreadableFileLeavesEverythingAndSaysSo)
{
    Store(QStringLiteral("false"), QStringLiteral("false"));
    const QByteArray before = ConfigBytes();
    Open(accounts::CSmsSystemSetDlg::kTabBaseInfo, [&](ModalContext& m) {
        m.Click(QStringLiteral("tab_startSet"));
        m.Control(QStringLiteral("checkbox_startSet_Min"))->SetChecked(true);
        {
            // A 64-byte limit makes the configuration save fail; the scope lifts the limit before
            // the checks and the second apply.
            testsupport::ScopedFileSizeLimit limit(64);
            ASSERT_TRUE(limit.Ok());
            m.Click(QStringLiteral("btn_true"));
        }
        // The failed save leaves the file identical to before and g_bWinMinOnTray at 0.
        EXPECT_EQ(ConfigBytes(), before);
        EXPECT_EQ(shell::g_bWinMinOnTray.load(), 0);
        // Pointing the configuration path at a file that does not exist makes the second apply
        // fail as well, giving the second failure box.
        shell::g_strLocalConfFile = m_dir.filePath(QStringLiteral("missing.xml"));
        m.Click(QStringLiteral("btn_true"));
    });
    EXPECT_EQ(Messages(), (QStringList{QStringLiteral("启动设置失败，请重试！"), QStringLiteral("启动设置失败，请重试！")}));
}

TEST_F(StartSetTabTest, AFailedSaveLeavesTheAutostartEntryAsItWas)
{
    const auto entryBytes = [] {
        QFile file(core::AutoStartEntryPath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    struct Case {
        const char* name;
        bool entryBefore; // stored "true" with its entry in place
    };
    // Each case flips the autostart box away from its stored state: on when there was no entry,
    // off when one existed.
    for (const Case c : {Case{"turning it on", false}, Case{"turning it off", true}}) {
        SCOPED_TRACE(c.name);
        // Every case starts without an entry; the off case then creates one with SetAutoStart so
        // the stored "true" matches the disk.
        QFile::remove(core::AutoStartEntryPath());
        if (c.entryBefore) {
            ASSERT_TRUE(core::SetAutoStart(true, QStringLiteral("/opt/quillet/Quillet")));
        }
        Store(c.entryBefore ? QStringLiteral("true") : QStringLiteral("false"), QStringLiteral("false"));
        const QByteArray config = ConfigBytes();
        const QByteArray entry = entryBytes();
        Open(accounts::CSmsSystemSetDlg::kTabBaseInfo, [&](ModalContext& m) {
            m.Click(QStringLiteral("tab_startSet"));
            // A real mouse click toggles the box, and the assertion confirms it now differs from
            // the stored state before the apply.
            m.MouseClick(QStringLiteral("checkbox_startSet_AutoStart"));
            ASSERT_EQ(m.Control(QStringLiteral("checkbox_startSet_AutoStart"))->IsChecked(), !c.entryBefore);
            // Big enough for the entry, too small for the configuration file.
            testsupport::ScopedFileSizeLimit limit(1024);
            ASSERT_TRUE(limit.Ok());
            // With 1024 bytes allowed the entry alone could be written, so the checks below show
            // that a failed configuration save leaves the entry exactly as it was, in both
            // directions.
            m.Click(QStringLiteral("btn_true"));
        });
        // The configuration bytes, the entry's existence and its bytes must all match the
        // snapshots taken before the dialog opened.
        EXPECT_EQ(ConfigBytes(), config);
        EXPECT_EQ(QFile::exists(core::AutoStartEntryPath()), c.entryBefore);
        EXPECT_EQ(entryBytes(), entry);
        // Messages keeps growing across both cases, so only the last box is compared.
        EXPECT_EQ(Messages().last(), QStringLiteral("启动设置失败，请重试！"));
    }
}

} // namespace
