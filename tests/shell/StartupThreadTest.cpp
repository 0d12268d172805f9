// The login window's start-up thread against the service double: the GetClientVersion text under
// the default session, the carriers' servers in the configuration, the branding pictures, and
// a window that goes while the thread waits.
#include "shell/login/BrandingFiles.h"
#include "shell/login/CarrierServers.h"
#include "shell/login/VersionCheckThread.h"

#include "core/net/ConnectionGlobals.h"
#include "core/net/ServiceSettings.h"
#include "core/xml/Xml.h"
#include "platform/skin/UiThread.h"
#include "platform/ui/ModalRunner.h"
#include "service/DoubleSuite.h"
#include "support/TestSupport.h"
#include "uisupport/ModalScript.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <atomic>
#include <thread>

namespace {

using namespace shell;
using testsupport::ReadAll;
using testsupport::ScriptedReply;
using testsupport::WriteAll;

// Set as if a login had finished; the first test checks that both values are still there after the
// thread.
const QString kLoginToken = QStringLiteral("e2b7c0d9a1f34c58");
const QString kLoginKey = QStringLiteral("7f3a9c21e4b8d650");

// What reached the login window's side, recorded on the UI thread.
struct WindowSide {
    // Number of storeBranding calls that reached the window side; several tests expect 0 when the
    // window has gone or the reply failed.
    int storeCalls = 0;
    StartupBranding branding;
    // Paths passed to showLoginBanner, in order; only the login picture's path is ever expected
    // here.
    QStringList bannerPaths;
};

class StartupThreadTest : public testsupport::DoubleSuite {
protected:
    // Points the connection globals at the service double and gives it the default session key, so
    // it can read requests made under the default session; the reply under "*" is a fallback for
    // any API type not scripted.
    void SetUp() override
    {
        DoubleSuite::SetUp();
        core::ResetConnectionGlobals();
        core::g_strServerIp = s_double->Host();
        core::g_strServerPort = QString::number(s_double->Port());
        s_double->SetKeys({core::DefaultServiceSettings().defaultKey});
        s_double->Script(QStringLiteral("*"), ScriptedReply{});
        // Ends in a slash because the tests append "ImageTmp" straight to it.
        m_skinFolder = m_dir.filePath(QStringLiteral("skin/blue/"));
        QDir().mkpath(m_skinFolder);
        WriteConfig(QStringLiteral("Moraq"));
    }
    void TearDown() override
    {
        // Running threads are stopped before the globals they may read are reset.
        StopVersionCheckThreads();
        core::ResetConnectionGlobals();
    }

    QString ConfigPath() const { return m_dir.filePath(QStringLiteral("SmsLocalConfig.xml")); }

    // A configuration with every key; the carriers' servers, the edition and the picture names
    // as given.
    void WriteConfig(const QString& oemType, const QString& busi = QStringLiteral("busi.jpg"),
                     const QString& login = QStringLiteral("login.jpg"))
    {
        // Every catalogue key is written empty first, then the keys under test are filled, so
        // reading the file back never lacks a key.
        core::XmlNode root;
        root.SetName(QStringLiteral("SmsLocalConfig"));
        for (const ConfigKeyInfo& info : ConfigCatalogue())
            root.AppendChild(QString::fromUtf16(info.name), QString());
        root.SetChildValue(u"OemType", oemType);
        root.SetChildValue(u"BusiPicFilePath", busi);
        root.SetChildValue(u"LoginPicFilePath", login);
        root.SetChildValue(u"SelComuCompany", QStringLiteral("Telecom"));
        root.SetChildValue(u"UnicomServerIp", QStringLiteral("unicom.example.com"));
        root.SetChildValue(u"UnicomServerPort", QStringLiteral("8001"));
        root.SetChildValue(u"TelecomServerIp", QStringLiteral("telecom.example.com"));
        root.SetChildValue(u"TelecomServerPort", QStringLiteral("8002"));
        root.SetChildValue(u"MobileServerIp", QStringLiteral("mobile.example.com"));
        root.SetChildValue(u"MobileServerPort", QStringLiteral("8003"));
        ASSERT_TRUE(core::SaveXmlFile(core::GetXML(root), ConfigPath()));
    }

