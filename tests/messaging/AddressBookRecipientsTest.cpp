// Recipients from the address book: the pages' "通讯录" buttons through their group pickers, and
// the loads behind them, in the real main window over a real database file.
#include "SendPagesTestSupport.h"

#include "core/time/Clock.h"
#include "messaging/GroupCheckTree.h"
#include "messaging/GroupPickers.h"
#include "platform/skin/SkinControl.h"
#include "shell/DbTestSupport.h"
#include "shell/db/GroupTree.h"

#include <QDateEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QTreeWidget>

namespace sendtest {
namespace {

using messaging::GroupCheckTree;

class AddressBookRecipients : public SendPagesTest {
protected:
    void SetUp() override
    {
        SendPagesTest::SetUp();
        // Groups 1 (A) and 2 (B); contacts of both, of none ('0') and of the root ('-1').
        Sql("INSERT INTO T_Group(ID, GroupName, GroupUID, G_UPID, G_Code) VALUES "
            "(1, 'A', 'u', 0, '1'), (2, 'B', 'u', 0, '2');"
            "INSERT INTO Msg(ID, GID, M_Name, M_Handset, M_Sex, M_CallName, M_Birthday, M_custom1, M_custom2) VALUES "
            "(1, '1', 'a1', '13900000001', '男', '张先生', '1980-12-05', 'x1', '2000-12-10'),"
            "(2, '1', 'a2', ' 13900000002 ', '女', '', '1980-11-30', '', '2000-11-01'),"
            "(3, '2', 'b1', '12345', '', '', '生日不详', '', ''),"
            "(4, '2', 'b2', '   ', '', '', '1980-12-06', '', ''),"
            "(5, '2', 'b3', NULL, '', '', '1980-12-07', '', ''),"
            "(6, '0', 'n1', '13900000006', '', '', '', '', ''),"
            "(7, '-1', 'r1', '13900000007', '', '', '', '', '')");
    }
    void Sql(const char* sql) const { ASSERT_FALSE(dbtest::Shell(m_dbPath, QString::fromUtf8(sql)).contains("<error>")); }

