// A lost session (Code 50-53) met inside a dialog the main window opened: the box's 强制退出
// closes the main window while that dialog and the window's handler are still on the stack. The
// window object must outlive them and, once they return, be gone with nothing more sent or shown;
// and in the program's own event loop the program then ends, whatever dialogs are open.
#include "SettingsTestSupport.h"
#include "SubAccountTestSupport.h"

#include "accounts/records/RecordLists.h"
#include "accounts/records/SentRecordsPage.h"
#include "accounts/records/TimedSmsPage.h"
#include "core/sys/SingleInstance.h"
#include "platform/ui/ModalRunner.h"
#include "shell/dialogs/CShowMsgDlg.h"
#include "shell/dialogs/MsgDlgEnvironment.h"
#include "shell/frame/FrameMenus.h"
#include "shell/login/LoginGlobals.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <csignal>
#include <deque>

#include <sys/prctl.h>

using namespace subaccounttest;

namespace {

// Set for the child run of ForceQuitProgramTest: the folder of the single-instance lock it takes.
constexpr char kChildLockFolder[] = "QUILLET_FORCE_QUIT_CHILD_LOCK_FOLDER";

// Runs every dialog in its own event loop, as the program does, and acts in each once its loop
// runs: the next of the steps, in order. Dialogs past the last step wait for a user.
class LoopedDialogs : public platform::ui::ProductionModalRunner {
public:
    using Step = std::function<void(QDialog*)>;
    explicit LoopedDialogs(std::deque<Step> steps) : m_steps(std::move(steps)) {}
    int RunDialog(QDialog* dialog, const platform::ui::ModalRequest& request) override
    {
        shown << request.text;
        if (!m_steps.empty()) {
            Step step = std::move(m_steps.front());
            m_steps.pop_front();
            QTimer::singleShot(0, dialog, [dialog, step] { step(dialog); });
        }
        return ProductionModalRunner::RunDialog(dialog, request);
    }
    QStringList shown; // the text of each dialog, in order

private:
    std::deque<Step> m_steps;
};

class ForceQuitTest : public SubAccountTest {
protected:
    // What a user does to meet the lost session, from the main window.
    struct Case {
        const char* name;
        QString api;                                   // the request answered with the lost session
        std::function<void()> prepare;                 // the page the dialog is opened from
        std::function<void()> open;                    // opens the dialog
        std::function<void(ModalContext&)> inside;     // sends the request (empty: sent at opening)
    };

    void ExpectClosedAfterUnwinding(const Case& c)
    {
        SCOPED_TRACE(c.name);
        m_frame = nullptr;
        OpenPage({{QStringLiteral("demo"), QStringLiteral("管理员")},
                  {QStringLiteral("zhangsan"), QStringLiteral("张三")}});
        if (c.prepare)
            c.prepare();
        shell::CMainFrame* frame = m_frame;
        shell::SetMainWindow(frame->GetHwnd()); // as the application does after the login
        s_double->Script(c.api, Code(QStringLiteral("52"), QStringLiteral("账号已在别处登录")));
        m_boxAnswer = QStringLiteral("btn_no"); // 强制退出
        m_boxButtons.clear();
        const qsizetype boxesBefore = BoxTexts().size();
        bool aliveInside = false;
        bool closingInside = false;
        // The box was answered: the window is closed, its object still there.
        const auto checkInside = [&] {
            aliveInside = shell::MainFrameObject() == frame;
            closingInside = aliveInside && frame->IsClosing() && !frame->GetHwnd();
        };
        m_script.Then([&](ModalContext& m) {
            if (m.Request().className == QLatin1String("CShowMsgDlg")) {
                // Sent while the dialog was being made: its box comes first.
                m_boxButtons << m.Text(QStringLiteral("btn_no"));
                m.Click(m_boxAnswer);
                checkInside();
                return;
            }
            if (c.inside)
                c.inside(m);
            checkInside();
            m.SystemClose();
        });
        s_double->ClearRequests();
        c.open();
        EXPECT_TRUE(aliveInside);
        EXPECT_TRUE(closingInside);
        // Once the dialog and the window's handler returned, the object went.
        EXPECT_EQ(shell::MainFrameObject(), nullptr);
        m_frame = nullptr;
        ASSERT_EQ(m_boxButtons, QStringList{QStringLiteral("强制退出")});
        EXPECT_EQ(BoxTexts().size(), boxesBefore + 1);
        // Nothing but the request that met the lost session.
        const QList<RecordedRequest> sent = s_double->Requests();
        ASSERT_FALSE(sent.isEmpty());
        EXPECT_EQ(sent.last().apiType, c.api);
        EXPECT_EQ(RequestsOf(c.api).size(), 1);
        EXPECT_EQ(Fetches(), 0);
        shell::SetMainWindow(nullptr);
        uitest::ProcessEvents();
        m_boxAnswer = QStringLiteral("btn_yes");
    }