    ConfigValues ReadConfig() const
    {
        ConfigValues values;
        // EXPECT rather than ASSERT, so a failed read is reported but the caller still gets the
        // values.
        EXPECT_TRUE(ReadLocalConfig(ConfigPath(), values));
        return values;
    }

    StartupLink Link()
    {
        StartupLink link;
        link.configPath = ConfigPath();
        link.skinFolder = m_skinFolder;
        // A copy of the cancel token; cancelling the fixture's token later is seen through this
        // copy by the thread, as the window-gone tests rely on.
        link.windowGone = m_windowGone;
        // The callbacks hold their own reference to the shared record, so it outlives the fixture
        // if a hand-over runs late.
        auto side = m_side;
        link.storeBranding = [side](const StartupBranding& b) {
            // Branding must be handed over to the UI thread, not stored from the worker.
            EXPECT_TRUE(platform::skin::IsUiThread());
            ++side->storeCalls;
            side->branding = b;
        };
        link.showLoginBanner = [side](const QString& path) { side->bannerPaths.append(path); };
        // Goes through ShowMessageBox so a ModalScript can record the box and its text.
        link.showPlainBox = [](const QString& text, const QString& caption) {
            platform::ui::MessageBoxSpec box;
            box.text = text;
            box.caption = caption;
            platform::ui::ShowMessageBox(box);
        };
        return link;
    }

    // Runs the thread procedure on a thread of its own while this (UI) thread serves its
    // hand-overs, as the login window's event loop does.
    void RunThread()
    {
        std::atomic<bool> done{false};
        std::thread worker([this, &done] {
            VersionCheck check{Link(), {}};
            VersionCheckThreadProc(check);
            done = true;
        });
        // Pumps events for at most 5 ms at a time and drains the UI queue, so the worker's
        // hand-overs run here on the UI thread while it works.
        while (!done) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            platform::skin::DrainUiThreadQueue();
        }
        worker.join();
    }

    static ScriptedReply Reply(const QList<QPair<QString, QString>>& fields)
    {
        ScriptedReply reply;
        reply.fields = fields;
        return reply;
    }

    QTemporaryDir m_dir;
    QString m_skinFolder;
    platform::ui::CancelToken m_windowGone;
    std::shared_ptr<WindowSide> m_side = std::make_shared<WindowSide>();
};

TEST_F(StartupThreadTest, AsksUnderTheDefaultSessionAndLeavesTheLoginAlone)
{
    // A login finished meanwhile: its token and key must survive the thread.
    core::g_strAccessToken = kLoginToken;
    core::g_strSecretKey = kLoginKey;
    s_double->Script(QStringLiteral("GetClientVersion"),
                     Reply({{QStringLiteral("StartBanner"), QStringLiteral("  x ")},
                            {QStringLiteral("TopRightBanner"), QStringLiteral(" http://h/top.png ")},
                            {QStringLiteral("LoginBanner"), QStringLiteral("http://h/login.png")}}));
    RunThread();

    // Only GetClientVersion is expected; no picture is fetched because the reply's banners are not
    // downloadable addresses.
    const auto requests = s_double->Requests();
    ASSERT_EQ(requests.size(), 1);
    EXPECT_EQ(requests[0].text, QStringLiteral("<Request><accessToken>5093718246</accessToken>"
                                               "<APIType>GetClientVersion</APIType><OemType>Moraq</OemType>"
                                               "</Request>\r\n"));
    // The request is signed with the default session's token and key, not with the login's
    // globals, which stay as they were.
    EXPECT_EQ(requests[0].token, core::DefaultServiceSettings().defaultToken);
    EXPECT_EQ(requests[0].key, core::DefaultServiceSettings().defaultKey);
    EXPECT_EQ(requests[0].compressed, QStringLiteral("false"));
    EXPECT_EQ(core::g_strAccessToken.Value(), kLoginToken);
    EXPECT_EQ(core::g_strSecretKey.Value(), kLoginKey);

    EXPECT_EQ(m_side->storeCalls, 1);
    // Each branding field is trimmed of spaces before it is stored: "  x " becomes "x".
    EXPECT_EQ(m_side->branding.startBanner, QStringLiteral("x"));
    EXPECT_EQ(m_side->branding.topRightBanner, QStringLiteral("http://h/top.png"));
    EXPECT_EQ(m_side->branding.loginBanner, QStringLiteral("http://h/login.png"));
}

