// Remembered passwords with a real Secret Service (gnome-keyring on a private session bus; ctest
// runs these suites through scripts/private-session-bus): the configuration keeps no password,
// the keyring holds one entry for the login and one for the proxy user, a new login window fills
// itself from there, unticking forgets (for good, also while the keyring refuses), a failed save
// leaves the keyring as it was, and the passwords of an older configuration move over. Without a
// Secret Service on the bus the file keeps them as base64, as before.
#include "LoginTestSupport.h"
#include "core/codec/TextCodec.h"
#include "platform/keyring/Keyring.h"
#include "platform/keyring/SecretKeys.h"
#include "shell/config/KeyringEntriesToDelete.h"
#include "support/FileSizeLimit.h"
#include "support/KeyringLock.h"
#include "support/SecretTool.h"

#include <QRegularExpression>

using logintest::kDemoCompany;
using logintest::kDemoVersion;
using shell::ConfigKey;
using uitest::ModalContext;

namespace {

const QString kProxyPassword = QStringLiteral("pp-Secret-42");

QString LoginKey(const QString& user = QStringLiteral("demo"))
{
    return platform::keyring::LoginSecretKey(kDemoCompany, user);
}

QString ProxyKey(const QString& user = QStringLiteral("pu"))
{
    return platform::keyring::ProxySecretKey(user);
}

class KeyringFixture : public logintest::LoginWindowFixture {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(testsupport::OnPrivateSessionBus())
            << "this suite needs a session bus of its own: run it through scripts/private-session-bus, as ctest does";
        LoginWindowFixture::SetUp();
    }

    // The configuration file as text, and its password elements that hold a value.
    QString ConfigText() const
    {
        const QByteArray bytes = testsupport::ReadAll(m_config);
        return core::Utf16LeToWide(QByteArrayView(bytes).sliced(bytes.startsWith("\xFF\xFE") ? 2 : 0));
    }
    int StoredPasswords() const
    {
        static const QRegularExpression filled(QStringLiteral("<(User|ProxyUser)Pwd>[^<]+</"));
        return static_cast<int>(ConfigText().count(filled));
    }

    // In the login window: the proxy panel saved with a remembered password, then a login.
    static std::function<void(ModalContext&)> SaveProxyThenLogin(bool rememberLogin, bool rememberProxy = true)
    {
        return [=](ModalContext& m) {
            m.Click(QStringLiteral("tab_loginwin_proxy"));
            m.SetText(QStringLiteral("edit_loginwin_proxyset_user"), QStringLiteral("pu"));
            m.Type(QStringLiteral("edit_loginwin_proxyset_pwd"), kProxyPassword);
            if (rememberProxy)
                m.Click(QStringLiteral("checkbox_loginwin_proxyset_remeberpwd"));
            m.Click(QStringLiteral("btn_loginwin_proxyset_ok"));
            m.Click(QStringLiteral("tab_loginwin_login"));
            Login(kDemoCompany, QStringLiteral("demo"), QStringLiteral("demo"), rememberLogin)(m);
        };
    }

    // What a new login window shows of the remembered passwords.
    struct Refill {
        QString password;
        bool remembered = false;
        QString proxyPassword;
        bool proxyRemembered = false;
    };
    Refill OpenAgain(const QString& screenshot = {})
    {
        Refill shown;
        Run([&](ModalContext& m) {
            shown.password = m.Text(QStringLiteral("edit_loginwin_pwd"));
            shown.remembered = uitest::IsChecked(m.Window(), QStringLiteral("checkbox_loginwin_remeberpwd"));
            shown.proxyPassword = m.Text(QStringLiteral("edit_loginwin_proxyset_pwd"));
            shown.proxyRemembered =
                uitest::IsChecked(m.Window(), QStringLiteral("checkbox_loginwin_proxyset_remeberpwd"));
            if (!screenshot.isEmpty()) {
                EXPECT_FALSE(uitest::SaveScreenshot(m.Window(), screenshot).isEmpty());
            }
            m.SystemClose();
        });
        return shown;
    }
};

class KeyringLoginTest : public KeyringFixture {
protected:
    void SetUp() override
    {
        KeyringFixture::SetUp();
        testsupport::ClearKeyring();
        shell::SetKeyringEntriesToDelete({});
        ASSERT_EQ(testsupport::KeyringEntryCount(), 0) << "the private keyring does not answer";
    }
};

