// The received-message page in the real main window against the scripted service and a real
// local database: senders named from the address book, the menu's detail, reply, delete and
// blacklist, clear-all and the .xls export.
#include "RecordPagesTestSupport.h"

#include "accounts/records/ReceivedSmsPage.h"
#include "accounts/records/RecordLists.h"
#include "messaging/SendPages.h"
#include "shell/db/LocalDatabase.h"
#include "uisupport/TimeColumns.h"

#include <QTemporaryDir>

using namespace Qt::StringLiterals;
using namespace recordtest;

namespace {

// Adds to the record pages' suite a local database holding four address-book rows.
class ReceivedSmsTest : public RecordPagesTest {
protected:
    void SetUp() override
    {
        RecordPagesTest::SetUp();
        UseDatabase();
        Sql(u"INSERT INTO Msg (UID, GID, M_Name, M_Handset) VALUES ('c', '0', ' 王五 ', '13800138000')"_s);
        Sql(u"INSERT INTO Msg (UID, GID, M_Name, M_Handset) VALUES ('c', '0', '王五二', '13800138000')"_s);
        // A NULL name and an empty name both show as unnamed, like a number not in the book.
        Sql(u"INSERT INTO Msg (UID, GID, M_Name, M_Handset) VALUES ('c', '0', NULL, '13900000001')"_s);
        Sql(u"INSERT INTO Msg (UID, GID, M_Name, M_Handset) VALUES ('c', '0', '', '13900000002')"_s);
    }
    // Each statement runs in its own session; a failure reports the SQL.
    void Sql(const QString& sql)
    {
        shell::LocalDatabaseSession session;
        ASSERT_TRUE(session);
        ASSERT_TRUE(session.connection().Execute(sql).ok) << qPrintable(sql);
    }
    // Returns the row count, or -1 when no session can be opened.
    int Count(const QString& sql)
    {
        shell::LocalDatabaseSession session;
        return session ? session.connection().Query(sql).rows.size() : -1;
    }
    shell::CRSListCtrl* List() { return accounts::RecordListsOf(*m_frame).received; }
    // Every record gets the same receive time and an unread flag.
    static ScriptedReply Records(const QList<QStringList>& records) // Id, Sim, Context
    {
        ScriptedReply reply;
        for (const QStringList& r : records)
            reply.items.append({u"Record"_s, {{u"Id"_s, r[0]}, {u"Context"_s, r[2]}, {u"Sim"_s, r[1]},
                                               {u"MoTime"_s, u"2013-02-05 09:00:00"_s}, {u"ReadFlag"_s, u"0"_s}}});
        return reply;
    }
    void Open(const QList<QStringList>& records)
    {
        s_double->Script(u"ReceiveSmsMo"_s, Records(records));
        // Calls the button's handler directly after scripting the service's reply.
        m_frame->OnBtnReceiveSmsClick(nullptr, 0, 0);
    }
    // Adds a row to the selection without clearing rows already selected.
    void Select(int row) { List()->SetItemState(row, shell::LVIS_SELECTED, shell::LVIS_SELECTED); }
    QStringList Column(int column)
    {
        QStringList texts;
        for (int r = 0; r < List()->GetItemCount(); ++r)
            texts << List()->GetItemText(r, column);
        return texts;
    }