TEST_F(StartupThreadTest, FailedOrRefusedRepliesChangeNothing)
{
    struct Case {
        const char* fault; // or null
        const char* code;
        bool loadError;
    };
    // A refused connection, a reply that is not XML, and a well-formed reply with code 7; each
    // must leave the config byte for byte and create no picture folder.
    const Case cases[] = {{"refuse", "0", false}, {"garbage", "0", false}, {nullptr, "7", false}};
    for (const Case& c : cases) {
        // Faults are cleared each round so one case's fault does not carry into the next.
        s_double->ClearFaults();
        if (c.fault)
            s_double->Fault(QString::fromLatin1(c.fault), -1);
        ScriptedReply reply = Reply({{QStringLiteral("StartBanner"), QStringLiteral("Y")},
                                     {QStringLiteral("UpdateServerIP"), QStringLiteral("Y")},
                                     {QStringLiteral("UnicomServer"), QStringLiteral("<Host>1.2.3.4</Host><Port>1</Port>")}});
        reply.code = QString::fromLatin1(c.code);
        s_double->Script(QStringLiteral("GetClientVersion"), reply);
        const QByteArray before = ReadAll(ConfigPath());
        RunThread();
        EXPECT_EQ(m_side->storeCalls, 0) << c.code;
        EXPECT_EQ(ReadAll(ConfigPath()), before);
        EXPECT_FALSE(QFileInfo::exists(m_skinFolder + QStringLiteral("ImageTmp")));
    }
    // A reply that does not parse is logged.
    s_double->ClearFaults();
    ScriptedReply broken;
    // StartBanner is never closed, so the reply fails to parse and only a log line results.
    broken.raw = QStringLiteral("<Response><Code>0</Code><StartBanner>Y</Response>");
    s_double->Script(QStringLiteral("GetClientVersion"), broken);
    RunThread();
    EXPECT_EQ(m_side->storeCalls, 0);
    EXPECT_TRUE(s_logs->ClientLogText().contains(QStringLiteral("Failed to call xml.Load, errorcode is")));
}

ino_t InodeOf(const QString& path)
{
    // Zero-initialised, so a failed stat yields inode 0.
    struct stat st {};
    ::stat(QFile::encodeName(path).constData(), &st);
    return st.st_ino;
}

