// The sent-records page in the real main window against the scripted service: the first runs of
// the SMS and colour lists, the query bar, the failures, the repeat click, and the two commands
// of its context menu.
#include "RecordPagesTestSupport.h"

#include "accounts/records/RecordLists.h"
#include "accounts/records/SentRecordsPage.h"
#include "core/time/Clock.h"
#include "shell/task/TaskContext.h"
#include "uisupport/TimeColumns.h"

using namespace Qt::StringLiterals;
using namespace recordtest;

namespace {

// The shared head of every recorded request: kHead.arg(apiType) fills %1, and each test appends
// that type's own fields and closing tag, so a whole request text is compared at once.
const QString kHead = u"<Request><accessToken>5c0ffee7d00d4a11</accessToken><APIType>%1</APIType>"
                      "<LoginedUid>10001</LoginedUid>"_s;

// Fixture over RecordPagesTest that reaches the sent list and drives the query bar by control
// name; each helper acts on the frame built by Make, so every test calls Make first.
class SentRecordsTest : public RecordPagesTest {
protected:
    // The sent list is looked up from the current frame's record lists on each call rather than
    // kept, so it always matches the frame that Make built.
    shell::CRSListCtrl* List() { return accounts::RecordListsOf(*m_frame).sent; }
    // Sets all four query controls; the keyword defaults to empty, so each call also clears any
    // keyword that a previous query left.
    void SetQuery(const QString& yearMonth, const QString& first, const QString& last, const QString& keyword = {})
    {
        Control(u"combobox_hadSendSmsFirst_sendyear"_s)->SetText(yearMonth);
        Control(u"edit_hadSendSmsFirst_sendBday"_s)->SetText(first);
        Control(u"edit_hadSendSmsFirst_sendEday"_s)->SetText(last);
        Control(u"edit_hadSendSmsFirst_CheckText"_s)->SetText(keyword);
    }
    // Clicks the query button in the main window; the tests then read what the scripted service
    // recorded or which boxes were shown.
    void ClickQuery() { uitest::Click(Hwnd(), u"btn_hadSendSmsFirst_check"_s); }
    // Selects one row by setting only the selected bit through its mask; the detail and delete
    // commands act on that row.
    void Select(int row) { List()->SetItemState(row, shell::LVIS_SELECTED, shell::LVIS_SELECTED); }
};

// Administrator first run: one reports request for the three days up to today, 13 columns with the
// column at index 9 hidden, the rows, and then one request for the sub-account names.
TEST_F(SentRecordsTest, FirstRunAsAdministratorFillsTheColumnsAndRowsThenTheSubAccounts)
{
    // Fixes the clock so the expected start and end days are known; the ScopedClock keeps it in
    // force only for this test body.
    const core::ManualClock clock(QDateTime(QDate(2013, 2, 20), QTime(9, 0)));
    const core::ScopedClock scoped(clock);
    ASSERT_NE(Make(true), nullptr);
    // The second record's content has surrounding spaces, and its list cell is expected to hold
    // the trimmed text.
    ScriptedReply reply = SendRecords({SentFields(u"11"_s), SentFields(u"12"_s, u"  空白  "_s)});
    // An item with only a SendId is inserted between the two full records, and the list still ends
    // with exactly two rows.
    reply.items.insert(1, {u"Stray"_s, {{u"SendId"_s, u"99"_s}}});
    s_double->Script(u"GetSendReports"_s, reply);
    s_double->Script(u"GetCpyUserBaseInfo"_s, CpyUsers({u"demo"_s, u"lisi"_s}));

    // The page is expected to query and fill the list before this call returns, because the checks
    // follow at once with no wait.
    m_frame->ShowSentSmsPage(nullptr, 0, 0);

    const QList<RecordedRequest> sent = RequestsOf(u"GetSendReports"_s);
    ASSERT_EQ(sent.size(), 1);
    // Today the 20th gives a start on the 17th, three days back; an administrator's first run asks
    // with a target login name of 0.
    EXPECT_EQ(sent[0].text, kHead.arg(u"GetSendReports"_s) +
                                u"<TargetLoginName>0</TargetLoginName><StartDate>2013-02-17</StartDate>"
                                "<EndDate>2013-02-20</EndDate><Keyword></Keyword></Request>\r\n"_s);
    EXPECT_EQ(ColumnTitles(List()), (QStringList{u"信息编号"_s, u"信息类型"_s, u"信息内容"_s, u"提交量"_s, u"成功量"_s,
                                             u"失败量"_s, u"状态"_s, u"发送时间"_s, u"更新时间"_s, u"移动"_s, u"联通"_s,
                                             u"电信"_s, u"发送人"_s}));
    // Column 9 has width 0 while its cell is still filled, as the row check below shows; the last
    // column, the sender, is 70 wide.
    EXPECT_EQ(List()->GetColumnWidth(9), 0);
    // Two column titles count as time columns, and none of them is reported as cut.
    EXPECT_EQ(uitest::TimeColumnTitles(List()).size(), 2);
    EXPECT_EQ(uitest::CutTimeColumns(List()), QStringList());
    EXPECT_EQ(List()->GetColumnWidth(12), 70);
    ASSERT_EQ(List()->GetItemCount(), 2);
    EXPECT_EQ(RowTexts(List(), 0), (QStringList{u"11"_s, u"普通短信"_s, u"你好"_s, u"3"_s, u"2"_s, u"1"_s, u"发送完成"_s,
                                           u"2013-02-05 10:00:00"_s, u"2013-02-05 10:05:00"_s, u"1"_s, u"1"_s, u"1"_s,
                                           u"demo"_s}));
    EXPECT_EQ(List()->GetItemText(1, 2), u"空白"_s);
    EXPECT_EQ(RequestsOf(u"GetCpyUserBaseInfo"_s).size(), 1);
    // The names from the second request end up on the frame in the order the service gave them.
    EXPECT_EQ(m_frame->m_vecSubAccountNames, (std::vector<QString>{u"demo"_s, u"lisi"_s}));
    EXPECT_TRUE(Visible(u"layout_hadSendSmsFirst"_s));
    EXPECT_FALSE(Visible(u"layout_progress"_s));
    // Every busy dialog opened here was closed by its task.
    EXPECT_TRUE(AllBusyClosedByTask());
    EXPECT_TRUE(Log().contains(u"普通短信 m_nCheckSmsType == TYPE_COMMON_SMS"_s));
    EXPECT_TRUE(BoxTexts().isEmpty());
}

// A plain user (Make(false)) asks for its own login name and never fetches sub-accounts; the start
// is three days back but not before the 1st: the 1st, 3rd and 4th all start on the 1st, and the
// 20th starts on the 17th.
TEST_F(SentRecordsTest, FirstRunStartsThreeDaysBackOrOnTheFirstAndAUserAsksForHimself)
{
    ASSERT_NE(Make(false), nullptr);
    s_double->Script(u"GetSendReports"_s, SendRecords({}));
    const struct {
        QDate today;
        const char16_t* start;
    } cases[] = {{{2013, 3, 1}, u"2013-03-01"}, {{2013, 3, 3}, u"2013-03-01"}, {{2013, 3, 4}, u"2013-03-01"},
                 {{2013, 3, 20}, u"2013-03-17"}};
    // Each case sets its own clock and clears the recorded requests, so exactly one reports
    // request is counted per run.
    for (const auto& c : cases) {
        const core::ManualClock clock(QDateTime(c.today, QTime(9, 0)));
        const core::ScopedClock scoped(clock);
        s_double->ClearRequests();
        m_frame->ShowSentSmsPage(nullptr, 0, 0);
        const QList<RecordedRequest> sent = RequestsOf(u"GetSendReports"_s);
        ASSERT_EQ(sent.size(), 1);
        EXPECT_EQ(sent[0].Field(u"StartDate"_s), QString::fromUtf16(c.start));
        EXPECT_EQ(sent[0].Field(u"EndDate"_s), c.today.toString(u"yyyy-MM-dd"_s));
        EXPECT_EQ(sent[0].Field(u"TargetLoginName"_s), u"zhangsan"_s);
        EXPECT_TRUE(RequestsOf(u"GetCpyUserBaseInfo"_s).isEmpty());
    }
    // With only empty replies the list ends with no rows but keeps its 13 columns.
    EXPECT_EQ(List()->GetItemCount(), 0);
    EXPECT_EQ(List()->GetColumnCount(), 13);
}

// Colour records go through GetSendMmsReports, column 2 takes a title heading, and the three
// columns from index 9 stay empty.
TEST_F(SentRecordsTest, ColourRecordsAskForMmsAndLeaveTheCarrierColumnsEmpty)
{
    ASSERT_NE(Make(true), nullptr);
    s_double->Script(u"GetSendMmsReports"_s, SendRecords({SentFields(u"21"_s)}));
    m_frame->ShowSentColorSmsPage(nullptr, 0, 0);
    ASSERT_EQ(RequestsOf(u"GetSendMmsReports"_s).size(), 1);
    EXPECT_EQ(ColumnTitles(List()).value(2), u"彩信标题"_s);
    EXPECT_EQ(uitest::Text(Hwnd(), u"static_title_hadSendSmsFirst"_s), u"已发彩信"_s);
    EXPECT_EQ(List()->GetItemText(0, 2), u"彩信21"_s);
    // Columns 9 to 11 are empty strings for colour records, not absent cells.
    EXPECT_EQ(RowTexts(List(), 0).mid(9, 3), (QStringList{QString(), QString(), QString()}));
    EXPECT_TRUE(Log().contains(u"彩信 m_nCheckSmsType == TYPE_COLOR_SMS"_s));

    // A query keeps the kind and the heading; its delete is the colour one.
    SetQuery(u"2013-02"_s, u"1"_s, u"9"_s);
    // The query reuses the colour request, making the second GetSendMmsReports call.
    ClickQuery();
    EXPECT_EQ(RequestsOf(u"GetSendMmsReports"_s).size(), 2);
    EXPECT_EQ(ColumnTitles(List()).value(2), u"彩信标题"_s);

    // Back on the SMS records the page is titled for them again.
    m_frame->ShowSentSmsPage(nullptr, 0, 0);
    EXPECT_EQ(uitest::Text(Hwnd(), u"static_title_hadSendSmsFirst"_s), u"已发信息"_s);
}

// A query sends the chosen month, days, keyword and sub-account; bad days are refused with a
// message box, no request, and the list left as it was.
TEST_F(SentRecordsTest, QuerySendsTheChosenDatesKeywordAndAccountOrRefusesBadDays)
{
    ASSERT_NE(Make(true), nullptr);
    s_double->Script(u"GetSendReports"_s, SendRecords({SentFields(u"31"_s)}));
    m_frame->ShowSentSmsPage(nullptr, 0, 0);
    s_double->ClearRequests();

    // The month's surrounding spaces are dropped and day 5 becomes 05; day 31 is sent for February
    // as typed, since only the 1 to 31 range and the order are refused below. The keyword's angle
    // brackets and ampersand go out as XML entities.
    SetQuery(u" 2013-02 "_s, u"5"_s, u"31"_s, u"<a&b>"_s);
    // The sub-account chosen here becomes the TargetLoginName of the query.
    Control(u"combobox_subAccountInfo_hadSendSms"_s)->SetText(u"lisi"_s);
    ClickQuery();
    QList<RecordedRequest> sent = RequestsOf(u"GetSendReports"_s);
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent[0].text, kHead.arg(u"GetSendReports"_s) +
                                u"<TargetLoginName>lisi</TargetLoginName><StartDate>2013-02-05</StartDate>"
                                "<EndDate>2013-02-31</EndDate><Keyword>&lt;a&amp;b&gt;</Keyword></Request>\r\n"_s);
    EXPECT_TRUE(RequestsOf(u"GetCpyUserBaseInfo"_s).isEmpty()); // a query keeps the names
    EXPECT_EQ(List()->GetItemCount(), 1);
    EXPECT_TRUE(Visible(u"layout_hadSendSmsFirst"_s));