    void ShowRecords(const char* api, const ScriptedReply& rows, const std::function<void()>& show,
                     shell::CRSListCtrl* (*list)(shell::CMainFrame&))
    {
        s_double->Script(QString::fromLatin1(api), rows);
        show();
        ASSERT_TRUE(TaskEnded());
        uitest::ProcessEvents();
        shell::CRSListCtrl* records = list(*m_frame);
        ASSERT_TRUE(records && records->GetItemCount() > 0);
        records->SetItemState(0, shell::LVIS_SELECTED, shell::LVIS_SELECTED);
    }
    static shell::CRSListCtrl* SentList(shell::CMainFrame& f) { return accounts::RecordListsOf(f).sent; }
    static shell::CRSListCtrl* TimedList(shell::CMainFrame& f) { return accounts::RecordListsOf(f).timed; }
};

TEST_F(ForceQuitTest, TheMainWindowOutlivesEveryDialogThatMetALostSession)
{
    ScriptedReply quota;
    quota.items = {QuotaKind("101", "普通短信", "20", "300")};
    s_double->Script(QStringLiteral("GetCpyUserSmsNum"), quota);
    ScriptedReply timed;
    timed.items = {{QStringLiteral("SendRecord"),
                    {{QStringLiteral("SendId"), QStringLiteral("7")}, {QStringLiteral("IsTiming"), QStringLiteral("1")},
                     {QStringLiteral("SendNum"), QStringLiteral("10")}}}};
    const auto click = [this](const char* name) {
        return [this, name] { uitest::MouseClick(Hwnd(), QString::fromLatin1(name)); };
    };
    const QList<Case> cases = {
        {"settings from navigation item 9, password change", QStringLiteral("ChangePassword"), {},
         [this] { uitest::MouseClick(Hwnd(), QStringLiteral("impane_item_template_user_name_9")); },
         [](ModalContext& m) {
             m.SetText(QStringLiteral("edit_changePwd_old"), QStringLiteral("oldpass1"));
             m.SetText(QStringLiteral("edit_changePwd_new"), QStringLiteral("newpass2"));
             m.SetText(QStringLiteral("edit_changePwd_newtrue"), QStringLiteral("newpass2"));
             m.Click(QStringLiteral("btn_true"));
         }},
        {"settings from the tools menu, company details", QStringLiteral("ChangeCpyInfo"),
         [] { s_double->Script(QStringLiteral("GetCpyInfo"), settingstest::CompanyReply()); },
         [this] { m_frame->OnCommand(shell::ID_SETTINGS); }, [](ModalContext& m) { m.Click(QStringLiteral("btn_true")); }},
        {"top-up", QStringLiteral("Mobicarte"), {}, click("addmenoy"),
         [](ModalContext& m) {
             m.SetText(QStringLiteral("edit_usertopup_cardid"), QStringLiteral("8888000011112222"));
             m.SetText(QStringLiteral("edit_usertopup_cardpwd"), QStringLiteral("123456"));
             m.Click(QStringLiteral("btn_true"));
         }},
        {"new sub-account", QStringLiteral("CreateCpyUser"), {}, click("btn_ChildAccoutMgr_New"),
         [](ModalContext& m) {
             m.SetText(QStringLiteral("edit_addchildaccout_name"), QStringLiteral("王五"));
             m.SetText(QStringLiteral("edit_addchildaccout_loginname"), QStringLiteral("wangwu"));
             m.SetText(QStringLiteral("edit_addchildaccout_userpwd"), QStringLiteral("Pass12"));
             m.SetText(QStringLiteral("edit_addchildaccout_twopwd"), QStringLiteral("Pass12"));
             m.Click(QStringLiteral("btn_true"));
         }},
        {"quota", QStringLiteral("UpdateSubAccount"), [this] { Select(QStringLiteral("zhangsan")); },
         click("btn_ChildAccoutMgr_Assign"),
         [](ModalContext& m) {
             m.SetText(QStringLiteral("comboBox_SmsKindAndNum"), QStringLiteral("普通短信(300)"));
             m.SetText(QStringLiteral("edit_AssignHandNum"), QStringLiteral("5"));
             m.Click(QStringLiteral("btn_true"));
         }},
        {"sent SMS detail", QStringLiteral("GetSendDetails"),
         [this] {
             ShowRecords("GetSendReports", SendRecords({SentFields(QStringLiteral("41"))}),
                         [this] { m_frame->ShowSentSmsPage(nullptr, 0, 0); }, &SentList);
         },
         [this] { m_frame->OnCommand(accounts::ID_SENT_RECORD_DETAIL); }, {}},
        {"colour message detail", QStringLiteral("GetSendMmsDetails"),
         [this] {
             ShowRecords("GetSendMmsReports", SendRecords({SentFields(QStringLiteral("42"))}),
                         [this] { m_frame->ShowSentColorSmsPage(nullptr, 0, 0); }, &SentList);
         },
         [this] { m_frame->OnCommand(accounts::ID_SENT_RECORD_DETAIL); }, {}},
        {"timed batch detail", QStringLiteral("GetWaitSendDetail"),
         [&] {
             ShowRecords("GetWaitSendReports", timed, [this] { m_frame->ShowTimingSmsPage(nullptr, 0, 0); },
                         &TimedList);
         },
         [this] { m_frame->OnCommand(accounts::ID_TIMED_RECORD_DETAIL); }, {}},
    };
    for (const Case& c : cases)
        ExpectClosedAfterUnwinding(c);
}

} // namespace