TEST_F(KeyringLoginTest, RememberedPasswordsLiveInTheKeyringAndFillANewWindow)
{
    ASSERT_EQ(Run(SaveProxyThenLogin(true)).loginOk, 1);

    EXPECT_EQ(StoredPasswords(), 0) << qPrintable(ConfigText());
    const shell::ConfigValues cfg = Config();
    EXPECT_TRUE(cfg.Has(ConfigKey::UserPwd));
    EXPECT_TRUE(cfg.Has(ConfigKey::ProxyUserPwd));
    EXPECT_EQ(cfg.Text(ConfigKey::UserName), QStringLiteral("demo"));
    EXPECT_EQ(cfg.Text(ConfigKey::ProxyUserName), QStringLiteral("pu"));
    EXPECT_EQ(testsupport::KeyringEntryCount(), 2);
    EXPECT_EQ(testsupport::KeyringSecret(LoginKey()), QStringLiteral("demo"));
    EXPECT_EQ(testsupport::KeyringSecret(ProxyKey()), kProxyPassword);

    // A fresh start fills both passwords from the keyring and ticks their boxes.
    const Refill shown = OpenAgain(QStringLiteral("login/loginwin_keyring_refill.png"));
    EXPECT_EQ(shown.password, QStringLiteral("demo"));
    EXPECT_TRUE(shown.remembered);
    EXPECT_EQ(shown.proxyPassword, kProxyPassword);
    EXPECT_TRUE(shown.proxyRemembered);
    // So does the proxy settings dialog.
    RunProxyDialog([](ModalContext& m, shell::CNetSetLogin&) {
        EXPECT_EQ(m.Text(QStringLiteral("edit_netSet_proxyset_pwd")), kProxyPassword);
        EXPECT_TRUE(uitest::IsChecked(m.Window(), QStringLiteral("checkbox_netSet_proxyset_remeberpwd")));
        m.Click(QStringLiteral("btn_netSet_Cancle"));
    });

    // A proxy configured with that user: the login goes through it with the kept password.
    s_demo->ClearRequests();
    Set(ConfigKey::ProxyIp, QStringLiteral("127.0.0.1"));
    Set(ConfigKey::ProxyPort, QString::number(s_demo->Port()));
    Set(ConfigKey::TelecomServerIp, QStringLiteral("sms.example.invalid"));
    ASSERT_EQ(Run([](ModalContext& m) { m.Click(QStringLiteral("btn_login")); }).loginOk, 1);
    const auto requests = LoginRequests();
    ASSERT_EQ(requests.size(), 1);
    EXPECT_EQ(requests[0].proxyAuth, (QStringList{QStringLiteral("pu"), kProxyPassword}));
}

TEST_F(KeyringLoginTest, UntickingForgetsAndAnotherUserReplacesTheEntry)
{
    ASSERT_EQ(Run(SaveProxyThenLogin(true)).loginOk, 1);
    ASSERT_EQ(testsupport::KeyringEntryCount(), 2);

    // The login with its box unticked, the proxy dialog with its box unticked.
    ASSERT_EQ(Run([](ModalContext& m) {
                  m.Click(QStringLiteral("checkbox_loginwin_remeberpwd"));
                  m.Click(QStringLiteral("btn_login"));
              }).loginOk,
              1);
    EXPECT_FALSE(testsupport::KeyringSecret(LoginKey()).has_value());
    RunProxyDialog([](ModalContext& m, shell::CNetSetLogin&) {
        m.Click(QStringLiteral("checkbox_netSet_proxyset_remeberpwd"));
        m.Click(QStringLiteral("btn_netSet_True"));
    });
    EXPECT_EQ(testsupport::KeyringEntryCount(), 0);
    EXPECT_EQ(StoredPasswords(), 0);
    const Refill shown = OpenAgain();
    EXPECT_TRUE(shown.password.isEmpty());
    EXPECT_FALSE(shown.remembered);
    EXPECT_TRUE(shown.proxyPassword.isEmpty());
    EXPECT_FALSE(shown.proxyRemembered);

    // The file remembered one login: another user's remembered login takes the place of the first.
    ASSERT_EQ(Run([](ModalContext& m) {
                  m.SetText(QStringLiteral("edit_loginwin_pwd"), QStringLiteral("demo"));
                  m.Click(QStringLiteral("checkbox_loginwin_remeberpwd"));
                  m.Click(QStringLiteral("btn_login"));
              }).loginOk,
              1);
    ASSERT_EQ(testsupport::KeyringSecret(LoginKey()), QStringLiteral("demo"));
    testsupport::ScriptedReply other;
    other.fields = {{QStringLiteral("accessToken"), QStringLiteral("00112233445566778899aabbccddeeff")},
                    {QStringLiteral("secretKey"), QStringLiteral("0123456789abcdef")},
                    {QStringLiteral("ClientVersion"), kDemoVersion}};
    s_demo->Script(QStringLiteral("Login"), other);
    ASSERT_EQ(Run([](ModalContext& m) {
                  m.SetText(QStringLiteral("edit_loginwin_username"), QStringLiteral("zhang/san"));
                  m.SetText(QStringLiteral("edit_loginwin_pwd"), QStringLiteral("pw2"));
                  m.Click(QStringLiteral("btn_login"));
              }).loginOk,
              1);
    EXPECT_FALSE(testsupport::KeyringSecret(LoginKey()).has_value());
    EXPECT_EQ(testsupport::KeyringSecret(LoginKey(QStringLiteral("zhang/san"))), QStringLiteral("pw2"));
    EXPECT_EQ(testsupport::KeyringEntryCount(), 1);
    EXPECT_EQ(OpenAgain().password, QStringLiteral("pw2"));
}

