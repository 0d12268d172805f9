// The send pages' group pickers on the blue skin over a real database file: clicks on the tree's
// boxes and labels, the confirmations and their refusals, answered through the scripted runner.
#include "messaging/GroupCheckTree.h"
#include "messaging/GroupPickers.h"

#include "addressbook/AddressBookTestSupport.h"
#include "core/time/Clock.h"
#include "shell/db/GroupTree.h"
#include "uisupport/PopupRows.h"

#include <QTest>

#include <functional>

namespace {

using messaging::CSelectAddrInfo;
using messaging::CSelectAddrInfoByTime;
using messaging::GroupCheckTree;
using messaging::GroupPickerBase;

// Root (-1) > A (1) > A1 (3), A2 (4); root > B (2) > B1 (5). Names sort as listed.
const char* const kThreeLevels =
    "INSERT INTO T_Group(ID, GroupName, GroupUID, G_UPID, G_Code) VALUES "
    "(1, 'A', 'u', 0, '1'), (2, 'B', 'u', 0, '2'), (3, 'A1', 'u', 1, '3'), (4, 'A2', 'u', 1, '4'), "
    "(5, 'B1', 'u', 2, '5')";

class GroupPickersTest : public abtest::DialogFixture {
protected:
    // The base set-up runs first; the five groups go in after it, so every test starts from the
    // same tree: the root over A and B, and their children A1, A2 and B1.
    void SetUp() override
    {
        DialogFixture::SetUp();
        Sql(kThreeLevels);
    }

    // Runs `picker` modally; `act` works on it while it shows.
    void Run(GroupPickerBase& picker, const std::function<void(uitest::ModalContext&)>& act)
    {
        // The handler is queued before DoModal, so it runs once the picker is showing. expandAll
        // makes every row visible so the box rectangles are on screen. m_treeGroups is checked for
        // null because a picker over an unreadable database is run here too.
        m_script.Then([&picker, act](uitest::ModalContext& m) {
            if (picker.m_treeGroups)
                picker.m_treeGroups->expandAll();
            act(m);
        });
        // Returns only when the picker closes, so every `act` here ends by confirming it or
        // clicking the close button.
        picker.DoModal();
    }
    QStringList BoxTexts() const { return abtest::BoxTexts(m_script); }

    uitest::ModalScript m_script;
};

// Walks the tree in pre-order and returns the first row with the id. A missing id records a
// non-fatal failure and returns nullptr, which the callers pass on unchecked.
QTreeWidgetItem* Item(QTreeWidget* tree, int groupId)
{
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        if (shell::GroupIdOf(*it) == groupId)
            return *it;
    ADD_FAILURE() << "no item " << groupId;
    return nullptr;
}

void ClickBox(QTreeWidget* tree, int groupId)
{
    // Clicks the centre of the row's box rectangle, as opposed to the label clicks made elsewhere.
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, GroupCheckTree::BoxRect(tree, Item(tree, groupId)).center());
}

// The checked groups, read from the boxes.
QList<int> Checked(QTreeWidget* tree)
{
    // Pre-order iteration keeps tree order, so a fully checked tree reads -1, 1, 3, 4, 2, 5.
    QList<int> ids;
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        if (GroupCheckTree::IsChecked(*it))
            ids << shell::GroupIdOf(*it);
    return ids;
}

TEST_F(GroupPickersTest, TheTreeFollowsTheBoxRule)
{
    CSelectAddrInfo picker;
    QList<int> afterRoot, afterLeaf, afterRecheck, afterLabel;
    QTreeWidgetItem* current = nullptr;
    Run(picker, [&](uitest::ModalContext& m) {
        QTreeWidget* tree = picker.m_treeGroups;
        ASSERT_NE(tree, nullptr);
        // The root is the only top-level row; A and B hang under it.
        EXPECT_EQ(tree->topLevelItemCount(), 1);
        EXPECT_TRUE(Checked(tree).isEmpty());
        ClickBox(tree, -1); // the root checks everything
        afterRoot = Checked(tree);
        ClickBox(tree, 3); // a leaf unchecks itself and its ancestors, not its sibling
        afterLeaf = Checked(tree);
        ClickBox(tree, 3); // the last unchecked child checks its parent and the root
        afterRecheck = Checked(tree);
        // A label click moves the caret and changes no box; empty space clears the caret.
        const QRect label = tree->visualItemRect(Item(tree, 4));
        // A point 4 px in from the row's right edge lands on the label, away from the box.
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, QPoint(label.right() - 4, label.center().y()));
        current = tree->currentItem();
        afterLabel = Checked(tree);
        ClickBox(tree, 1); // unchecking a group unchecks its subtree and the root
        // Near the viewport's bottom-left corner, below all six rows, so no item is hit.
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, QPoint(5, tree->viewport()->height() - 3));
        EXPECT_EQ(tree->currentItem(), nullptr);
        m.Click("btn_true");
    });
    EXPECT_EQ(afterRoot, QList<int>({-1, 1, 3, 4, 2, 5}));
    // A1 unchecked takes A and the root with it, leaving A2, B and B1.
    EXPECT_EQ(afterLeaf, QList<int>({4, 2, 5}));
    EXPECT_EQ(afterRecheck, QList<int>({-1, 1, 3, 4, 2, 5}));
    EXPECT_EQ(afterLabel, afterRecheck);
    EXPECT_NE(current, nullptr);
    EXPECT_EQ(picker.m_bConfirmed, 1);
    // Unchecking A cleared A, A1, A2 and the root, so only B and B1 are confirmed, as strings.
    EXPECT_EQ(picker.m_vecGroupIds, QStringList({"2", "5"}));
}

