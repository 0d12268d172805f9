// The login window against the demo service double: the Login exchange and what it leaves in the
// globals and the configuration, the failures a user can meet, carriers and proxy, the keys, and
// the proxy settings dialog.
#include "LoginTestSupport.h"
#include "core/net/ServiceSettings.h"
#include "shell/dialogs/MsgDlgEnvironment.h"
#include "shell/task/CTaskThread.h"
#include "shell/login/CNetSetLogin.h"
#include "shell/login/CUserLoginDlg.h"

#include <QImage>

#include "support/FileSizeLimit.h"

using logintest::kDemoCompany;
using logintest::kDemoVersion;
using logintest::LoginRun;
using shell::ConfigKey;
using testsupport::ScriptedReply;
using uitest::ModalContext;

namespace {


// Runs the login window against the shared demo service double (s_demo) and log capture (s_logs)
// from LoginWindowFixture; each test drives the modal window through Run or a ModalScript and then
// checks the globals, the recorded requests and the configuration file at m_config.
class LoginDlgTest : public logintest::LoginWindowFixture {
protected:
    // Builds a scripted successful Login reply whose ClientVersion is the given text, so a test
    // can offer the installed version (remembered login) or another one (update path).
    static ScriptedReply LoginReply(const QString& version, bool withSignName = true)
    {
        ScriptedReply reply;
        // The uid is padded with spaces and IsAdmin is "0": the SignName test expects
        // g_strLoginedUid to read "77" and g_bIsAdmin 0, so the login trims the uid and takes the
        // admin flag from the reply.
        reply.fields = {{QStringLiteral("accessToken"), QStringLiteral("00112233445566778899aabbccddeeff")},
                        {QStringLiteral("secretKey"), QStringLiteral("0123456789abcdef")},
                        {QStringLiteral("LoginedUid"), QStringLiteral(" 77 ")},
                        {QStringLiteral("IsAdmin"), QStringLiteral("0")},
                        {QStringLiteral("ClientVersion"), version}};
        // Leaving SignName out makes the login store "【】", the brackets around an empty name.
        if (withSignName)
            reply.fields.append({QStringLiteral("SignName"), QStringLiteral(" 签名 ")});
        return reply;
    }
};

TEST_F(LoginDlgTest, DemoLoginFillsTheGlobalsAndRemembersTheLogin)
{
    // Login with no fifth argument leaves the remember-password box unticked.
    const LoginRun run = Run(Login(kDemoCompany, QStringLiteral("demo"), QStringLiteral("demo")));
    EXPECT_EQ(run.loginOk, 1);
    // On failure the shown boxes are printed joined by '|' so the unexpected message is visible.
    EXPECT_TRUE(run.boxes.isEmpty()) << qPrintable(run.boxes.join(u'|'));

    // The demo reply's token and key lengths are checked rather than their values.
    EXPECT_EQ(core::g_strAccessToken.Value().size(), 32);
    EXPECT_EQ(core::g_strSecretKey.Value().size(), 16);
    // Every global below comes from the demo reply, except the login name and company nickname,
    // which come from the typed fields.
    EXPECT_EQ(shell::g_strLoginedUid.Value(), QStringLiteral("10001"));
    EXPECT_EQ(shell::g_bIsAdmin.load(), 1);
    EXPECT_EQ(shell::g_strCpyId.Value(), QStringLiteral("1"));
    EXPECT_EQ(shell::g_strSupportMoSms.Value(), QStringLiteral("Y"));
    EXPECT_EQ(shell::g_strClientVersion.Value(), kDemoVersion);
    EXPECT_EQ(shell::g_strDoNotDisturbTime.Value(), QStringLiteral("22:00-08:00"));
    EXPECT_EQ(shell::g_strIsViewReceipt.Value(), QStringLiteral("Y"));
    EXPECT_EQ(shell::g_strNewsMsgTitle.Value(), QStringLiteral("欢迎"));
    EXPECT_EQ(shell::g_strNewsMsgContext.Value(), QStringLiteral("这是本地演示服务，数据均为示例。"));
    EXPECT_EQ(shell::g_strSignName.Value(), QStringLiteral("【演示】"));
    EXPECT_EQ(shell::g_strLoginName.Value(), QStringLiteral("demo"));
    EXPECT_EQ(shell::g_strCpyNickname.Value(), kDemoCompany);
    EXPECT_EQ(shell::g_strOemType.Value(), QStringLiteral("Moraq"));
    EXPECT_EQ(shell::g_bWinMinOnTray.load(), 0);

    const auto requests = LoginRequests();
    ASSERT_EQ(requests.size(), 1);
    // Before login succeeds the request carries the service settings' default token, not one from
    // a reply.
    EXPECT_EQ(requests[0].token, core::CurrentServiceSettings().defaultToken);
    // The whole request body is compared: fields in this order, the typed values as sent, and a
    // CRLF after the closing tag.
    EXPECT_EQ(requests[0].text, QStringLiteral("<Request><accessToken>5093718246</accessToken><APIType>Login</APIType>"
                                               "<CpyNickname>演示企业</CpyNickname><LoginName>demo</LoginName>"
                                               "<Password>demo</Password><OemType>Moraq</OemType></Request>\r\n"));

    // Remembered without the password (the box was not ticked).
    const shell::ConfigValues cfg = Config();
    EXPECT_EQ(cfg.Text(ConfigKey::CompanyName), kDemoCompany);
    EXPECT_EQ(cfg.Text(ConfigKey::UserName), QStringLiteral("demo"));
    EXPECT_TRUE(cfg.Text(ConfigKey::UserPwd).isEmpty());
    // With no carrier chosen in the file, the login stores "Telecom" as the selected carrier.
    EXPECT_EQ(cfg.Stored(ConfigKey::SelComuCompany), QStringLiteral("Telecom"));
}

TEST_F(LoginDlgTest, ARememberedPasswordFillsTheFieldsNextTime)
{
    // The fifth argument true ticks the remember box, so the password is written to the
    // configuration.
    ASSERT_EQ(Run(Login(kDemoCompany, QStringLiteral("demo"), QStringLiteral("demo"), true)).loginOk, 1);
    EXPECT_EQ(Config().Text(ConfigKey::UserPwd), QStringLiteral("demo"));

    // The next start shows everything; logging in with the box cleared forgets the password.
    const LoginRun second = Run([](ModalContext& m) {
        // The second window opens with the saved company, password and a ticked box.
        EXPECT_EQ(m.Text(QStringLiteral("edit_loginwin_cpyname")), kDemoCompany);
        EXPECT_EQ(m.Text(QStringLiteral("edit_loginwin_pwd")), QStringLiteral("demo"));
        EXPECT_TRUE(uitest::IsChecked(m.Window(), QStringLiteral("checkbox_loginwin_remeberpwd")));
        // Unticking before logging in makes this login clear the stored password.
        m.Click(QStringLiteral("checkbox_loginwin_remeberpwd"));
        m.Click(QStringLiteral("btn_login"));
    });
    EXPECT_EQ(second.loginOk, 1);
    EXPECT_TRUE(Config().Text(ConfigKey::UserPwd).isEmpty());
}

TEST_F(LoginDlgTest, RepliesAndFailuresOfTheExchange)
{
    // One failing login: how to arrange the double, the password typed, the single box text
    // expected (empty for none), the button label that box offers, and whether a parse-failure
    // line should reach the client log.
    struct Case {
        const char* what;
        std::function<void()> arrange;
        QString password;
        QString box;        // empty: no box
        QString button;     // the box's mode
        bool errorLine = false;
    };
    // Each case ends with no login: a wrong password, two failure codes (one padded with a space
    // and still read as 52), a refused connection, and a reply with a mismatched tag that only
    // logs an error.
    const Case cases[] = {
        {"wrong password", [] {}, QStringLiteral("nope"), QStringLiteral("登录失败，原因：用户名或密码错误"),
         QStringLiteral("确定")},
        {"code 7", [] { s_demo->Script(QStringLiteral("Login"), ScriptedReply::Failure(QStringLiteral("7"), QStringLiteral("账户已停用"))); },
         QStringLiteral("demo"), QStringLiteral("登录失败，原因：账户已停用"), QStringLiteral("确定")},
        {"code 52 asks to quit", [] { s_demo->Script(QStringLiteral("Login"), ScriptedReply::Failure(QStringLiteral(" 52"), QStringLiteral("已在别处登录"))); },
         QStringLiteral("demo"), QStringLiteral("登录失败，原因：已在别处登录"), QStringLiteral("强制退出")},
        {"no reply", [] { s_demo->Fault(QStringLiteral("refuse")); }, QStringLiteral("demo"),
         QStringLiteral("登录请求失败，请重试！"), QStringLiteral("确定")},
        {"unreadable reply", [] { s_demo->Script(QStringLiteral("Login"), ScriptedReply::Raw(QStringLiteral("<Response><Code>0</Cod></Response>"))); },
         QStringLiteral("demo"), QString(), QString(), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Scripts and faults are cleared first so the previous case's arrangement does not carry
        // into this one.
        s_demo->ClearScripts();
        s_demo->ClearFaults();
        c.arrange();
        // The log keeps growing across cases, so the count is taken before the run and compared
        // after it to see whether this run added a line.
        const qsizetype logBefore = s_logs->ClientLogText().count(QStringLiteral("Failed to call xml.Load"));
        const LoginRun run = Run(Login(kDemoCompany, QStringLiteral("demo"), c.password));
        EXPECT_EQ(run.loginOk, 0);
        EXPECT_EQ(run.boxes, c.box.isEmpty() ? QStringList() : QStringList{c.box});
        EXPECT_EQ(run.boxButtons, c.button.isEmpty() ? QStringList() : QStringList{c.button});
        EXPECT_EQ(s_logs->ClientLogText().count(QStringLiteral("Failed to call xml.Load")) > logBefore, c.errorLine);
        // A failed login leaves no uid, the default token and nothing written to the
        // configuration.
        EXPECT_TRUE(shell::g_strLoginedUid.IsEmpty());
        EXPECT_EQ(core::g_strAccessToken.Value(), core::CurrentServiceSettings().defaultToken);
        EXPECT_TRUE(Config().Stored(ConfigKey::CompanyName).isEmpty()); // nothing remembered
    }
}

TEST_F(LoginDlgTest, EmptyFieldsAndABrokenConfiguration)
{
    // Each empty field is reported with its own box before any request is made.
    EXPECT_EQ(Run(Login(QString(), QStringLiteral("demo"), QStringLiteral("demo"))).boxes,
              QStringList{QStringLiteral("企业名称不能为空，请调整！")});
    EXPECT_EQ(Run(Login(kDemoCompany, QString(), QStringLiteral("demo"))).boxes,
              QStringList{QStringLiteral("用户名称不能为空，请调整！")});
    EXPECT_EQ(Run(Login(kDemoCompany, QStringLiteral("demo"), QString())).boxes,
              QStringList{QStringLiteral("请输入登录密码！")});

    // An empty Telecom port counts as a broken configuration rather than an unreachable server.
    Set(ConfigKey::TelecomServerPort, QString());
    EXPECT_EQ(Run(Login(kDemoCompany, QStringLiteral("demo"), QStringLiteral("demo"))).boxes,
              QStringList{QStringLiteral("登录失败，原因：本地配置文件被破坏，请与供应商联系！")});

    // The file goes away while the window is open.
    const LoginRun gone = Run([this](ModalContext& m) {
        // The file is removed from inside the script, after the window has read it, so the check
        // that fails is the one made at login time.
        QFile::remove(m_config);
        Login(kDemoCompany, QStringLiteral("demo"), QStringLiteral("demo"))(m);
    });
    EXPECT_EQ(gone.boxes, QStringList{QStringLiteral("登录失败，原因：本地配置文件不存在，请与供应商联系！")});
    // Neither configuration failure sends a request to the double.
    EXPECT_TRUE(LoginRequests().isEmpty());

    // Without the file the window does not open at all.
    shell::CUserLoginDlg dialog;
    uitest::ModalScript script;
    // Every box shown is answered with btn_no, so the one box below is the only window that
    // appears.
    script.Always([](ModalContext& m) { m.Click(QStringLiteral("btn_no")); });
    // With no configuration file DoModal returns -1 after that box, without showing the login
    // window.
    EXPECT_EQ(dialog.DoModal(), -1);
    ASSERT_EQ(script.Shown().size(), 1u);
    EXPECT_EQ(script.Shown()[0].text, QStringLiteral("登录失败，原因：本地配置文件不存在，请与供应商联系！"));
}

TEST_F(LoginDlgTest, SignNameMissingAndEscapedValues)
{
    // The version differs only in letter case and the reply has no SignName.
    s_demo->Script(QStringLiteral("Login"), LoginReply(kDemoVersion.toUpper(), false));
    // Each field holds an XML special character to check escaping in the request.
    const LoginRun run = Run(Login(QStringLiteral("A&B"), QStringLiteral("<me>"), QStringLiteral("a&b<c")));
    EXPECT_EQ(run.loginOk, 1);
    EXPECT_EQ(shell::g_strSignName.Value(), QStringLiteral("【】"));
    EXPECT_EQ(shell::g_strLoginedUid.Value(), QStringLiteral("77"));
    EXPECT_EQ(shell::g_bIsAdmin.load(), 0);
    EXPECT_TRUE(shell::g_strCpyId.Value().isEmpty());
    const auto requests = LoginRequests();
    ASSERT_EQ(requests.size(), 1);
    // The request body escapes & and < > in every typed field.
    EXPECT_EQ(requests[0].Field(QStringLiteral("CpyNickname")), QStringLiteral("A&amp;B"));
    EXPECT_EQ(requests[0].Field(QStringLiteral("LoginName")), QStringLiteral("&lt;me&gt;"));
    EXPECT_EQ(requests[0].Field(QStringLiteral("Password")), QStringLiteral("a&amp;b&lt;c"));
    // A version equal but for letter case is the installed one: the login is remembered.
    EXPECT_EQ(Config().Text(ConfigKey::UserName), QStringLiteral("<me>"));
}

TEST_F(LoginDlgTest, AnotherVersionInstallsTheUpdateAndStoresNothing)
{
    // A version other than the installed one starts the update instead of finishing the login.
    s_demo->Script(QStringLiteral("Login"), LoginReply(QStringLiteral("9.9")));
    const LoginRun run = Run(Login(kDemoCompany, QStringLiteral("demo"), QStringLiteral("demo"), true));
    // The server accepted the login, yet loginOk stays 0 because the client goes on to update.
    EXPECT_EQ(run.loginOk, 0);
    // shownClasses lists the windows opened during the run; the progress window shows the install
    // began.
    EXPECT_TRUE(run.shownClasses.contains(QStringLiteral("CProgressGifDlg")));
    // The reply names no package: the install says so, and the client ends all the same.
    EXPECT_EQ(run.boxes, QStringList{QStringLiteral("获取升级包失败，请到网站进行下载安装！")});
    // Nothing of this login is written to the configuration.
    EXPECT_TRUE(Config().Stored(ConfigKey::CompanyName).isEmpty());
    EXPECT_TRUE(Config().Stored(ConfigKey::UserPwd).isEmpty());
    // After the run no main window remains registered.
    EXPECT_EQ(shell::MainWindow(), nullptr); // the login window stood in while it lived

    // The install cannot start: said with the download link, and the window stays for another try.
    shell::FailNextTaskThreadCreationForTesting();
    bool stillOpen = false;
    const LoginRun failed = Run([&](ModalContext& m) {
        Login(kDemoCompany, QStringLiteral("demo"), QStringLiteral("demo"))(m);
        // Read inside the script, right after the login attempt, while the window could still be
        // closed.
        stillOpen = m.Window()->isVisible();
    });
    EXPECT_EQ(failed.loginOk, 0);
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(failed.boxes, QStringList{QStringLiteral("自动升级过程出错，请自行下载安装！")});
    // One box offered a download link; downloadLinks holds true for each such box.
    EXPECT_EQ(failed.downloadLinks, QList<bool>{true});
    // No progress window appears when the install never starts.
    EXPECT_FALSE(failed.shownClasses.contains(QStringLiteral("CProgressGifDlg")));
}

TEST_F(LoginDlgTest, TheCarrierChoosesItsServer)
{
    // Only the Unicom keys lead to the double.
    const QString deadPort = QStringLiteral("1"); // nothing listens there
    // Telecom and Mobile point at a port with nothing listening, so a login succeeds only if the
    // Unicom keys are used.
    Set(ConfigKey::TelecomServerPort, deadPort);
    Set(ConfigKey::MobileServerPort, deadPort);
    // The key is stored in lower case; the window still selects Unicom and the login saves it as
    // "Unicom".
    Set(ConfigKey::SelComuCompany, QStringLiteral("unicom"));
    const LoginRun run = Run([](ModalContext& m) {
        EXPECT_EQ(m.Text(QStringLiteral("combobox_loginwin_server")), QStringLiteral("中国联通"));
        Login(kDemoCompany, QStringLiteral("demo"), QStringLiteral("demo"))(m);
    });
    EXPECT_EQ(run.loginOk, 1);
    EXPECT_EQ(Config().Stored(ConfigKey::SelComuCompany), QStringLiteral("Unicom"));

    // Another key shows the Telecom name; a pick from the list changes the text.
    Set(ConfigKey::SelComuCompany, QStringLiteral("Satellite"));
    Run([](ModalContext& m) {
        EXPECT_EQ(m.Text(QStringLiteral("combobox_loginwin_server")), QStringLiteral("中国电信"));
    });
}

TEST_F(LoginDlgTest, CarrierListPicksTheText)
{
    shell::CUserLoginDlg dialog;
    uitest::ModalScript script;
    QStringList items;
    QString picked;
    // The combobox click opens its popup as a nested modal, handled by the next step; the text is
    // read after the popup closes, so it holds the pick.
    script.Then([&](ModalContext& m) {
        m.Click(QStringLiteral("combobox_loginwin_server"));
        picked = m.Text(QStringLiteral("combobox_loginwin_server"));
    });
    script.Then([&](ModalContext& popup) {
        items = popup.Request().items;
        // Index 2 is the third item of the list checked below.
        popup.Pick(QStringLiteral("combobox_popup_listbox"), 2);
    });
    dialog.DoModal();
    EXPECT_EQ(items, (QStringList{QStringLiteral("中国电信"), QStringLiteral("中国联通"), QStringLiteral("中国移动")}));
    EXPECT_EQ(picked, QStringLiteral("中国移动"));
}

TEST_F(LoginDlgTest, ProxyNeedsHostAndPort)
{
    // Host without port: direct, and no proxy global survives from before.
    core::g_strProxyPwd = QStringLiteral("stale");
    // Only the host is set; without a port the login goes direct.
    Set(ConfigKey::ProxyIp, QStringLiteral("127.0.0.1"));
    ASSERT_EQ(Run(Login(kDemoCompany, QStringLiteral("demo"), QStringLiteral("demo"))).loginOk, 1);
    EXPECT_TRUE(core::g_strProxy.IsEmpty());
    EXPECT_TRUE(core::g_strProxyPwd.IsEmpty());
    // absoluteForm false means the request line was not in proxy form.
    EXPECT_FALSE(LoginRequests().at(0).absoluteForm);

    // Both: the double serves as the proxy of a server it stands for.
    s_demo->ClearRequests();
    // The proxy port is the double's own port, so the double receives the request as the proxy.
    Set(ConfigKey::ProxyPort, QString::number(s_demo->Port()));
    // The user name is saved padded and the login uses it trimmed.
    Set(ConfigKey::ProxyUserName, QStringLiteral(" pu "));
    Set(ConfigKey::ProxyUserPwd, QStringLiteral("pp"));
    // The server host never has to resolve: the request only goes to the proxy, which sees it in
    // the request line.
    Set(ConfigKey::TelecomServerIp, QStringLiteral("sms.example.invalid"));
    ASSERT_EQ(Run(Login(kDemoCompany, QStringLiteral("demo"), QStringLiteral("demo"))).loginOk, 1);
    EXPECT_EQ(core::g_strProxy.Value(), QStringLiteral("127.0.0.1:%1").arg(s_demo->Port()));
    EXPECT_EQ(core::g_strProxyUser.Value(), QStringLiteral("pu"));
    EXPECT_EQ(core::g_strProxyPwd.Value(), QStringLiteral("pp"));
    const auto requests = LoginRequests();
    ASSERT_EQ(requests.size(), 1);
    EXPECT_TRUE(requests[0].absoluteForm);
    EXPECT_TRUE(requests[0].requestLine.contains(QStringLiteral("http://sms.example.invalid:")));
    // Credentials go in the proxy authorization only, never in the server authorization.
    EXPECT_EQ(requests[0].proxyAuth, (QStringList{QStringLiteral("pu"), QStringLiteral("pp")}));
    EXPECT_TRUE(requests[0].auth.isEmpty());

    // Not remembered: the password typed in the panel.
    Set(ConfigKey::ProxyUserPwd, QString());
    ASSERT_EQ(Run([](ModalContext& m) {
                  m.Type(QStringLiteral("edit_loginwin_proxyset_pwd"), QStringLiteral("typed"));
                  Login(kDemoCompany, QStringLiteral("demo"), QStringLiteral("demo"))(m);
              }).loginOk,
              1);
    EXPECT_EQ(core::g_strProxyPwd.Value(), QStringLiteral("typed"));
}

TEST_F(LoginDlgTest, AProxyPasswordSavedInTheProxyDialogUntickedIsUsedForThisRun)
{
    // The double serves as the proxy of a server it stands for.
    Set(ConfigKey::TelecomServerIp, QStringLiteral("sms.example.invalid"));
    // Starts at -1 so an unset result cannot pass as 0 or 1.
    int loginOk = -1;
    {
        shell::CUserLoginDlg dialog;
        uitest::ModalScript script;
        script.Then([](ModalContext& m) {
            // Opens the proxy dialog, handled by the next step; after it is saved, the panel
            // checks and the login run in this step.
            m.MouseClick(QStringLiteral("btn_loginwin_proxyset")); // 代理设置: the next responder
            // The login window's proxy panel shows what the dialog saved and the login uses.
            EXPECT_EQ(m.Text(QStringLiteral("edit_loginwin_proxyset_ip")), QStringLiteral("127.0.0.1"));
            EXPECT_EQ(m.Text(QStringLiteral("edit_loginwin_proxyset_port")), QString::number(s_demo->Port()));
            EXPECT_EQ(m.Text(QStringLiteral("edit_loginwin_proxyset_user")), QStringLiteral("pu"));
            EXPECT_EQ(m.Text(QStringLiteral("edit_loginwin_proxyset_pwd")), QStringLiteral("typed-pw"));
            EXPECT_FALSE(uitest::IsChecked(m.Window(), QStringLiteral("checkbox_loginwin_proxyset_remeberpwd")));
            Login(kDemoCompany, QStringLiteral("demo"), QStringLiteral("demo"))(m);
        });
        script.Then([](ModalContext& m) {
            // The second step must be the proxy dialog, not another box.
            ASSERT_EQ(m.Request().className, QStringLiteral("CNetSetLogin"));
            m.Type(QStringLiteral("edit_netSet_proxyset_ip"), QStringLiteral("127.0.0.1"));
            m.Type(QStringLiteral("edit_netSet_proxyset_port"), QString::number(s_demo->Port()));
            m.Type(QStringLiteral("edit_netSet_proxyset_user"), QStringLiteral("pu"));
            m.Type(QStringLiteral("edit_netSet_proxyset_pwd"), QStringLiteral("typed-pw"));
            EXPECT_FALSE(uitest::IsChecked(m.Window(), QStringLiteral("checkbox_netSet_proxyset_remeberpwd")));
            // Saves with the remember box unticked.
            m.MouseClick(QStringLiteral("btn_netSet_True"));
        });
        dialog.DoModal();
        // Read while the dialog still exists; the braces end it before the checks below.
        loginOk = dialog.m_bLoginOk;
    }
    ASSERT_EQ(loginOk, 1);
    const auto requests = LoginRequests();
    ASSERT_EQ(requests.size(), 1);
    EXPECT_TRUE(requests[0].absoluteForm);
    // The password typed in the dialog reaches the proxy even though it was not kept.
    EXPECT_EQ(requests[0].proxyAuth, (QStringList{QStringLiteral("pu"), QStringLiteral("typed-pw")}));

    // Not kept; the dialog opened again in this run shows it, its box unticked.
    EXPECT_TRUE(Config().Text(ConfigKey::ProxyUserPwd).isEmpty());
    // A new dialog in the same run still shows the unkept password, box unticked, and is
    // cancelled.
    RunProxyDialog([](ModalContext& m, shell::CNetSetLogin&) {
        EXPECT_EQ(m.Text(QStringLiteral("edit_netSet_proxyset_pwd")), QStringLiteral("typed-pw"));
        EXPECT_FALSE(uitest::IsChecked(m.Window(), QStringLiteral("checkbox_netSet_proxyset_remeberpwd")));
        m.MouseClick(QStringLiteral("btn_netSet_Cancle"));
    });
}

TEST_F(LoginDlgTest, LinksOpenTheirAddresses)
{
    Run([](ModalContext& m) {
        // Each link click records its address in m_shell.urls in click order.
        for (const char* link : {"btn_loginwin_reg", "btn_loginwin_useractive", "btn_loginwin_findpwd", "btn_loginwin_web"})
            m.Click(QString::fromLatin1(link));
    });
    // The fourth link opens the maker's site from CUserLoginDlg::MakerWebSite.
    EXPECT_EQ(m_shell.urls, (QStringList{QStringLiteral("https://quillet.example.org/register"),
                                         QStringLiteral("https://quillet.example.org/activate"),
                                         QStringLiteral("https://quillet.example.org/password"),
                                         shell::CUserLoginDlg::MakerWebSite()}));
}

TEST_F(LoginDlgTest, TabRingAndEnter)
{
    shell::CUserLoginDlg dialog;
    uitest::ModalScript script;
    script.Then([&](ModalContext& m) {
        // edit maps a control name to its inner edit widget; frame names the skin control holding
        // the focus frame, or empty.
        auto* window = dialog.GetSkinWindow();
        const auto edit = [&](const char* name) { return uitest::Control(m.Window(), QString::fromLatin1(name))->GetEditHwnd(); };
        const auto frame = [&] { auto* c = window->GetFocusControl(); return c ? c->GetName() : QString(); };
        // The user name has the keyboard focus at first.
        EXPECT_EQ(m.Window()->focusWidget(), edit("edit_loginwin_username"));
        m.PressKey(Qt::Key_Tab);
        EXPECT_EQ(m.Window()->focusWidget(), edit("edit_loginwin_pwd"));
        m.PressKey(Qt::Key_Tab);
        // From the password, Tab moves the skin focus frame to the carrier combobox.
        EXPECT_EQ(frame(), QStringLiteral("combobox_loginwin_server"));
        const char* ring[] = {"checkbox_loginwin_remeberpwd", "btn_login", "btn_loginwin_proxyset", "btn_loginwin_reg",
                              "btn_loginwin_useractive", "btn_loginwin_findpwd"};
        for (const char* next : ring) {
            m.PressKey(Qt::Key_Tab);
            EXPECT_EQ(frame(), QString::fromLatin1(next));
        }
        // After the last link, Tab wraps to the company field, then back to the user name.
        m.PressKey(Qt::Key_Tab);
        EXPECT_EQ(m.Window()->focusWidget(), edit("edit_loginwin_cpyname"));
        m.PressKey(Qt::Key_Tab);
        EXPECT_EQ(m.Window()->focusWidget(), edit("edit_loginwin_username"));

        // Enter: toggles the remember box when it has the frame, runs a link's action on a link,
        // and logs in anywhere else.
        window->FindControl(QStringLiteral("checkbox_loginwin_remeberpwd"))->SetFocusState(true);
        m.PressKey(Qt::Key_Return);
        EXPECT_TRUE(uitest::IsChecked(m.Window(), QStringLiteral("checkbox_loginwin_remeberpwd")));
        window->FindControl(QStringLiteral("checkbox_loginwin_remeberpwd"))->SetFocusState(false);
        window->FindControl(QStringLiteral("btn_loginwin_reg"))->SetFocusState(true);
        m.PressKey(Qt::Key_Return);
        // Enter on the register link opens only its address.
        EXPECT_EQ(m_shell.urls, QStringList{QStringLiteral("https://quillet.example.org/register")});
        window->FindControl(QStringLiteral("btn_loginwin_reg"))->SetFocusState(false);
        m.SetText(QStringLiteral("edit_loginwin_cpyname"), kDemoCompany);
        m.Type(QStringLiteral("edit_loginwin_username"), QStringLiteral("demo"));
        m.Type(QStringLiteral("edit_loginwin_pwd"), QStringLiteral("demo"));
        m.PressKey(Qt::Key_Escape); // does nothing
        EXPECT_TRUE(m.Window()->isVisible());
        // Enter with no framed control logs in; the box ticked earlier makes the password saved.
        m.PressKey(Qt::Key_Return);
    });
    dialog.DoModal();
    EXPECT_EQ(dialog.m_bLoginOk, 1);
    EXPECT_EQ(Config().Text(ConfigKey::UserPwd), QStringLiteral("demo"));
}

TEST_F(LoginDlgTest, LooksRightWithALongCompanyAndAOneColourBanner)
{
    // A one-colour banner of another size shows at the banner's centre.
    QImage banner(200, 60, QImage::Format_RGB32);
    banner.fill(QColor(0x12, 0xa4, 0x5c));
    // The login folder under the build output is made so the screenshots below can be saved there.
    QDir(uitest::BuildOutputPath(QString())).mkpath(QStringLiteral("login"));
    const QString bannerPath = m_dir.filePath(QStringLiteral("banner.png"));
    ASSERT_TRUE(banner.save(bannerPath));
    const QString longCompany = QStringLiteral("岚雀讯达信息科技有限公司上海分公司第二营业部门");
    // The company text is 23 characters; two more are added when it is set in the file.
    ASSERT_EQ(longCompany.size(), 23);
    // The stored name is 25 characters long and the window shows it whole.
    Set(ConfigKey::CompanyName, longCompany + QStringLiteral("甲乙"));
    shell::CUserLoginDlg dialog;
    uitest::ModalScript script;
    script.Then([&](ModalContext& m) {
        EXPECT_EQ(m.Text(QStringLiteral("edit_loginwin_cpyname")), longCompany + QStringLiteral("甲乙"));
        // Typing one more character leaves the text as it was.
        m.Type(QStringLiteral("edit_loginwin_cpyname"), QStringLiteral("x"));
        EXPECT_EQ(m.Text(QStringLiteral("edit_loginwin_cpyname")), longCompany + QStringLiteral("甲乙"));
        m.Type(QStringLiteral("edit_loginwin_username"), QStringLiteral("abcdefghijklmnopqrstuvwxyz"));
        // The user name field keeps only the first 20 of the 26 letters typed.
        EXPECT_EQ(m.Text(QStringLiteral("edit_loginwin_username")), QStringLiteral("abcdefghijklmnopqrst"));
        EXPECT_EQ(m.Window()->size(), QSize(440, 330));
        EXPECT_FALSE(uitest::SaveScreenshot(m.Window(), QStringLiteral("login/loginwin_win.png")).isEmpty());

        dialog.ShowLoginBanner(bannerPath);
        const QImage shot = m.Window()->grab().toImage();
        const QRect area = uitest::Control(m.Window(), QStringLiteral("layout_loginwin_banner"))->GetRect();
        // The banner has another size than its area; its colour at the area's centre shows it was
        // drawn there.
        EXPECT_EQ(shot.pixelColor(area.center()), QColor(0x12, 0xa4, 0x5c));
        EXPECT_FALSE(uitest::SaveScreenshot(m.Window(), QStringLiteral("login/loginwin_banner.png")).isEmpty());
        m.Click(QStringLiteral("tab_loginwin_proxy"));
        EXPECT_TRUE(uitest::IsVisible(m.Window(), QStringLiteral("layout_loginwin_proxy")));
        EXPECT_FALSE(uitest::IsVisible(m.Window(), QStringLiteral("layout_loginwin_login")));
        EXPECT_TRUE(uitest::Control(m.Window(), QStringLiteral("edit_loginwin_proxyset_ip"))->Widget()->isVisible());
        // The proxy panel replaces the login panel in the same rectangle.
        EXPECT_EQ(uitest::Control(m.Window(), QStringLiteral("layout_loginwin_proxy"))->GetRect(),
                  uitest::Control(m.Window(), QStringLiteral("layout_loginwin_login"))->GetRect());
        EXPECT_FALSE(uitest::SaveScreenshot(m.Window(), QStringLiteral("login/loginwin_proxy.png")).isEmpty());
    });
    dialog.DoModal();
}

// ---- the proxy settings dialog ---------------------------------------------------------------

class NetSetTest : public logintest::LoginWindowFixture {
protected:
    // Runs the proxy dialog through the fixture and returns the texts of the boxes it showed.
    QStringList Run(const std::function<void(ModalContext&, shell::CNetSetLogin&)>& act) { return RunProxyDialog(act); }
};

TEST_F(NetSetTest, ShowsAndSavesTheProxyKeys)
{
    // The stored host has spaces: the dialog shows it as stored, and saving writes it trimmed.
    Set(ConfigKey::ProxyIp, QStringLiteral(" 10.0.0.1 "));
    Set(ConfigKey::ProxyPort, QStringLiteral("3128"));
    Set(ConfigKey::ProxyUserPwd, QStringLiteral("secret"));
    // NeedProxyCert is written as "TRUE"; it shows as ticked, and saving writes it back as "true".
    ASSERT_EQ(shell::WriteLocalConfig(m_config, shell::ConfigChanges().Set(ConfigKey::NeedProxyCert, QStringLiteral("TRUE"))),
              shell::ConfigWriteResult::Saved);
    Run([](ModalContext& m, shell::CNetSetLogin&) {
        EXPECT_EQ(m.Text(QStringLiteral("edit_netSet_proxyset_ip")), QStringLiteral(" 10.0.0.1 "));
        EXPECT_EQ(m.Text(QStringLiteral("edit_netSet_proxyset_pwd")), QStringLiteral("secret"));
        EXPECT_TRUE(uitest::IsChecked(m.Window(), QStringLiteral("checkbox_netSet_proxyset_needauth")));
        // The remember box starts ticked because a password is stored.
        EXPECT_TRUE(uitest::IsChecked(m.Window(), QStringLiteral("checkbox_netSet_proxyset_remeberpwd")));
        EXPECT_FALSE(uitest::SaveScreenshot(m.Window(), QStringLiteral("login/netSet_win.png")).isEmpty());
        // Padding in the user name and password is trimmed on saving.
        m.SetText(QStringLiteral("edit_netSet_proxyset_user"), QStringLiteral("  bob  "));
        m.SetText(QStringLiteral("edit_netSet_proxyset_pwd"), QStringLiteral(" pw "));
        m.Click(QStringLiteral("btn_netSet_True"));
        // Saving closes the dialog.
        EXPECT_FALSE(m.Window()->isVisible());
    });
    shell::ConfigValues cfg = Config();
    EXPECT_EQ(cfg.Stored(ConfigKey::ProxyIp), QStringLiteral("10.0.0.1"));
    EXPECT_EQ(cfg.Stored(ConfigKey::ProxyUserName), QStringLiteral("bob"));
    EXPECT_EQ(cfg.Text(ConfigKey::ProxyUserPwd), QStringLiteral("pw"));
    EXPECT_EQ(cfg.Stored(ConfigKey::NeedProxyCert), QStringLiteral("true"));

    // Remember off stores no password; the need-auth box unticked stores "false".
    Run([](ModalContext& m, shell::CNetSetLogin&) {
        m.Click(QStringLiteral("checkbox_netSet_proxyset_remeberpwd"));
        m.Click(QStringLiteral("checkbox_netSet_proxyset_needauth"));
        m.Click(QStringLiteral("btn_netSet_True"));
    });
    cfg = Config();
    EXPECT_TRUE(cfg.Text(ConfigKey::ProxyUserPwd).isEmpty());
    EXPECT_EQ(cfg.Stored(ConfigKey::NeedProxyCert), QStringLiteral("false"));
}

TEST_F(NetSetTest, CancelCloseAndEscapeLeaveTheFileAsItWas)
{
    // The file's bytes before any attempt; each way of leaving must keep them exactly.
    const QByteArray before = testsupport::ReadAll(m_config);
    for (int way = 0; way < 3; ++way) {
        Run([way](ModalContext& m, shell::CNetSetLogin&) {
            m.SetText(QStringLiteral("edit_netSet_proxyset_ip"), QStringLiteral("1.2.3.4"));
            if (way == 0)
                m.Click(QStringLiteral("btn_netSet_Cancle"));
            else if (way == 1)
                m.Click(QStringLiteral("sysClose"));
            else
                m.PressKey(Qt::Key_Escape);
            // Cancel and the close button close the dialog; Escape leaves it open but still saves
            // nothing.
            EXPECT_EQ(m.Window()->isVisible(), way == 2); // Esc does nothing
        });
        EXPECT_EQ(testsupport::ReadAll(m_config), before);
    }
}

TEST_F(NetSetTest, TabRingAndEnter)
{
    Run([](ModalContext& m, shell::CNetSetLogin& dialog) {
        auto* window = dialog.GetSkinWindow();
        const auto frame = [&] { auto* c = window->GetFocusControl(); return c ? c->GetName() : QString(); };
        // The ring ends with the first edit again: Tab wraps from Cancel back to the host field.
        const char* ring[] = {"edit_netSet_proxyset_ip", "edit_netSet_proxyset_port", "edit_netSet_proxyset_user",
                              "edit_netSet_proxyset_pwd", "checkbox_netSet_proxyset_needauth",
                              "checkbox_netSet_proxyset_remeberpwd", "btn_netSet_True", "btn_netSet_Cancle",
                              "edit_netSet_proxyset_ip"};
        for (const char* next : ring) {
            m.PressKey(Qt::Key_Tab);
            EXPECT_EQ(frame(), QString::fromLatin1(next));
        }
        // The frame on the host field also gives its edit widget the keyboard focus.
        EXPECT_EQ(m.Window()->focusWidget(), uitest::Control(m.Window(), QStringLiteral("edit_netSet_proxyset_ip"))->GetEditHwnd());
        // Enter on the need-auth box toggles it instead of saving.
        for (int i = 0; i < 4; ++i)
            m.PressKey(Qt::Key_Tab);
        // Four Tabs from the host field land on the need-auth box.
        ASSERT_EQ(frame(), QStringLiteral("checkbox_netSet_proxyset_needauth"));
        // Enter on the need-auth box toggles it and keeps the dialog open.
        m.PressKey(Qt::Key_Return);
        EXPECT_TRUE(uitest::IsChecked(m.Window(), QStringLiteral("checkbox_netSet_proxyset_needauth")));
        EXPECT_TRUE(m.Window()->isVisible());
        // Enter elsewhere saves and closes.
        m.PressKey(Qt::Key_Tab);
        // Two Tabs reach the save button, past the remember box, where Enter saves and closes.
        m.PressKey(Qt::Key_Tab);
        m.PressKey(Qt::Key_Return);
        EXPECT_FALSE(m.Window()->isVisible());
    });
    // The need-auth box ticked by Enter is what was saved.
    EXPECT_EQ(Config().Stored(ConfigKey::NeedProxyCert), QStringLiteral("true"));
}

TEST_F(NetSetTest, AFailedSaveSaysSoAndStaysOpen)
{
    const QByteArray before = testsupport::ReadAll(m_config);
    bool stillOpen = false;
    const QStringList boxes = Run([&](ModalContext& m, shell::CNetSetLogin&) {
        m.SetText(QStringLiteral("edit_netSet_proxyset_ip"), QStringLiteral("10.9.8.7"));
        {
            // A 64-byte file size limit makes the write fail; the limit is lifted when the block
            // ends.
            testsupport::ScopedFileSizeLimit limit(64);
            ASSERT_TRUE(limit.Ok());
            m.Click(QStringLiteral("btn_netSet_True"));
        }
        stillOpen = m.Window()->isVisible();
    });
    // A failed save shows one box and keeps the dialog open.
    EXPECT_EQ(boxes, QStringList{QStringLiteral("代理设置保存失败，请重试！")});
    EXPECT_TRUE(stillOpen);
    // The failed write leaves the file's bytes as they were.
    EXPECT_EQ(testsupport::ReadAll(m_config), before);
}

} // namespace
