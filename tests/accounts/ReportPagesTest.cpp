// The report pages of the real main window against the scripted double: the date and day checks
// of the queries, the account each request names, and what each kind of reply does to the chart
// file, the page's picture and the link buttons.
#include "FramePageSupport.h"

#include "accounts/reports/ReportPages.h"
#include "core/time/Clock.h"
#include "platform/skin/SkinResources.h"
#include "platform/ui/CurrentSkin.h"

#include <QBuffer>
#include <QImage>

using accounts::ReportPages;
using testsupport::RecordedRequest;
using testsupport::ScriptedReply;
using uitest::ModalContext;
using platform::skin::SkinControl;

namespace {

const QString kSuccRate = QStringLiteral("GetSendSuccRateReport");
const QString kMonthly = QStringLiteral("GetSendMonthReport");
const QString kDaily = QStringLiteral("GetSendDailyReport");
const QString kUsers = QStringLiteral("GetSendUsersReport");

QByteArray OneColourPng(const QColor& colour)
{
    QImage image(120, 80, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

ScriptedReply ReportReply(const QString& img, const QString& csv = QStringLiteral("/r/a.csv"))
{
    ScriptedReply reply;
    reply.fields = {{QStringLiteral("Description"), QStringLiteral("x")}, {QStringLiteral("csvFile"), csv},
                    {QStringLiteral("imgFile"), img}};
    return reply;
}

class ReportPagesTest : public accounts_test::FramePageSuite {
protected:
    void SetUp() override
    {
        FramePageSuite::SetUp();
        // Busy dialogs are waited out; message boxes are noted with their second button's text
        // (force-quit mode names it "强制退出") and closed.
        m_script.Always([this](ModalContext& m) {
            // The progress dialog is the only modal handled as a busy wait. Every other modal that
            // reaches this handler is treated as a message box.
            if (m.Request().className == QLatin1String("CProgressGifDlg")) {
                // The flag is one-shot. It is cleared before the extra click, so exactly one
                // second click lands while the first task's busy dialog is still up.
                if (m_clickWhileBusy) {
                    m_clickWhileBusy = false;
                    ClickNavItem(11);
                }
                QWidget* window = m.Window();
                // The handler returns only once the busy dialog hides. The click that raised it
                // has therefore finished its request before the test goes on.
                uitest::WaitUntil([window] { return !window->isVisible(); });
                return;
            }
            // The second button's text is recorded per box, in order. Cases clear the list first
            // and compare it with the button they expect.
            m_boxButtons << m.Text(QStringLiteral("btn_no"));
            m.SystemClose();
        });
    }
    // This is where a report page saves its chart inside the test's cache folder. Tests check this
    // path for existence and for exact bytes.
    QString ChartPath(const QString& name) const
    {
        return m_cache.path() + QStringLiteral("/Quillet/smsreport/sms_report_") + name + QStringLiteral(".png");
    }
    // Asks the current skin's resource store whether an image is loaded under the report's name.
    // The failure cases use this as "the page still shows a picture".
    static bool HasPicture(const QString& name)
    {
        return platform::ui::CurrentSkin()->GetResourceStore()->HasImage(QStringLiteral("sms_report_") + name);
    }
    // The report part of the frame built by Make. It is only valid between Make and Destroy.
    ReportPages& Pages() const { return *m_frame->Part<ReportPages>(); }
    // Link buttons are expected to open this base followed by the csv path from the reply, so it
    // is built from the double's live port.
    QString Server() const { return QStringLiteral("http://127.0.0.1:%1").arg(s_double->Port()); }
    // Collects the paths of every GET the double recorded. The tests treat these as chart
    // downloads and expect no other GETs.
    QStringList ChartsFetched() const
    {
        QStringList paths;
        for (const RecordedRequest& r : s_double->Requests())
            if (r.method == QLatin1String("GET"))
                paths << r.path;
        return paths;
    }

    // Second-button texts of the message boxes, filled by the modal handler in SetUp.
    QStringList m_boxButtons;
    // Set by a test to make the modal handler click the success-rate nav item once while the busy
    // dialog is showing.
    bool m_clickWhileBusy = false;
};

TEST_F(ReportPagesTest, PickerQueriesTakeTheLastThreeMonthsOnly)
{
    // Today is pinned to 2014-01-15 so the window is fixed. From the table, a begin of 2013-11-01
    // is accepted and 2013-10-31 is refused, and an end of 2014-01-31 passes while 2014-02-01 is
    // refused.
    core::ManualClock clock(QDateTime(QDate(2014, 1, 15), QTime(9, 0)));
    core::ScopedClock scoped(clock);
    ASSERT_NE(Make(true), nullptr);
    s_double->Script(kSuccRate, ReportReply(QStringLiteral("/r/a.png")));
    s_double->Script(kUsers, ReportReply(QStringLiteral("/r/a.png")));
    const QString threeMonths = QStringLiteral("只能提供近3个月的数据查询，请调整！");
    const QString order = QStringLiteral("开始日期不应晚于结束日期，请调整！");
    struct Case {
        QDate begin, end;
        QString refusal;
    };
    // An empty refusal means the query must go out with the dates as set. Begin after end gets the
    // order message, and equal dates are allowed.
    const QList<Case> cases = {
        {QDate(2013, 11, 1), QDate(2014, 1, 31), {}},
        {QDate(2013, 10, 31), QDate(2014, 1, 15), threeMonths},
        {QDate(2014, 1, 1), QDate(2014, 2, 1), threeMonths},
        {QDate(2014, 1, 10), QDate(2014, 1, 9), order},
        {QDate(2014, 1, 9), QDate(2014, 1, 9), {}},
    };
    // Member pointers to the two pickers let one loop drive both pages that have pickers and the
    // same checks.
    struct Page {
        QString apiType, button;
        platform::ui::DatePicker ReportPages::*begin;
        platform::ui::DatePicker ReportPages::*end;
    };
    const QList<Page> pages = {
        {kSuccRate, QStringLiteral("btn_SendSuccRate_check"), &ReportPages::m_dtSendSuccRateBegin, &ReportPages::m_dtSendSuccRateEnd},
        {kUsers, QStringLiteral("btn_ChildSendAmount_check"), &ReportPages::m_dtChildSendAmountBegin, &ReportPages::m_dtChildSendAmountEnd},
    };
    for (const Page& page : pages) {
        // Before any case is set, both pickers of each page open on today's date.
        EXPECT_EQ((Pages().*page.begin).GetDate(), QDate(2014, 1, 15));
        EXPECT_EQ((Pages().*page.end).Text(), QStringLiteral("2014-01-15"));
        for (const Case& c : cases) {
            s_double->ClearRequests();
            // The box count is taken before the click, so only boxes raised by this click are
            // compared.
            const qsizetype boxesBefore = BoxTexts().size();
            (Pages().*page.begin).SetDate(c.begin);
            (Pages().*page.end).SetDate(c.end);
            ClickButton(page.button);
            const QList<RecordedRequest> sent = RequestsOf(page.apiType);
            const QString what = page.apiType + u' ' + c.begin.toString() + u' ' + c.end.toString();
            if (!c.refusal.isEmpty()) {
                EXPECT_TRUE(sent.isEmpty()) << qPrintable(what);
                EXPECT_EQ(BoxTexts().mid(boxesBefore), QStringList{c.refusal}) << qPrintable(what);
                continue;
            }
            ASSERT_EQ(sent.size(), 1) << qPrintable(what);
            // Accepted dates go out in ISO form, for example 2013-11-01.
            EXPECT_EQ(sent[0].Field(QStringLiteral("BeginDate")), c.begin.toString(Qt::ISODate));
            EXPECT_EQ(sent[0].Field(QStringLiteral("EndDate")), c.end.toString(Qt::ISODate));
        }
    }
}

TEST_F(ReportPagesTest, EachRequestNamesTheChosenAccount)
{
    struct Case {
        const char* what;
        bool admin;
        QString apiType;
        // With an empty combo the case only opens the page; otherwise combo and filter name the
        // account field to fill.
        QString combo;  // empty: the page's first run
        QString filter;
        QString target;
    };
    // Administrators send 0 for the first run and for the all-accounts entry, and a trimmed name
    // for one account. An empty filter sends an empty name on the success-rate page but 0 on the
    // monthly page. A non-administrator sends demo whatever the filter holds.
    const QList<Case> cases = {
        {"first run", true, kSuccRate, {}, {}, QStringLiteral("0")},
        {"all accounts", true, kSuccRate, QStringLiteral("combobox_subAccountInfo_SendSuccRate"), QStringLiteral("--所有--"), QStringLiteral("0")},
        {"one account", true, kDaily, QStringLiteral("combobox_subAccountInfo_DaySendAmount"), QStringLiteral(" zhangsan "), QStringLiteral("zhangsan")},
        {"empty success-rate filter", true, kSuccRate, QStringLiteral("combobox_subAccountInfo_SendSuccRate"), QString(), QString()},
        {"empty monthly filter", true, kMonthly, QStringLiteral("combobox_subAccountInfo_MonthSendAmount"), QString(), QStringLiteral("0")},
        {"a user", false, kMonthly, QStringLiteral("combobox_subAccountInfo_MonthSendAmount"), QStringLiteral("zhangsan"), QStringLiteral("demo")},
    };
    const QHash<QString, QString> buttons = {{kSuccRate, QStringLiteral("btn_SendSuccRate_check")},
                                             {kDaily, QStringLiteral("btn_DaySendAmount_check")},
                                             {kMonthly, QStringLiteral("btn_MonthSendAmount_check")}};
    // Every type gets the same success reply, so the cases differ only in how the request is
    // triggered.
    for (const QString& type : {kSuccRate, kDaily, kMonthly})
        s_double->Script(type, ReportReply(QStringLiteral("/r/a.png")));
    for (const Case& c : cases) {
        // Each case builds a fresh frame and destroys it at the end, so combo text and first-run
        // state never carry over.
        ASSERT_NE(Make(c.admin), nullptr) << c.what;
        s_double->ClearRequests();
        if (c.combo.isEmpty()) {
            ClickNavItem(11);
        } else {
            // The daily day and month fields are given valid values so the daily query passes its
            // own checks. The account field is then the only thing that varies.
            uitest::SetText(Hwnd(), QStringLiteral("edit_DaySendAmount_sendBday"), QStringLiteral("1"));
            uitest::SetText(Hwnd(), QStringLiteral("edit_DaySendAmount_sendEday"), QStringLiteral("2"));
            uitest::SetText(Hwnd(), QStringLiteral("combobox_DaySendAmount_sendyear"), QStringLiteral("2026-12"));
            uitest::SetText(Hwnd(), c.combo, c.filter);
            // The monthly button is an administrator's; a user's request comes from the page.
            if (c.admin)
                ClickButton(buttons[c.apiType]);
            else
                ClickNavItem(12);
        }
        const QList<RecordedRequest> sent = RequestsOf(c.apiType);
        ASSERT_EQ(sent.size(), 1) << c.what;
        EXPECT_EQ(sent[0].Field(QStringLiteral("TargetLoginName")), c.target) << c.what;
        // The first runs fetch the names for the filters; the monthly query button reopens its page.
        const bool refreshes = c.admin && (c.combo.isEmpty() || c.apiType == kMonthly);
        EXPECT_EQ(RequestsOf(QStringLiteral("GetCpyUserBaseInfo")).size(), refreshes ? 1 : 0) << c.what;
        Destroy();
    }
}

TEST_F(ReportPagesTest, PagesWithPickersShowTheDatesTheySend)
{
    // Today is pinned to 2026-12-14, so each page's own range runs from 2026-12-01 to 2026-12-14.
    core::ManualClock clock(QDateTime(QDate(2026, 12, 14), QTime(9, 0)));
    core::ScopedClock scoped(clock);
    ASSERT_NE(Make(true), nullptr);
    struct Case {
        int item;
        QString type;
        platform::ui::DatePicker* begin;
        platform::ui::DatePicker* end;
    };
    // The pointers come from the one frame made above and stay valid for the whole loop.
    const Case cases[] = {
        {11, kSuccRate, &Pages().m_dtSendSuccRateBegin, &Pages().m_dtSendSuccRateEnd},
        {14, kUsers, &Pages().m_dtChildSendAmountBegin, &Pages().m_dtChildSendAmountEnd},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type.toStdString());
        s_double->Script(c.type, ReportReply(QStringLiteral("/r/a.png")));
        // Dates left over from an earlier query give way to the page's own.
        c.begin->SetDate(QDate(2026, 11, 3));
        c.end->SetDate(QDate(2026, 11, 9));
        s_double->ClearRequests();
        ClickNavItem(c.item);
        const QList<RecordedRequest> sent = RequestsOf(c.type);
        ASSERT_EQ(sent.size(), 1);
        EXPECT_EQ(sent[0].Field(QStringLiteral("BeginDate")), QStringLiteral("2026-12-01"));
        EXPECT_EQ(sent[0].Field(QStringLiteral("EndDate")), QStringLiteral("2026-12-14"));
        // The pickers are rewritten to the dates actually sent, replacing the November dates set
        // before the click.
        EXPECT_EQ(c.begin->Text(), QStringLiteral("2026-12-01"));
        EXPECT_EQ(c.end->Text(), QStringLiteral("2026-12-14"));
    }
}

TEST_F(ReportPagesTest, RequestTextsAndDailyDayChecks)
{
    // Today is pinned to 2026-02-10, so pages without pickers send 2026-02-01 to 2026-02-10.
    core::ManualClock clock(QDateTime(QDate(2026, 2, 10), QTime(9, 0)));
    core::ScopedClock scoped(clock);
    ASSERT_NE(Make(true), nullptr);
    for (const QString& type : {kSuccRate, kDaily, kMonthly, kUsers})
        s_double->Script(type, ReportReply(QStringLiteral("/r/a.png")));
    // The common prefix of every request body, with the API type filled in per query. Token and
    // user id come from the suite's login.
    const QString head = QStringLiteral("<Request><accessToken>5c0ffee7d00d4a11</accessToken><APIType>%1</APIType>"
                                        "<LoginedUid>10001</LoginedUid>");
    // Opening the daily, monthly and users pages sends one query each. Their bodies are compared
    // in full, \r\n ending included.
    ClickNavItem(13);
    ClickNavItem(12);
    ClickNavItem(14);
    EXPECT_EQ(RequestsOf(kDaily).value(0).text,
              head.arg(kDaily) + QStringLiteral("<TargetLoginName>0</TargetLoginName><BeginDate>2026-02-01</BeginDate>"
                                                "<EndDate>2026-02-10</EndDate></Request>\r\n"));
    // The monthly query names the account but carries no dates.
    EXPECT_EQ(RequestsOf(kMonthly).value(0).text, head.arg(kMonthly) + QStringLiteral("<TargetLoginName>0</TargetLoginName></Request>\r\n"));
    // The users query carries dates but no TargetLoginName.
    EXPECT_EQ(RequestsOf(kUsers).value(0).text,
              head.arg(kUsers) + QStringLiteral("<BeginDate>2026-02-01</BeginDate><EndDate>2026-02-10</EndDate></Request>\r\n"));

    // The daily page presets this month from the 1st to today; then the day checks.
    ClickNavItem(13);
    EXPECT_EQ(uitest::Text(Hwnd(), QStringLiteral("combobox_DaySendAmount_sendyear")), QStringLiteral("2026-02"));
    EXPECT_EQ(uitest::Text(Hwnd(), QStringLiteral("edit_DaySendAmount_sendEday")), QStringLiteral("10"));
    struct Case {
        QString first, last, refusal, begin, end;
    };
    // The days are joined to the month field. Day 0 is refused, begin after end is refused, 07 and
    // 7 both give 2026-02-07, and 31 is sent as 2026-02-31.
    const QList<Case> cases = {
        {"0", "5", QStringLiteral("日期填写不正确，请重新填写！"), {}, {}},
        {"10", "9", QStringLiteral("开始日期不能晚于结束日期，请重新填写！"), {}, {}},
        {"9", "9", {}, "2026-02-09", "2026-02-09"},
        {"07", "7", {}, "2026-02-07", "2026-02-07"},
        {"1", "31", {}, "2026-02-01", "2026-02-31"},
    };
    for (const Case& c : cases) {
        s_double->ClearRequests();
        const qsizetype boxesBefore = BoxTexts().size();
        // The month field still holds 2026-02 from the preset, so only the day fields change
        // between cases.
        uitest::SetText(Hwnd(), QStringLiteral("edit_DaySendAmount_sendBday"), c.first);
        uitest::SetText(Hwnd(), QStringLiteral("edit_DaySendAmount_sendEday"), c.last);
        ClickButton(QStringLiteral("btn_DaySendAmount_check"));
        const QList<RecordedRequest> sent = RequestsOf(kDaily);
        if (!c.refusal.isEmpty()) {
            EXPECT_TRUE(sent.isEmpty()) << qPrintable(c.first);
            EXPECT_EQ(BoxTexts().mid(boxesBefore), QStringList{c.refusal});
            continue;
        }
        ASSERT_EQ(sent.size(), 1) << qPrintable(c.first);
        EXPECT_EQ(sent[0].Field(QStringLiteral("BeginDate")), c.begin);
        EXPECT_EQ(sent[0].Field(QStringLiteral("EndDate")), c.end);
    }
}

TEST_F(ReportPagesTest, EachReplyLeavesChartPictureAndLinksAsItShould)
{
    ASSERT_NE(Make(true), nullptr);
    // One colour serves two checks: the saved file must equal these bytes, and the screen must
    // show this colour.
    const QByteArray red = OneColourPng(QColor(200, 30, 30));
    s_double->ServeFile(QStringLiteral("/r/a.png"), red);
    s_double->ServeFile(QStringLiteral("/r/b.png"), red, 200, {{QStringLiteral("Content-Type"), QStringLiteral("image/png")}});
    const QString chart = ChartPath(QStringLiteral("SendSuccRate"));

    // Success: the chart byte for byte in the private folder, shown, and its link opens.
    s_double->Script(kSuccRate, ReportReply(QStringLiteral("/r/a.png")));
    ClickNavItem(11);
    QFile file(chart);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), red);
    file.close();
    // The folder holding the chart must not be readable by group or others.
    EXPECT_EQ(QFileInfo(QFileInfo(chart).absolutePath()).permissions() & (QFile::ReadGroup | QFile::ReadOther), 0);
    EXPECT_TRUE(uitest::IsVisible(Hwnd(), QStringLiteral("layout_report_SendSuccRate")));
    EXPECT_FALSE(uitest::IsVisible(Hwnd(), QStringLiteral("layout_progress")));
    SkinControl* image = uitest::Control(Hwnd(), QStringLiteral("image_report_SendSuccRate"));
    ASSERT_NE(image, nullptr);
    const QImage shown = Hwnd()->grab().toImage();
    // The centre pixel of the image control, sampled from a grab of the window, must be the
    // chart's colour. This shows the downloaded file is what gets painted.
    EXPECT_EQ(QColor(shown.pixel(image->GetRect().center())), QColor(200, 30, 30));
    uitest::SaveScreenshot(Hwnd(), QStringLiteral("report_succrate.png"));
    uitest::Click(Hwnd(), QStringLiteral("btn_SendSuccRate_csv"));
    // The csv button opens the server base plus the reply's csvFile through the shell double.
    EXPECT_EQ(m_shell.urls, QStringList{Server() + QStringLiteral("/r/a.csv")});