TEST_F(GroupPickersTest, ConfirmingTheRootGivesMinusOneZeroAndEveryGroupInPreOrder)
{
    CSelectAddrInfo picker;
    Run(picker, [&](uitest::ModalContext& m) {
        ClickBox(picker.m_treeGroups, -1);
        // Escape leaves the picker open, so it is Return that confirms.
        m.PressKey(Qt::Key_Escape); // does nothing
        m.PressKey(Qt::Key_Return);
    });
    EXPECT_EQ(picker.m_bConfirmed, 1);
    // Beyond the five ids in tree order, the list starts with "-1" and "0".
    EXPECT_EQ(picker.m_vecGroupIds, QStringList({"-1", "0", "1", "3", "4", "2", "5"}));
}

TEST_F(GroupPickersTest, NothingTickedConfirmsEmptyAndTheCloseButtonCancels)
{
    CSelectAddrInfo empty;
    Run(empty, [](uitest::ModalContext& m) { m.Click("btn_true"); });
    EXPECT_EQ(empty.m_bConfirmed, 1);
    EXPECT_TRUE(empty.m_vecGroupIds.isEmpty());

    CSelectAddrInfo cancelled;
    Run(cancelled, [&](uitest::ModalContext& m) {
        ClickBox(cancelled.m_treeGroups, 2);
        m.Click("btn_winclose");
    });
    // The close button gives 0 and shows no message box.
    EXPECT_EQ(cancelled.m_bConfirmed, 0);
    EXPECT_TRUE(BoxTexts().isEmpty());
}

// One confirmation of the reminder picker on a given day.
struct ByTimeCase {
    const char* what;
    QDate today;
    QList<int> groups; // boxes clicked
    const char* column;
    // Invalid dates leave the date controls at the picker's own values.
    QDate begin, end;  // invalid: the picker's defaults
    // An empty string means the case expects no message and a confirmation.
    const char* refusal; // empty: confirmed
};

