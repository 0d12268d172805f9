// The group menu of the address-book page and its dialogs, in the main window on a real database
// file: commands picked from the menu the right click opens, names typed into the name dialog,
// groups taken from the picker.
#include "AddressBookPageFixture.h"
#include "AddressBookTestSupport.h"

#include "addressbook/group/CAddAddrGetGroupDlg.h"
#include "addressbook/group/CAddrGroupMgrDlg.h"

#include <QTreeWidget>

using addressbook::CAddAddrGetGroupDlg;
using abtest::AddressBookPageTest;
using uitest::ModalContext;

namespace {

// Tests queue answers with Next, Answer or NameDialog, and then call Command. Command puts the
// menu pick first and the queued answers after it, then right-clicks the group. Each answer is
// therefore used by the dialogs of the first Command that follows it.
class GroupCommandsTest : public AddressBookPageTest {
protected:
    // Groups 1 同事 (top), 2 销售 under 1, 3 华东 under 2, 4 朋友 (top); contacts in 1, 2, 3, 4 and none.
    void MakeGroups()
    {
        // Every group gets GroupUID 'u' and the same G_Code, so a test can check that new groups
        // copy them. Contact 'e' is in GID 0, so it belongs to no group.
        Sql("INSERT INTO T_Group(ID, GroupName, GroupUID, G_UPID, G_Code) VALUES "
            "(1, '同事', 'u', 0, '100200300'), (2, '销售', 'u', 1, '100200300'), "
            "(3, '华东', 'u', 2, '100200300'), (4, '朋友', 'u', 0, '100200300');"
            "INSERT INTO Msg(UID, GID, M_Name, M_Handset) VALUES ('u', '1', 'a', '13900000001'), "
            "('u', '2', 'b', '13900000002'), ('u', '3', 'c', '13900000003'), ('u', '4', 'd', '13900000004'), "
            "('u', '0', 'e', '13900000005')");
    }
    // Picks `command` from the group menu of `group`; what it opens is answered by the
    // responders queued with Next() since the last command.
    void Command(const QString& group, int command)
    {
        QTreeWidgetItem* item = TreeItem(group);
        ASSERT_NE(item, nullptr) << group.toStdString();
        // The pick must come before the queued answers, because the menu is the first modal window
        // the right click opens.
        m_script.Then([command](ModalContext& m) { m.PickCommand(command); });
        for (auto& responder : m_next)
            m_script.Then(std::move(responder));
        // Cleared so that the next Command queues only answers added after this one.
        m_next.clear();
        RightClickTree(item);
    }
    void Next(uitest::ModalScript::Responder responder) { m_next.push_back(std::move(responder)); }
    // Answers a yes/no box, such as the delete confirmation, through its yes or no button.
    void Answer(bool yes) { Next([yes](ModalContext& m) { m.Click(yes ? "btn_yes" : "btn_no"); }); }
    // Answers the name dialog with `name` and OK.
    void NameDialog(const QString& name, const QString& expectTitle = {})
    {
        Next([name, expectTitle](ModalContext& m) {
            // An empty expected title skips the caption check, so the same helper serves dialogs
            // whose caption is not tested.
            if (!expectTitle.isEmpty()) {
                EXPECT_EQ(m.Text("caption_addrgroupmgr"), expectTitle);
            }
            m.SetText("edit_group_name", name);
            m.Click("btn_yes");
        });
    }
    // Gives name:parent pairs in ID order. For example, the starting groups read
    // "同事:0,销售:1,华东:2,朋友:0".
    QString Groups() const { return Query("SELECT group_concat(GroupName || ':' || G_UPID, ',') FROM (SELECT * FROM T_Group ORDER BY ID)"); }
    QStringList Boxes() const { return BoxTexts(); }

