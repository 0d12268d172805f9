// Step 1: the version request, and the comparison that decides whether an update is due.
#include "updater/UpdaterFixture.h"

#include "core/codec/Base64.h"
#include "core/net/ServiceSettings.h"
#include "updater/UpdaterGlobals.h"
#include "updater/UpdaterTexts.h"
#include "updater/ConnectionSettings.h"
#include "updater/VersionCheck.h"

#include <QFile>

namespace updatertest {
namespace {

using namespace updater;

// The exact body the double must record for a version request in user mode, ending in CRLF; the
// token and the OemType are checked again field by field in the tests below.
const QString kRequestText = QStringLiteral(
    "<Request><accessToken>5093718246</accessToken><APIType>GetClientVersion</APIType>"
    "<OemType>Moraq</OemType></Request>\r\n");

// Each test starts from an installation made by MakeInstall. TearDown resets the service settings
// before the base teardown, so a server host set by BuiltInServerIsTheDouble cannot leak into the
// next test.
class VersionTest : public UpdaterTest {
protected:
    void SetUp() override
    {
        UpdaterTest::SetUp();
        MakeInstall();
    }
    void TearDown() override
    {
        core::ResetServiceSettings();
        UpdaterTest::TearDown();
    }
    // Full mode asks the built-in server: here, the double.
    void BuiltInServerIsTheDouble()
    {
        // Copies the current settings and changes only the update server's host and port, so the
        // other values, such as the default key compared below, keep their defaults.
        core::ServiceSettings settings = core::CurrentServiceSettings();
        settings.updateServerHost = m_double.Host();
        settings.updateServerPort = m_double.Port();
        core::SetServiceSettings(settings);
    }
};

TEST_F(VersionTest, SameVersionSendsTheRequestAndNeedsNoUpdate)
{
    WriteConfig(ConfigPath(), UserConfig("2.0.0.4-RC"));
    AnswerVersion(" 2.0.0.4-rc ", "");
    auto dialog = MakeDialog();
    StartAndWait(*dialog);

    const auto requests = m_double.Requests();
    ASSERT_EQ(requests.size(), 1);
    EXPECT_EQ(requests[0].text, kRequestText);
    EXPECT_EQ(requests[0].token, "5093718246");
    EXPECT_EQ(requests[0].key, core::DefaultServiceSettings().defaultKey);
    EXPECT_EQ(requests[0].compressed, "false");
    EXPECT_EQ(g_strClientVersion.Value(), "2.0.0.4-rc");

    // The three status slots: step one done, step two marked as needing no update, and the third
    // left empty.
    EXPECT_EQ(Statuses(*dialog), (QStringList{kStatusDone, kStatusNoUpdate, ""}));
    EXPECT_EQ(Boxes(), QStringList{kUpToDateText});
    EXPECT_TRUE(ButtonsEnabled(*dialog));
    // The HTTP library's log is deleted after the request; the client's log was never written.
    EXPECT_FALSE(QFile::exists(InRoot("tarnic.log")));
    EXPECT_FALSE(QFile::exists(InRoot("quillet.log")));
}

TEST_F(VersionTest, NoUsableReplyFailsStepOne)
{
    // Three ways of getting no usable reply: code "1" (although the reply carries a version and a
    // URL), a garbled reply, and a refused connection. Each must stop the run at step one in the
    // same way. Clearing the faults and the script on every pass keeps one case from leaking into
    // the next.
    for (const char* fault : {"code1", "garbage", "refuse"}) {
        m_double.ClearFaults();
        testsupport::ScriptedReply reply;
        if (QByteArray(fault) == "code1") {
            reply.code = "1";
            reply.desc = "系统繁忙";
            reply.fields = {{"ClientVersion", "2.0.0.5"}, {"ClientURL", "http://127.0.0.1:1/p.rar"}};
        } else {
            m_double.Fault(fault);
        }
        m_double.Script("GetClientVersion", reply);
        ResetScript();
        auto dialog = MakeDialog();
        StartAndWait(*dialog);
        EXPECT_EQ(Statuses(*dialog), (QStringList{kStatusFailed, "", ""})) << fault;
        EXPECT_EQ(Boxes(), QStringList{kVersionFailedText}) << fault;
        EXPECT_TRUE(ButtonsEnabled(*dialog)) << fault;
        EXPECT_FALSE(QFile::exists(InRoot("tarnic.log"))) << fault;
        EXPECT_FALSE(QFile::exists(InRoot("quillet.log"))) << fault;
    }
}

TEST_F(VersionTest, AnyDifferenceRunsTheUpdate)
{
    // An older server version counts as well; the run goes on to the download (a 404 here).
    AnswerVersion("2.0.0.3", m_double.Url("/missing.rar"));
    auto dialog = MakeDialog();
    StartAndWait(*dialog);
    // Step one succeeds and the failure shows in the second slot, where the download of the
    // missing package fails.
    EXPECT_EQ(Statuses(*dialog), (QStringList{kStatusDone, kStatusFailed, ""}));
    EXPECT_EQ(Boxes(), QStringList{kDownloadFailedText});
}

// Without a configuration file the run is in full mode. The request goes to the built-in server
// with an empty OemType, and the version is not compared, so the run goes on to the download.
TEST_F(VersionTest, FullModeSkipsTheComparison)
{
    QFile::remove(ConfigPath());
    BuiltInServerIsTheDouble();
    AnswerVersion("2.0.0.4", m_double.Url("/missing.rar"));
    auto dialog = MakeDialog();
    StartAndWait(*dialog);
    const auto requests = m_double.Requests();
    // Only the first request is checked, since the download may add more.
    ASSERT_GE(requests.size(), 1);
    EXPECT_EQ(requests[0].Field("OemType"), "");
    EXPECT_EQ(Statuses(*dialog), (QStringList{kStatusDone, kStatusFailed, ""}));
    EXPECT_EQ(Boxes(), QStringList{kDownloadFailedText});
}

TEST_F(VersionTest, FullModeWithoutABuiltInServerFailsAtTheRequest)
{
    QFile::remove(ConfigPath());
    // Premise of the test: the defaults name no built-in host, so full mode has nowhere to send
    // the request.
    ASSERT_TRUE(core::DefaultServiceSettings().updateServerHost.isEmpty());
    auto dialog = MakeDialog();
    StartAndWait(*dialog);
    EXPECT_EQ(Statuses(*dialog), (QStringList{kStatusFailed, "", ""}));
    EXPECT_EQ(Boxes(), QStringList{kVersionFailedText});
}

TEST_F(VersionTest, UnreadableConfigurationMidRun)
{
    // Readable for the connection step, then broken: the request goes out without OemType
    // after the read's message, and the comparison does not take the versions as equal.
    AnswerVersion("2.0.0.4", "");
    CheckLocalConfigMissing(Root());
    // The connection settings are read while the file is still valid. The file is then broken
    // before the request, so only the request step meets the unreadable configuration.
    ASSERT_TRUE(ReadConnectionSettings(false, [](const QString&) {}));
    testsupport::WriteAll(ConfigPath(), "<broken");
    QStringList shown;
    // The request itself still succeeds. The read's message reaches the callback exactly once, and
    // the comparison reports its own Unreadable result.
    ASSERT_TRUE(RequestClientVersion(Root(), [&](const QString& t) { shown << t; }));
    EXPECT_EQ(shown, QStringList{kConfigUnreadableText});
    EXPECT_EQ(m_double.Requests().value(0).Field("OemType"), "");
    EXPECT_EQ(IsVersionDifferent(), VersionComparison::Unreadable);
}

} // namespace
} // namespace updatertest