    // answer scripts the next reply. chartStays says whether the earlier chart file and the skin
    // picture must survive it.
    struct Case {
        const char* what;
        std::function<void()> answer;
        QString message;     // empty: none
        QString button;      // the box's second button
        bool chartStays;
    };
    // Of these cases, every failure, including a refused connection, shows one box and removes the
    // chart, and only code 51 offers force-quit. An unparsable reply shows nothing and keeps the
    // chart.
    const QList<Case> cases = {
        {"refused", [] { s_double->Script(kSuccRate, ScriptedReply::Failure("1", QStringLiteral("余额不足"))); },
         QStringLiteral("获取失败，原因：余额不足"), QStringLiteral("确定"), false},
        {"session gone", [] { s_double->Script(kSuccRate, ScriptedReply::Failure("51", QStringLiteral("登录已失效"))); },
         QStringLiteral("获取失败，原因：登录已失效"), QStringLiteral("强制退出"), false},
        {"code 49", [] { s_double->Script(kSuccRate, ScriptedReply::Failure("49", QStringLiteral("其他"))); },
         QStringLiteral("获取失败，原因：其他"), QStringLiteral("确定"), false},
        {"no reply", [] { s_double->Fault(QStringLiteral("refuse")); }, QStringLiteral("获取失败，原因：网络故障"),
         QStringLiteral("确定"), false},
        {"garbage", [] { s_double->Script(kSuccRate, ScriptedReply::Raw(QStringLiteral("<Response><Code>0</Co></Response>"))); },
         {}, {}, true},
    };
    for (const Case& c : cases) {
        // Each case starts from a shown chart.
        s_double->ClearFaults();
        s_double->Script(kSuccRate, ReportReply(QStringLiteral("/r/a.png")));
        ClickNavItem(11);
        ASSERT_TRUE(QFile::exists(chart)) << c.what;
        m_boxButtons.clear();
        m_shell.urls.clear();
        const qsizetype boxesBefore = BoxTexts().size();
        c.answer();
        // This second visit gets the answer scripted for the case.
        ClickNavItem(11);
        // Cleared straight away so a refused connection cannot touch the link click or the next
        // case.
        s_double->ClearFaults();
        EXPECT_EQ(BoxTexts().mid(boxesBefore), c.message.isEmpty() ? QStringList() : QStringList{c.message}) << c.what;
        EXPECT_EQ(m_boxButtons, c.button.isEmpty() ? QStringList() : QStringList{c.button}) << c.what;
        EXPECT_EQ(QFile::exists(chart), c.chartStays) << c.what;
        EXPECT_EQ(HasPicture(QStringLiteral("SendSuccRate")), c.chartStays) << c.what;
        uitest::Click(Hwnd(), QStringLiteral("btn_SendSuccRate_csv"));
        // In every case the link still opens the csv of the last good reply.
        EXPECT_EQ(m_shell.urls, QStringList{Server() + QStringLiteral("/r/a.csv")}) << c.what; // kept
    }
    // The unparsable reply leaves this XML load error in the log.
    EXPECT_TRUE(Log().contains(QStringLiteral("Failed to call xml.Load, errorcode is")));