    std::vector<uitest::ModalScript::Responder> m_next;
};

TEST_F(GroupCommandsTest, MenuHoldsItsItemsInOrderAndOnlyOpensOnAGroup)
{
    MakeGroups();
    ASSERT_NE(MakeAndOpen(), nullptr);
    QStringList items;
    m_script.Then([&](ModalContext& m) {
        // Separators become "-", so the expected list shows where the menu's sections break.
        for (QAction* action : m.Request().menu->actions())
            items << (action->isSeparator() ? QStringLiteral("-") : action->text());
    });
    RightClickTree(TreeItem("销售"));
    EXPECT_EQ(items, QStringList({"添加子组(&Q)", "添加同级组(&R)", "添加联系人(&S)", "重命名组(&T)", "删除组(&U)",
                                  "删除组及联系人(&V)", "-", "导入联系人(&W)", "导出联系人(&X)", "导出号码(&Y)", "-",
                                  "自定义字段(&Z)"}));
    // The right click also makes the clicked group current.
    EXPECT_EQ(Page()->m_treeAddrGroup->currentItem(), TreeItem("销售"));
}

TEST_F(GroupCommandsTest, AddsUnderTheRightParentAndRefusesASiblingOfTheRoot)
{
    MakeGroups();
    ASSERT_NE(MakeAndOpen(), nullptr);
    // Nothing is queued yet, so this command gets no name dialog. Adding a sibling of the root is
    // refused with the one box checked below.
    Command("所有联系人", addressbook::ID_ADD_SIBLING_GROUP);
    // This answer goes to the next Command, the sub group of the root. That is why it expects the
    // caption "添加子组" and why 新组一 ends up with parent 0.
    NameDialog("新组一", "添加子组");
    Command("所有联系人", addressbook::ID_ADD_SUB_GROUP);
    NameDialog("新组二", "添加同级组");
    // A sibling of the top-level group 同事 gets parent 0. Its answer, 新组二 with the caption "添加同级组",
    // comes from the NameDialog queued just above.
    Command("同事", addressbook::ID_ADD_SIBLING_GROUP);
    NameDialog("新组三");
    // This is the sibling of 华东, which is under group 2, so 新组三 gets parent 2.
    Command("华东", addressbook::ID_ADD_SIBLING_GROUP);
    EXPECT_EQ(Boxes(), QStringList({"不能添加根节点！"}));
    EXPECT_EQ(Groups(), "同事:0,销售:1,华东:2,朋友:0,新组一:0,新组二:0,新组三:2");
    // DISTINCT gives a single row, so every added group (IDs above 4) copied the UID and code of
    // the groups in MakeGroups.
    EXPECT_EQ(Query("SELECT DISTINCT GroupUID || G_Code FROM T_Group WHERE ID > 4"), "100200300");
    // The tree is refilled and unfolded, nothing selected.
    QTreeWidgetItem* added = TreeItem("新组三");
    ASSERT_NE(added, nullptr);
    // 新组三 sits two levels down (under 销售 under 同事). Both of its ancestors must be unfolded after
    // the refill.
    EXPECT_TRUE(added->parent()->isExpanded() && added->parent()->parent()->isExpanded());
    EXPECT_TRUE(Page()->m_treeAddrGroup->selectedItems().isEmpty());
    EXPECT_TRUE(Log().contains("strCmdText is INSERT INTO T_Group(GroupName, GroupUID, G_UPID, G_Code) VALUES (?, ?, ?, ?)"));
}

TEST_F(GroupCommandsTest, NameDialogTrimsRefusesBlanksAndTakenNamesUnderTheSameParent)
{
    MakeGroups();
    ASSERT_NE(MakeAndOpen(), nullptr);
    // One responder drives the dialog through three tries. The first two are refused and leave the
    // dialog open; the third is accepted.
    Next([](ModalContext& m) {
        m.SetText("edit_group_name", "   ");
        m.Click("btn_yes");
        EXPECT_TRUE(m.Window()->isVisible());
        // A sibling's name is taken.
        m.SetText("edit_group_name", " 朋友 ");
        m.Click("btn_yes");
        EXPECT_TRUE(m.Window()->isVisible());
        EXPECT_EQ(m.Text("edit_group_name"), " 朋友 ");
        // Another parent's name is not.
        m.SetText("edit_group_name", "  销售's  ");
        m.Click("btn_yes");
    });
    Command("同事", addressbook::ID_RENAME_GROUP);
    // One box for the blank try and one for the taken name. The accepted name raises no box.
    EXPECT_EQ(Boxes(), QStringList({"请输入组名称！", "此组名已存在，请调整组名称！"}));
    EXPECT_EQ(Query("SELECT GroupName FROM T_Group WHERE ID = 1"), "销售’s");
    EXPECT_NE(TreeItem("销售’s"), nullptr);
    // A rename writes no log line of its own; the check does.
    EXPECT_TRUE(Log().contains("strSelectSql is SELECT ID, GroupName FROM T_Group where GroupName = ? AND (G_UPID = ?); nGroupCount = 1"));
}

TEST_F(GroupCommandsTest, RenameToTheSameNameQueriesNothingAndCancelChangesNothing)
{
    MakeGroups();
    ASSERT_NE(MakeAndOpen(), nullptr);
    // Queued first and used by the first rename. Pressing OK with the name unchanged must skip the
    // duplicate-name query.
    Next([](ModalContext& m) {
        EXPECT_EQ(m.Text("caption_addrgroupmgr"), "组重命名");
        EXPECT_EQ(m.Text("edit_group_name"), "销售");
        m.Click("btn_yes");
    });
    Command("销售", addressbook::ID_RENAME_GROUP);
    // Used by the second rename. The name is changed, but the dialog is cancelled.
    Next([](ModalContext& m) {
        m.SetText("edit_group_name", "别的");
        m.Click("btn_no");
    });
    Command("销售", addressbook::ID_RENAME_GROUP);
    // Neither rename ran the duplicate-name check, so no "strSelectSql" line is logged.
    EXPECT_FALSE(Log().contains("strSelectSql"));
    EXPECT_EQ(Groups(), "同事:0,销售:1,华东:2,朋友:0");
}

TEST_F(GroupCommandsTest, DeletesTakeTheWholeSubtreeKeepingOrRemovingContacts)
{
    // Runs once keeping contacts and once deleting them. Both runs share one window, which is
    // built on the first run and refreshed on the second after the tables are refilled.
    for (const bool withContacts : {false, true}) {
        SCOPED_TRACE(withContacts);
        Sql("DELETE FROM T_Group; DELETE FROM Msg");
        MakeGroups();
        if (!m_frame)
            ASSERT_NE(MakeAndOpen(), nullptr);
        else
            Page()->RefreshAfterRestore();
        // Selects 同事 so that the list shows that group. After the delete, the filter is expected
        // to still name group 1 while the list is empty.
        ClickTree(TreeItem("同事"));
        Answer(true);
        Command("同事", withContacts ? addressbook::ID_DELETE_GROUP_AND_CONTACTS : addressbook::ID_DELETE_GROUP);
        // Deleting 同事 also removes 销售 and 华东 below it, leaving only 朋友.
        EXPECT_EQ(Groups(), "朋友:0");
        EXPECT_EQ(Query("SELECT group_concat(M_Name || GID, ',') FROM (SELECT * FROM Msg ORDER BY M_Name)"),
                  withContacts ? "d4,e0" : "a0,b0,c0,d4,e0");
        EXPECT_EQ(TreeItem("同事"), nullptr);
        EXPECT_EQ(TreeItem("华东"), nullptr);
        EXPECT_EQ(List()->GetItemCount(), 0);
        EXPECT_EQ(Page()->m_strAddrFilter, shell::GroupFilter(1));
    }
    EXPECT_EQ(Boxes(), QStringList({"是否删除选中的组及其子组，但不会删除其联系人，联系人将显示在所有联系人中?",
                                    "是否删除选中的组及其子组，并且删除其联系人?"}));
}

TEST_F(GroupCommandsTest, TheRootIsRefusedByNameAndByItsDataAndNoAnswerKeepsAll)
{
    MakeGroups();
    // Group 4 now carries the root's display name. Refusals by name then apply to it as well.
    Sql("UPDATE T_Group SET GroupName = '所有联系人' WHERE ID = 4");
    ASSERT_NE(MakeAndOpen(), nullptr);
    // The root renamed (display only) is still the root.
    NameDialog("全部");
    Command("所有联系人", addressbook::ID_RENAME_GROUP);
    // The item named 全部 is still the root, so this delete is refused without a confirmation.
    Command("全部", addressbook::ID_DELETE_GROUP_AND_CONTACTS);
    // A group a user named so is refused by its text.
    Command("所有联系人", addressbook::ID_DELETE_GROUP);
    // Used by the delete of 同事 on the next line. Answering no keeps everything.
    Answer(false);
    Command("同事", addressbook::ID_DELETE_GROUP);
    EXPECT_EQ(Boxes(), QStringList({"[所有联系人]分组不能被删除！", "[所有联系人]分组不能被删除！",
                                    "是否删除选中的组及其子组，但不会删除其联系人，联系人将显示在所有联系人中?"}));
    // Two strings joined: 4 groups and 5 contacts give "4" + "5" = "45".
    EXPECT_EQ(Query("SELECT count(*) FROM T_Group") + Query("SELECT count(*) FROM Msg"), "45");
}

TEST_F(GroupCommandsTest, AFailureMidDeletionLeavesEveryTableAndTheTreeAsTheyWere)
{
    MakeGroups();
    // The trigger aborts only when row 3 is deleted. It fires partway through deleting the subtree
    // of 同事, so the test sees whether the earlier deletions are rolled back.
    Sql("CREATE TRIGGER fail_late BEFORE DELETE ON T_Group WHEN old.ID = 3 BEGIN SELECT RAISE(ABORT, 'refused'); END");
    ASSERT_NE(MakeAndOpen(), nullptr);
    ClickTree(TreeItem("同事"));
    const int rows = List()->GetItemCount();
    Answer(true);
    Command("同事", addressbook::ID_DELETE_GROUP_AND_CONTACTS);
    EXPECT_EQ(Boxes().last(), "删除分组失败，请重新尝试！");
    EXPECT_EQ(Groups(), "同事:0,销售:1,华东:2,朋友:0");
    // a, b, c and d keep their groups, so no contact was moved or removed.
    EXPECT_EQ(Query("SELECT count(*) FROM Msg WHERE GID <> '0'"), "4");
    EXPECT_NE(TreeItem("华东"), nullptr);
    EXPECT_EQ(List()->GetItemCount(), rows);
}

TEST_F(GroupCommandsTest, AddContactFromTheMenuStoresTheGroupAndRefillsThePage)
{
    MakeGroups();
    ASSERT_NE(MakeAndOpen(), nullptr);
    ClickTree(TreeItem("朋友"));
    // Checks that the add-contact dialog comes up with the menu's group already chosen.
    Next([this](ModalContext& m) {
        EXPECT_EQ(m.Text("combobox_addaddress_group"), "朋友");
        m.SetText("edit_addaddress_name", "f");
        m.SetText("edit_addaddress_phone", "13900000006");
        // Queued before the click, so the box that the add button raises is answered no.
        abtest::AnswerBox(m_script, false);
        m.Click("btn_addtrue");
    });
    Command("朋友", addressbook::ID_ADD_CONTACT_TO_GROUP);
    EXPECT_EQ(Query("SELECT GID FROM Msg WHERE M_Name = 'f'"), "4");
    // The page is refilled on group 朋友, showing d and the new f, and goes back to page 1.
    EXPECT_EQ(Column(1), QStringList({"d", "f"}));
    EXPECT_EQ(Page()->m_nAddrListCurPage, 1);
}

TEST_F(GroupCommandsTest, PageButtonShowsTheSavedContactsGroupAndDetailsReloadThePage)
{
    MakeGroups();
    ASSERT_NE(MakeAndOpen(), nullptr);
    m_script.Then([this](ModalContext& m) {
        m.SetText("edit_addaddress_name", "f");
        m.SetText("edit_addaddress_phone", "13900000006");
        abtest::AnswerBox(m_script, false);
        m.Click("btn_addtrue");
    });
    // No group is selected, so the page shows all contacts: the five from MakeGroups plus the f
    // just added gives 6 rows.
    Click("btn_AddrBook_Addr");
    // No group: all contacts.
    EXPECT_EQ(Page()->m_strAddrFilter, shell::SqlFilter{});
    EXPECT_EQ(List()->GetItemCount(), 6);
    Select({0});
    m_script.Then([](ModalContext& m) {
        EXPECT_EQ(m.Text("edit_addaddress_name"), "a");
        m.SetText("edit_addaddress_name", "aa");
        m.Click("btn_addtrue");
    });
    // The details command is sent straight to the frame and acts on the selected first row. The
    // rename to aa must show in the refreshed list.
    m_frame->OnCommand(addressbook::ID_CONTACT_DETAILS);
    EXPECT_EQ(List()->GetItemText(0, 1), "aa");
}

TEST_F(GroupCommandsTest, PickerTakesADoubleClickedGroupOrTheSelectedOneOnOk)
{
    MakeGroups();
    // Finds the picker's tree by its object name as it stands.
    auto tree = [](ModalContext& m) { return m.Window()->findChild<QTreeWidget*>("tree_6026"); };
    auto centre = [](QTreeWidget* t, QTreeWidgetItem* item) { return t->visualItemRect(item).center(); };
    {
        // The geometry check shows how the picker reads these values. (100, 100, 300, 400) gives a
        // window at 100,100 of width 300−100 = 200 and height 400−100 = 300.
        CAddAddrGetGroupDlg picker(100, 100, 300, 400);
        m_script.Then([&](ModalContext& m) {
            QTreeWidget* t = tree(m);
            ASSERT_NE(t, nullptr);
            EXPECT_EQ(m.Window()->geometry(), QRect(100, 100, 200, 300));
            // Root unfolded only.
            QTreeWidgetItem* root = t->topLevelItem(0);
            EXPECT_TRUE(root->isExpanded());
            // Under the root, child 0 is 同事 (ID 1) and child 1 is 朋友 (ID 4), which are the
            // top-level groups in ID order.
            EXPECT_FALSE(root->child(0)->isExpanded());
            // A single click only selects an item. The picker stays open.
            QTest::mouseClick(t->viewport(), Qt::LeftButton, {}, centre(t, root->child(0)));
            EXPECT_EQ(t->currentItem(), root->child(0));
            EXPECT_TRUE(m.Window()->isVisible());
            // A double click beside the items clears the selection and stays.
            QTest::mouseDClick(t->viewport(), Qt::LeftButton, {}, QPoint(5, t->viewport()->height() - 3));
            EXPECT_TRUE(t->selectedItems().isEmpty());
            EXPECT_TRUE(m.Window()->isVisible());
            EXPECT_FALSE(uitest::SaveScreenshot(m.Window(), "addAddrGetGroup_win.png").isEmpty());
            QTest::mouseClick(t->viewport(), Qt::LeftButton, {}, centre(t, root->child(0)));
            // OK after a selection takes that group, as the checks below show.
            m.Click("btn_true");
        });
        picker.DoModal();
        // OK takes the selected group, as a double click would.
        EXPECT_EQ(picker.m_bPicked, 1);
        EXPECT_EQ(picker.m_nGroupId, 1);
        EXPECT_EQ(picker.m_strGroupName, "同事");
    }
    {
        // OK with nothing selected only closes.
        CAddAddrGetGroupDlg picker(0, 0, 200, 300);
        m_script.Then([&](ModalContext& m) {
            QTreeWidget* t = tree(m);
            // The double click lands below the items, which clears the selection. OK then closes
            // without a pick.
            QTest::mouseDClick(t->viewport(), Qt::LeftButton, {}, QPoint(5, t->viewport()->height() - 3));
            m.Click("btn_true");
        });
        picker.DoModal();
        EXPECT_EQ(picker.m_bPicked, 0);
    }
    {
        CAddAddrGetGroupDlg picker(0, 0, 200, 300);
        m_script.Then([&](ModalContext& m) {
            QTreeWidget* t = tree(m);
            // A double click on 朋友 picks it and closes the dialog without OK.
            QTest::mouseDClick(t->viewport(), Qt::LeftButton, {}, centre(t, t->topLevelItem(0)->child(1)));
        });
        picker.DoModal();
        EXPECT_EQ(picker.m_bPicked, 1);
        EXPECT_EQ(picker.m_nGroupId, 4);
        EXPECT_EQ(picker.m_strGroupName, "朋友");
    }
    {
        CAddAddrGetGroupDlg picker(0, 0, 200, 300);
        m_script.Then([&](ModalContext& m) {
            QTreeWidget* t = tree(m);
            QTest::mouseClick(t->viewport(), Qt::LeftButton, {}, centre(t, t->topLevelItem(0)));
            // The root is selected, but closing the window picks nothing.
            m.Click("btn_winclose");
        });
        picker.DoModal();
        EXPECT_EQ(picker.m_bPicked, 0);
    }
}

TEST_F(GroupCommandsTest, NameDialogScreenshot)
{
    // A name dialog built directly, without the page, so its keys can be tested on their own.
    addressbook::CAddrGroupMgrDlg dialog(addressbook::CAddrGroupMgrDlg::kAddSubGroup, 0);
    m_script.Then([](ModalContext& m) {
        m.SetText("edit_group_name", "新分组");
        EXPECT_FALSE(uitest::SaveScreenshot(m.Window(), "addrgroupmgr_win.png").isEmpty());
        // Esc does nothing; Enter checks.
        m.PressKey(Qt::Key_Escape);
        EXPECT_TRUE(m.Window()->isVisible());
        m.PressKey(Qt::Key_Return);
    });
    dialog.DoModal();
    EXPECT_EQ(dialog.m_bOk, 1);
    EXPECT_EQ(dialog.m_strGroupName, "新分组");
}

} // namespace
