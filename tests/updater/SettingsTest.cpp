// What the updater reads of the client's configuration before it talks to the service.
#include "updater/UpdaterFixture.h"

#include "core/net/ConnectionGlobals.h"
#include "core/net/ServiceSettings.h"
#include "platform/keyring/Keyring.h"
#include "platform/keyring/SecretKeys.h"
#include "support/SecretTool.h"
#include "uisupport/UiTestSupport.h"
#include "updater/ConnectionSettings.h"
#include "updater/UpdaterGlobals.h"
#include "updater/UpdaterTexts.h"

#include <QFile>

#include <atomic>
#include <thread>

namespace updatertest {
namespace {

using namespace updater;

// One row of the carrier table: the value written as SelComuCompany and the "host:port" the read
// must leave in the server globals.
struct CarrierCase {
    const char* selected;
    const char* host;
};

class SettingsTest : public UpdaterTest {
protected:
    // Seven keys, so proxy keys appended later start at index 7 and ProxyPort lands at index 8;
    // the padded " mobile.example " and " 83 " check that the read trims, e.g. " 83 " must come
    // back as "83".
    Keys Carriers(const QString& selected) const
    {
        return {{"SelComuCompany", selected},   {"MobileServerIp", " mobile.example "}, {"MobileServerPort", "81"},
                {"UnicomServerIp", "unicom.example"}, {"UnicomServerPort", "82"},
                {"TelecomServerIp", "telecom.example"}, {"TelecomServerPort", " 83 "}};
    }
    // Filled by every callback Recorder hands out and kept for the whole test, so a loop of cases
    // can assert once at the end that no box appeared.
    QStringList m_messages;
    ShowMessage Recorder()
    {
        // Captures this, so the callback must not outlive the fixture; the keyring test uses it on
        // a worker thread that is joined before the test ends.
        return [this](const QString& text) { m_messages << text; };
    }
};

TEST_F(SettingsTest, CarrierChoosesItsServerIgnoringCase)
{
    // The carrier name matches whatever its case; an empty name or an unknown one such as "CMCC"
    // falls to the telecom server, whose " 83 " is trimmed to 83.
    const CarrierCase cases[] = {{"unicom", "unicom.example:82"}, {"UNICOM", "unicom.example:82"},
                                 {"Mobile", "mobile.example:81"}, {"mobile", "mobile.example:81"},
                                 {"", "telecom.example:83"},       {"CMCC", "telecom.example:83"}};
    for (const CarrierCase& c : cases) {
        // Rewriting the same path each round means each read sees only that case's selection.
        WriteConfig(ConfigPath(), Carriers(c.selected));
        // The check has to come first: it stores the configuration's path in g_strLocalConfFile,
        // which the next assertion reads back.
        ASSERT_FALSE(CheckLocalConfigMissing(Root()));
        EXPECT_EQ(g_strLocalConfFile.Value(), ConfigPath());
        // false tells the read a file was found, so values come from it and not from the built-in
        // server.
        ASSERT_TRUE(ReadConnectionSettings(false, Recorder())) << c.selected;
        EXPECT_EQ(core::g_strServerIp.Value() + ":" + core::g_strServerPort.Value(), c.host) << c.selected;
    }
    EXPECT_TRUE(m_messages.isEmpty());
}

TEST_F(SettingsTest, ProxyNeedsHostAndPort)
{
    Keys keys = Carriers("Mobile");
    // The IP and user name are padded to show trimming; the password is stored base64 and expected
    // decoded.
    keys << QPair<QString, QString>{"ProxyIp", " 10.0.0.9 "} << QPair<QString, QString>{"ProxyPort", "3128"}
         << QPair<QString, QString>{"ProxyUserName", " proxy-user "}
         << QPair<QString, QString>{"ProxyUserPwd", "5a+G56CBMQ=="}; // base64 of UTF-8 "密码1"
    WriteConfig(ConfigPath(), keys);
    // Only the recorded path matters here, so the result is not checked.
    CheckLocalConfigMissing(Root());
    ASSERT_TRUE(ReadConnectionSettings(false, Recorder()));
    EXPECT_EQ(core::g_strProxy.Value(), "10.0.0.9:3128");
    EXPECT_EQ(core::g_strProxyUser.Value(), "proxy-user");
    EXPECT_EQ(core::g_strProxyPwd.Value(), "密码1");

    // Index 8 is ProxyPort; a port blank after trimming drops the proxy and also clears user and
    // password rather than keeping the earlier read's values.
    keys[8].second = " "; // no port: no proxy, and neither user nor password
    WriteConfig(ConfigPath(), keys);
    ASSERT_TRUE(ReadConnectionSettings(false, Recorder()));
    EXPECT_EQ(core::g_strProxy.Value(), "");
    EXPECT_EQ(core::g_strProxyUser.Value(), "");
    EXPECT_EQ(core::g_strProxyPwd.Value(), "");
}

TEST_F(SettingsTest, NoConfigurationUsesTheBuiltInServer)
{
    ASSERT_TRUE(CheckLocalConfigMissing(Root()));
    // A stale proxy must be cleared when there is no file, not carried over.
    core::g_strProxy = QStringLiteral("stale:1");
    // true says no file exists: the read takes the default host and port 8080 and shows nothing.
    ASSERT_TRUE(ReadConnectionSettings(true, Recorder()));
    EXPECT_EQ(core::g_strServerIp.Value(), core::DefaultServiceSettings().updateServerHost);
    EXPECT_EQ(core::g_strServerPort.Value(), "8080");
    EXPECT_EQ(core::g_strProxy.Value(), "");
    EXPECT_TRUE(m_messages.isEmpty());
}

TEST_F(SettingsTest, VanishedOrBrokenFileShowsTwoBoxesAndFailsStepOne)
{
    struct Case {
        // Spoils the file after the check has found it; first is the only box the read may show.
        std::function<void()> spoil;
        QString first;
    };
    const Case cases[] = {
        // The file disappears between the check and the read: another process removed it.
        {[this] { QFile::remove(ConfigPath()); }, kConfigVanishedText},
        {[this] { testsupport::WriteAll(ConfigPath(), "not xml at all"); }, kConfigBrokenText},
    };
    for (const Case& c : cases) {
        // Reinstalls each round, since the first case deletes the file the second one breaks.
        MakeInstall();
        ResetScript();
        // The check still finds the file, so the read is told one exists and must find the damage
        // itself.
        const bool missing = CheckLocalConfigMissing(Root());
        ASSERT_FALSE(missing);
        c.spoil();
        QStringList shown;
        EXPECT_FALSE(ReadConnectionSettings(missing, [&](const QString& t) { shown << t; }));
        EXPECT_EQ(shown, QStringList{c.first});
    }
    // Through the window: the broken file gives the read's box, then the step's.
    testsupport::WriteAll(ConfigPath(), "not xml at all");
    ResetScript();
    // Through the dialog the broken file gives the read's box and then the step's, only the first
    // status row fails, the buttons come back and the service double gets no request.
    auto dialog = MakeDialog();
    StartAndWait(*dialog);
    EXPECT_EQ(Boxes(), (QStringList{kConfigBrokenText, kSettingsFailedText}));
    EXPECT_EQ(Captions(), (QStringList{kCaption, kCaption}));
    EXPECT_EQ(Statuses(*dialog), (QStringList{kStatusFailed, "", ""}));
    EXPECT_TRUE(ButtonsEnabled(*dialog));
    EXPECT_EQ(m_double.RequestCount(), 0);
}

// The client keeps a remembered proxy password in the desktop's keyring (a Secret Service of the
// test's own, see scripts/private-session-bus); the updater takes it from there.
class KeyringSettingsTest : public SettingsTest {
protected:
    void SetUp() override
    {
        // Refuses the shared session bus, so the keyring it clears belongs to the test alone.
        ASSERT_TRUE(testsupport::OnPrivateSessionBus())
            << "this suite needs a session bus of its own: run it through scripts/private-session-bus, as ctest does";
        SettingsTest::SetUp();
        // Cleared after the base SetUp and again in TearDown, so no secret passes from one test to
        // the next.
        testsupport::ClearKeyring();
    }
    void TearDown() override
    {
        testsupport::ClearKeyring();
        SettingsTest::TearDown();
    }
};

TEST_F(KeyringSettingsTest, ProxyPasswordComesFromTheKeyringWhenTheFileHasNone)
{
    // Stored under the trimmed user name, which the read must derive from " proxy-user ".
    ASSERT_EQ(platform::keyring::WriteSecret(platform::keyring::ProxySecretKey(QStringLiteral("proxy-user")),
                                             QStringLiteral("密码2")),
              platform::keyring::KeyringStatus::Ok);
    Keys keys = Carriers("Mobile");
    keys << QPair<QString, QString>{"ProxyIp", "10.0.0.9"} << QPair<QString, QString>{"ProxyPort", "3128"}
         << QPair<QString, QString>{"ProxyUserName", " proxy-user "} << QPair<QString, QString>{"ProxyUserPwd", ""};
    WriteConfig(ConfigPath(), keys);
    CheckLocalConfigMissing(Root());

    // The update runs on a worker thread while the window's loop goes on.
    std::atomic_bool read{false};
    std::thread worker([&] {
        EXPECT_TRUE(ReadConnectionSettings(false, Recorder()));
        read = true;
    });
    // WaitUntil keeps this thread's loop running for up to 30000 ms while the worker reads; the
    // join follows, so the globals are checked only after the read ends.
    EXPECT_TRUE(uitest::WaitUntil([&] { return read.load(); }, 30000));
    worker.join();
    EXPECT_EQ(core::g_strProxyUser.Value(), "proxy-user");
    EXPECT_EQ(core::g_strProxyPwd.Value(), "密码2");

    // A password still in the file is the latest one.
    keys.last().second = "5a+G56CBMQ=="; // base64 of UTF-8 "密码1"
    WriteConfig(ConfigPath(), keys);
    ASSERT_TRUE(ReadConnectionSettings(false, Recorder()));
    EXPECT_EQ(core::g_strProxyPwd.Value(), "密码1");

    // A password the user chose to forget, its entry not yet deleted: none.
    keys.last().second = QString::fromUtf16(platform::keyring::kForgottenPassword);
    WriteConfig(ConfigPath(), keys);
    ASSERT_TRUE(ReadConnectionSettings(false, Recorder()));
    EXPECT_TRUE(core::g_strProxyPwd.IsEmpty());
}

} // namespace
} // namespace updatertest
