// The send types: GetBalanceInfo at start-up (the service double over loopback), the lists and
// comboboxes it fills, what a failed fetch keeps, the type popup and what a pick changes.
#include "SendTypesTestSupport.h"

#include "messaging/Composing.h"
#include "shell/dialogs/PopupPlacement.h"
#include "uisupport/PopupRows.h"

#include <QPlainTextEdit>

namespace sendtest {
namespace {

using SendTypes = ServiceSendTest;

// Collects the display text of each stored SMS type, in order, for comparison with expected
// strings.
QStringList Displays(const SendPages& pages)
{
    QStringList texts;
    for (const messaging::SendTypeInfo& type : pages.m_vecSendTypes)
        texts << type.strDisplay;
    return texts;
}

// Runs the start-up task again and checks the single GetBalanceInfo request it sends. It then
// checks how the three scripted types are split and shown, and how later replies change the
// combobox and the site-link button.
TEST_F(SendTypes, StartUpFetchesTheTypesAndFillsTheComboboxes)
{
    // The creation's task already asked once; the request, byte for byte, uncompressed.
    shell::g_strLoginedUid = QStringLiteral("10001");
    // Requests from the fixture's own start-up run are cleared, so exactly one is counted here.
    s_double->ClearRequests();
    RunStartupTask();
    const auto requests = Requests(QStringLiteral("GetBalanceInfo"));
    ASSERT_EQ(requests.size(), 1);
    EXPECT_EQ(requests[0].text, QStringLiteral("<Request><accessToken>%1</accessToken><APIType>GetBalanceInfo</APIType>"
                                               "<LoginedUid>10001</LoginedUid></Request>\r\n")
                                    .arg(core::g_strAccessToken.Value()));
    EXPECT_EQ(requests[0].compressed, QStringLiteral("false"));
    // After the header's request.
    const auto all = s_double->Requests();
    // Two requests in all: the header's account request first, then the balance request.
    ASSERT_EQ(all.size(), 2);
    EXPECT_EQ(all[0].apiType, QStringLiteral("GetAccountInfo"));

    // Each display is the name followed by the count in brackets. Of the three scripted types, 101
    // and 810 fill the SMS list and 809 the colour list.
    EXPECT_EQ(Displays(Pages()), QStringList({"普通短信[5000]", "网址短信[3000]"}));
    ASSERT_EQ(Pages().m_vecSendTypes.size(), 2u);
    EXPECT_EQ(Pages().m_vecSendTypes[0].nMsgLength, 70);
    EXPECT_EQ(Pages().m_vecSendTypes[1].strBalanceType, QStringLiteral("810"));
    EXPECT_EQ(Pages().m_vecColorSendTypes, std::vector<QString>{QStringLiteral("彩信[2000]")});
    EXPECT_EQ(Text("combobox_sendType"), QStringLiteral("普通短信[5000]"));
    EXPECT_EQ(Text("combobox_sendType_Color"), QStringLiteral("彩信[2000]"));
    // With 101 first the button stays hidden; the next reply puts 810 first and shows it.
    EXPECT_FALSE(Visible("btn_AddSMS_NetURL"));

    // The first type 810 shows the site-link button.
    s_double->Script(QStringLiteral("GetBalanceInfo"),
                     BalanceReply({BalanceItem("810", "3000", "网址短信", "70"), BalanceItem("101", "1", "普通短信", "70")}));
    RunStartupTask();
    EXPECT_EQ(Text("combobox_sendType"), QStringLiteral("网址短信[3000]"));
    EXPECT_TRUE(Visible("btn_AddSMS_NetURL"));

    // A good reply without SMS types empties the combobox and leaves the button.
    s_double->Script(QStringLiteral("GetBalanceInfo"), BalanceReply({BalanceItem("809", "7", "彩信", "0")}));
    RunStartupTask();
    EXPECT_TRUE(Pages().m_vecSendTypes.empty());
    // The reply succeeds but holds only 809. The SMS list and combobox are emptied, the button
    // keeps its last state, and the colour combobox takes the new count.
    EXPECT_EQ(Text("combobox_sendType"), QString());
    EXPECT_EQ(Text("combobox_sendType_Color"), QStringLiteral("彩信[7]"));
    EXPECT_TRUE(Visible("btn_AddSMS_NetURL"));
}

// Fields are read trimmed and the element name in any case. A missing length reads 0, and 6x reads
// 6.
TEST_F(SendTypes, ItemsAreReadWhateverTheirCaseAndMissingLengthsReadZero)
{
    s_double->Script(QStringLiteral("GetBalanceInfo"),
                     BalanceReply({BalanceItem(" 101 ", " 5 ", " 普通短信 ", QString(), QStringLiteral("BALANCE")),
                                   BalanceItem("102", "6", "营销短信", "6x", QStringLiteral("balance"))}));
    RunStartupTask();
    ASSERT_EQ(Pages().m_vecSendTypes.size(), 2u);
    EXPECT_EQ(Pages().m_vecSendTypes[0].strDisplay, QStringLiteral("普通短信[5]"));
    EXPECT_EQ(Pages().m_vecSendTypes[0].nMsgLength, 0);
    EXPECT_EQ(Pages().m_vecSendTypes[1].nMsgLength, 6);
    // Both items land in the SMS list; none goes to the colour list.
    EXPECT_TRUE(Pages().m_vecColorSendTypes.empty());
}

// A refused connection, Code 1 and an unparsable reply must each leave the lists and comboboxes
// from the previous good fetch. Two of the three also leave a log line.
TEST_F(SendTypes, AFailedFetchKeepsTheLastGoodLists)
{
    struct Case {
        const char* name;
        std::function<void()> arrange;
        const char* log;
    };
    const Case cases[] = {
        {"refused", [] { s_double->Fault(QStringLiteral("refuse")); }, "GetBalanceInfo from server is failed."},
        {"Code 1", [] { s_double->Script(QStringLiteral("GetBalanceInfo"), ScriptedReply::Failure("1", "x")); }, nullptr},
        {"garbage", [] { s_double->Script(QStringLiteral("GetBalanceInfo"), ScriptedReply::Raw("<Response><Code>0</Code><x></Response>")); },
         "Failed to call xml.Load, errorcode is"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Faults are cleared and the good reply scripted again on each pass, so every case starts
        // from the same three types fetched successfully.
        s_double->ClearFaults();
        s_double->Script(QStringLiteral("GetBalanceInfo"), ThreeTypes());
        RunStartupTask();
        c.arrange();
        RunStartupTask();
        EXPECT_EQ(Displays(Pages()), QStringList({"普通短信[5000]", "网址短信[3000]"}));
        EXPECT_EQ(Pages().m_vecColorSendTypes.size(), 1u);
        EXPECT_EQ(Text("combobox_sendType"), QStringLiteral("普通短信[5000]"));
        EXPECT_EQ(Text("combobox_sendType_Color"), QStringLiteral("彩信[2000]"));
        // The Code 1 case has no log text to look for.
        if (c.log) {
            EXPECT_TRUE(Log().contains(QString::fromUtf8(c.log)));
        }
    }
    s_double->ClearFaults();
}

// Checks the type popup's height, rows and position, then what a pick changes: the site-link
// button and the length counters under the message.
TEST_F(SendTypes, ThePopupOffersTheTypesAndAPickUpdatesButtonAndCounters)
{
    // Two types show two whole rows under the combobox; five or more show five and scroll.
    int height = 0;
    QStringList items;
    uitest::PopupRows rows;
    bool under = false;
    m_script.Then([&](uitest::ModalContext& m) {
        height = m.Window()->height();
        items = m.Request().items;
        rows = uitest::MeasurePopupRows(m.Window());
        under = uitest::OpensUnder(m.Window(), Hwnd(), QStringLiteral("combobox_sendType"));
        m.Pick(QStringLiteral("combobox_popup_listbox"), 1);
    });
    // 71 characters at 70 per part make two parts. The counters show 71, 70 and 2, and the page
    // note shows page 1 of 2.
    Pages().m_editSmsContent->setPlainText(QString(71, QLatin1Char('x')));
    uitest::MouseClick(Hwnd(), QStringLiteral("combobox_sendType"));
    EXPECT_EQ(items, QStringList({"普通短信[5000]", "网址短信[3000]"}));
    // With two types the popup is sized for exactly two rows, none of them cut.
    EXPECT_EQ(height, shell::PopupListHeight(2));
    EXPECT_EQ(uitest::WholeRowsFault(rows, 2), QString());
    EXPECT_TRUE(under);
    EXPECT_TRUE(Visible("btn_AddSMS_NetURL"));
    EXPECT_EQ(Text("static_sendOtherInfoNote2"), QStringLiteral("71"));
    EXPECT_EQ(Text("static_sendOtherInfoNote4"), QStringLiteral("70"));
    EXPECT_EQ(Text("static_sendOtherInfoNote6"), QStringLiteral("2"));
    EXPECT_EQ(Text("layout_TextPageShow"), QStringLiteral("第1页/共2页"));

    // Another type hides the button; a text nobody has leaves it.
    m_script.Then([](uitest::ModalContext& m) { m.Pick(QStringLiteral("combobox_popup_listbox"), 0); });
    // Activating the combobox opens the popup too. Row 0 is the 101 type, so the button hides.
    uitest::Control(Hwnd(), "combobox_sendType")->Activate();
    EXPECT_FALSE(Visible("btn_AddSMS_NetURL"));
    uitest::Control(Hwnd(), "btn_AddSMS_NetURL")->Show(true);
    // A text matching no type leaves the hand-shown button as it is.
    uitest::Control(Hwnd(), "combobox_sendType")->SetText(QStringLiteral("网址短信[1]"));
    m_frame->OnPopupListPick(uitest::Control(Hwnd(), "combobox_sendType"));
    EXPECT_TRUE(Visible("btn_AddSMS_NetURL"));

    // 121 characters at 60: 3 parts; an unmatched name counts 60.
    s_double->Script(QStringLiteral("GetBalanceInfo"),
                     BalanceReply({BalanceItem("1", "1", "a", "60"), BalanceItem("2", "1", "b", "60"),
                                   BalanceItem("3", "1", "c", "60"), BalanceItem("4", "1", "d", "60"),
                                   BalanceItem("5", "1", "e", "60"), BalanceItem("6", "1", "f", "60")}));
    RunStartupTask();
    // 121 characters at 60 per part: 60 plus 60 is 120, one short, so three parts.
    Pages().m_editSmsContent->setPlainText(QString(121, QLatin1Char('x')));
    m_script.Then([&](uitest::ModalContext& m) {
        height = m.Window()->height();
        rows = uitest::MeasurePopupRows(m.Window());
        m.Pick(QStringLiteral("combobox_popup_listbox"), 2);
    });
    uitest::MouseClick(Hwnd(), QStringLiteral("combobox_sendType"));
    // Six types give a popup five rows high, all whole, with a scroll bar for the sixth.
    EXPECT_EQ(height, shell::PopupListHeight(5));
    EXPECT_EQ(rows.whole, 5);
    EXPECT_EQ(rows.cut, 0);
    EXPECT_TRUE(rows.scrollBar);
    EXPECT_EQ(rows.cramped, QStringList());
    EXPECT_EQ(Text("static_sendOtherInfoNote4"), QStringLiteral("60"));
    EXPECT_EQ(Text("static_sendOtherInfoNote6"), QStringLiteral("3"));
    // An unmatched name leaves the length counter at 60.
    uitest::Control(Hwnd(), "combobox_sendType")->SetText(QStringLiteral("nobody"));
    m_frame->OnPopupListPick(uitest::Control(Hwnd(), "combobox_sendType"));
    EXPECT_EQ(Text("static_sendOtherInfoNote4"), QStringLiteral("60"));

    // No types: no popup.
    s_double->Script(QStringLiteral("GetBalanceInfo"), BalanceReply({}));
    // An empty reply leaves no types, so activating the combobox opens nothing and the shown count
    // stays the same.
    RunStartupTask();
    const size_t shown = m_script.Shown().size();
    uitest::Control(Hwnd(), "combobox_sendType")->Activate();
    EXPECT_EQ(m_script.Shown().size(), shown);
}

} // namespace
} // namespace sendtest