TEST_F(GroupPickersTest, TheReminderPickerChecksItsWindowInOrder)
{
    const QDate nov20(2024, 11, 20);
    // Worked windows: 1 March + 90 days is 30 May (accepted), 31 May is 91 days (refused). 30 Nov
    // 2023 to 29 Feb 2024 is 30+31+29+1 = 91 days (refused). 15 Dec 2023 to the same day is 76
    // days (accepted).
    const ByTimeCase table[] = {
        {"no group", nov20, {}, "生日", {}, {}, "请选定至少一个分组，请调整！"},
        {"a column of blanks", nov20, {2}, "   ", {}, {}, "请选择一个发信日期所在列，请调整！"},
        {"begin yesterday", nov20, {2}, "生日", QDate(2024, 11, 19), QDate(2024, 12, 1), "开始日期不能早于当前日期，请调整！"},
        {"begin today", nov20, {2}, "生日", nov20, QDate(2024, 12, 1), ""},
        {"begin after end", nov20, {2}, "生日", QDate(2024, 12, 2), QDate(2024, 12, 1), "开始日期不能晚于结束日期，请调整！"},
        {"an end that comes round before the begin", nov20, {2}, "生日", QDate(2024, 12, 2), QDate(2024, 11, 25),
         "开始日期不能晚于结束日期，请调整！"},
        {"over the year's end", nov20, {2}, "生日", QDate(2024, 12, 20), QDate(2025, 1, 5), ""},
        {"90 days on", QDate(2025, 3, 1), {2}, "生日", QDate(2025, 3, 1), QDate(2025, 5, 30), ""},
        {"91 days on", QDate(2025, 3, 1), {2}, "生日", QDate(2025, 3, 1), QDate(2025, 5, 31), "提醒天数不能超过90天，请调整！"},
        {"to 29 February of the leap year ahead", QDate(2023, 12, 15), {2}, "生日", QDate(2023, 12, 15),
         QDate(2024, 2, 29), ""},
        {"91 days to 29 February", QDate(2023, 11, 30), {2}, "生日", QDate(2023, 11, 30),
         QDate(2024, 2, 29), "提醒天数不能超过90天，请调整！"},
        {"default window on 20 December", QDate(2024, 12, 20), {2}, "生日", {}, {}, ""},
        {"default window on 20 November", nov20, {-1}, "自定义字段2", {}, {}, ""},
    };
    for (const ByTimeCase& c : table) {
        // Each case fixes the clock at 10:00 on its own day, for the picker's checks and defaults,
        // until the loop turns.
        core::ManualClock clock(QDateTime(c.today, QTime(10, 0)));
        core::ScopedClock scoped(clock);
        // Shown() accumulates across cases, so only entries from this index on belong to this
        // case.
        const size_t shownBefore = m_script.Shown().size();
        CSelectAddrInfoByTime picker;
        Run(picker, [&](uitest::ModalContext& m) {
            for (int id : c.groups)
                ClickBox(picker.m_treeGroups, id);
            m.SetText("combobox_selectsendtimecol", QString::fromUtf8(c.column));
            if (c.begin.isValid()) {
                picker.m_dtBegin.SetDate(c.begin);
                picker.m_dtEnd.SetDate(c.end);
            }
            m.Click("btn_true");
            // A refusal leaves the picker open, so the close button is needed for DoModal to
            // return.
            if (!picker.m_bConfirmed)
                m.Click("btn_winclose");
        });
        QStringList refusals;
        // Only message boxes count as refusals; other modals shown in the case are ignored.
        for (size_t i = shownBefore; i < m_script.Shown().size(); ++i)
            if (m_script.Shown()[i].className == "CShowMsgDlg")
                refusals << m_script.Shown()[i].text;
        const QString refusal = QString::fromUtf8(c.refusal);
        EXPECT_EQ(refusals, refusal.isEmpty() ? QStringList() : QStringList{refusal}) << c.what;
        EXPECT_EQ(picker.m_bConfirmed, refusal.isEmpty() ? 1 : 0) << c.what;
        if (refusal.isEmpty()) {
            EXPECT_EQ(picker.m_strDateColumn, QString::fromUtf8(c.column).trimmed()) << c.what;
            const QDate begin = c.begin.isValid() ? c.begin : c.today;
            // With no dates set, the window runs from today to 30 days on; 20 Nov gives "11-20" to
            // "12-20". Dates are kept as MM-dd, without the year.
            const QDate end = c.end.isValid() ? c.end : c.today.addDays(30);
            EXPECT_EQ(picker.m_strBeginDate, begin.toString("MM-dd")) << c.what;
            EXPECT_EQ(picker.m_strEndDate, end.toString("MM-dd")) << c.what;
        }
    }
}

TEST_F(GroupPickersTest, ARefusedConfirmationThenAChangeGivesOnlyTheSecondSet)
{
    core::ManualClock clock(QDateTime(QDate(2024, 11, 20), QTime(10, 0)));
    core::ScopedClock scoped(clock);
    CSelectAddrInfoByTime picker;
    QStringList afterRefusal;
    Run(picker, [&](uitest::ModalContext& m) {
        ClickBox(picker.m_treeGroups, 1);
        m.Click("btn_true"); // no column yet
        // The refused confirmation has already written A's ids, so the second confirmation must
        // replace them, not add to them.
        afterRefusal = picker.m_vecGroupIds;
        ClickBox(picker.m_treeGroups, 1);
        // B1 is B's only child, so checking it checks B. A is unchecked again, so the root stays
        // clear.
        ClickBox(picker.m_treeGroups, 5); // its parent B follows
        m.SetText("combobox_selectsendtimecol", "生日");
        m.Click("btn_true");
    });
    EXPECT_EQ(afterRefusal, QStringList({"1", "3", "4"}));
    EXPECT_EQ(BoxTexts(), QStringList({"请选择一个发信日期所在列，请调整！"}));
    EXPECT_EQ(picker.m_bConfirmed, 1);
    EXPECT_EQ(picker.m_vecGroupIds, QStringList({"2", "5"}));
}

