// The updater against the demo service, on the staged configuration: the versions match.
#include "updater/UpdaterFixture.h"

#include "updater/UpdaterTexts.h"

#include <QFile>

namespace updatertest {
namespace {

using namespace updater;

// Runs one update against the demo service started with the staged configuration's own
// ClientVersion, so the version it reports equals the installation's. The connect step ends done,
// the download step shows no update and the update step stays empty. The only box says the client
// is up to date, and the first request the service sees is GetClientVersion.
TEST_F(UpdaterTest, DemoServiceHasNothingToUpdate)
{
    const QString staged = QStringLiteral(UPDATER_STAGE_DIR "/lib/SmsLocalConfig.xml");
    ASSERT_TRUE(QFile::exists(staged));
    const QString version = ConfigValue(staged, "ClientVersion");
    ASSERT_FALSE(version.isEmpty());
    testsupport::ServiceDouble demo;
    // The demo service answers with exactly the version read from the staged file, which is what
    // makes the run find nothing newer.
    ASSERT_TRUE(demo.StartDemo(version)) << demo.LastError().toStdString();

    MakeInstall();
    // The configuration MakeInstall wrote is replaced by the staged one, so the run sees the real
    // staged keys.
    ASSERT_TRUE(QFile::remove(ConfigPath()));
    ASSERT_TRUE(QFile::copy(staged, ConfigPath()));
    // This makes the copy owner-writable, so that stage_config can rewrite it in place.
    QFile::setPermissions(ConfigPath(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // stage_config points the copied configuration at the demo service on this host's loopback
    // address and its port.
    const auto written = testsupport::RunProcess(
        testsupport::BinaryDir() + "/tools/stage_config/stage_config",
        {"--config", ConfigPath(), "--server", QStringLiteral("127.0.0.1:%1").arg(demo.Port())});
    ASSERT_EQ(written.exitCode, 0) << written.err.constData();

    auto dialog = MakeDialog();
    StartAndWait(*dialog);
    EXPECT_EQ(Statuses(*dialog), (QStringList{kStatusDone, kStatusNoUpdate, ""}));
    EXPECT_EQ(Boxes(), QStringList{kUpToDateText});
    EXPECT_EQ(demo.Requests().value(0).apiType, "GetClientVersion");
}

} // namespace
} // namespace updatertest
