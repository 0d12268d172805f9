// Sending an SMS page against the service double: the refusals and questions of the send
// button, the SendSms request byte for byte, and what each outcome does to the page.
#include "SendTestSupport.h"

#include "messaging/Composing.h"
#include "messaging/SmsSend.h"

#include <QPlainTextEdit>

namespace sendtest {
namespace {

using uitest::ModalContext;

// Sends a page through the service double. Rows, Type and the combobox setters prepare the page;
// AnswerYes queues answers to modal boxes before Send clicks; then the test reads the recorded
// SendSms request.
class SmsSend : public SendTest {
protected:
    // The base fixture is given the API type SendSms.
    SmsSend() : SendTest(QStringLiteral("SendSms")) {}
    void SetUp() override
    {
        SendTest::SetUp();
        // The text is kept unless a test unticks the box.
        uitest::Control(Hwnd(), "checkbox_SaveSendText")->SetChecked(false);
    }

    // Sets the edit's text directly, so the edit's change signals fire unless a test blocks them
    // first.
    void Type(const QString& text) { Pages().m_editSmsContent->setPlainText(text); }
    // Replaces the whole recipient list. Rows are named n0, n1, … by index, so a name template
    // fills to "n0" for the first row. When contents or dates are shorter than numbers, the later
    // rows get none.
    void Rows(const QStringList& numbers, const QStringList& contents = {}, const QStringList& dates = {})
    {
        Pages().m_vecRecipients.clear();
        for (int i = 0; i < numbers.size(); ++i) {
            RecipientRow row(QStringLiteral("n%1").arg(i), numbers[i]);
            if (i < contents.size())
                row.SetContent(contents[i]);
            if (i < dates.size())
                row.SetDate(dates[i]);
            Pages().m_vecRecipients.push_back(row);
        }
        // The list is refreshed after the vector changes so the recipient control shows the new
        // rows.
        Pages().RefreshRecipientPage(SmsList());
    }
    // Clicks send and waits for the task (the send and its refresh).
    void Send()
    {
        Click("btn_SendSMS");
        ASSERT_TRUE(WaitTask());
    }
    QString SendSmsText() { return SendText(); }
    // The request as it must be; the BatchNo is the one sent (checked to be a GUID).
    QString Golden(const QString& fields, const QString& batches, int breaks)
    {
        const QString batchNo = SentBatchNo();
        return QStringLiteral("<Request><accessToken>%1</accessToken><APIType>SendSms</APIType><LoginedUid>10001</LoginedUid>")
                   .arg(core::g_strAccessToken.Value()) +
               QString(fields).replace(QStringLiteral("BATCH"), batchNo) + batches + QStringLiteral("</Request>") +
               QString(QStringLiteral("\r\n")).repeated(breaks);
    }
    // Fields from SmsKind to TotalBatch.
    static QString Fields(int kind, const QString& sendTime, const QString& remind, int isLong, int paginate, int mul)
    {
        return QStringLiteral("<SmsKind>%1</SmsKind><SendTime>%2</SendTime><remindfulTime>%3</remindfulTime>"
                              "<IsLongSMS>%4</IsLongSMS><Paginate>%5</Paginate><IsMulContext>%6</IsMulContext>"
                              "<BatchNo>BATCH</BatchNo><CurrentBatch>1</CurrentBatch><TotalBatch>1</TotalBatch>")
            .arg(kind)
            .arg(sendTime, remind)
            .arg(isLong)
            .arg(paginate)
            .arg(mul);
    }
    // Queues a click on yes for the next modal box. A question with no queued answer is answered
    // no, which RefusalsSendNothing relies on.
    void AnswerYes() { m_script.Then([](ModalContext& m) { m.Click(QStringLiteral("btn_yes")); }); }
};

TEST_F(SmsSend, OrdinaryReminderAndPersonalRequests)
{
    // Ordinary: one batch, every number with a comma, three line breaks, Paginate from the option.
    Rows({"A", "B"});
    Type(QStringLiteral("abc"));
    // In the ordinary tab this option gives Paginate 1.
    uitest::Control(Hwnd(), "combobox_sendLongSmsSel")->SetText(QStringLiteral("添加不含括号的页码"));
    Send();
    EXPECT_EQ(SendSmsText(), Golden(Fields(101, "", "", 0, 1, 0),
                                    "<Batch><Context><![CDATA[abc]]></Context><sim>A,B,</sim></Batch>", 3));

    // Reminder: a batch per row with its month and day, the untimed time from the clock.
    s_double->ClearRequests();
    Tab("SendMarketSms_btn");
    // Blanks around the number and the date are trimmed. The batch keeps only the month and day of
    // the date, so 2013-02-15 becomes 02-15.
    Rows({" 13900000001 "}, {}, {" 2013-02-15 "});
    // The same pagination option that gives Paginate 2 in the ordinary tab (see
    // RowLimitsPassAndPaginateTwo) gives Paginate 0 here.
    uitest::Control(Hwnd(), "combobox_sendLongSmsSel")->SetText(QStringLiteral("添加含单括号的页码"));
    Type(QStringLiteral("您好"));
    Send();
    EXPECT_EQ(SendSmsText(),
              Golden(Fields(101, "", "12:00", 0, 0, 1),
                     "<Batch><Context><![CDATA[您好]]></Context><sim>13900000001</sim>"
                     "<remindfulDate>02-15</remindfulDate></Batch>",
                     2));

    // Personalised after an import with a content column: the rows' own texts, leading blanks
    // kept; rows of 300 characters ask the charge question and go out as long messages.
    s_double->ClearRequests();
    Tab("SendPerSms_btn");
    // Source 1 is the import with a content column, so each row sends its own content and the
    // typed text is ignored.
    Pages().m_nRecipientSource = 1;
    // Two leading blanks plus 298 characters make a 300-character row; the charge question counts
    // it as 5 parts and IsLongSMS becomes 1.
    const QString longText = QStringLiteral("  ") + QString(298, QLatin1Char('x'));
    Rows({"13900000001", "13900000002"}, {longText, QStringLiteral(" hi")});
    AnswerYes();
    // NewBoxes lists only the message boxes shown after this point.
    Mark();
    Send();
    EXPECT_EQ(NewBoxes().value(0), QStringLiteral("短信内容超出单条短信字数，将按5条计费！"));
    EXPECT_EQ(SendSmsText(), Golden(Fields(101, "", "", 1, 0, 1),
                                    "<Batch><Context><![CDATA[" + longText + "]]></Context><sim>13900000001</sim></Batch>"
                                    "<Batch><Context><![CDATA[ hi]]></Context><sim>13900000002</sim></Batch>",
                                    2));
}

// The most rows a personalised and a reminder send take go out, each row its own batch; the
// ordinary page's option "with brackets" is Paginate 2.
TEST_F(SmsSend, RowLimitsPassAndPaginateTwo)
{
    struct Case {
        const char* tab;
        int rows;
        int breaks;
    };
    for (const Case& c : {Case{"SendPerSms_btn", messaging::kMaxPersonalRows, 2},
                          Case{"SendMarketSms_btn", messaging::kMaxReminderRows, 2}}) {
        SCOPED_TRACE(c.tab);
        s_double->ClearRequests();
        Tab(c.tab);
        Type(QStringLiteral("abc"));
        // One row is copied c.rows times, each with the same number and no content or date, giving
        // exactly the most rows the mode allows.
        Pages().m_vecRecipients.assign(size_t(c.rows), RecipientRow("n", "13900000001"));
        Pages().RefreshRecipientPage(SmsList());
        Send();
        const QString text = SendSmsText();
        // Each row becomes its own batch, so the batch string appears once per row.
        EXPECT_EQ(text.count(QStringLiteral("<Batch><Context><![CDATA[abc]]></Context><sim>13900000001</sim>")), c.rows);
        EXPECT_TRUE(text.endsWith(QStringLiteral("</Request>") + QString(QStringLiteral("\r\n")).repeated(c.breaks)));
    }

    s_double->ClearRequests();
    Tab("SendBusiSms_btn");
    Rows({"A"});
    Type(QStringLiteral("abc"));
    uitest::Control(Hwnd(), "combobox_sendLongSmsSel")->SetText(QStringLiteral("添加含单括号的页码"));
    Send();
    // With one row the ordinary sim list still ends with a comma.
    EXPECT_EQ(SendSmsText(), Golden(Fields(101, "", "", 0, 2, 0),
                                    "<Batch><Context><![CDATA[abc]]></Context><sim>A,</sim></Batch>", 3));
}

TEST_F(SmsSend, RowsAddedAfterTypingCarryTheText)
{
    Tab("SendMarketSms_btn");
    // The template is typed before any row exists; the rows added afterwards still go out with it
    // filled from their own name.
    Type(QStringLiteral("您好<姓名>"));
    Rows({"13900000001"}, {}, {"2013-02-15"});
    Send();
    EXPECT_TRUE(SendSmsText().contains(QStringLiteral("<![CDATA[您好n0]]>")));
}

// Where the rows carry the texts sent, a short template filled with long values is charged by
// the longest filled row: the charge question counts its parts and it goes out as a long message.
TEST_F(SmsSend, ComposedRowsAreChargedByTheLongestRow)
{
    struct Case {
        const char* tab;
        int source;
        const char* text;
        messaging::RecipientField field;
    };
    // ColA plus one is the field the <B列> tag reads. Source 2 is the import without a content
    // column, so the typed template applies there too.
    const Case cases[] = {
        {"SendMarketSms_btn", 0, "<姓名>", messaging::RecipientField::Name},
        {"SendPerSms_btn", 0, "<姓名>", messaging::RecipientField::Name},
        {"SendPerSms_btn", 2, "<B列>", messaging::RecipientField(int(messaging::RecipientField::ColA) + 1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.tab) + " " + c.text);
        s_double->ClearRequests();
        Tab(c.tab);
        Pages().m_nRecipientSource = c.source;
        Rows({"13900000001", "13900000002"});
        // Only the second row's value is long. The first row fills to the short "n0", so the
        // charge of 3 parts comes from the 150-character row alone.
        Pages().m_vecRecipients[1].SetField(c.field, QString(150, QLatin1Char('x')));
        Type(QString::fromUtf8(c.text));
        AnswerYes();
        Mark();
        Send();
        EXPECT_EQ(NewBoxes().value(0), QStringLiteral("短信内容超出单条短信字数，将按3条计费！"));
        const auto requests = Requests(QStringLiteral("SendSms"));
        ASSERT_EQ(requests.size(), 1);
        EXPECT_EQ(requests[0].Field(QStringLiteral("IsLongSMS")), QStringLiteral("1"));
        EXPECT_TRUE(requests[0].text.contains(QStringLiteral("<![CDATA[") + QString(150, QLatin1Char('x')) + "]]>"));
    }
}

// The charge is that of the rows that go out: a long row the blacklist removes asks nothing, and
// the send is no long message.
TEST_F(SmsSend, RowsTheBlacklistRemovesAreNotCharged)
{
    // The blacklist is added once and applies to both tabs in the loop.
    AddBlacklist({"13900000002"});
    for (const char* tab : {"SendMarketSms_btn", "SendPerSms_btn"}) {
        SCOPED_TRACE(tab);
        s_double->ClearRequests();
        Tab(tab);
        Pages().m_nRecipientSource = 0;
        Rows({"13900000001", "13900000002"});
        Pages().m_vecRecipients[1].SetField(messaging::RecipientField::Name, QString(150, QLatin1Char('x')));
        Type(QStringLiteral("<姓名>"));
        Mark();
        Send();
        const QStringList boxes = NewBoxes();
        // On failure, the boxes are joined with '|' and printed.
        EXPECT_FALSE(boxes.join(u'|').contains(QStringLiteral("计费！"))) << boxes.join(u'|').toStdString();
        const auto requests = Requests(QStringLiteral("SendSms"));
        ASSERT_EQ(requests.size(), 1);
        EXPECT_EQ(requests[0].Field(QStringLiteral("IsLongSMS")), QStringLiteral("0"));
        // Only the first row remains, filled from its name.
        EXPECT_TRUE(requests[0].text.contains(QStringLiteral("<![CDATA[n0]]>")));
        // The blacklisted number is absent from the request entirely.
        EXPECT_FALSE(requests[0].text.contains(QStringLiteral("13900000002")));
    }
}

TEST_F(SmsSend, TimedLongAndOddValues)
{
    struct Case {
        const char* name;
        QString text;
        QString type;   // the type combobox
        QString number;
        QString time;   // empty: untimed
        QString fields;
        QString batch;
    };
    // This is the date the loop sets on m_dtSendDate, so a timed send's SendTime is that date, a
    // space, then the time.
    const QString today = QStringLiteral("2026-12-14");
    // The timed case types a full-width colon, which goes out as an ASCII colon. 70 characters
    // stay one message, and a trailing blank is trimmed before counting; 71 and 500 are long
    // messages. A type text matching no send type still sends, with SmsKind 1. In the markup case,
    // "]]>" in the text splits the CDATA section, and "&" and "<" in the number are escaped.
    const Case cases[] = {
        {"timed", "abc", "普通短信[5000]", "A", "09：30", Fields(101, today + " 09:30", "", 0, 0, 0),
         "<Context><![CDATA[abc]]></Context><sim>A,</sim>"},
        {"70", QString(70, 'a'), "普通短信[5000]", "A", "", Fields(101, "", "", 0, 0, 0),
         "<Context><![CDATA[" + QString(70, 'a') + "]]></Context><sim>A,</sim>"},
        {"70 and a blank", QString(70, 'a') + " ", "普通短信[5000]", "A", "", Fields(101, "", "", 0, 0, 0),
         "<Context><![CDATA[" + QString(70, 'a') + "]]></Context><sim>A,</sim>"},
        {"71", QString(71, 'a'), "普通短信[5000]", "A", "", Fields(101, "", "", 1, 0, 0),
         "<Context><![CDATA[" + QString(71, 'a') + "]]></Context><sim>A,</sim>"},
        {"500", QString(500, 'a'), "普通短信[5000]", "A", "", Fields(101, "", "", 1, 0, 0),
         "<Context><![CDATA[" + QString(500, 'a') + "]]></Context><sim>A,</sim>"},
        {"unmatched type", "abc", "无此类型[1]", "A", "", Fields(1, "", "", 0, 0, 0),
         "<Context><![CDATA[abc]]></Context><sim>A,</sim>"},
        {"markup", "a]]>b", "网址短信[3000]", "&<1", "", Fields(810, "", "", 0, 0, 0),
         "<Context><![CDATA[a]]]]><![CDATA[>b]]></Context><sim>&amp;&lt;1,</sim>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        s_double->ClearRequests();
        Rows({c.number});
        uitest::Control(Hwnd(), "combobox_sendType")->SetText(c.type);
        Type(c.text);
        auto* check = uitest::Control(Hwnd(), "checkbox_TimeSendSms");
        check->SetChecked(!c.time.isEmpty());
        // The select event is raised as well as the state being set, so the page's handler for the
        // box runs.
        check->RaiseEvent(platform::skin::SKIN_EVENT_SELECT, !c.time.isEmpty());
        Pages().m_dtSendDate.SetDate(QDate(2026, 12, 14));
        uitest::Control(Hwnd(), "combobox_sendtime")->SetText(c.time);
        // The charge question is queued only when the trimmed text exceeds 70; an unneeded answer
        // would be left for a later box.
        if (c.text.trimmed().size() > 70 && c.type != QStringLiteral("无此类型[1]"))
            AnswerYes();
        Send();
        EXPECT_EQ(SendSmsText(), Golden(c.fields, "<Batch>" + c.batch + "</Batch>", 3));
        if (!c.time.isEmpty()) {
            // The combobox itself is rewritten to the ASCII form after the send.
            EXPECT_EQ(Text("combobox_sendtime"), QStringLiteral("09:30"));
        }
    }
}

TEST_F(SmsSend, RefusalsSendNothing)
{
    struct Case {
        const char* name;
        std::function<void()> arrange;
        QString box;
    };
    // Fills the vector without refreshing the page; the limit check happens on the rows held.
    const auto rows = [this](int n) { Pages().m_vecRecipients.assign(size_t(n), RecipientRow("n", "13900000001")); };
    // Each row limit is tested at one over the maximum: 20001 personalised, 10001 reminder and
    // 200001 ordinary.
    const Case cases[] = {
        {"no types", [this] { Rows({"1"}); Type("a"); Pages().m_vecSendTypes.clear(); }, "请选择发送类型!"},
        {"empty type text", [this] { Rows({"1"}); Type("a"); uitest::Control(Hwnd(), "combobox_sendType")->SetText(" "); }, "请选择发送类型!"},
        {"no rows", [this] { Type("a"); }, "请输入手机号码！"},
        {"20001 personal", [&] { Tab("SendPerSms_btn"); rows(20001); Type("a"); }, "发送个性短信，单次提交量不能超过2万条！"},
        {"10001 reminder", [&] { Tab("SendMarketSms_btn"); rows(10001); Type("a"); }, "发送提醒短信，单次提交量不能超过1万条！"},
        {"200001", [&] { rows(200001); Type("a"); }, "发送普通短信，单次提交量不能超过20万条！"},
        {"empty text", [this] { Rows({"1"}); Type("   "); }, "请输入短信内容！"},
        {"empty text, import without content", [this] { Tab("SendPerSms_btn"); Pages().m_nRecipientSource = 2; Rows({"1"}); }, "请输入短信内容！"},
        {"501", [this] { Rows({"1"}); Pages().m_editSmsContent->blockSignals(true); Type(" " + QString(501, 'a') + " "); Pages().m_editSmsContent->blockSignals(false); }, "当前输入内容，已经超过信息最大值500！"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case returns to the ordinary tab and reruns the startup task with three scripted
        // send types, restoring the type list that the "no types" case cleared.
        Tab("SendBusiSms_btn");
        s_double->Script(QStringLiteral("GetBalanceInfo"), ThreeTypes());
        RunStartupTask();
        Mark();
        c.arrange();
        Click("btn_SendSMS");
        EXPECT_EQ(NewBoxes(), QStringList{c.box});
    }
    // After all refusals, no SendSms was requested and the busy dialog never ran.
    EXPECT_TRUE(Requests(QStringLiteral("SendSms")).isEmpty());
    EXPECT_EQ(BusyRuns(), 0);

    // Bad times refuse; a "no" to either question leaves the rows.
    const QString badTime = QStringLiteral("输入的时间格式不合法，正确的格式应该为“时：分”，例如: 15:00！");
    Tab("SendBusiSms_btn");
    Rows({"13900000001", "13900000002"});
    Type(QString(71, QLatin1Char('a')));
    auto* check = uitest::Control(Hwnd(), "checkbox_TimeSendSms");
    check->SetChecked(true);
    check->RaiseEvent(platform::skin::SKIN_EVENT_SELECT, 1);
    Mark();
    // "9:30" lacks the leading zero, which IsValidSendTime rejects.
    uitest::Control(Hwnd(), "combobox_sendtime")->SetText(QStringLiteral("9:30"));
    Click("btn_SendSMS");
    EXPECT_EQ(NewBoxes(), QStringList{badTime});
    uitest::Control(Hwnd(), "combobox_sendtime")->SetText(QStringLiteral("09:30"));
    Mark();
    // 71 characters in a matched type cost two parts.
    Click("btn_SendSMS");  // the charge question, answered no
    EXPECT_EQ(NewBoxes(), QStringList{"短信内容超出单条短信字数，将按2条计费！"});
    uitest::Control(Hwnd(), "combobox_sendType")->SetText(QStringLiteral("无此类型[1]"));
    Type(QString(121, QLatin1Char('a')));
    Mark();
    Click("btn_SendSMS");  // parts of 60 characters when no type matches
    EXPECT_EQ(NewBoxes(), QStringList{"短信内容超出单条短信字数，将按3条计费！"});
    uitest::Control(Hwnd(), "combobox_sendType")->SetText(QStringLiteral("普通短信[5000]"));
    Type(QString(71, QLatin1Char('a')));
    // 23:15 falls in the quiet period. With that question answered no, the rows stay on the page.
    m_clock.Set(QDateTime(QDate(2026, 12, 14), QTime(23, 15)));
    Mark();
    Click("btn_SendSMS");  // the quiet period, answered no
    EXPECT_EQ(NewBoxes(), QStringList{"现在是免打扰时间段，您的短信可能会延时到下一个开放时间段，请确认是否继续提交？"});
    EXPECT_EQ(Numbers(), QStringList({"13900000001", "13900000002"}));

    // An unreadable local database stops the send before any request.
    m_clock.Set(QDateTime(QDate(2026, 12, 14), QTime(12, 0)));
    Type(QStringLiteral("abc"));
    // Overwriting the local database with 4096 bytes of 'x' makes the blacklist unreadable.
    testsupport::WriteAll(m_dbPath, QByteArray(4096, 'x'));
    Mark();
    Click("btn_SendSMS");
    EXPECT_EQ(NewBoxes(), QStringList{"读取本地黑名单失败，本次未发送！"});
    EXPECT_EQ(Numbers(), QStringList({"13900000001", "13900000002"}));
    EXPECT_TRUE(Requests(QStringLiteral("SendSms")).isEmpty());
}

TEST(SmsSendRules, TimesAndQuietPeriods)
{
    // A valid time is exactly two digits, a colon and two digits, with hours from 00 to 23 and
    // minutes from 00 to 59. A one-digit hour, a leading blank, a sign or a full-width digit
    // fails.
    for (const char* good : {"00:00", "09:30", "23:59"})
        EXPECT_TRUE(messaging::IsValidSendTime(QString::fromUtf8(good))) << good;
    for (const char* bad : {"9:30", "0:00", "24:00", "23:60", "12:345", ":1234", "1234:", "ab:cd", "+1:30", "1a:30",
                            " 9:30", "", "09:3０"})
        EXPECT_FALSE(messaging::IsValidSendTime(QString::fromUtf8(bad))) << bad;

    struct Quiet {
        const char* period;
        const char* now;
        bool quiet;
    };
    // A period may wrap past midnight, and both ends are inclusive: 08:00 and 14:00 are still
    // quiet. An empty period counts as quiet at any time.
    const Quiet quiet[] = {{"22:00-08:00", "23:15", true},  {"22:00-08:00", "07:59", true},
                           {"22:00-08:00", "08:00", true},  {"22:00-08:00", "08:01", false},
                           {"22:00-08:00", "21:59", false}, {"12:00-14:00", "12:00", true},
                           {"12:00-14:00", "14:00", true},  {"12:00-14:00", "11:59", false},
                           {"", "11:59", true}};
    for (const Quiet& q : quiet)
        EXPECT_EQ(messaging::IsQuietTime(QString::fromUtf8(q.now), QString::fromUtf8(q.period)), q.quiet)
            << q.period << " " << q.now;
}

// The batches alone, with markup anywhere among many plain rows: escaped values and split CDATA
// sections wherever they occur, the rest copied as it stands.
TEST(SmsSendText, MarkupAmongPlainRows)
{
    // Cuts out the batches between </TotalBatch> and </Request>, using a fixed batch number and
    // remind time.
    const auto batches = [](const messaging::SmsSendPage& page) {
        const QString text = messaging::BuildSendSmsText(page, QStringLiteral("G"), QStringLiteral("12:00"));
        return text.section(QStringLiteral("</TotalBatch>"), 1).section(QStringLiteral("</Request>"), 0, 0);
    };
    const auto plainRows = [](int n) {
        std::vector<messaging::SmsSendRow> rows;
        for (int i = 0; i < n; ++i)
            rows.push_back({QStringLiteral("139%1").arg(i), QStringLiteral("t%1").arg(i), QStringLiteral("2013-02-15")});
        return rows;
    };
    const auto expected = [](int n, const std::function<QString(int)>& plain, const QString& last) {
        QString text;
        for (int i = 0; i < n; ++i)
            text += plain(i);
        return text + last;
    };
    struct Case {
        const char* name;
        int mode;
        bool perSms;
        messaging::SmsSendRow odd; // appended after 1000 plain rows
        QString text;
        QString batches;
    };
    // Personalised and reminder sends give one batch per row with the row's own content. A
    // reminder trims the number, content and date, and keeps what follows the first hyphen of the
    // date, escaped. An ordinary send uses the page text, trimmed, in a single batch that lists
    // every number followed by a comma. Each "]]>" closes one CDATA section and opens another.
    const Case cases[] = {
        {"plain personal", messaging::kModePersonalSms, true, {"1", "t", ""}, "",
         expected(1000, [](int i) { return QStringLiteral("<Batch><Context><![CDATA[t%1]]></Context><sim>139%1</sim></Batch>").arg(i); },
                  "<Batch><Context><![CDATA[t]]></Context><sim>1</sim></Batch>")},
        {"personal markup", messaging::kModePersonalSms, true, {"&1>", "a]]>b]]>", ""}, "",
         expected(1000, [](int i) { return QStringLiteral("<Batch><Context><![CDATA[t%1]]></Context><sim>139%1</sim></Batch>").arg(i); },
                  "<Batch><Context><![CDATA[a]]]]><![CDATA[>b]]]]><![CDATA[>]]></Context><sim>&amp;1&gt;</sim></Batch>")},
        {"reminder markup", messaging::kModeReminderSms, false, {" <1 ", " x]]> ", "2013-<2-15"}, "",
         expected(1000, [](int i) { return QStringLiteral("<Batch><Context><![CDATA[t%1]]></Context><sim>139%1</sim><remindfulDate>02-15</remindfulDate></Batch>").arg(i); },
                  "<Batch><Context><![CDATA[x]]]]><![CDATA[>]]></Context><sim>&lt;1</sim><remindfulDate>&lt;2-15</remindfulDate></Batch>")},
        {"ordinary markup number", messaging::kModeOrdinarySms, false, {"1&", "", ""}, " a]]>b ",
         "<Batch><Context><![CDATA[a]]]]><![CDATA[>b]]></Context><sim>" +
             expected(1000, [](int i) { return QStringLiteral("139%1,").arg(i); }, "1&amp;,") + "</sim></Batch>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        messaging::SmsSendPage page;
        page.mode = c.mode;
        page.perSms = c.perSms;
        page.text = c.text;
        page.rows = plainRows(1000);
        page.rows.push_back(c.odd);
        EXPECT_EQ(batches(page), c.batches);
    }
}

TEST_F(SmsSend, OutcomesOfTheReply)
{
    // The result box's message, the captions of its two buttons, and whether yes is visible.
    struct Box {
        QString text, yes, no;
        bool yesShown = false;
    };
    Box box;
    // Queues two modal steps: the first waits for the first modal window to close; the second
    // records the next box.
    const auto readBox = [this, &box] {
        m_script.Then([](ModalContext& m) {
            QWidget* window = m.Window();
            uitest::WaitUntil([window] { return !window->isVisible(); });
        });
        m_script.Then([&box](ModalContext& m) {
            box = {m.Request().text, m.Text(QStringLiteral("btn_yes")), m.Text(QStringLiteral("btn_no")),
                   m.Control(QStringLiteral("btn_yes"))->IsVisible()};
        });
    };

    // Code 0: the counts, list and text emptied, then the header and the send types.
    Rows({"13900000001", "13900000002"});
    Type(QStringLiteral("abc"));
    readBox();
    Send();
    // (the box shows the line break as one)
    EXPECT_EQ(box.text.remove(QLatin1Char('\r')), QStringLiteral("发送完成，此次成功发送2条，失败0条；\n共计费：2"));
    EXPECT_TRUE(Pages().m_vecRecipients.empty());
    EXPECT_EQ(Pages().m_editSmsContent->toPlainText(), QString());
    EXPECT_EQ(Text("static_sendOtherInfoNote2"), QStringLiteral("0"));
    QStringList order;
    for (const auto& r : s_double->Requests())
        order << r.apiType;
    // After a successful send, the account and then the balance are refreshed.
    EXPECT_EQ(order, QStringList({"SendSms", "GetAccountInfo", "GetBalanceInfo"}));

    // The text stays when the box is ticked; details bring the two-button box.
    uitest::Control(Hwnd(), "checkbox_SaveSendText")->SetChecked(true);
    ScriptedReply withErrors;
    withErrors.fields = {{"SuccessCount", "1"}, {"FailCount", "1"}, {"PayCount", "1"}, {"ErrorMobiles", "123"}};
    s_double->Script(QStringLiteral("SendSms"), withErrors);
    // With the save box ticked, the text survives the send while the rows are still cleared.
    Rows({"13900000001", "123"});
    Type(QStringLiteral("abc"));
    readBox();
    Send();
    EXPECT_TRUE(box.yesShown);
    EXPECT_EQ(box.no, QStringLiteral("失败明细"));
    EXPECT_EQ(Pages().m_editSmsContent->toPlainText(), QStringLiteral("abc"));
    EXPECT_TRUE(Pages().m_vecRecipients.empty());

    // Code 52: force-quit mode, list and text kept; with ErrorMobiles the details instead.
    s_double->Script(QStringLiteral("SendSms"), ScriptedReply::Failure("52", "会话已失效"));
    Rows({"13900000001"});
    readBox();
    Send();
    EXPECT_EQ(box.text, QStringLiteral("发送失败，原因：会话已失效"));
    EXPECT_EQ(box.no, QStringLiteral("强制退出"));
    // On Code 52 the rows stay for a later retry.
    EXPECT_EQ(Numbers(), QStringList{"13900000001"});
    // The same failure with ErrorMobiles replaces the force-quit button with the details button
    // and shows yes.
    ScriptedReply failWithErrors = ScriptedReply::Failure("52", "会话已失效");
    failWithErrors.fields = {{"ErrorMobiles", "1"}};
    s_double->Script(QStringLiteral("SendSms"), failWithErrors);
    readBox();
    Send();
    EXPECT_EQ(box.no, QStringLiteral("失败明细"));
    EXPECT_TRUE(box.yesShown);
    m_frame->m_dlgBusy.m_strGifName.clear();

    // A refused connection, Code 1 and an unreadable reply keep list and text; only Code 1
    // is followed by the refresh.
    struct Case {
        const char* name;
        std::function<void()> arrange;
        QString text;
        bool refresh;
    };
    const Case cases[] = {
        {"refused", [] { s_double->Fault(QStringLiteral("refuse")); }, "发送失败，请重试！", false},
        {"Code 1", [] { s_double->Script(QStringLiteral("SendSms"), ScriptedReply::Failure("1", "余额不足")); },
         "发送失败，原因：余额不足", true},
        {"unreadable", [] { s_double->Script(QStringLiteral("SendSms"), ScriptedReply::Raw("<Response><Code>0</Code><x></Response>")); },
         "无法读取服务器的应答，请先查看发送记录再重新发送！", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        s_double->ClearRequests();
        c.arrange();
        readBox();
        Send();
        // Faults are cleared right after the send so the refused connection affects only this
        // case.
        s_double->ClearFaults();
        EXPECT_EQ(box.text, c.text);
        EXPECT_EQ(Numbers(), QStringList{"13900000001"});
        EXPECT_EQ(Pages().m_editSmsContent->toPlainText(), QStringLiteral("abc"));
        // Only Code 1 triggers the balance refresh.
        EXPECT_EQ(Requests(QStringLiteral("GetBalanceInfo")).size(), c.refresh ? 1 : 0);
    }
}

TEST_F(SmsSend, AnAllBlacklistedListStillSendsAndNamesThem)
{
    // The only row is blacklisted locally, so every number is removed before the request is built.
    AddBlacklist({"13900000001"});
    Rows({"13900000001"});
    Type(QStringLiteral("abc"));
    QString details;
    m_script.Then([](ModalContext& m) {
        QWidget* window = m.Window();
        uitest::WaitUntil([window] { return !window->isVisible(); });
    });
    QString viewerText;
    // Clicking no opens the details viewer, whose handling is queued in the next step; the
    // following yes click then closes the result box.
    m_script.Then([&details](ModalContext& m) {
        details = m.Text(QStringLiteral("btn_no"));
        EXPECT_FALSE(uitest::SaveScreenshot(m.Window(), QStringLiteral("send_result_box.png")).isEmpty());
        m.Click(QStringLiteral("btn_no")); // the details, answered below
        m.Click(QStringLiteral("btn_yes"));
    });
    // Reads the viewer's plain text, then closes it.
    m_script.Then([&viewerText](ModalContext& m) {
        if (auto* edit = m.Window()->findChild<QPlainTextEdit*>())
            viewerText = edit->toPlainText();
        EXPECT_FALSE(uitest::SaveScreenshot(m.Window(), QStringLiteral("send_result_details.png")).isEmpty());
        m.Click(QStringLiteral("btn_Close"));
    });
    Send();
    EXPECT_EQ(details, QStringLiteral("失败明细"));
    EXPECT_EQ(viewerText, QStringLiteral("本地黑名单:13900000001\n"));
    // The request still goes out, with an empty sim list.
    EXPECT_TRUE(SendSmsText().contains(QStringLiteral("<sim></sim>")));
}

} // namespace
} // namespace sendtest

namespace sendtest {
namespace {

TEST_F(SmsSend, TwoHundredThousandRowsReachTheServiceWhole)
{
    Pages().m_vecRecipients.clear();
    // kMaxSmsRows rows with distinct numbers, the most an ordinary send accepts.
    for (int i = 0; i < messaging::kMaxSmsRows; ++i)
        Pages().m_vecRecipients.emplace_back(QString(), Number(i));
    Pages().RefreshRecipientPage(SmsList());
    Type(QStringLiteral("abc"));
    Send();
    const auto requests = Requests(QStringLiteral("SendSms"));
    ASSERT_EQ(requests.size(), 1);
    const QString sim = requests[0].text.section(QStringLiteral("<sim>"), 1).section(QStringLiteral("</sim>"), 0, 0);
    // SkipEmptyParts drops the empty piece after the trailing comma, so the count equals the rows.
    const QStringList numbers = sim.split(QLatin1Char(','), Qt::SkipEmptyParts);
    ASSERT_EQ(numbers.size(), messaging::kMaxSmsRows);
    EXPECT_EQ(numbers.first(), Number(0));
    EXPECT_EQ(numbers.last(), Number(messaging::kMaxSmsRows - 1));
    // A request this large is sent compressed.
    EXPECT_EQ(requests[0].compressed, QStringLiteral("true"));
}

} // namespace
} // namespace sendtest