    const QString wrong = u"日期填写不正确，请重新填写！"_s;
    const QString order = u"开始日期不能晚于结束日期，请重新填写！"_s;
    const struct {
        const char16_t* first;
        const char16_t* last;
        QString text;
    } refused[] = {{u"", u"9", wrong}, {u"0", u"9", wrong}, {u"32", u"9", wrong}, {u"10", u"9", order}};
    for (const auto& c : refused) {
        s_double->ClearRequests();
        // Counts the boxes already shown so that only the new ones are compared.
        const qsizetype boxes = BoxTexts().size();
        SetQuery(u"2013-02"_s, QString::fromUtf16(c.first), QString::fromUtf16(c.last));
        ClickQuery();
        EXPECT_EQ(BoxTexts().mid(boxes), QStringList{c.text});
        EXPECT_EQ(s_double->RequestCount(), 0);
        EXPECT_EQ(List()->GetItemCount(), 1); // the list stays
    }
}

// Each failing query shows exactly one box, after the busy dialog has closed, offering the
// force-quit choice only for service code 51.
TEST_F(SentRecordsTest, FailuresAreSaidAfterTheBusyDialogClosed)
{
    ASSERT_NE(Make(true), nullptr);
    s_double->Script(u"GetSendReports"_s, SendRecords({}));
    m_frame->ShowSentSmsPage(nullptr, 0, 0);
    const struct {
        std::function<void()> arrange;
        const char16_t* text;
        bool forceQuit;
    } cases[] = {
        {[] { s_double->Fault(u"refuse"_s); }, u"操作失败，原因：网络故障", false},
        {[] { s_double->Script(u"GetSendReports"_s, ScriptedReply::Failure(u"1"_s, u"无此记录 %s%n"_s)); },
         u"操作失败，原因：无此记录 %s%n", false},
        {[] { s_double->Script(u"GetSendReports"_s, ScriptedReply::Failure(u"49"_s, u"旧"_s)); }, u"操作失败，原因：旧", false},
        {[] { s_double->Script(u"GetSendReports"_s, ScriptedReply::Failure(u"51"_s, u"登录超时"_s)); },
         u"操作失败，原因：登录超时", true},
        {[] { s_double->Script(u"GetSendReports"_s, ScriptedReply::Failure(u"54"_s, u"其他"_s)); }, u"操作失败，原因：其他", false},
        {[] { s_double->Script(u"GetSendReports"_s, ScriptedReply::Raw(u"<Response><Code>0</Code><SendRecord></Response>"_s)); },
         u"操作失败，原因：返回数据无法解析", false},
    };
    for (const auto& c : cases) {
        // Resets faults and the box records so each case sees only its own box.
        s_double->ClearFaults();
        m_boxNoTexts.clear();
        m_busyOpenAtBox.clear();
        c.arrange();
        SetQuery(u"2013-02"_s, u"1"_s, u"9"_s);
        ClickQuery();
        ASSERT_EQ(m_boxNoTexts.size(), 1) << qPrintable(QString::fromUtf16(c.text));
        EXPECT_EQ(BoxTexts().last(), QString::fromUtf16(c.text));
        EXPECT_EQ(m_boxNoTexts[0] == u"强制退出"_s, c.forceQuit) << qPrintable(QString::fromUtf16(c.text));
        // False here means the busy dialog was already closed when the box appeared.
        EXPECT_FALSE(m_busyOpenAtBox[0]);
    }
    // The unparsable reply leaves a log line for the failed XML load.
    EXPECT_TRUE(Log().contains(u"Failed to call xml.Load"_s));
    EXPECT_TRUE(AllBusyClosedByTask());
}