    QTemporaryDir m_dir;
};

TEST_F(ReceivedSmsTest, SendersAreNamedFromTheAddressBookAndInjectionStaysText)
{
    ASSERT_NE(Make(true), nullptr);
    EXPECT_EQ(ColumnTitles(List()), (QStringList{u"序号"_s, u"接收时间"_s, u"姓名"_s, u"手机号码"_s, u"内容"_s}));
    EXPECT_EQ(uitest::CutTimeColumns(List()), QStringList());
    // The fifth sender is SQL text; it must be shown as-is and must not reach the database as a
    // statement.
    Open({{u"1"_s, u"13800138000"_s, u"收到"_s}, {u"2"_s, u"13900000001"_s, u"a"_s}, {u"3"_s, u"13900000002"_s, u"b"_s},
          {u"4"_s, u"15000000000"_s, u"c"_s}, {u"5"_s, u"x'); DROP TABLE Msg;--"_s, u"d"_s}});
    const QList<RecordedRequest> sent = RequestsOf(u"ReceiveSmsMo"_s);
    ASSERT_EQ(sent.size(), 1);
    // As admin, the request asks for target login "0".
    EXPECT_EQ(sent[0].text, u"<Request><accessToken>5c0ffee7d00d4a11</accessToken><APIType>ReceiveSmsMo</APIType>"
                            "<LoginedUid>10001</LoginedUid><TargetLoginName>0</TargetLoginName></Request>\r\n"_s);
    EXPECT_EQ(Column(2), (QStringList{u"王五"_s, u"临时用户"_s, u"临时用户"_s, u"临时用户"_s, u"临时用户"_s}));
    EXPECT_EQ(RowTexts(List(), 0), (QStringList{u"1"_s, u"2013-02-05 09:00:00"_s, u"王五"_s, u"13800138000"_s, u"收到"_s}));
    // All four address-book rows survive the injected sender.
    EXPECT_EQ(Count(u"SELECT ID FROM Msg"_s), 4);
    EXPECT_TRUE(Log().contains(u"nSendRecord = 4"_s));
    EXPECT_TRUE(Visible(u"layout_receiveSmsInfo"_s));
    EXPECT_TRUE(BoxTexts().isEmpty());

    // A user asks for his own messages.
    shell::g_bIsAdmin = 0;
    Open({});
    EXPECT_EQ(RequestsOf(u"ReceiveSmsMo"_s).last().Field(u"TargetLoginName"_s), u"zhangsan"_s);
    EXPECT_EQ(List()->GetItemCount(), 0);
}

TEST_F(ReceivedSmsTest, AnUnreadableAddressBookShowsEveryRowUnnamedAndSaysSo)
{
    ASSERT_NE(Make(true), nullptr);
    // The connection is released so the file can be overwritten with bytes that are not a
    // database, then the connection is reopened.
    shell::ReleaseDatabaseConnection();
    QFile file(m_dbPath);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(QByteArray(4096, 'x'));
    file.close();
    ASSERT_TRUE(shell::CreateDatabaseConnection());
    Open({{u"1"_s, u"13800138000"_s, u"a"_s}, {u"2"_s, u"13800138001"_s, u"b"_s}});
    EXPECT_EQ(Column(2), (QStringList{u"临时用户"_s, u"临时用户"_s}));
    EXPECT_EQ(BoxTexts(), QStringList{u"读取本地通讯录失败，姓名未能显示！"_s});
    // The busy dialog was already closed when the warning box appeared.
    EXPECT_EQ(m_busyOpenAtBox, std::vector<bool>{false});
}

TEST_F(ReceivedSmsTest, ReplyPutsTheSelectedSendersIntoTheSendPageInOrder)
{
    // Registers the send pages, so the reply command has a recipient list to fill.
    messaging::RegisterFramePages();
    ASSERT_NE(Make(true), nullptr);
    Open({{u"1"_s, u"13800138000"_s, u"a"_s}, {u"2"_s, u"15000000000"_s, u"b"_s}, {u"3"_s, u"15000000001"_s, u"c"_s}});
    messaging::SendPages& pages = messaging::SendPagesOf(*m_frame);
    // This earlier recipient is replaced, not kept, by the reply.
    pages.m_vecRecipients.emplace_back(u"旧"_s, u"13700000000"_s, 7);
    // Rows are selected out of order, yet the recipients follow list order: row 0, then row 2.
    Select(2);
    Select(0);
    m_frame->OnCommand(accounts::ID_RECEIVED_REPLY);
    ASSERT_EQ(pages.m_vecRecipients.size(), 2u);
    EXPECT_EQ(pages.m_vecRecipients[0].strMobile, u"13800138000"_s);
    EXPECT_EQ(pages.m_vecRecipients[0].strName, u"王五"_s);
    EXPECT_EQ(pages.m_vecRecipients[1].strMobile, u"15000000001"_s);
    // A sender not in the address book gets item data -1.
    EXPECT_EQ(pages.m_vecRecipients[1].nItemData, -1);
    EXPECT_EQ(pages.m_listSmsRecipients->GetItemCount(), 2);

    // Index -1 clears the selection on every row; a reply with nothing selected leaves no
    // recipients.
    List()->SetItemState(-1, 0, shell::LVIS_SELECTED);
    m_frame->OnCommand(accounts::ID_RECEIVED_REPLY);
    EXPECT_TRUE(pages.m_vecRecipients.empty());
}

TEST_F(ReceivedSmsTest, DeleteRemovesTheConfirmedRowOnly)
{
    ASSERT_NE(Make(true), nullptr);
    Open({{u"1"_s, u"13800138000"_s, u"a"_s}, {u"2"_s, u"15000000000"_s, u"b"_s}, {u"3"_s, u"15000000001"_s, u"c"_s}});
    m_frame->OnCommand(accounts::ID_RECEIVED_DELETE);
    // With no row selected, the command only asks the user to select one.
    EXPECT_EQ(BoxTexts().last(), u"请选择操作行！"_s);
    Select(2);
    // With rows 1 and 2 selected, the confirmed delete sends only Id 2 (row 1), and rows 1 and 3
    // remain.
    Select(1);
    m_boxAnswer = u"btn_no"_s;
    m_frame->OnCommand(accounts::ID_RECEIVED_DELETE);
    EXPECT_TRUE(RequestsOf(u"DeleteSmsMo"_s).isEmpty());

    m_boxAnswer = u"btn_yes"_s;
    m_frame->OnCommand(accounts::ID_RECEIVED_DELETE);
    ASSERT_EQ(RequestsOf(u"DeleteSmsMo"_s).size(), 1);
    EXPECT_EQ(RequestsOf(u"DeleteSmsMo"_s)[0].text,
              u"<Request><accessToken>5c0ffee7d00d4a11</accessToken><APIType>DeleteSmsMo</APIType>"
              "<LoginedUid>10001</LoginedUid><Id>2</Id><ClearAll>false</ClearAll></Request>\r\n"_s);
    EXPECT_EQ(Column(0), (QStringList{u"1"_s, u"3"_s}));
    EXPECT_EQ(BoxTexts().last(), u"删除成功"_s);

    const struct {
        std::function<void()> arrange;
        const char16_t* text;
        bool forceQuit;
    } failures[] = {
        {[] { s_double->Fault(u"refuse"_s); }, u"删除请求失败，请重试！", false},
        {[] { s_double->Script(u"DeleteSmsMo"_s, ScriptedReply::Failure(u"1"_s, u"记录不存在"_s)); }, u"删除失败，原因：记录不存在", false},
        {[] { s_double->Script(u"DeleteSmsMo"_s, ScriptedReply::Failure(u"52"_s, u"已在别处登录"_s)); }, u"删除失败，原因：已在别处登录", true},
    };
    for (const auto& c : failures) {
        // Faults and recorded button texts are reset, so each case is judged alone.
        s_double->ClearFaults();
        m_boxNoTexts.clear();
        c.arrange();
        Select(0);
        m_frame->OnCommand(accounts::ID_RECEIVED_DELETE);
        EXPECT_EQ(BoxTexts().last(), QString::fromUtf16(c.text));
        // Two boxes are shown: the confirmation, then the result. Only the code-52 result offers
        // force quit.
        ASSERT_EQ(m_boxNoTexts.size(), 2);
        EXPECT_EQ(m_boxNoTexts[1] == u"强制退出"_s, c.forceQuit);
        // No failure removes a row.
        EXPECT_EQ(List()->GetItemCount(), 2);
    }

    // An unreadable reply: the message may have been deleted, so the list shows the service's rows again.
    s_double->ClearFaults();
    s_double->ClearRequests();
    s_double->Script(u"ReceiveSmsMo"_s, Records({{u"3"_s, u"15000000001"_s, u"c"_s}}));
    // The closing tag is misspelt, so the reply cannot be parsed.
    s_double->Script(u"DeleteSmsMo"_s, ScriptedReply::Raw(u"<Response><Code>0</Cod></Response>"_s));
    Select(0);
    m_frame->OnCommand(accounts::ID_RECEIVED_DELETE);
    EXPECT_EQ(BoxTexts().last(), u"无法读取服务器的应答，请刷新后查看是否已生效！"_s);
    // Exactly one refetch follows, and the list shows the service's rows.
    EXPECT_EQ(RequestsOf(u"ReceiveSmsMo"_s).size(), 1);
    EXPECT_EQ(Column(0), QStringList{u"3"_s});
}

TEST_F(ReceivedSmsTest, BlacklistTakesElevenDigitNumbersOnce)
{
    ASSERT_NE(Make(true), nullptr);
    Open({{u"1"_s, u"13800138000"_s, u"a"_s}, {u"2"_s, u"1380013800"_s, u"b"_s}, {u"3"_s, u"01380013800"_s, u"c"_s},
          {u"4"_s, u"1'); DROP--"_s, u"d"_s}});
    const struct {
        int row;
        const char16_t* text;
    } cases[] = {{0, u"成功加入黑名单！"}, {0, u"此号码已在黑名单中！"}, {1, u"手机号码输入不正确，不能加入黑名单！"},
                 {2, u"手机号码输入不正确，不能加入黑名单！"}, {3, u"成功加入黑名单！"}};
    for (const auto& c : cases) {
        // The selection is cleared each time, so only the case's row is selected.
        List()->SetItemState(-1, 0, shell::LVIS_SELECTED);
        Select(c.row);
        m_frame->OnCommand(accounts::ID_RECEIVED_BLACKLIST);
        EXPECT_EQ(BoxTexts().last(), QString::fromUtf16(c.text)) << c.row;
    }
    // The quote is doubled in the query, so it matches the stored text; both accepted entries are
    // found.
    EXPECT_EQ(Count(u"SELECT BlackSim FROM BlackSim WHERE BlackSim IN ('13800138000', '1''); DROP--')"_s), 2);
    EXPECT_EQ(Count(u"SELECT ID FROM Msg"_s), 4);

    // Declined: nothing stored.
    Sql(u"DELETE FROM BlackSim"_s);
    // Declining the confirmation stores nothing.
    m_boxAnswer = u"btn_no"_s;
    Select(0);
    m_frame->OnCommand(accounts::ID_RECEIVED_BLACKLIST);
    EXPECT_EQ(Count(u"SELECT BlackSim FROM BlackSim"_s), 0);
}

TEST_F(ReceivedSmsTest, ClearAllAsksThenClearsAndRefetches)
{
    ASSERT_NE(Make(true), nullptr);
    Open({{u"1"_s, u"13800138000"_s, u"a"_s}});
    m_boxAnswer = u"btn_no"_s;
    // The question is asked first; answering no sends no request.
    uitest::Click(Hwnd(), u"btn_receiveSmsInfo_clearRs"_s);
    EXPECT_EQ(BoxTexts(), QStringList{u"确定要清空全部接收短信吗？"_s});
    EXPECT_TRUE(RequestsOf(u"DeleteSmsMo"_s).isEmpty());

    m_boxAnswer = u"btn_yes"_s;
    s_double->ClearRequests();
    m_busyOpenAtBox.clear();
    s_double->Script(u"ReceiveSmsMo"_s, Records({}));
    uitest::Click(Hwnd(), u"btn_receiveSmsInfo_clearRs"_s);
    const QList<RecordedRequest> cleared = RequestsOf(u"DeleteSmsMo"_s);
    ASSERT_EQ(cleared.size(), 1);
    // Clearing everything sends an empty Id with ClearAll set to true, then the list is fetched
    // again and comes back empty.
    EXPECT_EQ(cleared[0].Field(u"Id"_s), QString());
    EXPECT_EQ(cleared[0].Field(u"ClearAll"_s), u"true"_s);
    EXPECT_EQ(RequestsOf(u"ReceiveSmsMo"_s).size(), 1);
    EXPECT_EQ(List()->GetItemCount(), 0);
    EXPECT_EQ(BoxTexts().last(), u"清空记录成功"_s);
    // The busy dialog is closed when each box appears.
    EXPECT_EQ(m_busyOpenAtBox, (std::vector<bool>{false, false}));

    s_double->Script(u"DeleteSmsMo"_s, ScriptedReply::Failure(u"52"_s, u"已在别处登录"_s));
    m_boxNoTexts.clear();
    uitest::Click(Hwnd(), u"btn_receiveSmsInfo_clearRs"_s);
    EXPECT_EQ(BoxTexts().last(), u"清空记录失败，原因：已在别处登录"_s);
    // Code 52 makes the result box offer force quit; the code-1 refusal does not.
    EXPECT_EQ(m_boxNoTexts.last(), u"强制退出"_s);
    s_double->Script(u"DeleteSmsMo"_s, ScriptedReply::Failure(u"1"_s, u"无权操作"_s));
    uitest::Click(Hwnd(), u"btn_receiveSmsInfo_clearRs"_s);
    EXPECT_EQ(BoxTexts().last(), u"清空记录失败，原因：无权操作"_s);
    EXPECT_NE(m_boxNoTexts.last(), u"强制退出"_s);
    EXPECT_EQ(RequestsOf(u"ReceiveSmsMo"_s).size(), 1); // no refetch after a refusal
    s_double->Fault(u"refuse"_s);
    uitest::Click(Hwnd(), u"btn_receiveSmsInfo_clearRs"_s);
    EXPECT_EQ(BoxTexts().last(), u"清空记录请求失败，请重试！"_s);
    EXPECT_EQ(RequestsOf(u"ReceiveSmsMo"_s).size(), 1);

    // An unreadable reply: the inbox may have been emptied, so the list is fetched again.
    s_double->ClearFaults();
    Open({{u"1"_s, u"13800138000"_s, u"a"_s}});
    s_double->ClearRequests();
    s_double->Script(u"ReceiveSmsMo"_s, Records({}));
    s_double->Script(u"DeleteSmsMo"_s, ScriptedReply::Raw(u"<Response><Code>0</Cod></Response>"_s));
    uitest::Click(Hwnd(), u"btn_receiveSmsInfo_clearRs"_s);
    EXPECT_EQ(BoxTexts().last(), u"无法读取服务器的应答，请刷新后查看是否已生效！"_s);
    EXPECT_EQ(RequestsOf(u"ReceiveSmsMo"_s).size(), 1);
    EXPECT_EQ(List()->GetItemCount(), 0);
}

TEST_F(ReceivedSmsTest, ExportWritesTheListToMyCommBook)
{
    ASSERT_NE(Make(true), nullptr);
    const QString path = m_dir.filePath(u"received.xls"_s);
    m_script.Then([&](ModalContext& m) { m.ChoosePath(path); });
    uitest::Click(Hwnd(), u"btn_receiveSmsInfo_downloadRs"_s);
    // With an empty list, no file is written.
    EXPECT_FALSE(QFile::exists(path)); // an empty list writes nothing

    Open({{u"1"_s, u"13800138000"_s, u"a"_s}, {u"2"_s, u"15000000000"_s, u" b "_s}, {u"3"_s, u"15000000001"_s, u"c"_s}});
    m_script.Then([&](ModalContext& m) { m.ChoosePath(path); });
    uitest::Click(Hwnd(), u"btn_receiveSmsInfo_downloadRs"_s);
    // The file is read with Python's xlrd package, which fetches the row count, a heading, a name
    // and a content cell from the MyCommBook sheet.
    const testsupport::ProcessResult read = testsupport::RunPython(
        u"import sys, xlrd; s = xlrd.open_workbook(sys.argv[1]).sheet_by_name('MyCommBook');"
        " sys.stdout.buffer.write(('%d %s %s %r' % (s.nrows, s.cell_value(0, 4), s.cell_value(1, 2), s.cell_value(2, 4))).encode())"_s,
        {path});
    // Four rows mean the heading plus three records. The content " b " is stored trimmed to 'b'.
    EXPECT_EQ(QString::fromUtf8(read.out), u"4 内容 王五 'b'"_s) << read.err.constData();

    // A file that cannot be written: said, the old file as it was.
    const QString blocked = m_dir.filePath(u"no/such/folder/x.xls"_s);
    // The chosen path lies in folders that do not exist, so the write fails and the message gives
    // the reason.
    m_script.Then([&](ModalContext& m) { m.ChoosePath(blocked); });
    uitest::Click(Hwnd(), u"btn_receiveSmsInfo_downloadRs"_s);
    EXPECT_TRUE(BoxTexts().last().startsWith(u"记录导出失败，原因："_s)) << qPrintable(BoxTexts().join(u'|'));
}

} // namespace