    // A chart that is not there: no file, links updated all the same.
    s_double->Script(kSuccRate, ReportReply(QStringLiteral("/missing.png"), QStringLiteral("/r/new.csv")));
    // The double has no file at that path, so the download fails. No chart is saved, yet the csv
    // link takes the new reply's path.
    ClickNavItem(11);
    EXPECT_FALSE(QFile::exists(chart));
    m_shell.urls.clear();
    uitest::Click(Hwnd(), QStringLiteral("btn_SendSuccRate_csv"));
    EXPECT_EQ(m_shell.urls, QStringList{Server() + QStringLiteral("/r/new.csv")});
    // Nothing went into the installation's skin folder.
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(uitest::RepoSkinConfig()).absolutePath() + QStringLiteral("/smsreport")));
}

TEST_F(ReportPagesTest, ChartAndLinkAddressesAreBuiltFromParts)
{
    ASSERT_NE(Make(true), nullptr);
    struct Case {
        QString img, fetched;
    };
    // A missing leading slash is added. A value starting with @ is still fetched as a path on the
    // same server.
    const QList<Case> cases = {
        {QStringLiteral("/r/a.png"), QStringLiteral("/r/a.png")},
        {QStringLiteral("r/a.png"), QStringLiteral("/r/a.png")},
        {QStringLiteral("@evil.example/a.png"), QStringLiteral("/@evil.example/a.png")},
    };
    for (const Case& c : cases) {
        s_double->ClearRequests();
        // An empty csvFile is scripted so the csv click below has nothing to open.
        s_double->Script(kDaily, ReportReply(c.img, QString()));
        ClickNavItem(13);
        EXPECT_EQ(ChartsFetched(), QStringList{c.fetched}) << qPrintable(c.img);
    }
    // An empty csvFile names nothing to export: no link opens, and the user is told so.
    const qsizetype boxesBefore = BoxTexts().size();
    uitest::MouseClick(Hwnd(), QStringLiteral("btn_DaySendAmount_csv"));
    EXPECT_EQ(m_shell.urls, QStringList());
    EXPECT_EQ(BoxTexts().mid(boxesBefore), QStringList{QStringLiteral("没有可导出的报表！")});

    // No chart file named: nothing is fetched, and the last chart goes.
    for (const QString& img : {QString(), QStringLiteral("  ")}) {
        // A good chart is shown first so that its removal can be seen.
        s_double->ServeFile(QStringLiteral("/r/a.png"), OneColourPng(QColor(200, 30, 30)));
        s_double->Script(kDaily, ReportReply(QStringLiteral("/r/a.png")));
        ClickNavItem(13);
        ASSERT_TRUE(QFile::exists(ChartPath(QStringLiteral("DaySendAmount"))));
        s_double->ClearRequests();
        s_double->Script(kDaily, ReportReply(img));
        ClickNavItem(13);
        EXPECT_EQ(ChartsFetched(), QStringList()) << qPrintable(img);
        EXPECT_FALSE(QFile::exists(ChartPath(QStringLiteral("DaySendAmount"))));
    }
}

