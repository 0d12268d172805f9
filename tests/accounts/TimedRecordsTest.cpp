// The timed-send page in the real main window against the scripted service: its columns from the
// start, the request for the chosen account, the task kinds, and its two commands.
#include "RecordPagesTestSupport.h"

#include "accounts/records/RecordLists.h"
#include "accounts/records/TimedSmsPage.h"
#include "uisupport/TimeColumns.h"

using namespace Qt::StringLiterals;
using namespace recordtest;

namespace {

// Tests the timed-send record page reached through ShowTimingSmsPage, with its list found through
// RecordListsOf. Timed builds one GetWaitSendReports row whose IsTiming value the page turns into
// the task-type column, and Select marks list rows the way the page's commands read them. The
// tests check the columns before any fetch, the account sent for the filter's choice and for a
// non-administrator, the detail and delete commands acting on the lowest selected row, a
// session-loss code, and the right-click menu on and off a row.
class TimedRecordsTest : public RecordPagesTest {
protected:
    shell::CRSListCtrl* List() { return accounts::RecordListsOf(*m_frame).timed; }
    static Fields Timed(const QString& id, const QString& isTiming)
    {
        return {{u"SendId"_s, id},       {u"SendTime"_s, u"2013-02-05 10:00"_s}, {u"Context"_s, u"明天开会"_s},
                {u"SmsKindName"_s, u"普通短信"_s}, {u"IsTiming"_s, isTiming}, {u"SendNum"_s, u"10"_s},
                {u"SuccNum"_s, u"0"_s},  {u"SenderName"_s, u"sender"_s + id}};
    }
    void Select(int row) { List()->SetItemState(row, shell::LVIS_SELECTED, shell::LVIS_SELECTED); }
};

TEST_F(TimedRecordsTest, ColumnsExistFromTheStartAndRowsShowTheTaskKind)
{
    ASSERT_NE(Make(true), nullptr);
    EXPECT_EQ(ColumnTitles(List()), (QStringList{u"信息编号"_s, u"发送时间"_s, u"信息内容"_s, u"信息类型"_s, u"任务类型"_s,
                                             u"提交量"_s, u"完成量"_s, u"发送人"_s}));
    // The content column is 200 wide, and CutTimeColumns returning an empty list means no time
    // column is cut on this list.
    EXPECT_EQ(List()->GetColumnWidth(2), 200);
    EXPECT_EQ(uitest::CutTimeColumns(List()), QStringList());
    s_double->Script(u"GetWaitSendReports"_s,
                     SendRecords({Timed(u"1"_s, u"1"_s), Timed(u"2"_s, u" 2 "_s), Timed(u"3"_s, u"3"_s), Timed(u"4"_s, u""_s)}));
    s_double->Script(u"GetCpyUserBaseInfo"_s, CpyUsers({u"demo"_s}));
    m_frame->ShowTimingSmsPage(nullptr, 0, 0);

    const QList<RecordedRequest> sent = RequestsOf(u"GetWaitSendReports"_s);
    ASSERT_EQ(sent.size(), 1);
    // The first fetch sends TargetLoginName 0, before any account has been chosen in the filter.
    EXPECT_EQ(sent[0].text, u"<Request><accessToken>5c0ffee7d00d4a11</accessToken><APIType>GetWaitSendReports</APIType>"
                            "<LoginedUid>10001</LoginedUid><TargetLoginName>0</TargetLoginName></Request>\r\n"_s);
    ASSERT_EQ(List()->GetItemCount(), 4);
    EXPECT_EQ(RowTexts(List(), 0), (QStringList{u"1"_s, u"2013-02-05 10:00"_s, u"明天开会"_s, u"普通短信"_s, u"定时"_s,
                                           u"10"_s, u"0"_s, u"sender1"_s}));
    QStringList kinds;
    for (int r = 0; r < 4; ++r)
        kinds << List()->GetItemText(r, 4);
    // 1 becomes "定时", 2 becomes "提醒" despite its spaces, an unknown value is shown unchanged and
    // an empty one stays empty.
    EXPECT_EQ(kinds, (QStringList{u"定时"_s, u"提醒"_s, u"3"_s, QString()}));
    // The administrator's open also fills m_vecSubAccountNames from GetCpyUserBaseInfo.
    EXPECT_EQ(m_frame->m_vecSubAccountNames, std::vector<QString>{u"demo"_s});
    EXPECT_TRUE(Visible(u"layout_timingSmsInfo"_s));

    // The filter's choice is sent; a user sends his own name whatever it shows.
    Control(u"combobox_subAccountInfo_timingSms"_s)->SetText(u"lisi"_s);
    uitest::Click(Hwnd(), u"btn_timingSms_check"_s);
    EXPECT_EQ(RequestsOf(u"GetWaitSendReports"_s).last().Field(u"TargetLoginName"_s), u"lisi"_s);
    // With g_bIsAdmin at 0 the page sends the logged-in user's own name instead of the combobox
    // text and does not ask for the sub-account list.
    shell::g_bIsAdmin = 0;
    s_double->ClearRequests();
    m_frame->ShowTimingSmsPage(nullptr, 0, 0);
    EXPECT_EQ(RequestsOf(u"GetWaitSendReports"_s).last().Field(u"TargetLoginName"_s), u"zhangsan"_s);
    EXPECT_TRUE(RequestsOf(u"GetCpyUserBaseInfo"_s).isEmpty());
}

TEST_F(TimedRecordsTest, CommandsActOnTheLowestSelectedRow)
{
    ASSERT_NE(Make(true), nullptr);
    s_double->Script(u"GetWaitSendReports"_s,
                     SendRecords({Timed(u"1"_s, u"1"_s), Timed(u"2"_s, u"2"_s), Timed(u"3"_s, u"1"_s), Timed(u"4"_s, u"1"_s)}));
    m_frame->ShowTimingSmsPage(nullptr, 0, 0);
    // Rows 3, 1 and 2 are selected in that order; both commands take row 1, the lowest, whose
    // SendId is 2.
    Select(3);
    Select(1);
    Select(2);
    // The queued step closes the detail dialog with a system close so OnCommand returns.
    m_script.Then([](ModalContext& m) { m.SystemClose(); });
    m_frame->OnCommand(accounts::ID_TIMED_RECORD_DETAIL);
    EXPECT_EQ(m_script.Shown().back().className, u"CSendTimingDetailDlg"_s);

    // Delete: the lowest selected row's SendId, the page fetched again, then "删除成功".
    s_double->ClearRequests();
    // Clearing m_busyOpenAtBox keeps only the boxes of this delete; each false recorded means the
    // busy dialog was already closed when that box appeared.
    m_busyOpenAtBox.clear();
    m_frame->OnCommand(accounts::ID_TIMED_RECORD_DELETE);
    const QList<RecordedRequest> deletes = RequestsOf(u"DeleteWaitSmsReport"_s);
    ASSERT_EQ(deletes.size(), 1);
    EXPECT_EQ(deletes[0].Field(u"SendId"_s), u"2"_s);
    // A successful delete triggers exactly one refetch of the list.
    EXPECT_EQ(RequestsOf(u"GetWaitSendReports"_s).size(), 1);
    EXPECT_EQ(BoxTexts().last(), u"删除成功"_s);
    EXPECT_EQ(m_busyOpenAtBox, (std::vector<bool>{false, false}));

    // Code 50 on the list itself is a force-quit failure.
    m_boxNoTexts.clear();
    // Code 50 on the list request turns the box's one button into "强制退出", and the box text carries
    // the reply's description after the failure prefix.
    s_double->Script(u"GetWaitSendReports"_s, ScriptedReply::Failure(u"50"_s, u"会话失效"_s));
    m_frame->ShowTimingSmsPage(nullptr, 0, 0);
    EXPECT_EQ(BoxTexts().last(), u"操作失败，原因：会话失效"_s);
    EXPECT_EQ(m_boxNoTexts, QStringList{u"强制退出"_s});
}

TEST_F(TimedRecordsTest, RightClickOnARowOpensMenu161)
{
    ASSERT_NE(Make(true), nullptr);
    s_double->Script(u"GetWaitSendReports"_s, SendRecords({Timed(u"1"_s, u"1"_s)}));
    m_frame->ShowTimingSmsPage(nullptr, 0, 0);
    Select(0);
    QStringList items;
    m_script.Then([&](ModalContext& m) {
        items = m.Request().items;
        m.PickCommand(accounts::ID_TIMED_RECORD_DETAIL);
    });
    m_script.Then([](ModalContext& m) { m.SystemClose(); });
    // notifiedRow set to 0 makes the right-click count as on a row: the menu's picked command
    // opens the detail dialog, which the next queued step closes.
    accounts::RecordListsOf(*m_frame).notifiedRow = 0;
    m_frame->OnNotify(accounts::kTimedSmsListId, shell::FrameNotify::RClick);
    // The menu for a row offers two items.
    EXPECT_EQ(items.size(), 2) << qPrintable(items.join(u'|'));
    EXPECT_EQ(m_script.Shown().back().className, u"CSendTimingDetailDlg"_s);

    // Off the rows nothing opens.
    const size_t shown = m_script.Shown().size();
    // With notifiedRow at -1 neither a right-click nor a double-click opens anything, so the count
    // of shown windows stays the same.
    accounts::RecordListsOf(*m_frame).notifiedRow = -1;
    m_frame->OnNotify(accounts::kTimedSmsListId, shell::FrameNotify::RClick);
    m_frame->OnNotify(accounts::kTimedSmsListId, shell::FrameNotify::DblClk);
    EXPECT_EQ(m_script.Shown().size(), shown);
}

} // namespace