TEST_F(KeyringLoginTest, AForgottenPasswordNeverComesBackWhenTheKeyringRefusesTheDelete)
{
    ASSERT_EQ(Run(SaveProxyThenLogin(true)).loginOk, 1);
    ASSERT_EQ(testsupport::KeyringEntryCount(), 2);

    // Both boxes unticked after the keyring was locked (its unlock prompt dismissed): neither
    // entry can be deleted.
    ASSERT_EQ(Run([](ModalContext& m) {
                  ASSERT_EQ(testsupport::LockKeyring(), QString());
                  m.MouseClick(QStringLiteral("checkbox_loginwin_remeberpwd"));
                  m.MouseClick(QStringLiteral("btn_login"));
              }).loginOk,
              1);
    ASSERT_EQ(testsupport::UnlockKeyring(), QString());
    RunProxyDialog([](ModalContext& m, shell::CNetSetLogin&) {
        ASSERT_EQ(testsupport::LockKeyring(), QString());
        m.MouseClick(QStringLiteral("checkbox_netSet_proxyset_remeberpwd"));
        m.MouseClick(QStringLiteral("btn_netSet_True"));
    });
    ASSERT_EQ(testsupport::UnlockKeyring(), QString());
    EXPECT_EQ(testsupport::KeyringEntryCount(), 2);
    const QString forgotten = QString::fromUtf16(platform::keyring::kForgottenPassword);
    EXPECT_EQ(Config().Stored(ConfigKey::UserPwd), forgotten);
    EXPECT_EQ(Config().Stored(ConfigKey::ProxyUserPwd), forgotten);

    // The next start, the keyring open again: nothing is remembered.
    shell::ResetLoginGlobals();
    const Refill shown = OpenAgain();
    EXPECT_TRUE(shown.password.isEmpty());
    EXPECT_FALSE(shown.remembered);
    EXPECT_TRUE(shown.proxyPassword.isEmpty());
    EXPECT_FALSE(shown.proxyRemembered);
    RunProxyDialog([](ModalContext& m, shell::CNetSetLogin&) {
        EXPECT_TRUE(m.Text(QStringLiteral("edit_netSet_proxyset_pwd")).isEmpty());
        EXPECT_FALSE(uitest::IsChecked(m.Window(), QStringLiteral("checkbox_netSet_proxyset_remeberpwd")));
        m.MouseClick(QStringLiteral("btn_netSet_Cancle"));
    });

    // The next save deletes both entries, and the file holds no password.
    ASSERT_EQ(Run(Login(kDemoCompany, QStringLiteral("demo"), QStringLiteral("demo"))).loginOk, 1);
    EXPECT_EQ(testsupport::KeyringEntryCount(), 0);
    EXPECT_EQ(StoredPasswords(), 0) << qPrintable(ConfigText());
}