    // Queues the picker's answer: tick these groups (and for the reminder picker the column and
    // window), then confirm.
    void AnswerPicker(QList<int> groups, const QString& column = {}, QDate begin = {}, QDate end = {})
    {
        m_script.Then([groups, column, begin, end](uitest::ModalContext& m) {
            auto* tree = m.Window()->findChild<QTreeWidget*>("m_treeGroups");
            ASSERT_NE(tree, nullptr);
            tree->expandAll();
            for (int id : groups) {
                for (QTreeWidgetItemIterator it(tree); *it; ++it)
                    if (shell::GroupIdOf(*it) == id)
                        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {},
                                          GroupCheckTree::BoxRect(tree, *it).center());
            }
            if (!column.isEmpty())
                m.SetText("combobox_selectsendtimecol", column);
            for (QDateEdit* edit : m.Window()->findChildren<QDateEdit*>()) {
                const int id = platform::skin::ControlIdOf(edit);
                if (id == messaging::IDC_PICKER_BEGIN_DATE && begin.isValid())
                    edit->setDate(begin);
                if (id == messaging::IDC_PICKER_END_DATE && end.isValid())
                    edit->setDate(end);
            }
            m.Click("btn_true");
        });
    }
    void SetAdding(bool add, const char* box = "checkbox_AddToNumber")
    {
        uitest::Control(Hwnd(), box)->SetChecked(add);
    }
    QStringList Names() const
    {
        QStringList names;
        for (const RecipientRow& row : m_pages->m_vecRecipients)
            names << row.strName;
        return names;
    }
};

TEST_F(AddressBookRecipients, GroupsLoadByNameSkippingContactsWithoutANumber)
{
    struct Case {
        const char* what;
        QList<int> groups;
        QStringList names;
    };
    const Case table[] = {
        // The root: contacts of no group, of every group and of the root itself.
        {"root", {-1}, {"a1", "a2", "b1", "n1", "r1"}},
        {"group A", {1}, {"a1", "a2"}},
        // Blank and missing numbers are skipped; a number that is no mobile number is kept.
        {"group B", {2}, {"b1"}},
    };
    for (const Case& c : table) {
        SetAdding(false);
        AnswerPicker(c.groups);
        Click("btn_AddrBook");
        EXPECT_EQ(Names(), c.names) << c.what;
        EXPECT_EQ(SmsList().GetItemCount(), c.names.size()) << c.what;
    }
    // Trimmed numbers, the item data, and no contact fields on the ordinary page.
    SetAdding(false);
    AnswerPicker({1});
    Click("btn_AddrBook");
    ASSERT_EQ(Numbers(), QStringList({"13900000001", "13900000002"}));
    EXPECT_EQ(Pages().m_vecRecipients[0].nItemData, 1);
    EXPECT_EQ(Pages().m_vecRecipients[0].Field(messaging::RecipientField::CallName), "");
    EXPECT_EQ(Text("SendListDealNote"), "当前2个发送对象");
    EXPECT_TRUE(BoxTexts().isEmpty());
}

TEST_F(AddressBookRecipients, TheCheckBoxAddsOrReplacesOnEachPage)
{
    SetAdding(true);
    AnswerPicker({1});
    Click("btn_AddrBook");
    AnswerPicker({1});
    Click("btn_AddrBook");
    EXPECT_EQ(Names(), QStringList({"a1", "a2", "a1", "a2"}));
    SetAdding(false);
    AnswerPicker({1});
    Click("btn_AddrBook");
    EXPECT_EQ(Names(), QStringList({"a1", "a2"}));

    // The colour page follows its own box, whatever the SMS page's says.
    Tab("SendColorSms_btn");
    SetAdding(false, "checkbox_AddToNumber");
    SetAdding(true, "checkbox_AddToNumber_Color");
    AnswerPicker({1});
    Click("btn_AddrBook_Color");
    AnswerPicker({2});
    Click("btn_AddrBook_Color");
    EXPECT_EQ(Names(), QStringList({"a1", "a2", "b1"}));
    EXPECT_EQ(ColorList().GetItemCount(), 3);
    SetAdding(false, "checkbox_AddToNumber_Color");
    AnswerPicker({2});
    Click("btn_AddrBook_Color");
    EXPECT_EQ(Names(), QStringList({"b1"}));
}

TEST_F(AddressBookRecipients, NothingPickedChangesNothing)
{
    Fill(3);
    m_script.Then([](uitest::ModalContext& m) { m.Click("btn_winclose"); });
    Click("btn_AddrBook");
    AnswerPicker({}); // confirmed with no group
    Click("btn_AddrBook");
    EXPECT_EQ(Numbers().size(), 3);
}

TEST_F(AddressBookRecipients, ThePersonalisedPageTakesTheContactFieldsAndTypingAgain)
{
    Tab("SendPerSms_btn");
    for (const int group : {1, 2}) {
        // As after a spreadsheet import with a content column.
        Pages().m_nRecipientSource = 1;
        Pages().m_editSmsContent->setReadOnly(true);
        uitest::Control(Hwnd(), "combobox_selinsertcol")->SetText("<A列>");
        SetAdding(false);
        Sql("UPDATE Msg SET M_Handset = '' WHERE ID = 3");
        AnswerPicker({group}); // group 2 has no contact with a number now
        Click("btn_AddrBook");
        EXPECT_FALSE(Pages().m_editSmsContent->isReadOnly()) << group;
        EXPECT_EQ(Pages().m_nRecipientSource, 0) << group;
        EXPECT_EQ(Text("combobox_selinsertcol"), "") << group;
    }
    EXPECT_TRUE(Pages().m_vecRecipients.empty());
    AnswerPicker({1});
    Click("btn_AddrBook");
    ASSERT_EQ(Names(), QStringList({"a1", "a2"}));
    const RecipientRow& a1 = Pages().m_vecRecipients[0];
    EXPECT_EQ(a1.Field(messaging::RecipientField::Sex), "男");
    EXPECT_EQ(a1.Field(messaging::RecipientField::CallName), "张先生");
    EXPECT_EQ(a1.Field(messaging::RecipientField::Custom1), "x1");
    EXPECT_EQ(a1.Field(messaging::RecipientField::Custom2), "2000-12-10");
    EXPECT_EQ(a1.Date(), "");
}

TEST_F(AddressBookRecipients, TheReminderPageTakesDatesInTheWindow)
{
    core::ManualClock clock(QDateTime(QDate(2024, 11, 20), QTime(10, 0)));
    core::ScopedClock scoped(clock);
    Sql("UPDATE Custom_F SET C_Name = '纪念日' WHERE C_Custom = 'M_custom2';"
        "UPDATE Custom_F SET C_Name = '生日' WHERE C_Custom = 'M_custom1'");
    Tab("SendMarketSms_btn");
    const QDate dec1(2024, 12, 1), dec31(2024, 12, 31);
    struct Case {
        const char* column;
        QStringList names;
        QStringList dates;
    };
    const Case table[] = {
        // 1980-11-30 lies before the window, "生日不详" is no date, b2 has no number.
        {"生日", {"a1"}, {"1980-12-05"}},
        {"纪念日", {"a1"}, {"2000-12-10"}},
    };
    for (const Case& c : table) {
        SetAdding(false);
        AnswerPicker({-1}, QString::fromUtf8(c.column), dec1, dec31);
        Click("btn_AddrBook");
        EXPECT_EQ(Names(), c.names) << c.column;
        QStringList dates;
        for (const RecipientRow& row : Pages().m_vecRecipients)
            dates << row.Date();
        EXPECT_EQ(dates, c.dates) << c.column;
    }
    // The custom field named "生日" was never the date column: M_custom1 holds no dates.
    EXPECT_EQ(Pages().m_vecRecipients[0].Field(messaging::RecipientField::Sex), "男");
    EXPECT_TRUE(BoxTexts().isEmpty());
}

TEST_F(AddressBookRecipients, TheDefaultDecemberWindowRunsIntoJanuary)
{
    // On 14 December the picker's own window is 12-14 to 01-13: confirmed as it stands, it takes
    // the birthdays from the 14th to the year's end and from New Year to the 13th.
    core::ManualClock clock(QDateTime(QDate(2026, 12, 14), QTime(10, 0)));
    core::ScopedClock scoped(clock);
    Sql("INSERT INTO Msg(ID, GID, M_Name, M_Handset, M_Birthday) VALUES "
        "(11, '1', 'dec13', '13900000011', '1990-12-13'), (12, '1', 'dec14', '13900000012', '1990-12-14'),"
        "(13, '1', 'dec31', '13900000013', '1985-12-31'), (14, '1', 'jan01', '13900000014', '1988-01-01'),"
        "(15, '1', 'jan13', '13900000015', '1970-01-13'), (16, '1', 'jan14', '13900000016', '1970-01-14'),"
        "(17, '1', 'jun01', '13900000017', '1980-06-01')");
    Tab("SendMarketSms_btn");
    SetAdding(false);
    AnswerPicker({1}, QStringLiteral("生日"));
    Click("btn_AddrBook");
    EXPECT_TRUE(BoxTexts().isEmpty());
    EXPECT_EQ(Names(), QStringList({"dec14", "dec31", "jan01", "jan13"}));
    EXPECT_EQ(Text("SendListDealNote"), "当前4个发送对象");
}

TEST_F(AddressBookRecipients, ALeapDayBirthdayFallsWhereTheWindowsYearPutsIt)
{
    Sql("INSERT INTO Msg(ID, GID, M_Name, M_Handset, M_Birthday) VALUES "
        "(21, '1', 'feb28', '13900000021', '1990-02-28'), (22, '1', 'feb29', '13900000022', '1992-02-29'),"
        "(23, '1', 'mar01', '13900000023', '1990-03-01')");
    struct Case {
        QDate today, begin, end;
        QStringList names;
    };
    const Case table[] = {
        {QDate(2023, 12, 15), QDate(2023, 12, 15), QDate(2024, 2, 29), {"feb28", "feb29"}},
        {QDate(2023, 12, 15), QDate(2023, 12, 15), QDate(2024, 2, 28), {"feb28"}},
        {QDate(2024, 12, 15), QDate(2024, 12, 15), QDate(2025, 2, 28), {"feb28", "feb29"}},
        {QDate(2025, 2, 1), QDate(2025, 2, 1), QDate(2025, 2, 28), {"feb28", "feb29"}},
        {QDate(2025, 2, 1), QDate(2025, 3, 1), QDate(2025, 3, 31), {"mar01"}},
    };
    Tab("SendMarketSms_btn");
    for (const Case& c : table) {
        SCOPED_TRACE(c.today.toString(Qt::ISODate).toStdString() + " to " + c.end.toString(Qt::ISODate).toStdString());
        core::ManualClock clock(QDateTime(c.today, QTime(10, 0)));
        core::ScopedClock scoped(clock);
        SetAdding(false);
        const qsizetype boxesBefore = BoxTexts().size();
        AnswerPicker({1}, QStringLiteral("生日"), c.begin, c.end);
        Click("btn_AddrBook");
        EXPECT_EQ(BoxTexts().mid(boxesBefore), QStringList());
        EXPECT_EQ(Names(), c.names);
    }
}

TEST_F(AddressBookRecipients, EmptyResults)
{
    core::ManualClock clock(QDateTime(QDate(2024, 11, 20), QTime(10, 0)));
    core::ScopedClock scoped(clock);
    // Ordinary page, replace: an empty list.
    Fill(3);
    SetAdding(false);
    Sql("UPDATE Msg SET M_Handset = '' WHERE GID = '2'");
    AnswerPicker({2});
    Click("btn_AddrBook");
    EXPECT_TRUE(Pages().m_vecRecipients.empty());
    EXPECT_EQ(SmsList().GetItemCount(), 0);
    EXPECT_EQ(Text("SendListDealNote"), "当前0个发送对象");

    // Reminder page, replace, nobody in the window: the empty list shows, then the message.
    Tab("SendMarketSms_btn");
    Fill(3);
    SetAdding(false);
    AnswerPicker({1}, "生日", QDate(2024, 11, 21), QDate(2024, 11, 25));
    Click("btn_AddrBook");
    EXPECT_EQ(BoxTexts(), QStringList({"无符合条件记录！"}));
    EXPECT_EQ(SmsList().GetItemCount(), 0);
    EXPECT_EQ(Text("SendListDealNote"), "当前0个发送对象");

    // Adding to rows that stay: no message.
    Fill(2);
    SetAdding(true);
    AnswerPicker({1}, "生日", QDate(2024, 11, 21), QDate(2024, 11, 25));
    Click("btn_AddrBook");
    EXPECT_EQ(BoxTexts().size(), 1);
    EXPECT_EQ(Numbers().size(), 2);
}

TEST_F(AddressBookRecipients, AnUnreadableDatabaseLeavesTheListSourceAndEdit)
{
    Tab("SendPerSms_btn");
    Fill(3);
    SetAdding(false);
    Pages().m_nRecipientSource = 1;
    Pages().m_editSmsContent->setReadOnly(true);
    // The picker is made while the file is sound; the file goes bad before the load.
    m_script.Then([this](uitest::ModalContext& m) {
        auto* tree = m.Window()->findChild<QTreeWidget*>("m_treeGroups");
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, GroupCheckTree::BoxRect(tree, tree->topLevelItem(0)).center());
        testsupport::WriteAll(m_dbPath, QByteArray(4096, 'x'));
        m.Click("btn_true");
    });
    Click("btn_AddrBook");
    EXPECT_EQ(BoxTexts(), QStringList({"读取本地数据库失败！"}));
    EXPECT_EQ(Numbers().size(), 3);
    EXPECT_EQ(SmsList().GetItemCount(), 3);
    EXPECT_EQ(Pages().m_nRecipientSource, 1);
    EXPECT_TRUE(Pages().m_editSmsContent->isReadOnly());
}

} // namespace
} // namespace sendtest
