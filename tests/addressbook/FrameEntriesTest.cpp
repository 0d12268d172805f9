// The two dialogs opened the way a user opens them: the main window's navigation item 1 and its
// tools menu command 32802, with the address book's entries registered as the program does.
#include "shell/DbTestSupport.h"
#include "shell/FrameTestSupport.h"

#include "addressbook/AddressBookFrame.h"

#include "shell/frame/FrameMenus.h"

using frametest::FrameTest;
using uitest::ModalContext;

namespace {

// Fixture giving each test a fresh database file in its own temporary folder, holding one
// number-segment row. The address book's frame pages are registered before any test calls Make.
class FrameEntriesTest : public FrameTest {
protected:
    void SetUp() override
    {
        FrameTest::SetUp();
        // Registered after the base setup and before Make builds the main window, so that window's
        // navigation item and tools menu carry the address book's entries.
        addressbook::RegisterFramePages();
        ASSERT_TRUE(m_dir.isValid());
        const QString path = m_dir.filePath(QStringLiteral("sms.dll"));
        ASSERT_TRUE(shell::CreateLocalDatabase(path));
        ASSERT_TRUE(shell::CreateDatabaseConnection());
        // The global path points at the new file. The tests read the same path back to check what
        // a dialog stored.
        shell::g_strDbFilePath = path;
        // One segment row, so the lookup test can turn a number beginning 1391234 into this row's
        // city.
        dbtest::Shell(path, "INSERT INTO mobileSegment VALUES ('1391234', '0519', '江苏省', '常州市')");
    }

    // Built with the fixture, before SetUp runs, so SetUp can assert that it is valid and place
    // the database file inside it.
    QTemporaryDir m_dir{dbtest::TempTemplate()};
};

TEST_F(FrameEntriesTest, NavigationItemOneOpensTheBlacklistManagerOverTheMainWindow)
{
    ASSERT_NE(Make(true), nullptr);
    QWidget* parent = nullptr;
    // Runs when the next modal window shows. It records that window's parent, adds one number to
    // the list and closes the dialog.
    m_script.Then([&](ModalContext& m) {
        parent = m.Window()->parentWidget();
        m.Type("edit_addblackbook", "13800000001");
        m.Click("btn_addblackbook");
        m.Click("btn_closewin");
    });
    uitest::Click(Hwnd(), "impane_item_template_user_name_1");
    ASSERT_GE(m_script.Shown().size(), 1u);
    EXPECT_EQ(m_script.Shown()[0].className, "CAddrBlackMgrDlg");
    EXPECT_EQ(m_script.Shown()[0].layout, "blackaddrbook_win");
    EXPECT_EQ(parent, Hwnd());
    EXPECT_EQ(dbtest::Shell(shell::g_strDbFilePath, "SELECT BlackSim FROM BlackSim"), "13800000001");
    EXPECT_TRUE(BoxTexts().isEmpty());
}

TEST_F(FrameEntriesTest, ToolsMenuAreaLookupOpensTheDialogWithoutAParent)
{
    ASSERT_NE(Make(true), nullptr);
    QString shown;
    // Starts as the main window, so a null after the run comes from the dialog's own parent and
    // not from the initial value.
    QWidget* parent = Hwnd();
    // Two responders are used in order. The first answers the menu that OpenMenu shows by picking
    // the area-lookup command. The second handles the dialog that command opens, which is why the
    // checks read Shown()[1].
    m_script.Then([](ModalContext& m) { m.PickCommand(shell::ID_AREA_LOOKUP); });
    m_script.Then([&](ModalContext& m) {
        parent = m.Window()->parentWidget();
        m.Type("edit_searchareabyphone_num", "13912345678");
        // The number starts with the segment inserted in SetUp, so Enter fills the city field with
        // that row's city.
        m.PressKey(Qt::Key_Return);
        shown = m.Text("edit_searchareabyphone_city");
        m.Click("btn_closewin");
    });
    uitest::OpenMenu(Hwnd(), "menubar", 1);
    ASSERT_GE(m_script.Shown().size(), 2u);
    EXPECT_EQ(m_script.Shown()[1].className, "CSearchAreaInfo");
    EXPECT_EQ(m_script.Shown()[1].layout, "searchareabyphone_win");
    EXPECT_EQ(parent, nullptr);
    EXPECT_EQ(shown, "常州市");
    EXPECT_TRUE(BoxTexts().isEmpty());
}

} // namespace