// Another user (or proxy user) remembered while the keyring was locked: the previous one's entry
// cannot be deleted then, and goes at the next save once the keyring lets it.
TEST_F(KeyringLoginTest, APreviousUsersEntryTheKeyringKeptGoesAtTheNextSave)
{
    testsupport::ScriptedReply other;
    other.fields = {{QStringLiteral("accessToken"), QStringLiteral("00112233445566778899aabbccddeeff")},
                    {QStringLiteral("secretKey"), QStringLiteral("0123456789abcdef")},
                    {QStringLiteral("ClientVersion"), kDemoVersion}};
    struct Case {
        const char* what;
        std::function<void()> changeUser; // with the keyring locked
        QString previousKey;
        QString currentKey;
    };
    const Case cases[] = {
        {"another login user",
         [&] {
             s_demo->Script(QStringLiteral("Login"), other);
             ASSERT_EQ(Run([](ModalContext& m) {
                           ASSERT_EQ(testsupport::LockKeyring(), QString());
                           m.SetText(QStringLiteral("edit_loginwin_username"), QStringLiteral("zhang/san"));
                           m.SetText(QStringLiteral("edit_loginwin_pwd"), QStringLiteral("pw2"));
                           m.MouseClick(QStringLiteral("btn_login"));
                       }).loginOk,
                       1);
         },
         LoginKey(), LoginKey(QStringLiteral("zhang/san"))},
        {"another proxy user",
         [this] {
             RunProxyDialog([](ModalContext& m, shell::CNetSetLogin&) {
                 ASSERT_EQ(testsupport::LockKeyring(), QString());
                 m.SetText(QStringLiteral("edit_netSet_proxyset_user"), QStringLiteral("pu2"));
                 m.SetText(QStringLiteral("edit_netSet_proxyset_pwd"), QStringLiteral("pw2"));
                 m.MouseClick(QStringLiteral("btn_netSet_True"));
             });
         },
         ProxyKey(), ProxyKey(QStringLiteral("pu2"))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testsupport::ClearKeyring();
        s_demo->ClearScripts();
        ASSERT_EQ(Run(SaveProxyThenLogin(true)).loginOk, 1);
        ASSERT_EQ(testsupport::KeyringEntryCount(), 2);
        c.changeUser();
        ASSERT_EQ(testsupport::UnlockKeyring(), QString());
        ASSERT_TRUE(testsupport::KeyringSecret(c.previousKey).has_value()) << "the locked keyring let it go";

        // The next save, the keyring open: the previous entry goes, the current one is kept there.
        ASSERT_EQ(Run([](ModalContext& m) { m.MouseClick(QStringLiteral("btn_login")); }).loginOk, 1);
        EXPECT_FALSE(testsupport::KeyringSecret(c.previousKey).has_value());
        EXPECT_EQ(testsupport::KeyringSecret(c.currentKey), QStringLiteral("pw2"));
        EXPECT_EQ(testsupport::KeyringEntryCount(), 2);
        EXPECT_EQ(StoredPasswords(), 0) << qPrintable(ConfigText());
    }
}

TEST_F(KeyringLoginTest, AFailedSaveLeavesTheRememberedEntryAsItWas)
{
    struct Case {
        const char* what;
        QString user;
        QString password;
        bool untick;
    };
    const Case cases[] = {
        {"another user remembered", QStringLiteral("pu2"), QStringLiteral("new-pw"), false},
        {"another password remembered", QStringLiteral("pu"), QStringLiteral("new-pw"), false},
        {"the password forgotten", QStringLiteral("pu"), kProxyPassword, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testsupport::ClearKeyring();
        Set(ConfigKey::ProxyUserName, QStringLiteral("pu"));
        ASSERT_EQ(platform::keyring::WriteSecret(ProxyKey(), kProxyPassword), platform::keyring::KeyringStatus::Ok);
        const QByteArray before = testsupport::ReadAll(m_config);
        const QStringList boxes = RunProxyDialog([&c](ModalContext& m, shell::CNetSetLogin&) {
            ASSERT_TRUE(uitest::IsChecked(m.Window(), QStringLiteral("checkbox_netSet_proxyset_remeberpwd")));
            m.SetText(QStringLiteral("edit_netSet_proxyset_user"), c.user);
            m.SetText(QStringLiteral("edit_netSet_proxyset_pwd"), c.password);
            if (c.untick)
                m.MouseClick(QStringLiteral("checkbox_netSet_proxyset_remeberpwd"));
            {
                testsupport::ScopedFileSizeLimit limit(64);
                ASSERT_TRUE(limit.Ok());
                m.MouseClick(QStringLiteral("btn_netSet_True"));
            }
            m.MouseClick(QStringLiteral("btn_netSet_Cancle"));
        });
        EXPECT_EQ(boxes, QStringList{QStringLiteral("代理设置保存失败，请重试！")});
        EXPECT_EQ(testsupport::ReadAll(m_config), before);
        EXPECT_EQ(testsupport::KeyringSecret(ProxyKey()), kProxyPassword);
        EXPECT_EQ(testsupport::KeyringEntryCount(), 1);
    }
}

TEST_F(KeyringLoginTest, AnOlderConfigurationsPasswordsMoveAtTheFirstSave)
{
    struct Case {
        const char* what;
        std::function<void()> save;
    };
    const Case cases[] = {
        {"a login", [this] {
             ASSERT_EQ(Run([](ModalContext& m) { m.Click(QStringLiteral("btn_login")); }).loginOk, 1);
         }},
        {"the proxy dialog", [this] {
             RunProxyDialog([](ModalContext& m, shell::CNetSetLogin&) { m.Click(QStringLiteral("btn_netSet_True")); });
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testsupport::ClearKeyring();
        // As an older version left them: base64 in the file.
        Set(ConfigKey::CompanyName, kDemoCompany);
        Set(ConfigKey::UserName, QStringLiteral("demo"));
        Set(ConfigKey::UserPwd, QStringLiteral("demo"));
        Set(ConfigKey::ProxyUserName, QStringLiteral("pu"));
        Set(ConfigKey::ProxyUserPwd, kProxyPassword);
        ASSERT_EQ(StoredPasswords(), 2);
        const Refill before = OpenAgain();
        EXPECT_EQ(before.password, QStringLiteral("demo"));
        EXPECT_EQ(before.proxyPassword, kProxyPassword);
        EXPECT_EQ(testsupport::KeyringEntryCount(), 0); // opening the window moves nothing

        c.save();
        EXPECT_EQ(StoredPasswords(), 0) << qPrintable(ConfigText());
        EXPECT_EQ(testsupport::KeyringSecret(LoginKey()), QStringLiteral("demo"));
        EXPECT_EQ(testsupport::KeyringSecret(ProxyKey()), kProxyPassword);
        const Refill after = OpenAgain();
        EXPECT_EQ(after.password, QStringLiteral("demo"));
        EXPECT_TRUE(after.remembered);
        EXPECT_EQ(after.proxyPassword, kProxyPassword);
    }
}

// ---- no Secret Service on the bus, or one that refuses ---------------------------------------

class KeyringFallbackTest : public KeyringFixture {
protected:
    // What the program did before it used a keyring: base64 in the file, and so refilled and
    // forgotten; the log says once why, without a secret.
    void ExpectPasswordsInTheFile()
    {
        ASSERT_EQ(Run(SaveProxyThenLogin(true)).loginOk, 1);
        const shell::ConfigValues cfg = Config();
        EXPECT_EQ(cfg.Stored(ConfigKey::UserPwd), QStringLiteral("ZGVtbw=="));
        EXPECT_EQ(cfg.Text(ConfigKey::ProxyUserPwd), kProxyPassword);
        const Refill shown = OpenAgain();
        EXPECT_EQ(shown.password, QStringLiteral("demo"));
        EXPECT_TRUE(shown.remembered);
        EXPECT_EQ(shown.proxyPassword, kProxyPassword);

        ASSERT_EQ(Run([](ModalContext& m) {
                      m.Click(QStringLiteral("checkbox_loginwin_remeberpwd"));
                      m.Click(QStringLiteral("btn_login"));
                  }).loginOk,
                  1);
        EXPECT_TRUE(Config().Text(ConfigKey::UserPwd).isEmpty());
        EXPECT_TRUE(OpenAgain().password.isEmpty());

        const QString log = s_logs->ClientLogText();
        EXPECT_EQ(log.count(QStringLiteral("The desktop keyring is unavailable")), 1) << qPrintable(log);
        EXPECT_FALSE(log.contains(kProxyPassword));
        EXPECT_FALSE(log.contains(QString::fromLatin1(kProxyPassword.toUtf8().toBase64())));
    }
};

// Run on a private bus where nothing serves org.freedesktop.secrets.
TEST_F(KeyringFallbackTest, NoSecretServiceKeepsThePasswordsInTheFile)
{
    ExpectPasswordsInTheFile();
    // A keyring of another session may hold an entry: the file says that nothing is remembered.
    EXPECT_EQ(Config().Stored(ConfigKey::UserPwd), QString::fromUtf16(platform::keyring::kForgottenPassword));
}

// Run with a Secret Service whose login collection is locked: it refuses new entries (and no
// prompt can unlock it here).
class KeyringRefusedTest : public KeyringFallbackTest {};

TEST_F(KeyringRefusedTest, ALockedKeyringKeepsThePasswordsInTheFile)
{
    ASSERT_EQ(testsupport::LockKeyring(), QString());
    ExpectPasswordsInTheFile();
    EXPECT_EQ(testsupport::KeyringEntryCount(), 0);
    EXPECT_TRUE(Config().Stored(ConfigKey::UserPwd).isEmpty()); // the keyring shows that it holds none
}

} // namespace