TEST_F(ReportPagesTest, MonthlyLinksTakeTheirCaptionsFromTheReply)
{
    ASSERT_NE(Make(true), nullptr);
    const QString nothing = QStringLiteral("没有可导出的报表！");
    // Before any report came: nothing to open.
    s_double->Script(kMonthly, ScriptedReply::Failure("1", QStringLiteral("余额不足")));
    ClickNavItem(12);
    qsizetype boxesBefore = BoxTexts().size();
    uitest::MouseClick(Hwnd(), QStringLiteral("btn_MonthSendAmount_month1"));
    EXPECT_TRUE(m_shell.urls.isEmpty());
    EXPECT_EQ(BoxTexts().mid(boxesBefore), QStringList{nothing});
    // Captions come from each csvNFile's desc attribute and are shown untrimmed, while the file
    // paths are trimmed. With no csv2File, the second button keeps an empty caption.
    s_double->Script(kMonthly, ScriptedReply::Raw(QStringLiteral(
                                   "<Response><Code>0</Code><csv1File desc=\" 十月 \">/m/10.csv</csv1File>"
                                   "<csv3File desc=\"十二月\"> /m/12.csv </csv3File><imgFile>/m/a.png</imgFile></Response>")));
    ClickNavItem(12);
    EXPECT_EQ(uitest::Text(Hwnd(), QStringLiteral("btn_MonthSendAmount_month1")), QStringLiteral(" 十月 "));
    EXPECT_EQ(uitest::Text(Hwnd(), QStringLiteral("btn_MonthSendAmount_month2")), QString());
    EXPECT_EQ(uitest::Text(Hwnd(), QStringLiteral("btn_MonthSendAmount_month3")), QStringLiteral("十二月"));
    boxesBefore = BoxTexts().size();
    // Clicking all three buttons opens two links and raises a single box for the second month.
    for (const char* button : {"btn_MonthSendAmount_month1", "btn_MonthSendAmount_month2", "btn_MonthSendAmount_month3"})
        uitest::MouseClick(Hwnd(), QString::fromLatin1(button));
    // The second month has no file: nothing opens for it.
    EXPECT_EQ(m_shell.urls, (QStringList{Server() + QStringLiteral("/m/10.csv"), Server() + QStringLiteral("/m/12.csv")}));
    EXPECT_EQ(BoxTexts().mid(boxesBefore), QStringList{nothing});
}

TEST_F(ReportPagesTest, ASecondClickWhileTheTaskRunsIsOnlyLogged)
{
    ASSERT_NE(Make(true), nullptr);
    s_double->Script(kSuccRate, ReportReply(QStringLiteral("/r/a.png")));
    // The busy-dialog handler will click the same nav item again mid-task. That click must send
    // nothing and be logged once.
    m_clickWhileBusy = true;
    ClickNavItem(11);
    EXPECT_EQ(RequestsOf(kSuccRate).size(), 1);
    EXPECT_EQ(Log().count(QStringLiteral("Repeat Click Button Of SendSuccRate Before Over The Thread.")), 1);
}

} // namespace
