// The recipient tools: typed numbers, repeats, the blacklist, deleting and clearing.
#include "SendPagesTestSupport.h"

#include "messaging/NumberKeys.h"

#include <QTest>

namespace sendtest {
namespace {

using RecipientTools = SendPagesTest;

TEST_F(RecipientTools, TypedNumbersAreAddedOnceAndTheEditEmptied)
{
    TypeKeys("edit_Number", "13912345678");
    EXPECT_EQ(Numbers(), QStringList({"13912345678"}));
    EXPECT_EQ(Pages().m_vecRecipients[0].strName, "临时用户");
    EXPECT_EQ(Pages().m_vecRecipients[0].nItemData, -1);
    EXPECT_EQ(Text("edit_Number"), "");
    EXPECT_EQ(SmsList().GetItemText(0, 1), "临时用户");
    // Again, in full-width digits: a repeat, and the edit empties as well.
    TypeKeys("edit_Number", QString::fromUtf8("１３９１２３４５６７８"));
    EXPECT_EQ(BoxTexts(), QStringList({"手机号码已在列表中！"}));
    EXPECT_EQ(Text("edit_Number"), "");
    TypeKeys("edit_Number", QString::fromUtf8("１３９１２３４５６７９"));
    EXPECT_EQ(Numbers(), QStringList({"13912345678", "13912345679"}));
}

// Users press 添加 after the eleventh digit: the number went in as that digit came, and the
// emptied box makes the button do nothing; a box emptied by the user is refused as before.
TEST_F(RecipientTools, TheButtonAfterAnAutomaticAddDoesNothing)
{
    struct Case {
        const char* tab;
        const char* edit;
        const char* button;
    };
    const Case cases[] = {{"SendBusiSms_btn", "edit_Number", "btn_AddNumber"},
                          {"SendColorSms_btn", "edit_Number_Color", "btn_AddNumber_Color"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tab);
        Tab(c.tab);
        const qsizetype boxesBefore = BoxTexts().size();
        TypeKeys(c.edit, "13912345678");
        uitest::MouseClick(Hwnd(), QString::fromUtf8(c.button));
        EXPECT_EQ(BoxTexts().mid(boxesBefore), QStringList());
        EXPECT_EQ(Numbers(), QStringList({"13912345678"}));

        TypeKeys(c.edit, "1");
        QTest::keyClick(uitest::Control(Hwnd(), QString::fromUtf8(c.edit))->GetEditHwnd(), Qt::Key_Backspace);
        EXPECT_EQ(Text(c.edit), "");
        uitest::MouseClick(Hwnd(), QString::fromUtf8(c.button));
        EXPECT_EQ(BoxTexts().mid(boxesBefore), QStringList({"手机号码输入不正确，请重新输入！"}));
        EXPECT_EQ(Numbers(), QStringList({"13912345678"}));
    }
}

TEST_F(RecipientTools, TheButtonTakesLongFormsAndRefusesWhatIsNoNumber)
{
    uitest::SetText(Hwnd(), "edit_Number", "+8613912345678"); // 14 characters: the button only
    EXPECT_TRUE(Pages().m_vecRecipients.empty());
    Click("btn_AddNumber");
    EXPECT_EQ(Numbers(), QStringList({"+8613912345678"}));
    EXPECT_EQ(Text("edit_Number"), "+8613912345678"); // kept after a click
    uitest::SetText(Hwnd(), "edit_Number", " 12345 ");
    Click("btn_AddNumber");
    EXPECT_EQ(BoxTexts(), QStringList({"手机号码输入不正确，请重新输入！"}));
    EXPECT_EQ(Numbers().size(), 1);
}

TEST_F(RecipientTools, ANumberAddedOnTheColourPageIsARepeatOnTheSmsPage)
{
    // Eleven digits set into an edit count as typed (its change is reported either way).
    Tab("SendColorSms_btn");
    uitest::SetText(Hwnd(), "edit_Number_Color", "13800000000");
    EXPECT_EQ(ColorList().GetItemCount(), 1);
    // The rows are shared; the SMS page's edit sees it (the tab itself would empty them).
    uitest::SetText(Hwnd(), "edit_Number", "13800000000");
    EXPECT_EQ(BoxTexts(), QStringList({"手机号码已在列表中！"}));
    EXPECT_EQ(Numbers().size(), 1);
}

TEST_F(RecipientTools, RepeatsGoKeepingTheFirstRowOfEachNumber)
{
    const QString a = "13900000001", b = "13900000002", c = "13900000003";
    Pages().m_vecRecipients = {RecipientRow("c", c), RecipientRow("a1", a), RecipientRow("b", b), RecipientRow("a2", a)};
    Pages().RefreshRecipientPage(SmsList());
    Click("btn_FilterRepeat");
    EXPECT_EQ(Numbers(), QStringList({a, b, c}));
    EXPECT_EQ(Pages().m_vecRecipients[0].strName, "a1");
    EXPECT_EQ(Text("SendListDealNote"), "当前3个发送对象");

    // Nothing repeated: the order stays and nothing is redrawn.
    SetNumbers({c, a, b});
    SmsList().SetItemText(0, 1, "untouched");
    Click("btn_FilterRepeat");
    EXPECT_EQ(Numbers(), QStringList({c, a, b}));
    EXPECT_EQ(SmsList().GetItemText(0, 1), "untouched");

    // The whole list counts, also while the last page shows one row.
    Pages().m_vecRecipients.clear();
    Fill(1000);
    Pages().m_vecRecipients.emplace_back("again", Number(5));
    Pages().m_nSmsListCurPage = 2;
    Pages().RefreshRecipientPage(SmsList());
    ASSERT_EQ(SmsList().GetItemCount(), 1);
    Click("btn_FilterRepeat");
    EXPECT_EQ(Pages().m_vecRecipients.size(), 1000u);
    EXPECT_EQ(Pages().m_nSmsListCurPage, 1);
}

TEST_F(RecipientTools, BlacklistRemovesListedNumbersAndTheSmsPageRecordsThem)
{
    const QString a = "13900000001", b = "13900000002", c = "13900000003";
    AddBlacklist({b, c + " "});
    SetNumbers({a, b, c, b});
    Pages().m_vecBlackFilteredNumbers = {"old"};
    Click("btn_FilterBlackList");
    EXPECT_EQ(Numbers(), QStringList({a, c})); // "c " matches nothing
    EXPECT_EQ(Pages().m_vecBlackFilteredNumbers, std::vector<QString>({b, b}));
    EXPECT_EQ(SmsList().GetItemCount(), 2);

    Tab("SendColorSms_btn");
    SetNumbers({a, b, c, b});
    Click("btn_FilterBlackList_Color");
    EXPECT_EQ(Numbers(), QStringList({a, c}));
    EXPECT_EQ(Pages().m_vecBlackFilteredNumbers, std::vector<QString>({b, b})); // the colour page records none
    EXPECT_TRUE(BoxTexts().isEmpty());
}

TEST_F(RecipientTools, AnUnreadableBlacklistIsReportedAndChangesNothing)
{
    const QString a = "13900000001";
    struct Case {
        const char* what;
        std::function<void(const QString&)> spoil;
    };
    const Case cases[] = {
        {"not a database", [](const QString& path) { testsupport::WriteAll(path, QByteArray(4096, 'x')); }},
        {"missing", [](const QString& path) { QFile::remove(path); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.spoil(m_dbPath);
        SetNumbers({a, a});
        Pages().m_vecBlackFilteredNumbers = {"kept"};
        messaging::NumberSet numbers;
        EXPECT_FALSE(SendPages::LoadLocalBlacklist(numbers));
        Click("btn_FilterBlackList");
        EXPECT_EQ(Numbers(), QStringList({a, a}));
        EXPECT_EQ(Pages().m_vecBlackFilteredNumbers, std::vector<QString>({"kept"}));
        EXPECT_EQ(BoxTexts().last(), "读取本地黑名单失败！");
    }
}

// An empty blacklist keeps every row, and the numbers an earlier run removed are no longer
// reported as removed by this one.
TEST_F(RecipientTools, AnEmptyBlacklistKeepsTheRowsAndForgetsEarlierRemovals)
{
    SetNumbers({"13900000001"});
    Pages().m_vecBlackFilteredNumbers = {"13900000002"};
    EXPECT_EQ(Pages().FilterBlackList(messaging::RecipientPage::Sms), messaging::BlacklistFilterResult::NothingToDo);
    EXPECT_EQ(Numbers(), QStringList({"13900000001"}));
    EXPECT_TRUE(Pages().m_vecBlackFilteredNumbers.empty());
    EXPECT_TRUE(BoxTexts().isEmpty());
}

TEST_F(RecipientTools, DeletingOnPageTwoRemovesTheRowsItShows)
{
    Fill(1500);
    Click("btn_ListNextPage_Sms");
    SmsList().SetItemState(0, shell::LVIS_SELECTED, shell::LVIS_SELECTED);
    SmsList().SetItemState(2, shell::LVIS_SELECTED, shell::LVIS_SELECTED);
    m_frame->OnCommand(messaging::ID_DELETE_SMS_RECIPIENTS);
    ASSERT_EQ(Pages().m_vecRecipients.size(), 1498u);
    EXPECT_EQ(Pages().m_vecRecipients[999].strMobile, Number(1000));
    EXPECT_EQ(Pages().m_vecRecipients[1000].strMobile, Number(1002));
    EXPECT_EQ(Pages().m_vecRecipients[1001].strMobile, Number(1004));
    EXPECT_EQ(SmsList().GetItemText(0, 0), "1001");
    // Nothing selected: nothing happens.
    m_frame->OnCommand(messaging::ID_DELETE_SMS_RECIPIENTS);
    EXPECT_EQ(Pages().m_vecRecipients.size(), 1498u);
}

TEST_F(RecipientTools, ClearingEmptiesEveryPage)
{
    Fill(2500);
    Click("btn_ListEndPage_Sms");
    Click("btn_ClearList");
    EXPECT_TRUE(Pages().m_vecRecipients.empty());
    EXPECT_EQ(SmsList().GetItemCount(), 0);
    EXPECT_EQ(Text("SendListDealNote"), "当前0个发送对象");
    EXPECT_EQ(Text("edit_listPageNum_CurPage_Sms"), "1");
    EXPECT_EQ(Text("static_listPageNum_BehindNote_Sms"), "页/1页");
    Tab("SendColorSms_btn");
    Fill(1200);
    Click("btn_ClearList_Color");
    EXPECT_EQ(ColorList().GetItemCount(), 0);
    EXPECT_EQ(Text("SendListDealNote_Color"), "当前0个发送对象");
}

} // namespace
} // namespace sendtest