// Each carrier is judged alone: its host and port are stored only when both are present, the host
// is non-empty and the port is neither 0 nor 70000; a host differing only in case keeps the stored
// spelling.
TEST_F(StartupThreadTest, CarriersServersAreStoredOnlyWhenWhole)
{
    struct Case {
        const char* name;
        QString servers; // the reply's carrier elements
        QStringList expected; // Unicom host, port, Telecom host, port, Mobile host, port
    };
    const QStringList unchanged{"unicom.example.com", "8001", "telecom.example.com", "8002", "mobile.example.com", "8003"};
    const Case cases[] = {
        {"new hosts",
         "<UnicomServer><Host>10.0.0.1</Host><Port>9001</Port></UnicomServer>"
         "<TelecomServer><Host>10.0.0.2</Host><Port>9002</Port></TelecomServer>"
         "<MobileServer><Host>10.0.0.3</Host><Port>9003</Port></MobileServer>",
         {"10.0.0.1", "9001", "10.0.0.2", "9002", "10.0.0.3", "9003"}},
        {"same up to case",
         "<UnicomServer><Host>UNICOM.example.COM</Host><Port>8001</Port></UnicomServer>"
         "<TelecomServer><Host>Telecom.Example.com</Host><Port>8002</Port></TelecomServer>",
         unchanged},
        {"one carrier, others missing",
         "<TelecomServer><Host>10.0.0.2</Host><Port>9002</Port></TelecomServer>",
         {"unicom.example.com", "8001", "10.0.0.2", "9002", "mobile.example.com", "8003"}},
        {"missing Port, empty Host, port 70000",
         "<UnicomServer><Host>10.0.0.1</Host></UnicomServer>"
         "<TelecomServer><Host></Host><Port>9002</Port></TelecomServer>"
         "<MobileServer><Host>10.0.0.3</Host><Port>70000</Port></MobileServer>",
         unchanged},
        {"missing Host, port 0",
         "<UnicomServer><Port>9001</Port></UnicomServer>"
         "<MobileServer><Host>10.0.0.3</Host><Port>0</Port></MobileServer>",
         unchanged},
    };
    for (const Case& c : cases) {
        WriteConfig(QStringLiteral("Moraq"));
        const ino_t before = InodeOf(ConfigPath());
        ScriptedReply reply;
        // UpdateServerIP is " y " with spaces and lower case, and still turns the update on.
        reply.raw = QStringLiteral("<Response><Code>0</Code><UpdateServerIP> y </UpdateServerIP>%1</Response>").arg(c.servers);
        s_double->Script(QStringLiteral("GetClientVersion"), reply);
        RunThread();
        const ConfigValues v = ReadConfig();
        const QStringList got{v.Text(ConfigKey::UnicomServerIp),  v.Text(ConfigKey::UnicomServerPort),
                              v.Text(ConfigKey::TelecomServerIp), v.Text(ConfigKey::TelecomServerPort),
                              v.Text(ConfigKey::MobileServerIp),  v.Text(ConfigKey::MobileServerPort)};
        EXPECT_EQ(got, c.expected) << c.name;
        // Written back as a new file in every case.
        EXPECT_NE(InodeOf(ConfigPath()), before) << c.name;
        // The selected carrier, which the reply does not touch, survives the write.
        EXPECT_EQ(v.Text(ConfigKey::SelComuCompany), QStringLiteral("Telecom"));
    }
}

// Over 50 rounds a login thread saves the selected carrier while the startup thread writes a
// carrier's server; both changes must be in the file afterwards, so neither write may drop the
// other's.
TEST_F(StartupThreadTest, CarrierWriteAndTheLoginsSaveBothSurvive)
{
    ScriptedReply reply;
    reply.raw = QStringLiteral("<Response><Code>0</Code><UpdateServerIP>Y</UpdateServerIP>"
                               "<UnicomServer><Host>10.0.0.1</Host><Port>9001</Port></UnicomServer></Response>");
    s_double->Script(QStringLiteral("GetClientVersion"), reply);
    for (int round = 0; round < 50; ++round) {
        // Another edition, so the rounds exercise only the carrier write and no branding work.
        WriteConfig(QStringLiteral("Other"));
        std::thread login([this] {
            WriteLocalConfig(ConfigPath(), ConfigChanges().Set(ConfigKey::SelComuCompany, QStringLiteral("Unicom")));
        });
        RunThread();
        login.join();
        const ConfigValues v = ReadConfig();
        ASSERT_EQ(v.Text(ConfigKey::UnicomServerIp), QStringLiteral("10.0.0.1")) << round;
        ASSERT_EQ(v.Text(ConfigKey::SelComuCompany), QStringLiteral("Unicom")) << round;
    }
}

