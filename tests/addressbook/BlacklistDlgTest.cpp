// The blacklist manager on a real database file, driven through its skin controls, its list and
// the scripted modal runner; and the shared test-and-insert.
#include "AddressBookTestSupport.h"

#include "addressbook/blacklist/BlacklistEntry.h"
#include "addressbook/blacklist/CAddrBlackMgrDlg.h"

#include <QTest>

#include <functional>

using addressbook::AddBlacklistEntry;
using addressbook::BlacklistAddResult;
using addressbook::CAddrBlackMgrDlg;
using uitest::ModalContext;
using uitest::ModalScript;

namespace {

// The three box texts the dialog is expected to show: a malformed number, a number already listed,
// and a database failure.
const QString kWrongNumber = QStringLiteral("手机号码输入不正确，请重新输入！");
const QString kListed = QStringLiteral("此号码已在黑名单中！");
const QString kDbFailed = QStringLiteral("读取本地数据库失败！");

class BlacklistDlgTest : public abtest::DialogFixture {
protected:
    // Opens the manager, runs `body` while it is shown, then closes it with its close button.
    void RunDialog(const std::function<void(ModalContext&, CAddrBlackMgrDlg&)>& body)
    {
        CAddrBlackMgrDlg dlg(nullptr);
        script.Then([&](ModalContext& m) {
            body(m, dlg);
            m.Click("btn_closewin");
        });
        dlg.DoModal();
        EXPECT_EQ(script.Pending(), 0) << "a queued answer was not used";
    }

    // The list's rows as "number|BlackSim".
    static QStringList Rows(const CAddrBlackMgrDlg& dlg)
    {
        // Column 0 holds the row's position counted from 1, and column 1 holds the stored number.
        // A NULL number shows as an empty cell.
        QStringList rows;
        for (int i = 0; i < dlg.m_listBlack->GetItemCount(); ++i)
            rows << dlg.m_listBlack->GetItemText(i, 0) + u'|' + dlg.m_listBlack->GetItemText(i, 1);
        return rows;
    }

    // Reads the table through the shell in ID order, joined by commas. An empty table prints
    // nothing, so it compares equal to "".
    QString Table() const { return dbtest::Shell(m_path, "SELECT group_concat(BlackSim, ',') FROM (SELECT BlackSim FROM BlackSim ORDER BY ID)"); }

    void ClickRow(CAddrBlackMgrDlg& dlg, int row, Qt::MouseButton button, Qt::KeyboardModifiers mods = {})
    {
        // Item rects are in viewport coordinates, so the click is sent to the viewport at the
        // row's centre. Ctrl as a modifier extends the selection.
        QTest::mouseClick(dlg.m_listBlack->viewport(), button, mods, dlg.m_listBlack->GetItemRect(row).center());
    }