// A second click while the query task runs is logged and ignored; a query refused for its days
// still stops another running task.
TEST_F(SentRecordsTest, RepeatClickIsIgnoredAndAnotherTaskStopsEvenWhenTheDaysAreRefused)
{
    // Bodies of this test that run until stopped, so the clicks meet a running task.
    const auto untilStopped = [](shell::TaskContext& ctx) {
        // Polls for a stop request every 50 ms and returns 0 early if the task is abandoned, so
        // the task ends only when told.
        while (!ctx.WaitForStopRequest(std::chrono::milliseconds(50)))
            if (ctx.IsAbandoned())
                return 0;
        return 0;
    };
    ASSERT_NE(Make(true), nullptr);
    // Both task kinds get the blocking body, so neither one finishes by itself.
    shell::SetTaskBody(shell::kTaskGetAfterSendSmsByCheck, untilStopped);
    shell::SetTaskBody(shell::kTaskGetTimingSms, untilStopped);
    SetQuery(u"2013-02"_s, u"1"_s, u"9"_s);

    // The busy dialog of the query: a second click while it runs, then the page is left.
    m_script.Then([this](ModalContext&) {
        ClickQuery();
        // The task thread still exists and is unfinished at the second click; the stop request
        // then lets the busy dialog end.
        EXPECT_TRUE(m_frame->m_pTaskThread && !shell::IsTaskThreadFinished(m_frame->m_pTaskThread));
        m_frame->m_pTaskThread->SetStopRequested();
    });
    ClickQuery();
    // The repeat click is logged once and starts no second busy run.
    EXPECT_EQ(Log().count(u"Repeat Click Button Of g_GetAfterSendSmsByCheck Before Over The Thread."_s), 1);
    EXPECT_EQ(BusyRuns(), 1);

    // Another task runs: a refused query still stops it.
    m_script.Then([this](ModalContext&) {
        // Days 9 to 1 are reversed, so this query is refused, yet the running timing task is
        // stopped and its thread cleared.
        SetQuery(u"2013-02"_s, u"9"_s, u"1"_s);
        ClickQuery();
        EXPECT_EQ(m_frame->m_pTaskThread, nullptr);
    });
    // Opening the timing page starts its task, and the scripted step runs inside that task's busy
    // dialog.
    m_frame->ShowTimingSmsPage(nullptr, 0, 0);
    EXPECT_EQ(BoxTexts(), QStringList{u"开始日期不能晚于结束日期，请重新填写！"_s});
    EXPECT_EQ(s_double->RequestCount(), 0);
}

