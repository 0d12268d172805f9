// The settings dialog's safety-reminder tab (what a GetCpyRemind answer ticks and enables, what
// the apply sends, the threshold popup, failures) and the number-transfer tab's length check.
#include "accounts/SettingsTestSupport.h"

#include "platform/skin/SkinControl.h"
#include "platform/skin/SkinEvent.h"
#include "shell/dialogs/PopupPlacement.h"

#include <QLineEdit>

using namespace settingstest;
using uitest::ModalContext;

namespace {

// Both arrays share their index: kKinds names the reply elements and kBoxes the checkbox names.
// Index 4 is Subscripe and index 5 is Excess.
const char* const kKinds[] = {"Balance", "Expiration", "InChange", "DiffLogin", "Subscripe", "Excess"};
const char* const kBoxes[] = {"balance", "expiration", "infochange", "difflogin", "subscripe", "excess"};

QString Box(int kind, const char* way)
{
    // For example, Box(2, "email") gives "checkbox_remind_infochange_byemail".
    return QStringLiteral("checkbox_remind_%1_by%2").arg(QLatin1String(kBoxes[kind]), QLatin1String(way));
}

// A GetCpyRemind answer with these RemindWay and Enable values per kind; `leaveOut` names a kind
// whose element is missing.
ScriptedReply RemindReply(const QStringList& ways, const QStringList& enables, const QString& leaveOut = {})
{
    ScriptedReply r;
    // `ways` and `enables` need six entries each, in kKinds order. A skipped kind leaves no
    // element, and only Excess carries the offered thresholds and the current one, 500.
    for (int i = 0; i < 6; ++i) {
        const QString kind = QLatin1String(kKinds[i]);
        if (kind == leaveOut)
            continue;
        ScriptedReply::Item item{kind, {{"Caption", kind}, {"Enable", enables[i]}, {"RemindWay", ways[i]}}};
        if (i == 5)
            item.fields << qMakePair(QStringLiteral("Excessnum"), QStringLiteral("100,500,1000"))
                        << qMakePair(QStringLiteral("Excessvalue"), QStringLiteral("500"));
        r.items << item;
    }
    return r;
}

// Every kind has its e-mail box enabled.
const QStringList kAllEnabled{"Y", "Y", "Y", "Y", "Y", "Y"};

class RemindTabTest : public SettingsFixture {
protected:
    void SetUp() override
    {
        SettingsFixture::SetUp();
        // The apply request sends this company id as CpyId.
        shell::g_strCpyId = QStringLiteral("C-77");
    }
    // Setting every box beforehand shows what a fetch overwrites and what it leaves alone.
    static void SetAll(ModalContext& m, bool ticked)
    {
        for (int i = 0; i < 6; ++i) {
            m.Control(Box(i, "mobile"))->SetChecked(ticked);
            m.Control(Box(i, "email"))->SetChecked(ticked);
        }
    }
    // "M" mobile, "E" e-mail, per kind, as the boxes show.
    static QStringList Ticks(ModalContext& m)
    {
        QStringList out;
        for (int i = 0; i < 6; ++i)
            out << QString(m.Control(Box(i, "mobile"))->IsChecked() ? QStringLiteral("M") : QString()) +
                       (m.Control(Box(i, "email"))->IsChecked() ? QStringLiteral("E") : QString());
        return out;
    }
};

TEST_F(RemindTabTest, RemindWayTicksBoxesAndEnableGatesTheEmailBoxOnEveryEntry)
{
    // Ways per kind: "1", "2", "3", "0", an unknown value, and empty (trimmed, compared exactly).
    s_double->Script(QStringLiteral("GetCpyRemind"),
                     RemindReply({" 1 ", "2", "3", "0", "x", ""}, {"Y", " Y ", "N", "y", "Y", "Y"}));
    Open(accounts::CSmsSystemSetDlg::kTabBaseInfo, [&](ModalContext& m) {
        // With every box ticked before: "1" and "2" keep the other box.
        SetAll(m, true);
        m.Click(QStringLiteral("tab_remind"));
        // "1" and "2" tick their own box without clearing the other, while "0", "x" and "" clear
        // both.
        EXPECT_EQ(Ticks(m), (QStringList{"ME", "ME", "ME", "", "", ""}));
        const bool enabled[] = {true, true, false, false, true, true};
        for (int i = 0; i < 6; ++i) {
            EXPECT_EQ(m.Control(Box(i, "email"))->IsEnabled(), enabled[i]) << kKinds[i];
            // Enable never affects the mobile boxes.
            EXPECT_TRUE(m.Control(Box(i, "mobile"))->IsEnabled()) << kKinds[i];
        }
        EXPECT_EQ(m.Text(QStringLiteral("combobox_remind_excess_num")), QStringLiteral("500"));
        EXPECT_FALSE(uitest::SaveScreenshot(m.Window(), QStringLiteral("settings_tab5_remind.png")).isEmpty());

        // Selecting the active tab again fetches nothing.
        m.Raise(QStringLiteral("tab_remind"), platform::skin::SKIN_EVENT_SELECT, 1);
        EXPECT_EQ(RequestsOf(QStringLiteral("GetCpyRemind")).size(), 1);

        // Leaving and coming back fetches again; with every box cleared before, "1" and "2" tick one.
        m.Click(QStringLiteral("tab_setTransNum"));
        SetAll(m, false);
        m.Click(QStringLiteral("tab_remind"));
        EXPECT_EQ(RequestsOf(QStringLiteral("GetCpyRemind")).size(), 2);
        // With every box cleared first, "1" ticks only mobile and "2" only e-mail.
        EXPECT_EQ(Ticks(m), (QStringList{"M", "E", "ME", "", "", ""}));
    });
    const auto fetches = RequestsOf(QStringLiteral("GetCpyRemind"));
    ASSERT_FALSE(fetches.isEmpty());
    EXPECT_EQ(fetches[0].text, QStringLiteral("<Request><accessToken>tok-123</accessToken><APIType>GetCpyRemind</APIType>"
                                              "<LoginedUid>10001</LoginedUid></Request>\r\n"));
    EXPECT_TRUE(Messages().isEmpty());
}

TEST_F(RemindTabTest, ApplySendsEveryKindsWayWithTheShownThresholdAndAPickedOne)
{
    // As fetched, Balance is 1, Expiration 3, InChange 0, DiffLogin 2, Subscripe 0 (with its
    // e-mail box disabled) and Excess 1.
    s_double->Script(QStringLiteral("GetCpyRemind"), RemindReply({"1", "3", "0", "2", "0", "1"}, {"Y", "Y", "Y", "Y", "N", "Y"}));
    s_double->Script(QStringLiteral("ChangeCpyRemind"), CodeReply(QStringLiteral("0")));
    Open(accounts::CSmsSystemSetDlg::kTabBaseInfo, [&](ModalContext& m) {
        m.Click(QStringLiteral("tab_remind"));
        // Both boxes → "3", none → "0"; the disabled e-mail box of Subscripe still counts.
        m.Control(Box(0, "email"))->SetChecked(true);
        m.Control(Box(1, "mobile"))->SetChecked(false);
        m.Control(Box(1, "email"))->SetChecked(false);
        m.Control(Box(4, "email"))->SetChecked(true);
        ASSERT_FALSE(m.Control(Box(4, "email"))->IsEnabled());
        m.Click(QStringLiteral("btn_true")); // the threshold as shown, never changed

        // The popup: the offered thresholds in order, under the combobox; the pick is sent.
        platform::skin::SkinControl* combo = m.Control(QStringLiteral("combobox_remind_excess_num"));
        // The expected height is six rows even though three thresholds are offered.
        const QRect expected = shell::PopupRectUnder(combo, shell::PopupListHeight(6));
        m_script.Then([&](ModalContext& popup) {
            EXPECT_EQ(popup.Request().className, QStringLiteral("CNoActiveWnd"));
            EXPECT_EQ(popup.Request().items, (QStringList{"100", "500", "1000"}));
            EXPECT_EQ(popup.Window()->geometry(), expected);
            // Index 2 is "1000".
            popup.Pick(QStringLiteral("combobox_popup_listbox"), 2);
        });
        m.Click(QStringLiteral("combobox_remind_excess_num"));
        EXPECT_EQ(m.Text(QStringLiteral("combobox_remind_excess_num")), QStringLiteral("1000"));
        m.Click(QStringLiteral("btn_true"));
    });
    const auto changes = RequestsOf(QStringLiteral("ChangeCpyRemind"));
    ASSERT_EQ(changes.size(), 2);
    // The first request lists the six kinds in order, then Excessnum as shown, CpyId and
    // LoginedUid.
    EXPECT_EQ(changes[0].text,
              QStringLiteral("<Request><accessToken>tok-123</accessToken><APIType>ChangeCpyRemind</APIType>"
                             "<Balance>3</Balance><Expiration>0</Expiration><InChange>0</InChange><DiffLogin>2</DiffLogin>"
                             "<Subscripe>2</Subscripe><Excess>1</Excess><Excessnum>500</Excessnum><CpyId>C-77</CpyId>"
                             "<LoginedUid>10001</LoginedUid></Request>\r\n"));
    EXPECT_EQ(changes[1].Field(QStringLiteral("Excessnum")), QStringLiteral("1000"));
    EXPECT_EQ(Messages(), (QStringList{QStringLiteral("安全提醒设置成功！"), QStringLiteral("安全提醒设置成功！")}));
}

TEST_F(RemindTabTest, NothingIsSentUntilAFetchSucceededAndAMissingKindReadsEmpty)
{
    // This makes the first fetch unreadable.
    s_double->Script(QStringLiteral("GetCpyRemind"), UnreadableReply());
    s_double->Script(QStringLiteral("ChangeCpyRemind"), CodeReply(QStringLiteral("0")));
    Open(accounts::CSmsSystemSetDlg::kTabBaseInfo, [&](ModalContext& m) {
        SetAll(m, true);
        m.Click(QStringLiteral("tab_remind"));
        // A failed first fetch shows the empty settings: every box cleared, every e-mail box disabled.
        EXPECT_EQ(Ticks(m), (QStringList{"", "", "", "", "", ""}));
        EXPECT_FALSE(m.Control(Box(0, "email"))->IsEnabled());
        m.Control(Box(0, "mobile"))->SetChecked(true);
        m.Click(QStringLiteral("btn_true"));
        // Applying after a failed fetch sends nothing, even with a box ticked.
        EXPECT_TRUE(RequestsOf(QStringLiteral("ChangeCpyRemind")).isEmpty());

        // A Code "0" answer without Subscripe: that kind's boxes clear, its e-mail box is disabled.
        s_double->Script(QStringLiteral("GetCpyRemind"),
                         RemindReply({"3", "3", "3", "3", "3", "3"}, kAllEnabled, QStringLiteral("Subscripe")));
        m.Click(QStringLiteral("tab_setTransNum"));
        SetAll(m, true);
        m.Click(QStringLiteral("tab_remind"));
        // The missing Subscripe kind is cleared even though SetAll had ticked it.
        EXPECT_EQ(Ticks(m), (QStringList{"ME", "ME", "ME", "ME", "", "ME"}));
        EXPECT_FALSE(m.Control(Box(4, "email"))->IsEnabled());
        m.Click(QStringLiteral("btn_true"));
    });
    // The unreadable reply is only noted in the log under this parser message.
    EXPECT_TRUE(LogText().contains(QStringLiteral("[SPFTranMgr] Failed to call xml.Load, errorcode is")));
    const auto changes = RequestsOf(QStringLiteral("ChangeCpyRemind"));
    ASSERT_EQ(changes.size(), 1);
    // The missing kind is sent as 0 because its boxes were cleared.
    EXPECT_EQ(changes[0].Field(QStringLiteral("Subscripe")), QStringLiteral("0"));
    // The failed fetch tells the user to re-enter the page, then the later apply succeeds.
    EXPECT_EQ(Messages(), (QStringList{QStringLiteral("安全提醒设置读取失败，请重新进入此页！"), QStringLiteral("安全提醒设置成功！")}));
}

TEST_F(RemindTabTest, EveryFailedChangeIsToldPlainly)
{
    // The fetch succeeds, and each case changes only what ChangeCpyRemind meets.
    s_double->Script(QStringLiteral("GetCpyRemind"), RemindReply({"1", "1", "1", "1", "1", "1"}, kAllEnabled));
    struct Case {
        const char* name;
        std::function<void()> arrange;
    };
    const Case cases[] = {
        {"Code 1", [] { s_double->Script(QStringLiteral("ChangeCpyRemind"), CodeReply(QStringLiteral("1"), QStringLiteral("不行"))); }},
        {"Code 52", [] { s_double->Script(QStringLiteral("ChangeCpyRemind"), CodeReply(QStringLiteral("52"))); }},
        {"garbage", [] { s_double->Script(QStringLiteral("ChangeCpyRemind"), UnreadableReply()); }},
        {"refused", [] { s_double->Fault(QStringLiteral("refuse"), 1); }},
    };
    Open(accounts::CSmsSystemSetDlg::kTabBaseInfo, [&](ModalContext& m) {
        m.Click(QStringLiteral("tab_remind"));
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            c.arrange();
            m.Click(QStringLiteral("btn_true"));
        }
    });
    // A coded failure, code 52, garbage and a refused connection all give the same text.
    EXPECT_EQ(Messages(), QStringList(4, QStringLiteral("安全提醒设置失败！")));
    // Each box shows 确定, so code 52 never opens the force-quit box.
    EXPECT_EQ(m_boxButtons, QStringList(4, QStringLiteral("确定"))); // never the force-quit box
}