    ModalScript script;
};

// A NULL row still gets a row with an empty number. Item data carries the row's ID, which is 3 for
// the third insert.
TEST_F(BlacklistDlgTest, OpensWithTheWholeTableInItsColumns)
{
    Sql("INSERT INTO BlackSim(BlackSim) VALUES ('13800000001'), (NULL), ('13900000002')");
    RunDialog([&](ModalContext& m, CAddrBlackMgrDlg& dlg) {
        ASSERT_NE(dlg.m_listBlack, nullptr);
        EXPECT_EQ(dlg.m_listBlack->GetDlgCtrlID(), 3081);
        EXPECT_EQ(dlg.m_listBlack->GetColumnCount(), 2);
        EXPECT_EQ(dlg.m_listBlack->GetColumnWidth(0), 85);
        EXPECT_EQ(dlg.m_listBlack->GetColumnWidth(1), 280);
        EXPECT_EQ(dlg.m_listBlack->GetColumnFormat(1), shell::LVCFMT_CENTER);
        EXPECT_EQ(Rows(dlg), QStringList({"1|13800000001", "2|", "3|13900000002"}));
        EXPECT_EQ(dlg.m_listBlack->GetItemData(2), 3u);
        // Esc does nothing.
        m.PressKey(Qt::Key_Escape);
        EXPECT_TRUE(m.Window()->isVisible());
    });
    EXPECT_TRUE(abtest::BoxTexts(script).isEmpty());
}

TEST_F(BlacklistDlgTest, AddStoresTheNumberAndShowsTheWholeTableOnce)
{
    Sql("INSERT INTO BlackSim(BlackSim) VALUES ('13800000001'), ('15900000002')");
    RunDialog([&](ModalContext& m, CAddrBlackMgrDlg& dlg) {
        m.Type("edit_checkblackbook", "159");
        m.Click("btn_checkblackbook");
        // The search narrows the list to one row, so the add below can show that it lists the
        // whole table again and not the filtered view.
        ASSERT_EQ(Rows(dlg), QStringList({"1|15900000002"}));

        // The leading space is dropped from the typed text, so the stored number is exactly eleven
        // digits.
        m.Type("edit_addblackbook", " 13712345678");
        m.Click("btn_addblackbook");
        EXPECT_EQ(Rows(dlg), QStringList({"1|13800000001", "2|15900000002", "3|13712345678"}));
        EXPECT_EQ(m.Text("edit_addblackbook"), "13712345678");

        // Adding the same number again shows the already-listed box, keeps the edit text, and
        // stores nothing; Table shows the number once.
        abtest::AnswerBox(script);
        m.Click("btn_addblackbook");
        EXPECT_EQ(m.Text("edit_addblackbook"), "13712345678");
        uitest::SaveScreenshot(m.Window(), "blackaddrbook_win.png");
    });
    EXPECT_EQ(abtest::BoxTexts(script), QStringList({kListed}));
    EXPECT_EQ(Table(), "13800000001,15900000002,13712345678");
}

TEST_F(BlacklistDlgTest, MalformedNumbersAreRefusedWithTheirMessage)
{
    RunDialog([&](ModalContext& m, CAddrBlackMgrDlg&) {
        // Ten digits, a leading zero and an empty field are each refused with the same box, and
        // nothing reaches the table.
        for (const char* typed : {"1381234567", "01381234567", ""}) {
            SCOPED_TRACE(typed);
            // The field is cleared first so that each typed value does not append to the one
            // before.
            m.SetText("edit_addblackbook", QString());
            m.Type("edit_addblackbook", typed);
            abtest::AnswerBox(script);
            m.Click("btn_addblackbook");
        }
    });
    EXPECT_EQ(abtest::BoxTexts(script), QStringList({kWrongNumber, kWrongNumber, kWrongNumber}));
    EXPECT_EQ(Table(), "");
}

TEST_F(BlacklistDlgTest, SearchListsEveryNumberHoldingTheDigitsAndEmptyListsAll)
{
    Sql("INSERT INTO BlackSim(BlackSim) VALUES ('13800000001'), ('13900000002'), ('15913812345'), ('18600001138')");
    RunDialog([&](ModalContext& m, CAddrBlackMgrDlg& dlg) {
        m.Type("edit_checkblackbook", "138");
        m.Click("btn_checkblackbook");
        // The search matches the digits anywhere in the number: at the start, in the middle and at
        // the end.
        EXPECT_EQ(Rows(dlg), QStringList({"1|13800000001", "2|15913812345", "3|18600001138"}));
        m.SetText("edit_checkblackbook", QString());
        m.Click("btn_checkblackbook");
        EXPECT_EQ(dlg.m_listBlack->GetItemCount(), 4);
    });
}

TEST_F(BlacklistDlgTest, EnterAddsWithTextAndSearchesWithout)
{
    Sql("INSERT INTO BlackSim(BlackSim) VALUES ('13800000001'), ('13900000002')");
    RunDialog([&](ModalContext& m, CAddrBlackMgrDlg& dlg) {
        m.Type("edit_checkblackbook", "139");
        // With the add field empty, Return searches. Once the add field holds text, Return adds
        // that number and the whole table is shown again.
        m.PressKey(Qt::Key_Return);
        EXPECT_EQ(Rows(dlg), QStringList({"1|13900000002"}));
        m.Type("edit_addblackbook", "15012345678");
        m.PressKey(Qt::Key_Return);
        EXPECT_EQ(dlg.m_listBlack->GetItemCount(), 3);
    });
    EXPECT_EQ(Table(), "13800000001,13900000002,15012345678");
    EXPECT_TRUE(abtest::BoxTexts(script).isEmpty());
}

TEST_F(BlacklistDlgTest, EditsRefuseLettersAndATwelfthDigitTypedOrPasted)
{
    RunDialog([&](ModalContext& m, CAddrBlackMgrDlg&) {
        for (const char* name : {"edit_addblackbook", "edit_checkblackbook"}) {
            SCOPED_TRACE(name);
            // Letters and punctuation are dropped as they are typed, keeping "13800".
            m.Type(name, "13a8b-0.0");
            EXPECT_EQ(m.Text(name), "13800");
            // Appending gives "1380013800099", thirteen digits. Only the first eleven are kept,
            // giving "13800138000".
            m.Type(name, "13800099");
            EXPECT_EQ(m.Text(name), "13800138000");
            m.SetText(name, "138");
            // A paste holding letters leaves the text unchanged. A paste whose only non-digit is a
            // leading space keeps its digits, which are appended and cut at eleven.
            abtest::Paste(m, name, "00abc");
            EXPECT_EQ(m.Text(name), "138");
            abtest::Paste(m, name, " 0013800099");
            EXPECT_EQ(m.Text(name), "13800138000") << "the digits past the eleventh are cut";
            m.SetText(name, QString());
        }
    });
}

TEST_F(BlacklistDlgTest, DeleteAsksOnceRemovesTheRowsInOneStatementAndRenumbers)
{
    Sql("INSERT INTO BlackSim(BlackSim) VALUES ('13800000001'), ('13800000002'), ('13800000003'), ('13800000004'), "
        "('13800000005')");
    RunDialog([&](ModalContext&, CAddrBlackMgrDlg& dlg) {
        // Rows 0, 2 and 3 are selected, with Ctrl extending the selection. A right-click on a
        // selected row then opens the menu, and the remaining IDs 2 and 5 are renumbered 1 and 2.
        ClickRow(dlg, 0, Qt::LeftButton);
        ClickRow(dlg, 2, Qt::LeftButton, Qt::ControlModifier);
        ClickRow(dlg, 3, Qt::LeftButton, Qt::ControlModifier);
        ASSERT_EQ(dlg.m_listBlack->GetSelectedCount(), 3);
        // The menu step is queued before the confirmation answer because the menu appears first.
        // Picking the delete command is what raises the confirmation box.
        script.Then([](ModalContext& menu) {
            EXPECT_EQ(menu.Request().caption, "黑名单管理");
            EXPECT_EQ(menu.Request().items, QStringList({"删除(&D)"}));
            menu.PickCommand(CAddrBlackMgrDlg::ID_BLACKLIST_DELETE);
        });
        abtest::AnswerBox(script);
        ClickRow(dlg, 2, Qt::RightButton);
        EXPECT_EQ(Rows(dlg), QStringList({"1|13800000002", "2|13800000005"}));
    });
    EXPECT_EQ(abtest::BoxTexts(script), QStringList({"确定删除吗,点[否]取消删除?"}));
    EXPECT_EQ(Table(), "13800000002,13800000005");
    // One DELETE with three placeholders shows that the selected IDs are bound in a single
    // statement. The deleted number itself is never written to the log.
    EXPECT_EQ(LogText().count("strCmdText is DELETE From BlackSim where ID IN (?, ?, ?)"), 1);
    EXPECT_FALSE(LogText().contains("13800000001"));
}

TEST_F(BlacklistDlgTest, NoMenuOffTheRowsNothingWithoutASelectionNothingOnNo)
{
    Sql("INSERT INTO BlackSim(BlackSim) VALUES ('13800000001'), ('13800000002')");
    RunDialog([&](ModalContext&, CAddrBlackMgrDlg& dlg) {
        const QRect last = dlg.m_listBlack->GetItemRect(1);
        // This point is three row heights below the last row's centre, past every row, so no menu
        // opens.
        QTest::mouseClick(dlg.m_listBlack->viewport(), Qt::RightButton, {}, last.center() + QPoint(0, 3 * last.height()));
        dlg.m_listBlack->clearSelection();
        // With nothing selected, the delete command shows no box. Only the later call, made with
        // row 0 selected and answered No, asks, and it leaves both rows.
        dlg.OnCommand(CAddrBlackMgrDlg::ID_BLACKLIST_DELETE);
        ClickRow(dlg, 0, Qt::LeftButton);
        abtest::AnswerBox(script, false);
        dlg.OnCommand(CAddrBlackMgrDlg::ID_BLACKLIST_DELETE);
        EXPECT_EQ(dlg.m_listBlack->GetItemCount(), 2);
    });
    EXPECT_EQ(script.Count(platform::ui::ModalKind::Menu), 0);
    EXPECT_EQ(abtest::BoxTexts(script), QStringList({"确定删除吗,点[否]取消删除?"}));
    EXPECT_EQ(Table(), "13800000001,13800000002");
}

TEST_F(BlacklistDlgTest, AFailedDeleteSaysSoAndShowsTheRowsAgain)
{
    // The trigger aborts every delete, so the statement fails after the user confirms.
    Sql("INSERT INTO BlackSim(BlackSim) VALUES ('13800000001'), ('13800000002'), ('13800000003');"
        "CREATE TRIGGER hold_blacklist BEFORE DELETE ON BlackSim BEGIN SELECT RAISE(ABORT, 'held'); END;");
    RunDialog([&](ModalContext& m, CAddrBlackMgrDlg& dlg) {
        m.Type("edit_checkblackbook", "0000");
        m.Click("btn_checkblackbook");
        // "0000" matches all three numbers, so selecting all selects each row. Two answers are
        // queued: one for the confirmation and one for the failure box.
        dlg.m_listBlack->selectAll();
        abtest::AnswerBox(script);
        abtest::AnswerBox(script);
        dlg.OnCommand(CAddrBlackMgrDlg::ID_BLACKLIST_DELETE);
        EXPECT_EQ(Rows(dlg), QStringList({"1|13800000001", "2|13800000002", "3|13800000003"}));
    });
    EXPECT_EQ(abtest::BoxTexts(script), QStringList({"确定删除吗,点[否]取消删除?", "删除黑名单失败，请重新尝试！"}));
    EXPECT_EQ(Table(), "13800000001,13800000002,13800000003");
    EXPECT_TRUE(LogText().contains("[INFO] - DELETE BlackSim Info error to catch, error code:("));
    EXPECT_TRUE(LogText().contains("[ERROR] - BlackSim DeleteAddrItemFromDB is failed. error code:("));
}

TEST_F(BlacklistDlgTest, DatabaseFailuresAreToldAndTheDialogStaysUsable)
{
    // This trigger aborts inserts only, so the first add fails while reads still work.
    Sql("INSERT INTO BlackSim(BlackSim) VALUES ('13800000001');"
        "CREATE TRIGGER hold_blacklist BEFORE INSERT ON BlackSim BEGIN SELECT RAISE(ABORT, 'held'); END;");
    const QString moved = m_path + QStringLiteral(".away");
    RunDialog([&](ModalContext& m, CAddrBlackMgrDlg& dlg) {
        m.Type("edit_addblackbook", "13900000009");
        abtest::AnswerBox(script);
        m.Click("btn_addblackbook");  // the insert fails

        // With the file moved away, both the add and the search fail. The list keeps its earlier
        // rows instead of being emptied.
        ASSERT_TRUE(QFile::rename(m_path, moved));
        abtest::AnswerBox(script);
        m.Click("btn_addblackbook");  // the file is gone
        abtest::AnswerBox(script);
        m.Click("btn_checkblackbook");
        EXPECT_EQ(Rows(dlg), QStringList({"1|13800000001"})) << "a failed refill leaves the list as it was";

        // Once the file is back, a search with no matches shows an empty list and no box. The
        // three boxes come only from the three failures.
        ASSERT_TRUE(QFile::rename(moved, m_path));
        m.Type("edit_checkblackbook", "139");
        m.Click("btn_checkblackbook");
        EXPECT_EQ(dlg.m_listBlack->GetItemCount(), 0);
    });
    EXPECT_EQ(abtest::BoxTexts(script), QStringList({kDbFailed, kDbFailed, kDbFailed}));
    EXPECT_EQ(Table(), "13800000001");
}

TEST_F(BlacklistDlgTest, AddBlacklistEntryAddsOnceAndReportsAFailure)
{
    platform::db::Connection db;
    ASSERT_TRUE(db.Open(m_path));
    // The helper is called on an open connection with no dialog. A second add of the same number
    // reports AlreadyListed instead of inserting again.
    EXPECT_EQ(AddBlacklistEntry(db, "13800000001"), BlacklistAddResult::Added);
    EXPECT_EQ(AddBlacklistEntry(db, "13800000001"), BlacklistAddResult::AlreadyListed);
    ASSERT_TRUE(db.Execute("CREATE TRIGGER hold_blacklist BEFORE INSERT ON BlackSim BEGIN SELECT RAISE(ABORT, 'held'); END"));
    EXPECT_EQ(AddBlacklistEntry(db, "13800000002"), BlacklistAddResult::Failed);
    ASSERT_TRUE(db.Execute("DROP TABLE BlackSim"));
    // Once the table is dropped, even a listed number reports Failed, because the lookup itself
    // fails.
    EXPECT_EQ(AddBlacklistEntry(db, "13800000001"), BlacklistAddResult::Failed);
    db.Close();
}

TEST(BlacklistNumberForm, ElevenCharactersNotLedByZero)
{
    EXPECT_TRUE(addressbook::IsBlacklistNumberForm("13800000001"));
    // The cases are an empty string, ten digits, twelve digits, and eleven digits led by zero.
    for (const char* wrong : {"", "1380000000", "138000000012", "01380000000"})
        EXPECT_FALSE(addressbook::IsBlacklistNumberForm(wrong)) << wrong;
}

} // namespace
