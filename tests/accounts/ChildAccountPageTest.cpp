// The sub-account page: the rows a ListCpyUsers answer gives, a failed fetch, the repeated
// refresh, and the block, unblock, delete and quota commands with every answer they can get.
#include "SubAccountTestSupport.h"

#include "shell/task/TaskBodies.h"
#include "shell/task/TaskContext.h"
#include "shell/task/TaskNames.h"

#include <future>

using namespace subaccounttest;

namespace {

// Three users: "demo" is the login the commands below refuse as the administrator, zhangsan is
// active (third field "0") and has a fourth value that lands in the last column, and lisi is
// blocked (third field "1"). Both demo and zhangsan show the same department, phone and quota
// texts, so those columns come from ListReply and not from the row.
const QList<UserRow> kCompany = {
    {QStringLiteral("demo"), QStringLiteral("管理员")},
    {QStringLiteral("zhangsan"), QStringLiteral("张三"), QStringLiteral("0"), QStringLiteral("101")},
    {QStringLiteral("lisi"), QStringLiteral("李四"), QStringLiteral("1")},
};

TEST_F(SubAccountTest, RowsOfTheAnswerAndAFailedFetchLeavesTheListEmpty)
{
    // The first answer holds only demo and lisi, so the refresh further down can be seen to bring
    // zhangsan in at row 1.
    ScriptedReply reply = ListReply({kCompany[0], kCompany[2]});
    // An element of another kind, even one with a LoginName, is inserted between the two users and
    // must be skipped, which makes the count 2 and not 3.
    reply.items.insert(1, {QStringLiteral("Other"), {{QStringLiteral("LoginName"), QStringLiteral("nobody")}}});
    ASSERT_NE(Make(true), nullptr);
    s_double->Script(QStringLiteral("ListCpyUsers"), reply);
    // Showing the page starts the list fetch as a task, and the checks below only hold once that
    // task has ended.
    m_frame->ShowChildAccountPage(nullptr, 0, 0);
    ASSERT_TRUE(TaskEnded());
    ASSERT_EQ(List()->GetItemCount(), 2);
    // The seven columns are login, name, department, phone, quota, status and the fourth row
    // value; demo gave no fourth value, so the last column is empty.
    EXPECT_EQ(Row(0), (QStringList{"demo", "管理员", "销售部", "13800000001", "普通短信:200", "正常", ""}));
    // lisi's third field "1" is shown as the blocked status in column 5.
    EXPECT_EQ(Row(1)[5], QStringLiteral("已禁用"));
    // After a fetch ends, the page layout is shown and the progress layout is hidden again.
    EXPECT_TRUE(uitest::IsVisible(m_frame->GetHwnd(), QStringLiteral("layout_ChildAccoutMgr")));
    EXPECT_FALSE(uitest::IsVisible(m_frame->GetHwnd(), QStringLiteral("layout_progress")));
    const auto sent = RequestsOf(QStringLiteral("ListCpyUsers"));
    ASSERT_EQ(sent.size(), 1);
    // The list request carries only the token, the API type and the logged-in uid, and ends with
    // CRLF.
    EXPECT_EQ(sent[0].text, QStringLiteral("<Request><accessToken>%1</accessToken><APIType>ListCpyUsers</APIType>"
                                           "<LoginedUid>10001</LoginedUid></Request>\r\n")
                                .arg(kToken));

    // The second answer holds all three users, so zhangsan now sits at row 1 and shows "101" in
    // the last column.
    s_double->Script(QStringLiteral("ListCpyUsers"), ListReply(kCompany));
    Click("btn_ChildAccoutMgr_Refresh");
    EXPECT_EQ(Row(1), (QStringList{"zhangsan", "张三", "销售部", "13800000001", "普通短信:200", "正常", "101"}));
    EXPECT_FALSE(uitest::SaveScreenshot(m_frame->GetHwnd(), QStringLiteral("subaccount_page.png")).isEmpty());

    // There are two kinds of failure: a service Code of 1 with a description, and a reply cut off
    // in the middle that cannot be parsed. Each one empties the list but leaves the page layout
    // visible.
    for (const ScriptedReply& failed : {Code(QStringLiteral("1"), QStringLiteral("无权限")),
                                        ScriptedReply::Raw(QStringLiteral("<Response><Code>0"))}) {
        s_double->Script(QStringLiteral("ListCpyUsers"), failed);
        Click("btn_ChildAccoutMgr_Refresh");
        EXPECT_EQ(List()->GetItemCount(), 0);
        EXPECT_TRUE(uitest::IsVisible(m_frame->GetHwnd(), QStringLiteral("layout_ChildAccoutMgr")));
    }
    // Across the whole test no fetch opened a message box, failed ones included.
    EXPECT_TRUE(BoxTexts().isEmpty());
}

TEST_F(SubAccountTest, ASecondRefreshWhileTheFetchRunsStartsNothing)
{
    // A body that holds the task until the test lets it go.
    std::promise<void> release;
    // The lambda holds a shared copy of the future, so the body can wait on it from its own thread
    // while the test keeps the promise.
    std::shared_future<void> released = release.get_future().share();
    int runs = 0;
    // `runs` is captured by reference, so Destroy() below must end the page and its task while
    // `runs` is still in scope.
    shell::SetTaskBody(shell::kTaskGetChildAccout, [released, &runs](shell::TaskContext&) {
        ++runs;
        released.wait();
        return 0;
    });
    ASSERT_NE(Make(true), nullptr);
    // This step runs while the busy modal of the first fetch is up. The second click comes while
    // the body is still blocked, so the page must turn it away. Only then is the body released,
    // and the test waits for the busy window to hide.
    m_script.Then([&](ModalContext& busy) {
        Control(QStringLiteral("btn_ChildAccoutMgr_Refresh"))->RaiseEvent(platform::skin::SKIN_EVENT_CLICK); // while the first runs
        release.set_value();
        QWidget* window = busy.Window();
        EXPECT_TRUE(uitest::WaitUntil([window] { return !window->isVisible(); }));
    });
    // This click starts the first fetch, and its busy modal is what drives the step above.
    Click("btn_ChildAccoutMgr_Refresh");
    Destroy();
    EXPECT_EQ(runs, 1);
    // The refused second click shows up only as this log line: no second body run, no box.
    EXPECT_TRUE(Log().contains(QStringLiteral("Repeat Click Button Of ChildAccoutMgr Refresh Before Over The Thread.")));
}

TEST_F(SubAccountTest, CommandsRefuseWhatTheyMustAndTellEveryAnswer)
{
    // One command tried on a freshly opened page. `boxes` are the message texts in the order they
    // appear, `refreshes` is the number of list fetches the command causes, and `button0` is the
    // label of the last box's button, which is "确定" unless a Code 52 answer asks for another.
    struct Case {
        const char* name;
        QString select; // login name of the selected row; empty: none
        const char* button;
        std::function<void()> arrange; // the service's answer
        QString apiType;               // the request expected, if any
        QStringList boxes;
        int refreshes;
        QString button0 = QStringLiteral("确定");
    };
    // The helper returns a closure, so the scripting happens inside each case after that case's
    // ClearScripts, not when the table is built.
    const auto script = [](const char* apiType, ScriptedReply reply) {
        return [apiType, reply] { s_double->Script(QString::fromLatin1(apiType), reply); };
    };
    const auto nothing = [] {};
    const QString unreadable = QStringLiteral("无法读取服务器的应答，请刷新后查看是否已生效！");
    // With no row selected, or with the administrator's row, each command only tells why and sends
    // nothing. Blocking a blocked user or unblocking an active one does nothing at all. A Code 0
    // answer refreshes the list once, and Codes 1 and 52 do not. A refused connection records no
    // change request. An unreadable answer still refreshes. A delete asks for confirmation first.
    const QList<Case> cases = {
        {"modify, nothing selected", {}, "btn_ChildAccoutMgr_Modify", nothing, {}, {"请选择操作行！"}, 0},
        {"block, nothing selected", {}, "btn_ChildAccoutMgr_Stop", nothing, {}, {"请选择操作行!"}, 0},
        {"unblock, nothing selected", {}, "btn_ChildAccoutMgr_NoStop", nothing, {}, {"请选择操作行！"}, 0},
        {"delete, nothing selected", {}, "btn_ChildAccoutMgr_Delete", nothing, {}, {"请选择操作行！"}, 0},
        {"quota, nothing selected", {}, "btn_ChildAccoutMgr_Assign", nothing, {}, {"请选择操作的用户！"}, 0},
        {"block the administrator", "demo", "btn_ChildAccoutMgr_Stop", nothing, {}, {"不能禁用管理员账户！"}, 0},
        {"unblock the administrator", "DEMO", "btn_ChildAccoutMgr_NoStop", nothing, {}, {"不能解禁管理员账户！"}, 0},
        {"delete the administrator", "demo", "btn_ChildAccoutMgr_Delete", nothing, {}, {"不能删除管理员账户！"}, 0},
        {"quota for the administrator", "demo", "btn_ChildAccoutMgr_Assign", nothing, {}, {"不能给管理员账户分配条数！"}, 0},
        {"block a blocked one", "lisi", "btn_ChildAccoutMgr_Stop", nothing, {}, {}, 0},
        {"unblock an active one", "zhangsan", "btn_ChildAccoutMgr_NoStop", nothing, {}, {}, 0},
        {"block: 0", "zhangsan", "btn_ChildAccoutMgr_Stop", script("ChangeCpyUserStatus", Code("0")),
         "ChangeCpyUserStatus", {"禁用子账号成功"}, 1},
        {"unblock: 0", "lisi", "btn_ChildAccoutMgr_NoStop", script("ChangeCpyUserStatus", Code("0")),
         "ChangeCpyUserStatus", {"解禁子账号成功"}, 1},
        {"block: 1", "zhangsan", "btn_ChildAccoutMgr_Stop", script("ChangeCpyUserStatus", Code("1", "不行")),
         "ChangeCpyUserStatus", {"禁用子账号失败，原因：不行"}, 0},
        {"block: 52", "zhangsan", "btn_ChildAccoutMgr_Stop", script("ChangeCpyUserStatus", Code("52", "已在别处登录")),
         "ChangeCpyUserStatus", {"禁用子账号失败，原因：已在别处登录"}, 0, QStringLiteral("强制退出")},
        {"block: refused", "zhangsan", "btn_ChildAccoutMgr_Stop", [] { s_double->Fault(QStringLiteral("refuse"), 1); },
         {}, {"禁用子账号请求失败"}, 0},
        {"block: garbage", "zhangsan", "btn_ChildAccoutMgr_Stop",
         script("ChangeCpyUserStatus", ScriptedReply::Raw(QStringLiteral("<<garbage>> not a reply</Response>"))), "ChangeCpyUserStatus",
         {unreadable}, 1},
        {"delete: 0", "lisi", "btn_ChildAccoutMgr_Delete", script("DeleteCpyUser", Code("0")), "DeleteCpyUser",
         {"确定删除吗,点[否]取消删除?", "删除子账号成功"}, 1},
        {"delete: 1", "lisi", "btn_ChildAccoutMgr_Delete", script("DeleteCpyUser", Code("1", "有未完成任务")),
         "DeleteCpyUser", {"确定删除吗,点[否]取消删除?", "删除子账号失败，原因：有未完成任务"}, 0},
    };
    // The administrator's row shows blocked for the unblock case, so the status test lets it through.
    QList<UserRow> withBlockedAdmin = kCompany;
    withBlockedAdmin[0].blocked = QStringLiteral("1");

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Only the case that unblocks the administrator opens the page with demo marked blocked.
        // Without that, the status rule would stop it before the administrator rule is reached.
        OpenPage(QString::fromLatin1(c.name).startsWith("unblock the") ? withBlockedAdmin : kCompany);
        if (!c.select.isEmpty())
            Select(c.select.toLower());
        // Requests and scripts are cleared after the page opened, so the counts below see only
        // what the command caused. The list answer is scripted again so that a refresh after the
        // command gets rows.
        s_double->ClearRequests();
        s_double->ClearScripts();
        s_double->Script(QStringLiteral("ListCpyUsers"), ListReply(kCompany));
        // BoxTexts keeps growing across cases, so only the texts added by this command are
        // compared.
        const int boxesBefore = BoxTexts().size();
        m_boxButtons.clear();
        // A delete that is expected to reach the service needs "yes" on its confirmation, and that
        // answer is queued before the click that opens it.
        if (QString::fromLatin1(c.button) == "btn_ChildAccoutMgr_Delete" && !c.apiType.isEmpty())
            m_script.Then([](ModalContext& question) { question.Click(QStringLiteral("btn_yes")); });
        // Runs after ClearScripts, so its script or refusal applies to this case alone.
        c.arrange();
        Click(c.button);
        // The refusal is lifted straight after the command, so it cannot reach the next case's
        // OpenPage.
        s_double->ClearFaults();
        EXPECT_EQ(BoxTexts().mid(boxesBefore), c.boxes);
        const auto sent = s_double->Requests();
        int changes = 0;
        // Every request except a list fetch counts as a change, so a command may send at most one.
        for (const RecordedRequest& r : sent)
            changes += r.apiType != QStringLiteral("ListCpyUsers");
        EXPECT_EQ(changes, c.apiType.isEmpty() ? 0 : 1);
        // Fetches() is compared with the case's expected refresh count: 1 after a Code 0 or
        // unreadable answer, 0 otherwise.
        EXPECT_EQ(Fetches(), c.refreshes);
        if (!c.apiType.isEmpty()) {
            ASSERT_FALSE(sent.isEmpty());
            // Requests were cleared before the command, and the refresh follows it, so the change
            // is the first request recorded.
            EXPECT_EQ(sent[0].apiType, c.apiType);
            EXPECT_EQ(sent[0].Field(QStringLiteral("LoginName")), c.select);
            // The last box's button tells the session-lost answer (Code 52) apart from the others.
            EXPECT_EQ(m_boxButtons.last(), c.button0);
        }
    }
}

