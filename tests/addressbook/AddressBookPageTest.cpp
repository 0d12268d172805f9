// The address-book page in the main window made as the application makes it, on a real database
// file, driven through the skin events, the native controls and the scripted modal runner.
#include "AddressBookPageFixture.h"

#include "addressbook/AddressBookFrame.h"
#include "addressbook/page/AddressBookPage.h"
#include "addressbook/page/CAdvSearchAddrBook.h"

#include "messaging/SendPages.h"
#include "shell/db/LocalDatabase.h"

#include <QPushButton>
#include <QStyleOptionButton>
#include <QTest>

#include <future>

using addressbook::AddressBookPage;
using frametest::FrameTest;
using uitest::ModalContext;

namespace {

using abtest::AddressBookPageTest;

TEST_F(AddressBookPageTest, PagesCountThousandsAndNumberRowsOverAllPages)
{
    struct Case {
        int contacts;
        QString note;
    };
    for (const Case& c : {Case{0, "页/1页"}, Case{1000, "页/1页"}, Case{1001, "页/2页"}}) {
        SCOPED_TRACE(c.contacts);
        Sql("DELETE FROM Msg");
        AddContacts(c.contacts);
        if (!m_frame)
            ASSERT_NE(MakeAndOpen(), nullptr);
        else
            Open();
        EXPECT_EQ(PageEdit(), "1");
        EXPECT_EQ(PageNote(), c.note);
        EXPECT_EQ(List()->GetItemCount(), std::min(c.contacts, 1000));
        EXPECT_EQ(List()->GetColumnCount(), 20); // 序号 and the 19 fields
    }
    Click("btn_ListNextPage_Addr");
    EXPECT_EQ(PageEdit(), "2");
    ASSERT_EQ(List()->GetItemCount(), 1);
    EXPECT_EQ(List()->GetItemText(0, 0), "1001");
    EXPECT_EQ(List()->GetItemText(0, 1), "c01001");

    // Out-of-range pages change nothing; the current page reloads.
    for (const QString& page : {QString(), QStringLiteral("0"), QStringLiteral("3"), QStringLiteral("x")}) {
        GoTo(page);
        EXPECT_EQ(Page()->m_nAddrListCurPage, 2) << page.toStdString();
    }
    Sql("INSERT INTO Msg(GID, M_Name) VALUES ('0', 'zz')");
    GoTo(QStringLiteral("2"));
    EXPECT_EQ(List()->GetItemCount(), 2);
    Click("btn_ListFirstPage_Addr");
    EXPECT_EQ(List()->GetItemText(0, 0), "1");
    Click("btn_ListPrePage_Addr");
    EXPECT_EQ(Page()->m_nAddrListCurPage, 1);
    Click("btn_ListEndPage_Addr");
    EXPECT_EQ(Page()->m_nAddrListCurPage, 2);

    // The last page's rows deleted: the page in the edit lies past the new total, page 1 shows.
    Select({0, 1});
    m_script.Then([](ModalContext& m) { m.Click("btn_yes"); });
    Click("btn_DeleteAddr_Addr");
    EXPECT_EQ(Query("SELECT count(*) FROM Msg"), "1000");
    EXPECT_EQ(PageNote(), "页/1页");
    EXPECT_EQ(List()->GetItemCount(), 1000);
}

// The paging buttons show their whole captions inside their padding.
TEST_F(AddressBookPageTest, PagingButtonsShowTheirWholeCaptions)
{
    ASSERT_NE(MakeAndOpen(), nullptr);
    for (const char* name : {"btn_ListFirstPage_Addr", "btn_ListPrePage_Addr", "btn_ListNextPage_Addr",
                             "btn_ListEndPage_Addr", "btn_ListGoPage_Addr"}) {
        SCOPED_TRACE(name);
        auto* button = qobject_cast<QPushButton*>(uitest::Control(Hwnd(), QString::fromLatin1(name))->Widget());
        ASSERT_NE(button, nullptr);
        QStyleOptionButton option;
        option.initFrom(button);
        option.text = button->text();
        const QRect contents = button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
        EXPECT_GE(contents.width(), button->fontMetrics().horizontalAdvance(button->text())) << contents.width();
        EXPECT_GE(contents.height(), button->fontMetrics().height()) << contents.height();
    }
    uitest::SaveScreenshot(Hwnd(), QStringLiteral("addressbook_paging.png"));
}

TEST_F(AddressBookPageTest, CellsFollowTheirFieldsHiddenBlankAndIntegral)
{
    // Settings reorder the fields (M_Sex first) and hide the mobile number.
    Sql("UPDATE Custom_F SET C_ShowOrder = CASE C_Custom WHEN 'M_Sex' THEN 1 WHEN 'M_Name' THEN 2 ELSE C_ShowOrder END;"
        "UPDATE Custom_F SET C_ShowFlag = '否' WHERE C_Custom = 'M_Handset';"
        "UPDATE Custom_F SET C_ShowFlag = 'yes' WHERE C_Custom = 'M_Job'");
    Sql("INSERT INTO Msg(GID, M_Name, M_Sex, M_Handset, M_Phone, M_Integral) VALUES ('0', ' 王五 ', '男', '13900000001', '   ', 0)");
    ASSERT_NE(MakeAndOpen(), nullptr);
    ASSERT_EQ(List()->GetItemCount(), 1);
    EXPECT_EQ(List()->GetItemText(0, 1), "男");
    EXPECT_EQ(List()->GetItemText(0, 2), "王五");
    EXPECT_EQ(List()->GetColumnWidth(3), 0);
    EXPECT_EQ(List()->GetItemText(0, 3), "13900000001");
    EXPECT_EQ(List()->GetColumnWidth(1), 80);
    EXPECT_EQ(List()->GetItemText(0, 7), "");  // M_Phone of blanks
    EXPECT_EQ(List()->GetItemText(0, 13), "0"); // M_Integral
    EXPECT_EQ(List()->GetColumnWidth(12), 0);   // "yes" is not "是"
}

TEST_F(AddressBookPageTest, FieldsWithGapsOrRepeatedOrdersKeepTheirValuesUnderTheirHeadings)
{
    Sql("UPDATE Custom_F SET C_ShowOrder = 1 WHERE C_Custom = 'M_Sex';"
        "UPDATE Custom_F SET C_ShowOrder = 40 WHERE C_Custom = 'M_Handset'");
    Sql("INSERT INTO Msg(GID, M_Name, M_Sex, M_Handset) VALUES ('0', '王五', '男', '13900000001')");
    ASSERT_NE(MakeAndOpen(), nullptr);
    ASSERT_EQ(List()->GetColumnCount(), 20);
    const QHash<QString, QString> expected = {{"姓名", "王五"}, {"性别", "男"}, {"手机号码", "13900000001"}};
    int checked = 0;
    for (int c = 1; c < List()->GetColumnCount(); ++c) {
        const QString heading = List()->model()->headerData(c, Qt::Horizontal).toString();
        if (expected.contains(heading)) {
            EXPECT_EQ(List()->GetItemText(0, c), expected[heading]) << heading.toStdString();
            ++checked;
        }
    }
    EXPECT_EQ(checked, 3);
}

TEST_F(AddressBookPageTest, TreeFiltersByGroupAndAReopenShowsAllKeepingTheSelection)
{
    Sql("INSERT INTO T_Group(ID, GroupName, GroupUID, G_UPID, G_Code) VALUES (1, '家人', 'u', 0, '1'), "
        "(2, '表亲', 'u', 1, '1'), (3, '远亲', 'u', 2, '1')");
    AddContacts(3, QStringLiteral("0"), QStringLiteral("a"));
    AddContacts(2, QStringLiteral("3"), QStringLiteral("b"));
    ASSERT_NE(MakeAndOpen(), nullptr);
    QTreeWidget* tree = Page()->m_treeAddrGroup;
    ASSERT_NE(TreeItem("远亲"), nullptr);
    EXPECT_TRUE(TreeItem("远亲")->parent()->isExpanded()); // three levels, all unfolded

    ClickTree(TreeItem("远亲"));
    EXPECT_EQ(Column(1), QStringList({"b00001", "b00002"}));
    ClickTree(nullptr); // empty space: no selection, the list stays
    EXPECT_TRUE(tree->selectedItems().isEmpty());
    EXPECT_EQ(List()->GetItemCount(), 2);
    ClickTree(TreeItem("所有联系人"));
    EXPECT_EQ(List()->GetItemCount(), 5);

    ClickTree(TreeItem("远亲"));
    uitest::SetText(Hwnd(), QStringLiteral("combobox_Search_Addr"), QStringLiteral("b00002"));
    uitest::Raise(Hwnd(), QStringLiteral("combobox_Search_Addr"), platform::skin::SKIN_EVENT_SELECT);
    EXPECT_EQ(List()->GetItemCount(), 1);
    Open();
    EXPECT_EQ(List()->GetItemCount(), 5);
    EXPECT_EQ(PageEdit(), "1");
    ASSERT_EQ(tree->selectedItems().size(), 1);
    EXPECT_EQ(tree->selectedItems().first()->text(0), "远亲");
}

TEST_F(AddressBookPageTest, OpeningStopsAnotherTaskShowsThePageAfterTheFillAndIgnoresARepeatClick)
{
    AddContacts(2);
    ASSERT_NE(Make(true), nullptr);
    // A record page's task is running: the opening stops it first.
    std::atomic<bool> otherStopped = false;
    shell::SetTaskBody(QStringView(shell::kTaskGetTimingSms), [&](shell::TaskContext& ctx) {
        ctx.CloseBusy();
        while (!ctx.WaitForStopRequest(std::chrono::milliseconds(50)) && !ctx.IsAbandoned()) {
        }
        otherStopped = true;
        return 0;
    });
    m_frame->ShowTimingSmsPage(nullptr, 0, 0);

    // The page's own task, held at its start so the layouts can be seen before it swaps them.
    shell::TaskBody real;
    for (const shell::TaskInfo& info : shell::TaskCatalogue())
        if (QStringView(info.name) == QStringView(shell::kTaskGetLocalAddrBook))
            real = shell::FindTaskBody(info);
    ASSERT_TRUE(real);
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    shell::SetTaskBody(QStringView(shell::kTaskGetLocalAddrBook), [real, released](shell::TaskContext& ctx) {
        released.wait();
        return real(ctx);
    });
    uitest::Control(Hwnd(), QStringLiteral("LocalAddrBook_btn"))->Select(1);
    EXPECT_TRUE(otherStopped);
    EXPECT_EQ(List()->GetItemCount(), 2); // filled
    EXPECT_TRUE(uitest::IsVisible(Hwnd(), QStringLiteral("layout_progress")));
    EXPECT_FALSE(uitest::IsVisible(Hwnd(), QStringLiteral("layout_LocalAddrBook")));
    uitest::Raise(Hwnd(), QStringLiteral("LocalAddrBook_btn"), platform::skin::SKIN_EVENT_SELECT, 1);
    uitest::Raise(Hwnd(), QStringLiteral("LocalAddrBook_btn"), platform::skin::SKIN_EVENT_SELECT, 1);
    EXPECT_EQ(Log().count(QStringLiteral("Repeat Click Button Of LocalAddrBook Before Over The Thread.")), 2);
    release.set_value();
    EXPECT_TRUE(frametest::WaitUntil([this] {
        return uitest::IsVisible(Hwnd(), QStringLiteral("layout_LocalAddrBook"))
            && !uitest::IsVisible(Hwnd(), QStringLiteral("layout_progress"));
    }));
}

TEST_F(AddressBookPageTest, QuickSearchTable)
{
    Sql("INSERT INTO Msg(GID, M_Name, M_Handset) VALUES ('0', 'a’b', '1'), ('0', 'ab', '2'), ('0', '王五', '3'), "
        "('0', 'x’); DROP TABLE Msg;--', '4')");
    ASSERT_NE(MakeAndOpen(), nullptr);
    struct Case {
        QString typed;
        QStringList names; // empty with a message
        bool message;
    };
    const Case cases[] = {
        {"a'b", {"a’b"}, false},
        {"   ", {}, true},
        {"请输入要查询的信息", {}, true},
        {"%", {"ab", "a’b", "x’); DROP TABLE Msg;--", "王五"}, false},
        {"x'); DROP TABLE Msg;--", {"x’); DROP TABLE Msg;--"}, false},
        {"王", {"王五"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        const qsizetype boxes = BoxTexts().size();
        uitest::SetText(Hwnd(), QStringLiteral("combobox_Search_Addr"), c.typed);
        uitest::Raise(Hwnd(), QStringLiteral("combobox_Search_Addr"), platform::skin::SKIN_EVENT_SELECT);
        if (c.message) {
            ASSERT_EQ(BoxTexts().size(), boxes + 1);
            EXPECT_EQ(BoxTexts().last(), "请输入要查询的信息!");
        } else {
            EXPECT_EQ(BoxTexts().size(), boxes);
            EXPECT_EQ(Column(1), c.names);
        }
    }
    EXPECT_EQ(Query("SELECT count(*) FROM Msg"), "4");
}

TEST_F(AddressBookPageTest, SearchBoxCueLeavesOnFocusAndReturnsWhenEmpty)
{
    ASSERT_NE(MakeAndOpen(), nullptr);
    platform::skin::SkinControl* search = uitest::Control(Hwnd(), QStringLiteral("combobox_Search_Addr"));
    search->GetEditHwnd()->setFocus(Qt::OtherFocusReason);
    Page()->OnSearchEditSetFocus(); // offscreen windows may not take the focus
    EXPECT_EQ(search->GetText(), "");
    uitest::Raise(Hwnd(), QStringLiteral("combobox_Search_Addr"), platform::skin::SKIN_EVENT_LOSTFOCUS);
    EXPECT_EQ(search->GetText(), "请输入要查询的信息");
    search->SetText(QStringLiteral("  "));
    uitest::Raise(Hwnd(), QStringLiteral("combobox_Search_Addr"), platform::skin::SKIN_EVENT_LOSTFOCUS);
    EXPECT_EQ(search->GetText(), "  ");
}

TEST_F(AddressBookPageTest, MoveTakesTheFirstSelectedRowToAnyListedGroup)
{
    Sql("INSERT INTO T_Group(ID, GroupName, GroupUID, G_UPID, G_Code) VALUES (1, '家人', 'u', 0, '1'), "
        "(10000, '万', 'u', 0, '1'), (10001, '万一', 'u', 0, '1'), (56382, '大', 'u', 0, '1')");
    AddContacts(6, QStringLiteral("1"));
    ASSERT_NE(MakeAndOpen(), nullptr);

    // The tree shows group 1: moving into it changes nothing.
    ClickTree(TreeItem("家人"));
    Select({0});
    m_script.Then([](ModalContext& m) { m.PickCommand(42001); });
    RightClickRow(0);
    EXPECT_EQ(List()->GetItemCount(), 6);
    EXPECT_EQ(Query("SELECT count(*) FROM Msg WHERE GID = '1'"), "6");

    int row = 0;
    for (qint64 group : {10000, 10001, 56382}) {
        SCOPED_TRACE(group);
        const QString name = List()->GetItemText(0, 1);
        Select({0, 1, 2});
        m_script.Then([group](ModalContext& m) { m.PickCommand(static_cast<int>(42000 + group)); });
        RightClickRow(0);
        EXPECT_EQ(Query(QStringLiteral("SELECT M_Name FROM Msg WHERE GID = '%1'").arg(group)), name);
        EXPECT_EQ(List()->GetItemCount(), 5 - row);
        ++row;
    }
    EXPECT_EQ(Query("SELECT count(*) FROM Msg WHERE GID = '1'"), "3");
    EXPECT_TRUE(BoxTexts().isEmpty());

    // The list's empty area: no menu.
    const size_t menus = m_script.Shown().size();
    QTest::mouseClick(List()->viewport(), Qt::RightButton, {}, QPoint(5, List()->viewport()->height() - 3));
    EXPECT_EQ(m_script.Shown().size(), menus);
}

TEST_F(AddressBookPageTest, DeleteAsksAndKeepsListAndTableInStep)
{
    AddContacts(5);
    ASSERT_NE(MakeAndOpen(), nullptr);
    Select({1, 3});
    m_script.Then([](ModalContext& m) { m.Click("btn_no"); });
    Click("btn_DeleteAddr_Addr");
    EXPECT_EQ(Query("SELECT count(*) FROM Msg"), "5");

    m_script.Then([](ModalContext& m) { m.Click("btn_yes"); });
    Click("btn_DeleteAddr_Addr");
    EXPECT_EQ(Query("SELECT group_concat(M_Name) FROM (SELECT M_Name FROM Msg ORDER BY M_Name)"),
              "c00001,c00003,c00005");
    EXPECT_EQ(Column(1), QStringList({"c00001", "c00003", "c00005"}));

    // A trigger aborts the delete: the user is told and the rows come back.
    Sql("CREATE TRIGGER keep BEFORE DELETE ON Msg BEGIN SELECT RAISE(ABORT, 'kept'); END");
    Select({0, 2});
    m_script.Then([](ModalContext& m) { m.Click("btn_yes"); });
    Click("btn_DeleteAddr_Addr");
    ASSERT_FALSE(BoxTexts().isEmpty());
    EXPECT_EQ(BoxTexts().last(), "删除联系人失败，请重新尝试！");
    EXPECT_EQ(Column(1), QStringList({"c00001", "c00003", "c00005"}));
    EXPECT_EQ(Query("SELECT count(*) FROM Msg"), "3");
}

TEST_F(AddressBookPageTest, AGarbageDatabaseIsReportedAndThePageStillOpens)
{
    ASSERT_NE(Make(true), nullptr);
    testsupport::WriteAll(m_path, QByteArray(4096, 'x'));
    Open();
    ASSERT_FALSE(BoxTexts().isEmpty());
    EXPECT_EQ(BoxTexts().last(), "读取本地数据库失败！");
    EXPECT_EQ(PageNote(), "页/1页");
    EXPECT_EQ(List()->GetItemCount(), 0);
}

TEST_F(AddressBookPageTest, AdvancedSearchTable)
{
    Sql("INSERT INTO T_Group(ID, GroupName, GroupUID, G_UPID, G_Code) VALUES (7, '同事', 'u', 0, '1')");
    Sql("INSERT INTO Msg(GID, M_Name, M_Handset, M_Addr) VALUES ('0', 'a’b', '13900000001', ''), "
        "('7', 'c', '13800000001', '北京'), ('7', ' ', '13700000001', '上海'), ('0', 'd', '13900000002', '北京')");
    ASSERT_NE(MakeAndOpen(), nullptr);
    struct Case {
        const char* label;
        std::function<void(ModalContext&)> fill;
        QStringList names;
    };
    const Case cases[] = {
        {"nothing", [](ModalContext&) {}, {"", "a’b", "c", "d"}},
        {"name and mobile",
         [](ModalContext& m) {
             m.Type("edit_advancesearch_name", "a'b");
             m.Type("edit_advancesearch_mobile", "139");
         },
         {"a’b"}},
        {"group and address",
         [](ModalContext& m) {
             m.Control("combobox_advancesearch_selgroup")->SetText("同事");
             m.SetText("edit_advancesearch_contaddr", "北京");
         },
         {"c"}},
        {"blank name searched", [](ModalContext& m) { m.Type("edit_advancesearch_name", " "); }, {""}},
        {"blank mobile ignored", [](ModalContext& m) { m.Type("edit_advancesearch_mobile", "   "); }, {"", "a’b", "c", "d"}},
        {"vanished group", [](ModalContext& m) { m.Control("combobox_advancesearch_selgroup")->SetText("无"); }, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        m_script.Then([&c](ModalContext& m) {
            c.fill(m);
            m.Click("btn_begincheck");
        });
        Click("btn_AdvSearch_Addr");
        EXPECT_EQ(Column(1), c.names);
    }
    // Closed without searching: nothing changes.
    m_script.Then([](ModalContext& m) { m.Click("btn_closewin"); });
    Click("btn_AdvSearch_Addr");
    EXPECT_EQ(Column(1), QStringList());
}

TEST_F(AddressBookPageTest, HandOverRowsReadNameAndNumberWhereverTheFieldsStand)
{
    for (bool permuted : {false, true}) {
        SCOPED_TRACE(permuted);
        if (permuted)
            Sql("UPDATE Custom_F SET C_ShowOrder = CASE C_Custom WHEN 'M_Sex' THEN 1 WHEN 'M_Name' THEN 2 "
                "WHEN 'M_Handset' THEN 4 WHEN 'M_CallName' THEN 3 ELSE C_ShowOrder END");
        Sql("DELETE FROM Msg; INSERT INTO Msg(ID, GID, M_Name, M_Sex, M_Handset, M_CallName) VALUES "
            "(5, '0', '甲', '男', '13900000001', '先生'), (6, '0', '乙', '女', '', '女士'), (7, '0', '丙', '女', '13900000003', '')");
        if (!m_frame)
            ASSERT_NE(MakeAndOpen(), nullptr);
        else
            Open();
        const auto all = Page()->HandOverRows(false);
        ASSERT_EQ(all.size(), 3u);
        EXPECT_EQ(all[0].name, "丙");
        EXPECT_EQ(all[0].mobile, "13900000003");
        EXPECT_EQ(all[0].id, 7);
        EXPECT_EQ(all[1].mobile, ""); // no number: an empty one
        Select({2});
        const auto selected = Page()->HandOverRows(true);
        ASSERT_EQ(selected.size(), 1u);
        EXPECT_EQ(selected[0].name, "甲");
        EXPECT_EQ(selected[0].mobile, "13900000001");
    }
}

// The hand-overs to the send pages: the buttons take every row of the page, the menu the
// selected ones.
class ContactHandOverTest : public AddressBookPageTest {
protected:
    void SetUp() override
    {
        AddressBookPageTest::SetUp();
        messaging::RegisterFramePages();
        Sql("INSERT INTO Msg(ID, GID, M_Name, M_Sex, M_Handset, M_CallName) VALUES "
            "(5, '0', 'c', '男', '13900000001', '先生'), (6, '0', 'b', '女', '', '女士'), "
            "(7, '0', 'a', '女', '13900000003', '小姐')");
        ASSERT_NE(MakeAndOpen(), nullptr);
    }
    messaging::SendPages& Pages() const { return messaging::SendPagesOf(*m_frame); }
    QStringList Rows() const
    {
        QStringList rows;
        for (const messaging::RecipientRow& row : Pages().m_vecRecipients)
            rows << QStringLiteral("%1 %2 %3").arg(row.strName, row.strMobile).arg(row.nItemData);
        return rows;
    }
    void SetAdding(bool add) { uitest::Control(Hwnd(), QStringLiteral("checkbox_AddToNumber"))->SetChecked(add); }
};

TEST_F(ContactHandOverTest, TheOrdinaryPageTakesTheListedRowsAsTheyStand)
{
    Click("btn_SendBusiSms_Addr");
    EXPECT_EQ(Pages().m_nSendPageMode, messaging::kModeOrdinarySms);
    EXPECT_TRUE(uitest::IsVisible(Hwnd(), QStringLiteral("layout_SendBusiSms")));
    EXPECT_FALSE(uitest::IsVisible(Hwnd(), QStringLiteral("layout_LocalAddrBook")));
    // A contact without a number becomes a row with an empty one.
    EXPECT_EQ(Rows(), QStringList({"a 13900000003 7", "b  6", "c 13900000001 5"}));
    EXPECT_EQ(Pages().m_listSmsRecipients->GetItemCount(), 3);

    // The menu takes the selected row only, replacing what the page held.
    Open();
    Select({2});
    m_script.Then([](ModalContext& m) { m.PickCommand(addressbook::ID_SEND_SELECTED_SMS); });
    RightClickRow(2);
    EXPECT_EQ(Rows(), QStringList({"c 13900000001 5"}));

    // An empty page empties the recipients.
    Sql("DELETE FROM Msg");
    Open();
    ASSERT_EQ(List()->GetItemCount(), 0);
    Click("btn_SendBusiSms_Addr");
    EXPECT_TRUE(Rows().isEmpty());
}

TEST_F(ContactHandOverTest, ThePersonalisedPageReadsTheContactsAgain)
{
    Click("btn_SendPerSms_Addr");
    EXPECT_EQ(Pages().m_nSendPageMode, messaging::kModePersonalSms);
    EXPECT_EQ(Pages().m_nRecipientSource, 0);
    // Skips the contact without a number; the contact fields come along.
    EXPECT_EQ(Rows(), QStringList({"a 13900000003 7", "c 13900000001 5"}));
    EXPECT_EQ(Pages().m_vecRecipients[0].Field(messaging::RecipientField::CallName), "小姐");
    EXPECT_EQ(Pages().m_listSmsRecipients->GetItemCount(), 2);

    // The menu: the selected rows. Opening the page through its tab empties its rows, so even
    // the "add" box shows only the contacts handed over.
    Open();
    Select({0, 2});
    m_script.Then([](ModalContext& m) { m.PickCommand(addressbook::ID_SEND_SELECTED_PER_SMS); });
    RightClickRow(0);
    EXPECT_EQ(Rows(), QStringList({"a 13900000003 7", "c 13900000001 5"}));
    SetAdding(true);
    Open();
    Select({2});
    m_script.Then([](ModalContext& m) { m.PickCommand(addressbook::ID_SEND_SELECTED_PER_SMS); });
    RightClickRow(2);
    EXPECT_EQ(Rows(), QStringList({"c 13900000001 5"}));
}

// A full page of contacts goes over whole, by the button and by the menu with every row
// selected; the page's load takes any number of contacts (here five pages' worth).
TEST_F(ContactHandOverTest, ThousandsOfContactsReachThePersonalisedPage)
{
    Sql("DELETE FROM Msg");
    Sql("WITH RECURSIVE s(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM s WHERE x < 5000) "
        "INSERT INTO Msg(ID, GID, M_Name, M_Handset) SELECT x, '0', printf('n%04d', x), printf('139%08d', x) FROM s");
    Open();
    ASSERT_EQ(List()->GetItemCount(), 1000);
    const auto firstAndLast = [this] {
        return Pages().m_vecRecipients.empty()
                   ? QString()
                   : Pages().m_vecRecipients.front().strName + " " + Pages().m_vecRecipients.back().strName;
    };

    Click("btn_SendPerSms_Addr");
    EXPECT_EQ(Pages().m_vecRecipients.size(), 1000u);
    EXPECT_EQ(firstAndLast(), "n0001 n1000");

    Open();
    for (int row = 0; row < List()->GetItemCount(); ++row)
        List()->SetItemState(row, shell::LVIS_SELECTED, shell::LVIS_SELECTED);
    m_script.Then([](ModalContext& m) { m.PickCommand(addressbook::ID_SEND_SELECTED_PER_SMS); });
    RightClickRow(0);
    EXPECT_EQ(Pages().m_vecRecipients.size(), 1000u);
    EXPECT_EQ(Pages().m_listSmsRecipients->GetItemCount(), 1000);

    QList<qint64> ids;
    for (qint64 id = 5000; id >= 1; --id)
        ids << id;
    SetAdding(false);
    ASSERT_TRUE(Pages().LoadContactsIntoRecipients(*Pages().m_listSmsRecipients, shell::ContactIdFilter(ids)));
    EXPECT_EQ(Pages().m_vecRecipients.size(), 5000u);
    EXPECT_EQ(firstAndLast(), "n0001 n5000"); // in name order, whatever the order of the IDs
    EXPECT_TRUE(BoxTexts().isEmpty()) << qPrintable(BoxTexts().join('|'));
}

TEST(AdvancedSearchGroupList, HeightGrowsToSixRowsThenScrolls)
{
    EXPECT_EQ(addressbook::CAdvSearchAddrBook::GroupListHeight(0), 2);
    EXPECT_EQ(addressbook::CAdvSearchAddrBook::GroupListHeight(6), shell::PopupListHeight(6));
    EXPECT_EQ(addressbook::CAdvSearchAddrBook::GroupListHeight(7), shell::PopupListHeight(6));
    EXPECT_EQ(addressbook::CAdvSearchAddrBook::GroupListHeight(3), shell::PopupListHeight(3));
}

TEST_F(AddressBookPageTest, Screenshots)
{
    Sql("INSERT INTO T_Group(ID, GroupName, GroupUID, G_UPID, G_Code) VALUES (1, '家人', 'u', 0, '1'), "
        "(2, '表亲', 'u', 1, '1'), (3, '远亲', 'u', 2, '1'), (4, '同事', 'u', 0, '1')");
    Sql("WITH RECURSIVE s(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM s WHERE x < 1200) "
        "INSERT INTO Msg(UID, GID, M_Name, M_Sex, M_Handset, M_CallName, M_Email) SELECT 'u', '1', "
        "printf('联系人%04d', x), CASE x % 2 WHEN 0 THEN '男' ELSE '女' END, printf('139%08d', x), '先生', "
        "printf('c%d@example.com', x) FROM s");
    ASSERT_NE(MakeAndOpen(), nullptr);
    m_frame->GetHwnd()->resize(1100, 720);
    uitest::ProcessEvents();
    EXPECT_FALSE(uitest::SaveScreenshot(Hwnd(), QStringLiteral("addressbook_page.png")).isEmpty());
    m_script.Then([](ModalContext& m) {
        m.SetText("edit_advancesearch_name", "王");
        EXPECT_FALSE(uitest::SaveScreenshot(m.Window(), QStringLiteral("advancesearch_win.png")).isEmpty());
        m.Click("btn_closewin");
    });
    Click("btn_AdvSearch_Addr");
}

} // namespace