TEST_F(SentRecordsTest, AStopDuringTheFillHidesThePageAndLogs)
{
    ASSERT_NE(Make(true), nullptr);
    s_double->Script(u"GetSendReports"_s, SendRecords({SentFields(u"1"_s)}));
    m_frame->ShowSentSmsPage(nullptr, 0, 0);
    // The request's reply is held until the test has asked the task to stop.
    s_double->Fault(u"hold"_s, 1);
    // Inside the busy dialog: ask the task to stop, release the held reply, then wait for the
    // dialog window to hide.
    m_script.Then([this](ModalContext& m) {
        m_frame->m_pTaskThread->SetStopRequested();
        s_double->Release();
        QWidget* window = m.Window();
        EXPECT_TRUE(frametest::WaitUntil([window] { return !window->isVisible(); }));
    });
    ClickQuery();
    // Waits for the stopped thread to finish; the page layout is then hidden and the stop is
    // logged.
    EXPECT_TRUE(frametest::WaitUntil([this] { return shell::IsTaskThreadFinished(m_frame->m_pTaskThread); }));
    EXPECT_FALSE(Visible(u"layout_hadSendSmsFirst"_s));
    EXPECT_TRUE(Log().contains(u"The AfterSendSmsByCheck thread had execute the stop thread fun."_s));
}