TEST_F(SubAccountTest, RequestsCarryTheirFieldsAndADeleteAnsweredNoSendsNothing)
{
    OpenPage(kCompany);
    Select(QStringLiteral("zhangsan"));
    s_double->ClearRequests();
    // One Code 0 script answers both the block and the unblock that follow.
    s_double->Script(QStringLiteral("ChangeCpyUserStatus"), Code(QStringLiteral("0")));
    Click("btn_ChildAccoutMgr_Stop");
    Select(QStringLiteral("lisi"));
    Click("btn_ChildAccoutMgr_NoStop");
    Select(QStringLiteral("lisi"));
    // "No" on the confirmation must stop the delete before any request is sent.
    m_script.Then([](ModalContext& question) { question.Click(QStringLiteral("btn_no")); });
    Click("btn_ChildAccoutMgr_Delete");
    const auto changes = RequestsOf(QStringLiteral("ChangeCpyUserStatus"));
    ASSERT_EQ(changes.size(), 2);
    // The block request adds the target's LoginName and Status "block" after the logged-in uid.
    EXPECT_EQ(changes[0].text, QStringLiteral("<Request><accessToken>%1</accessToken><APIType>ChangeCpyUserStatus</APIType>"
                                              "<LoginedUid>10001</LoginedUid><LoginName>zhangsan</LoginName>"
                                              "<Status>block</Status></Request>\r\n")
                                   .arg(kToken));
    // The unblock of lisi differs only in its Status value.
    EXPECT_EQ(changes[1].Field(QStringLiteral("Status")), QStringLiteral("unblock"));
    EXPECT_TRUE(RequestsOf(QStringLiteral("DeleteCpyUser")).isEmpty());
}

} // namespace