namespace {

// The child run of ForceQuitProgramTest (skipped in any other run): the program's event loop with
// the main window of a client that holds the single-instance lock. Two dialogs without a parent
// are open (the top-up and its box) when a lost session's 强制退出 closes the main window; neither
// takes a close, yet the program's loop must end and the window object go, unharmed.
TEST_F(ForceQuitTest, ChildRunOfTheProgramLoop)
{
    const QString lockFolder = qEnvironmentVariable(kChildLockFolder);
    if (lockFolder.isEmpty())
        GTEST_SKIP() << "run by ForceQuitProgramTest in a process of its own";
    ASSERT_EQ(core::TakeClientLock(lockFolder), core::LockState::Held); // takes the lock, as the client's start does
    OpenPage({{QStringLiteral("demo"), QStringLiteral("管理员")}});
    shell::CMainFrame* frame = m_frame;
    shell::SetMainWindow(frame->GetHwnd());
    const QString lostSession = QStringLiteral("获取当前用户信息失败，原因：会话已失效");
    LoopedDialogs dialogs({
        // 充值 opened the top-up dialog: 确定 with no card says so in a box over it.
        [](QDialog* topUp) { uitest::MouseClick(topUp, QStringLiteral("btn_true")); },
        // While both are open, a request of the window meets the lost session.
        [lostSession](QDialog*) { shell::ShowMessageAndWait(lostSession, true); },
        [](QDialog* box) { uitest::MouseClick(box, QStringLiteral("btn_no")); }, // 强制退出
    });
    platform::ui::ModalRunner* scripted = &platform::ui::CurrentModalRunner();
    platform::ui::SetModalRunner(&dialogs);
    QTimer::singleShot(0, frame->GetHwnd(), [frame] { uitest::MouseClick(frame->GetHwnd(), QStringLiteral("addmenoy")); });
    const int code = QApplication::exec();
    platform::ui::SetModalRunner(scripted);
    m_frame = nullptr;
    shell::SetMainWindow(nullptr);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(shell::MainFrameObject(), nullptr);
    EXPECT_EQ(dialogs.shown, (QStringList{QString(), QStringLiteral("充值卡信息不全，请调整！"), lostSession}));
    EXPECT_TRUE(RequestsOf(QStringLiteral("Mobicarte")).isEmpty());
}

// The program ends, and the single-instance lock with it, when a lost session's 强制退出 closes
// the main window over two open dialogs without a parent.
TEST(ForceQuitProgramTest, EndsWithTwoParentlessDialogsOpen)
{
    QTemporaryDir lockFolder;
    ASSERT_TRUE(lockFolder.isValid());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(kChildLockFolder), lockFolder.path());
    for (const char* name : {"GTEST_OUTPUT", "GTEST_FILTER", "GTEST_SHARD_INDEX", "GTEST_TOTAL_SHARDS"})
        env.remove(QString::fromLatin1(name));
    QProcess child;
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    // A child that never ends goes with this process when ctest's time-out ends it.
    child.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=ForceQuitTest.ChildRunOfTheProgramLoop")});
    ASSERT_TRUE(child.waitForStarted(-1));
    // A program that kept running without its main window holds the test until ctest's time-out.
    ASSERT_TRUE(child.waitForFinished(-1));
    const QByteArray output = child.readAll();
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit) << output.constData();
    EXPECT_EQ(child.exitCode(), 0) << output.constData();
    EXPECT_TRUE(output.contains("[  PASSED  ] 1 test.")) << output.constData();
    EXPECT_FALSE(QFile::exists(lockFolder.filePath(QStringLiteral("Quillet.lock"))));
}

} // namespace
