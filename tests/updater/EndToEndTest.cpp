// A whole update over a staged installation: version, download, unpacking, replacement, the
// built patch program and the result.
#include "updater/UpdaterFixture.h"

#include "core/net/ServiceSettings.h"
#include "updater/UpdaterTexts.h"

#include <QDir>
#include <QFile>
#include <QProcess>

namespace updatertest {
namespace {

using namespace updater;

// Drives whole updates over an installation made by MakeInstall and checks the installed files,
// the merged configuration and the user's data afterwards. Each test scripts the double's version
// answer and package, runs the dialog to its end, then reads files under the root.
// ExpectNothingLeftBehind checks that staging, backup and cache leftovers are gone. kMode0755 is
// owner read, write and execute plus group and other read and execute; tests mask permissions with
// it, so extra bits do not fail a check.
constexpr QFileDevice::Permissions kMode0755 =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner | QFileDevice::ReadGroup |
    QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::ExeOther;

class EndToEndTest : public UpdaterTest {
protected:
    // FullModeInstallsTheWholePackage changes the process-wide service settings, and resetting
    // them here keeps that change out of later tests.
    void TearDown() override
    {
        core::ResetServiceSettings();
        UpdaterTest::TearDown();
    }
    // After a successful run, none of the updater's work folders, the downloaded or unpacked
    // package in the cache, lib/Sms_UpgradeSuccess.txt, lib/Mendrel or tarnic.log may remain.
    void ExpectNothingLeftBehind()
    {
        EXPECT_FALSE(QFile::exists(InRoot(".UpDate-staging")));
        EXPECT_FALSE(QFile::exists(InRoot(".UpDate-backup")));
        EXPECT_FALSE(QFile::exists(CacheFolder() + "/Quillet/smsdownloads.rar"));
        EXPECT_FALSE(QFile::exists(CacheFolder() + "/Quillet/smsdownloads"));
        EXPECT_FALSE(QFile::exists(InRoot("lib/Sms_UpgradeSuccess.txt")));
        EXPECT_FALSE(QFile::exists(InRoot("lib/Mendrel")));
        EXPECT_FALSE(QFile::exists(InRoot("tarnic.log")));
    }
};

TEST_F(EndToEndTest, UpdateModeReplacesProgramsAndSkinAndKeepsTheUsersData)
{
    MakeInstall();
    const QByteArray database = testsupport::ReadAll(InRoot("lib/sms.dll"));
    AnswerVersion("2.0.0.5", ServePackage(GoodPackage("2.0.0.5", {}, true)));
    auto dialog = MakeDialog();
    StartAndWait(*dialog);

    EXPECT_EQ(Statuses(*dialog), (QStringList{kStatusDone, kStatusDone, kStatusDone}));
    EXPECT_EQ(Boxes(), QStringList{kUpgradeDoneText});
    // After the done box the dialog closes itself, so it is neither visible nor has its buttons
    // enabled.
    EXPECT_FALSE(dialog->isVisible()); // the window ended itself
    EXPECT_FALSE(ButtonsEnabled(*dialog));
    // The run's first pause, taken while the update step shows as running, lasts 1000 ms.
    EXPECT_EQ(m_sleeps.value(0), 1000);

    const QString client = StagedClient();
    // With no staged client program, the package's lib/Quillet carries kStandInClient's bytes.
    if (!client.isEmpty())
        EXPECT_EQ(testsupport::ReadAll(InRoot("lib/Quillet")), testsupport::ReadAll(client));
    else
        EXPECT_EQ(testsupport::ReadAll(InRoot("lib/Quillet")), kStandInClient);
    // Only the 0755 bits are compared, so the unpacked program must at least be executable by
    // everyone.
    EXPECT_EQ(QFile::permissions(InRoot("lib/Quillet")) & kMode0755, kMode0755);
    EXPECT_EQ(testsupport::ReadAll(InRoot("skin/blue/config.xml")),
              testsupport::ReadAll(SkinSource() + "/blue/config.xml"));
    // old-only.png existed only in the installed skin, and its absence shows the skin folder is
    // swapped as a whole, not merged.
    EXPECT_FALSE(QFile::exists(InRoot("skin/blue/old-only.png"))); // the skin is replaced whole

    // The patch program merged the configuration: user values kept, new version and key added.
    EXPECT_EQ(ConfigValue(ConfigPath(), "ClientVersion"), "2.0.0.5");
    // The user's values come through the merge unchanged, including the port already pointing at
    // the double.
    EXPECT_EQ(ConfigValue(ConfigPath(), "UserName"), "dXNlcg==");
    EXPECT_EQ(ConfigValue(ConfigPath(), "TelecomServerPort"), QString::number(m_double.Port()));
    EXPECT_EQ(ConfigValue(ConfigPath(), "NewKey"), "new-value");
    // The package's new configuration is only an input to the merge and is removed afterwards.
    EXPECT_FALSE(QFile::exists(InRoot("lib/SmsLocalConfig_new.xml")));

    // The user's database and branding picture survive the package's.
    EXPECT_EQ(testsupport::ReadAll(InRoot("lib/sms.dll")), database);
    // The package brings its own busi picture, yet the user's copies are the ones left installed.
    EXPECT_EQ(testsupport::ReadAll(InRoot("skin/blue/Image/busi.png")), "the user's busi picture");
    EXPECT_EQ(testsupport::ReadAll(InRoot("skin/blue/Image/login.png")), "the user's login picture");
    ExpectNothingLeftBehind();
}

// The installed .xls reader and the client's texts after an update-mode package with or without
// them.
TEST_F(EndToEndTest, UpdateModeReplacesTheXlsReaderAndTheTextsWhenThePackageHasThem)
{
    MakeInstall();
    ASSERT_TRUE(testsupport::WriteAll(InRoot("lib/XlsReader"), "the installed reader"));
    ASSERT_TRUE(QDir().mkpath(InRoot("lib/translations")));
    ASSERT_TRUE(testsupport::WriteAll(InRoot("lib/translations/qt_extra_zh_CN.qm"), "the installed texts"));
    // This catalogue is not in the package, so its removal shows the translations folder is
    // replaced whole.
    ASSERT_TRUE(testsupport::WriteAll(InRoot("lib/translations/old-only.qm"), "a catalogue the package lacks"));
    const QString newReader = "#!/bin/sh\n# the package's reader\n";
    const QJsonArray extra = {FileEntry("lib/XlsReader", newReader),
                              FileEntry("lib/translations/qt_extra_zh_CN.qm", "the package's texts"),
                              FileEntry("lib/translations/qtbase_zh_CN.qm", "the package's Qt texts")};
    AnswerVersion("2.0.0.5", ServePackage(GoodPackage("2.0.0.5", extra)));
    auto dialog = MakeDialog();
    StartAndWait(*dialog);

    EXPECT_EQ(Boxes(), QStringList{kUpgradeDoneText});
    EXPECT_EQ(testsupport::ReadAll(InRoot("lib/XlsReader")), newReader.toUtf8());
    EXPECT_EQ(QFile::permissions(InRoot("lib/XlsReader")) & kMode0755, kMode0755);
    // The texts are replaced whole, as the skin is.
    EXPECT_EQ(testsupport::ReadAll(InRoot("lib/translations/qt_extra_zh_CN.qm")), "the package's texts");
    EXPECT_EQ(testsupport::ReadAll(InRoot("lib/translations/qtbase_zh_CN.qm")), "the package's Qt texts");
    EXPECT_FALSE(QFile::exists(InRoot("lib/translations/old-only.qm")));
    ExpectNothingLeftBehind();
}

// Here the package carries no reader or translations, and the installed ones must survive
// untouched.
TEST_F(EndToEndTest, UpdateModeKeepsTheInstalledXlsReaderAndTextsWhenThePackageHasNone)
{
    MakeInstall();
    ASSERT_TRUE(testsupport::WriteAll(InRoot("lib/XlsReader"), "the installed reader"));
    ASSERT_TRUE(QDir().mkpath(InRoot("lib/translations")));
    ASSERT_TRUE(testsupport::WriteAll(InRoot("lib/translations/qt_extra_zh_CN.qm"), "the installed texts"));
    AnswerVersion("2.0.0.5", ServePackage(GoodPackage("2.0.0.5")));
    auto dialog = MakeDialog();
    StartAndWait(*dialog);

    EXPECT_EQ(Boxes(), QStringList{kUpgradeDoneText});
    EXPECT_EQ(testsupport::ReadAll(InRoot("lib/XlsReader")), "the installed reader");
    EXPECT_EQ(testsupport::ReadAll(InRoot("lib/translations/qt_extra_zh_CN.qm")), "the installed texts");
}

TEST_F(EndToEndTest, TheNewClientRuns)
{
    const QString client = StagedClient();
    // Without a staged client the package's lib/Quillet cannot be started, so the test is skipped.
    if (client.isEmpty())
        GTEST_SKIP() << "the build stages no client program (lib/Quillet) yet";
    MakeInstall();
    AnswerVersion("2.0.0.5", ServePackage(GoodPackage("2.0.0.5", {}, true)));
    auto dialog = MakeDialog();
    StartAndWait(*dialog);
    ASSERT_EQ(Boxes(), QStringList{kUpgradeDoneText});

    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    process.setProcessEnvironment(env);
    // The client is started from lib, the folder its configuration and database live in.
    process.setWorkingDirectory(InRoot("lib"));
    process.start(InRoot("lib/Quillet"), {});
    ASSERT_TRUE(process.waitForStarted());
    // Still running after 3 s: it started up (a client that cannot start ends at once).
    EXPECT_FALSE(process.waitForFinished(3000)) << process.readAllStandardError().constData();
    process.kill();
    process.waitForFinished();
}

TEST_F(EndToEndTest, FullModeInstallsTheWholePackage)
{
    MakeInstall();
    // With the configuration removed, the test points the service settings at the double so the
    // run can still reach it.
    QFile::remove(ConfigPath());
    core::ServiceSettings settings = core::CurrentServiceSettings();
    settings.updateServerHost = m_double.Host();
    settings.updateServerPort = m_double.Port();
    core::SetServiceSettings(settings);
    const QJsonArray extra = {FileEntry("sms", "#!/bin/sh\necho sms\n"), FileEntry("lib/extra.txt", "new lib file")};
    AnswerVersion("2.0.0.4", ServePackage(GoodPackage("2.0.0.5", extra)));
    auto dialog = MakeDialog();
    StartAndWait(*dialog);

    EXPECT_EQ(Statuses(*dialog), (QStringList{kStatusDone, kStatusDone, kStatusDone}));
    EXPECT_EQ(Boxes(), QStringList{kUpgradeDoneText});
    EXPECT_EQ(testsupport::ReadAll(InRoot("lib/extra.txt")), "new lib file");
    // Files the package lacks stay, and lib/sms.dll keeps the user's database, in contrast to the
    // whole-folder replacement in update mode.
    EXPECT_EQ(testsupport::ReadAll(InRoot("lib/old-only.txt")), "a file the package lacks");
    EXPECT_EQ(testsupport::ReadAll(InRoot("lib/sms.dll")), "the user's database");
    EXPECT_EQ(testsupport::ReadAll(InRoot("sms")), "#!/bin/sh\necho sms\n");
    EXPECT_EQ(QFile::permissions(InRoot("sms")) & kMode0755, kMode0755);
    EXPECT_EQ(QFile::permissions(InRoot("lib/Quillet")) & kMode0755, kMode0755);
    // The package's configuration became the installation's; no pictures were kept.
    EXPECT_EQ(ConfigValue(ConfigPath(), "ClientVersion"), "2.0.0.5");
    // No user picture was kept, so busi.png is the package's default.
    EXPECT_EQ(testsupport::ReadAll(InRoot("skin/blue/Image/busi.png")), "the package's default busi picture");
    const QString packageLogin = SkinSource() + "/blue/Image/login.png";
    // If the package's skin has no login picture, none may appear in the installation either.
    if (QFile::exists(packageLogin))
        EXPECT_EQ(testsupport::ReadAll(InRoot("skin/blue/Image/login.png")), testsupport::ReadAll(packageLogin));
    else
        EXPECT_FALSE(QFile::exists(InRoot("skin/blue/Image/login.png")));
    ExpectNothingLeftBehind();
}

} // namespace
} // namespace updatertest