TEST_F(SentRecordsTest, DetailAndDeleteActOnTheSelectedRow)
{
    ASSERT_NE(Make(true), nullptr);
    QList<Fields> records{SentFields(u"41"_s), SentFields(u"42"_s)};
    // A 300-character success count, of which the summary is expected to keep only the first 259.
    records[1][5].second = QString(300, u'7'); // SuccNum
    records[1][11].second = u"4"_s;           // UnicNum
    s_double->Script(u"GetSendReports"_s, SendRecords(records));
    m_frame->ShowSentSmsPage(nullptr, 0, 0);
    ASSERT_EQ(List()->GetItemCount(), 2);

    // No selection: both commands say so.
    m_frame->OnCommand(accounts::ID_SENT_RECORD_DETAIL);
    m_frame->OnCommand(accounts::ID_SENT_RECORD_DELETE);
    EXPECT_EQ(BoxTexts(), (QStringList{u"请选择操作行！"_s, u"请选择操作行！"_s}));

    // Detail: the batch dialog of the row's SendId with its counts, the long one cut to 259.
    Select(1);
    QString summary;
    // Captures the summary text, then closes the detail dialog with a system close so the command
    // can return.
    m_script.Then([&](ModalContext& m) {
        summary = m.Text(u"static_AfterSendInfoDetail_InfoNote"_s);
        m.SystemClose();
    });
    m_frame->OnCommand(accounts::ID_SENT_RECORD_DETAIL);
    EXPECT_EQ(m_script.Shown().back().className, u"CAfterSendDetailDlg"_s);
    ASSERT_FALSE(RequestsOf(u"GetSendDetails"_s).isEmpty());
    EXPECT_EQ(RequestsOf(u"GetSendDetails"_s)[0].Field(u"SendId"_s), u"42"_s);
    // The summary starts with the cut success count and the per-carrier counts of the selected
    // row.
    EXPECT_TRUE(summary.startsWith(u"当前成功发送"_s + QString(259, u'7') + u"条信息，其中移动成功1条，联通成功4条"_s))
        << qPrintable(summary);

    // A declined delete sends nothing.
    s_double->ClearRequests();
    // m_boxAnswer is the button the scripted message box presses; btn_no declines the
    // confirmation.
    m_boxAnswer = u"btn_no"_s;
    m_frame->OnCommand(accounts::ID_SENT_RECORD_DELETE);
    EXPECT_TRUE(RequestsOf(u"DeleteSendReport"_s).isEmpty());

    // Delete: the request, the page queried again, then "删除成功" after its busy dialog closed.
    m_boxAnswer = u"btn_yes"_s;
    m_busyOpenAtBox.clear();
    const int busyBefore = BusyRuns();
    // A confirmed delete sends one request with SendId 42, queries the page again in one more busy
    // run, and ends with the success box.
    m_frame->OnCommand(accounts::ID_SENT_RECORD_DELETE);
    const QList<RecordedRequest> deletes = RequestsOf(u"DeleteSendReport"_s);
    ASSERT_EQ(deletes.size(), 1);
    EXPECT_EQ(deletes[0].text, kHead.arg(u"DeleteSendReport"_s) + u"<SendId>42</SendId></Request>\r\n"_s);
    EXPECT_EQ(RequestsOf(u"GetSendReports"_s).size(), 1);
    EXPECT_EQ(BusyRuns(), busyBefore + 1);
    EXPECT_EQ(BoxTexts().last(), u"删除成功"_s);
    // Two boxes, the confirmation and the outcome, and no busy dialog was open at either.
    EXPECT_EQ(m_busyOpenAtBox, (std::vector<bool>{false, false}));

    const struct {
        std::function<void()> arrange;
        const char16_t* text;
        bool forceQuit;
    } failures[] = {
        {[] { s_double->Fault(u"refuse"_s); }, u"删除请求失败，请重试！", false},
        {[] { s_double->Script(u"DeleteSendReport"_s, ScriptedReply::Failure(u"1"_s, u"记录不存在"_s)); },
         u"删除失败，原因：记录不存在", false},
        {[] { s_double->Script(u"DeleteSendReport"_s, ScriptedReply::Failure(u"52"_s, u"已在别处登录"_s)); },
         u"删除失败，原因：已在别处登录", true},
    };
    for (const auto& c : failures) {
        s_double->ClearFaults();
        s_double->ClearRequests();
        Select(0);
        m_boxNoTexts.clear();
        c.arrange();
        m_frame->OnCommand(accounts::ID_SENT_RECORD_DELETE);
        EXPECT_EQ(BoxTexts().last(), QString::fromUtf16(c.text));
        ASSERT_EQ(m_boxNoTexts.size(), 2); // the question, then the outcome
        EXPECT_EQ(m_boxNoTexts[1] == u"强制退出"_s, c.forceQuit);
        EXPECT_TRUE(RequestsOf(u"GetSendReports"_s).isEmpty()); // no re-query
    }

    // An unreadable reply: the batch may be gone, so the page is queried again.
    s_double->ClearFaults();
    s_double->ClearRequests();
    s_double->Script(u"GetSendReports"_s, SendRecords({SentFields(u"41"_s)}));
    // The mismatched closing tag makes the reply unparsable, so the page is queried again and
    // shows the one scripted record.
    s_double->Script(u"DeleteSendReport"_s, ScriptedReply::Raw(u"<Response><Code>0</Cod></Response>"_s));
    Select(0);
    m_frame->OnCommand(accounts::ID_SENT_RECORD_DELETE);
    EXPECT_EQ(BoxTexts().last(), u"无法读取服务器的应答，请刷新后查看是否已生效！"_s);
    EXPECT_EQ(RequestsOf(u"GetSendReports"_s).size(), 1);
    EXPECT_EQ(List()->GetItemCount(), 1);
}

} // namespace