TEST_F(RemindTabTest, NumberTransferChecksOnlyTheLength)
{
    Open(accounts::CSmsSystemSetDlg::kTabBaseInfo, [&](ModalContext& m) {
        m.Click(QStringLiteral("tab_setTransNum"));
        auto* edit = qobject_cast<QLineEdit*>(m.Control(QStringLiteral("edit_setTransNum_toPhone"))->GetEditHwnd());
        ASSERT_NE(edit, nullptr);
        m.Type(QStringLiteral("edit_setTransNum_toPhone"), QStringLiteral("13a8b0"));
        // The letters are dropped as they are typed, so only the digits remain.
        EXPECT_EQ(edit->text(), QStringLiteral("1380")); // letters cannot be typed
        EXPECT_FALSE(uitest::SaveScreenshot(m.Window(), QStringLiteral("settings_tab6_transnum.png")).isEmpty());
        // Requests are cleared here so the count below covers only the three applies.
        s_double->ClearRequests();
        // The 10-digit and 12-digit numbers are refused. The 11-digit one passes the check yet
        // sends no request, because the count stays 0.
        for (const char* number : {"1380000000", "138000000001", "13800000000"}) {
            edit->setText(QString::fromLatin1(number));
            m.Click(QStringLiteral("btn_true"));
        }
    });
    EXPECT_EQ(Messages(), QStringList(2, QStringLiteral("手机号码输入不正确，请重新输入！")));
    EXPECT_EQ(s_double->RequestCount(), 0);
}

} // namespace