TEST_F(GroupPickersTest, TheDateColumnPopupOffersSixEntriesHiddenAndEmptyOnesToo)
{
    // Custom field 2 is renamed and hidden, and field 4 is deleted. The popup must still list six
    // rows, with an empty fifth.
    Sql("UPDATE Custom_F SET C_Name = '纪念日', C_ShowFlag = '否' WHERE C_Custom = 'M_custom2';"
        "DELETE FROM Custom_F WHERE C_Custom = 'M_custom4'");
    CSelectAddrInfoByTime picker;
    QString picked;
    uitest::PopupRows rows;
    bool under = false;
    Run(picker, [&](uitest::ModalContext& m) {
        // Queued inside `act` before the click, so it answers the popup that the click opens. Row
        // 1 is picked.
        m_script.Then([&](uitest::ModalContext& popup) {
            rows = uitest::MeasurePopupRows(popup.Window());
            under = uitest::OpensUnder(popup.Window(), m.Window(), "combobox_selectsendtimecol");
            popup.Pick("combobox_popup_listbox", 1);
        });
        uitest::MouseClick(m.Window(), "combobox_selectsendtimecol");
        picked = m.Text("combobox_selectsendtimecol");
        m.Click("btn_winclose");
    });
    // All six show whole, none scrolled out of sight.
    EXPECT_EQ(uitest::WholeRowsFault(rows, 6), QString());
    EXPECT_TRUE(under);
    // Takes the last popup list that was shown.
    const uitest::ShownModal* popup = nullptr;
    for (const uitest::ShownModal& shown : m_script.Shown())
        if (shown.kind == uitest::ModalKind::PopupList)
            popup = &shown;
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->items, QStringList({"生日", "自定义字段1", "纪念日", "自定义字段3", "", "自定义字段5"}));
    EXPECT_EQ(picked, "自定义字段1");
}

TEST_F(GroupPickersTest, AnUnreadableDatabaseOpensAnEmptyUsablePicker)
{
    // 4096 bytes of 'x' replace the database file, so the pickers cannot read it.
    testsupport::WriteAll(m_path, QByteArray(4096, 'x'));
    for (const bool byTime : {false, true}) {
        std::unique_ptr<GroupPickerBase> picker;
        if (byTime)
            picker = std::make_unique<CSelectAddrInfoByTime>();
        else
            picker = std::make_unique<CSelectAddrInfo>();
        int items = -1;
        // Queued ahead of Run's handler because the read-failure message shows before the picker
        // does.
        m_script.Then([](uitest::ModalContext& m) { m.Click("btn_yes"); }); // the message comes first
        Run(*picker, [&](uitest::ModalContext& m) {
            items = picker->m_treeGroups ? picker->m_treeGroups->topLevelItemCount() : -1;
            m.Click("btn_true");
            if (!picker->m_bConfirmed)
                m.Click("btn_winclose");
        });
        EXPECT_EQ(items, 0);
        // The plain picker confirms an empty choice. The reminder picker refuses it for having no
        // group, so it is closed and stays at 0.
        EXPECT_EQ(picker->m_bConfirmed, byTime ? 0 : 1);
    }
    // One read-failure message per picker, then the reminder picker's refusal.
    EXPECT_EQ(BoxTexts(), QStringList({"读取本地数据库失败！", "读取本地数据库失败！", "请选定至少一个分组，请调整！"}));
}

TEST_F(GroupPickersTest, Screenshots)
{
    CSelectAddrInfo picker;
    QString first, second;
    // Each picker gets a box clicked, and the reminder picker a column set, before its window is
    // saved. A non-empty returned path counts as success.
    Run(picker, [&](uitest::ModalContext& m) {
        ClickBox(picker.m_treeGroups, 1);
        first = uitest::SaveScreenshot(m.Window(), "getaddrinfo_win.png");
        m.Click("btn_winclose");
    });
    CSelectAddrInfoByTime byTime;
    Run(byTime, [&](uitest::ModalContext& m) {
        ClickBox(byTime.m_treeGroups, 2);
        m.SetText("combobox_selectsendtimecol", "生日");
        second = uitest::SaveScreenshot(m.Window(), "getaddrinfobytime_win.png");
        m.Click("btn_winclose");
    });
    EXPECT_FALSE(first.isEmpty());
    EXPECT_FALSE(second.isEmpty());
}

} // namespace