TEST_F(StartupThreadTest, PictureNamesComeFromTheAddressPathOnly)
{
    struct Case {
        const char* configured;
        const char* url;
        const char* expected;
    };
    // The stem comes from the configured name up to its last dot, the extension from the last
    // segment of the address's path: the query in "p.php?f=a/b", the host's dots, a segment
    // without a dot and an overlong extension give no extension, and "a.b.jpg" with ".PNG" keeps
    // both inner dot and upper case.
    const Case cases[] = {
        {"busi.jpg", "http://h/img/top.png", "busi.png"},
        {"busi.jpg", "http://www.x.com/pic", "busi"},
        {"busi.jpg", "http://h/p.php?f=a/b", "busi.php"},
        {"busi.jpg", "http://h/a.b/../../../x", "busi"},
        {"busi.jpg", "http://h/x.toolong", "busi"},
        {"busi", "http://h/top.gif", "busi.gif"},
        {"a.b.jpg", "http://h/top.PNG", "a.b.PNG"},
        {"busi.jpg", "", "busi"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BrandingPictureName(QString::fromLatin1(c.configured), QString::fromLatin1(c.url)),
                  QString::fromLatin1(c.expected))
            << c.configured << " + " << c.url;
}

TEST_F(StartupThreadTest, BrandingFollowsTheEditionAndStartBanner)
{
    // Sixteen bytes including a zero and a 0xff byte, so the download must be byte-exact; the
    // explicit length keeps the bytes after the zero.
    const QByteArray busiPicture("busi picture \x00\x01\xff", 16);
    const QByteArray loginPicture("login picture");
    s_double->ServeFile(QStringLiteral("/b/top.png"), busiPicture);
    s_double->ServeFile(QStringLiteral("/b/banner.gif"), loginPicture);
    const QString imageTmp = m_skinFolder + QStringLiteral("ImageTmp");

    struct Case {
        const char* oemType;
        const char* startBanner; // null: no reply
        bool downloads;
        bool deletes;
    };
    // "y" downloads whatever its case, "N" deletes, anything else or no reply does nothing; the
    // edition is trimmed (" Moraq ") but compared case-sensitively ("moraq" does nothing).
    const Case cases[] = {
        {"Moraq", "y", true, false},   {"Moraq", "N", false, true},   {"Moraq", "x", false, false},
        {"Moraq", nullptr, false, false}, {" Moraq ", "Y", true, false}, {"moraq", "Y", false, false},
        {"moraq", "N", false, false},  {"Other", "Y", false, false},
    };
    for (const Case& c : cases) {
        const QString label = QStringLiteral("%1/%2").arg(QString::fromLatin1(c.oemType),
                                                          QString::fromLatin1(c.startBanner ? c.startBanner : "-"));
        WriteConfig(QString::fromLatin1(c.oemType));
        m_side->bannerPaths.clear();
        QDir(imageTmp).removeRecursively();
        QDir().mkpath(imageTmp);
        // Three files are seeded each round so the outcome shows in which of them remain.
        ASSERT_TRUE(WriteAll(imageTmp + QStringLiteral("/old.png"), "left over"));
        ASSERT_TRUE(WriteAll(imageTmp + QStringLiteral("/busi.png"), "old busi"));
        ASSERT_TRUE(WriteAll(imageTmp + QStringLiteral("/login.gif"), "old login"));
        s_double->ClearFaults();
        if (c.startBanner == nullptr)
            s_double->Fault(QStringLiteral("refuse"), -1);
        s_double->Script(QStringLiteral("GetClientVersion"),
                         Reply({{QStringLiteral("StartBanner"), QString::fromLatin1(c.startBanner ? c.startBanner : "")},
                                {QStringLiteral("TopRightBanner"), s_double->Url(QStringLiteral("/b/top.png"))},
                                {QStringLiteral("LoginBanner"), s_double->Url(QStringLiteral("/b/banner.gif"))}}));
        RunThread();

        const QStringList files = QDir(imageTmp).entryList(QDir::Files, QDir::Name);
        if (c.downloads) {
            // A download leaves only the two fetched pictures, so the leftover file is gone too.
            EXPECT_EQ(files, (QStringList{QStringLiteral("busi.png"), QStringLiteral("login.gif")})) << qPrintable(label);
            EXPECT_EQ(ReadAll(imageTmp + QStringLiteral("/busi.png")), busiPicture);
            EXPECT_EQ(ReadAll(imageTmp + QStringLiteral("/login.gif")), loginPicture);
            EXPECT_EQ(m_side->bannerPaths, QStringList{imageTmp + QStringLiteral("/login.gif")});
        } else if (c.deletes) {
            // Deleting removes only the two configured picture names and keeps the unrelated file.
            EXPECT_EQ(files, QStringList{QStringLiteral("old.png")}) << qPrintable(label);
            EXPECT_TRUE(m_side->bannerPaths.isEmpty());
        } else {
            // All three seeded files untouched.
            EXPECT_EQ(files.size(), 3) << qPrintable(label);
            EXPECT_TRUE(m_side->bannerPaths.isEmpty()) << qPrintable(label);
        }
    }
}

TEST_F(StartupThreadTest, AFileInThePlaceOfTheFolderGivesTheBox)
{
    uitest::ModalScript script;
    const QString imageTmp = m_skinFolder + QStringLiteral("ImageTmp");
    // A plain file where the picture folder should be, so creating the folder fails.
    ASSERT_TRUE(WriteAll(imageTmp, "a file, not a folder"));
    s_double->Script(QStringLiteral("GetClientVersion"),
                     Reply({{QStringLiteral("StartBanner"), QStringLiteral("Y")},
                            {QStringLiteral("LoginBanner"), s_double->Url(QStringLiteral("/b/banner.gif"))}}));
    RunThread();
    ASSERT_EQ(script.Shown().size(), 1u);
    EXPECT_EQ(script.Shown()[0].kind, uitest::ModalKind::MessageBox);
    EXPECT_EQ(script.Shown()[0].text, QStringLiteral("创建文件目录失败！") + imageTmp);
    EXPECT_EQ(script.Shown()[0].caption, QStringLiteral("错误"));
    EXPECT_TRUE(m_side->bannerPaths.isEmpty());
    // The one request is GetClientVersion; the box ends the work before any picture is fetched.
    EXPECT_EQ(s_double->RequestCount(), 1); // nothing downloaded
}

TEST_F(StartupThreadTest, WindowGoneDuringASlowReplyAppliesNothing)
{
    // The reply is held until the window has gone.
    s_double->Fault(QStringLiteral("hold"), -1);
    s_double->Script(QStringLiteral("GetClientVersion"),
                     Reply({{QStringLiteral("StartBanner"), QStringLiteral("Y")},
                            {QStringLiteral("UpdateServerIP"), QStringLiteral("Y")},
                            {QStringLiteral("UnicomServer"), QStringLiteral("<Host>10.0.0.1</Host><Port>9001</Port>")}}));
    const QByteArray before = ReadAll(ConfigPath());
    ASSERT_TRUE(StartVersionCheckThread(Link()));
    // Wait until the request is at the double, then the window goes and the program ends.
    while (s_double->RequestCount() == 0)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    ASSERT_EQ(s_double->RequestCount(), 1);
    m_windowGone.Cancel();
    // Called while the reply is still held; one thread is expected to be reported.
    EXPECT_EQ(StopVersionCheckThreads(), 1);
    s_double->Release();
    // Any hand-over queued after the release is drained here, and none may reach the window side.
    platform::skin::DrainUiThreadQueue();
    EXPECT_EQ(m_side->storeCalls, 0);
    EXPECT_TRUE(m_side->bannerPaths.isEmpty());
    EXPECT_EQ(ReadAll(ConfigPath()), before);
    EXPECT_FALSE(QFileInfo::exists(m_skinFolder + QStringLiteral("ImageTmp")));
}

TEST_F(StartupThreadTest, HandOversAfterTheWindowWentAreDropped)
{
    uitest::ModalScript script;
    s_double->ServeFile(QStringLiteral("/b/banner.gif"), "login picture");
    s_double->Script(QStringLiteral("GetClientVersion"),
                     Reply({{QStringLiteral("StartBanner"), QStringLiteral("Y")},
                            {QStringLiteral("LoginBanner"), s_double->Url(QStringLiteral("/b/banner.gif"))}}));
    // Cancelled before the thread starts, so every hand-over to the window is dropped.
    m_windowGone.Cancel();
    RunThread();
    EXPECT_EQ(m_side->storeCalls, 0);
    EXPECT_TRUE(m_side->bannerPaths.isEmpty());
    // The files are the thread's own work and still land.
    EXPECT_EQ(ReadAll(m_skinFolder + QStringLiteral("ImageTmp/login.gif")), QByteArray("login picture"));

    // Nor is the box shown for a window that has gone.
    QDir(m_skinFolder + QStringLiteral("ImageTmp")).removeRecursively();
    // The picture folder is again a plain file; the error box is a hand-over too and is dropped.
    ASSERT_TRUE(WriteAll(m_skinFolder + QStringLiteral("ImageTmp"), "a file"));
    RunThread();
    EXPECT_TRUE(script.Shown().empty());
}

TEST_F(StartupThreadTest, AThreadThatCannotStartIsLoggedAndIgnored)
{
    // Makes the next thread creation fail, so the start is logged, no thread is left to stop and
    // nothing is asked of the service.
    FailNextVersionCheckThreadForTesting();
    EXPECT_FALSE(StartVersionCheckThread(Link()));
    EXPECT_TRUE(s_logs->ClientLogText().contains(QStringLiteral("CreateThread is failed.")));
    EXPECT_EQ(StopVersionCheckThreads(), 0);
    EXPECT_EQ(s_double->RequestCount(), 0);
}

TEST(StartupThreadDemoTest, TheDemoServiceChangesNothing)
{
    testsupport::ScopedLogFolder logs;
    testsupport::ServiceDouble demo;
    // The demo service answers on its own; its StartBanner is "N".
    ASSERT_TRUE(demo.StartDemo(QStringLiteral("2.3.1"))) << qPrintable(demo.LastError());
    core::ResetConnectionGlobals();
    core::g_strServerIp = demo.Host();
    core::g_strServerPort = QString::number(demo.Port());
    QTemporaryDir dir;
    const QString config = dir.filePath(QStringLiteral("SmsLocalConfig.xml"));
    core::XmlNode root;
    root.SetName(QStringLiteral("SmsLocalConfig"));
    // Only two keys, unlike the fixture's full configuration; the demo reply must leave even this
    // file unchanged.
    root.AppendChild(QStringLiteral("OemType"), QStringLiteral("Moraq"));
    root.AppendChild(QStringLiteral("UnicomServerIp"), QStringLiteral("127.0.0.1"));
    ASSERT_TRUE(core::SaveXmlFile(core::GetXML(root), config));
    const QByteArray before = ReadAll(config);

    auto stored = std::make_shared<StartupBranding>();
    auto calls = std::make_shared<int>(0);
    StartupLink link;
    link.configPath = config;
    link.skinFolder = dir.filePath(QStringLiteral("skin/"));
    link.storeBranding = [stored, calls](const StartupBranding& b) {
        *stored = b;
        ++*calls;
    };
    VersionCheck check{link, {}};
    VersionCheckThreadProc(check); // on the UI thread: the hand-overs run at once
    EXPECT_EQ(*calls, 1);
    // "N" is stored as is, yet with no picture folder present nothing is created or deleted.
    EXPECT_EQ(stored->startBanner, QStringLiteral("N"));
    EXPECT_EQ(ReadAll(config), before);
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("skin/ImageTmp"))));
    // This test is outside the fixture, so it resets the globals itself.
    core::ResetConnectionGlobals();
}

} // namespace
