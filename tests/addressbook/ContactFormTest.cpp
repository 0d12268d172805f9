// The contact form on a real database file, driven through its skin controls, its native edits,
// the keyboard and the scripted modal runner.
#include "AddressBookTestSupport.h"

#include "addressbook/contact/CAddAddressBookDlg.h"
#include "addressbook/group/CAddAddrGetGroupDlg.h"
#include "shell/dialogs/PopupPlacement.h"
#include "shell/login/LoginGlobals.h"
#include "uisupport/PopupRows.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QTreeWidget>

#include <functional>

using addressbook::CAddAddressBookDlg;
using uitest::ModalContext;
using uitest::ModalScript;

namespace {

// Shown when the name or mobile number is missing or malformed. ChecksTable expects it for a 0-led
// number and for a 10-digit one, which are refused before kBadMobile's check applies.
const QString kIncomplete = QStringLiteral("请确认联系人姓名和手机号的信息完整性及格式正确！");
const QString kBadMobile = QStringLiteral("手机号码输入不正确，请调整！");
const QString kBadIdCard = QStringLiteral("输入了无效的身份证号，请调整！");
// Asked only after a new contact is saved. In BirthdaysAreNeverMadeUp, two saved changes of
// existing contacts add no box, so it stays the only text.
const QString kContinue = QStringLiteral("联系人添加成功，是否继续添加?");

class ContactFormTest : public abtest::DialogFixture {
protected:
    // Each test starts from reset login globals so that nothing set by an earlier test carries
    // over. The nickname set next is what a save stores as UID (ChecksTable expects it in UID).
    void SetUp() override
    {
        abtest::DialogFixture::SetUp();
        shell::ResetLoginGlobals();
        shell::g_strCpyNickname = QStringLiteral("演示企业");
    }

    // Runs `form` with `body` answering it; the body closes it (or lets a save close it).
    void Run(CAddAddressBookDlg& form, const std::function<void(ModalContext&)>& body)
    {
        // Queued before DoModal because DoModal blocks until the form closes. The form is the
        // first modal window to open, so it takes this answer.
        script.Then([&](ModalContext& m) { body(m); });
        form.DoModal();
        // Pending counts answers queued but never taken. A body that queued an answer for a box
        // that never opened fails here.
        EXPECT_EQ(script.Pending(), 0) << "a queued answer was not used";
    }
    // Fills the two required fields and saves; `answer` answers the box that follows.
    void Save(ModalContext& m, bool continueAdding = false)
    {
        // The box after a save opens modally inside the click, so its answer must be queued first.
        // With true, the form stays open for another contact; with false, an accepted save closes
        // it.
        abtest::AnswerBox(script, continueAdding);
        m.Click("btn_addtrue");
    }
    QString Row(const QString& columns, const QString& where = QStringLiteral("1")) const
    {
        // The query is run through dbtest::Shell on the fixture's file, with rows in ID order.
        // Columns come back joined by '|', as the expectations show. The default where-clause "1"
        // matches every row.
        return dbtest::Shell(m_path, QStringLiteral("SELECT %1 FROM Msg WHERE %2 ORDER BY ID").arg(columns, where));
    }
    // findChild returns nullptr when no child has the name. The tests below dereference the result
    // without a check.
    static QDateEdit* DateEdit(ModalContext& m) { return m.Window()->findChild<QDateEdit*>(QStringLiteral("datepicker_8011")); }
    // The check box says whether the contact has a birthday. A new contact starts unchecked, and
    // an unchecked box is stored as an empty M_Birthday.
    static QCheckBox* DateCheck(ModalContext& m) { return m.Window()->findChild<QCheckBox*>(QStringLiteral("datepicker_check_8011")); }

    // One queue is shared by the form and every box, popup or picker it opens. Answers are taken
    // in the order the windows open.
    ModalScript script;
};

// Each case fills one fresh form on an emptied Msg table. A refused case must show its message and
// store nothing; an accepted one must show kContinue and store the listed columns.
TEST_F(ContactFormTest, ChecksTable)
{
    struct Case {
        const char* what;
        QString phone;
        // True sends the phone through abtest::Paste instead of SetText. The full-width case
        // relies on this to be stored as half-width digits.
        bool paste;
        QString idCard;
        // Typed into edit_addaddress_scores. "9999999999" is above the int range and is stored as
        // 2147483647, while "42" is stored unchanged.
        QString points;
        QString message;    // empty: saved
        QString stored;     // M_Handset|M_IDCard|M_Integral when saved
    };
    // Eleven full-width digits. Pasted, they are stored as 13912345678 (the third case).
    const QString fullWidth = QStringLiteral("１３９１２３４５６７８");
    const Case cases[] = {
        {"0-led phone: first message before the half-width rule", "01391234567", false, "", "", kIncomplete, ""},
        {"10 digits", "1391234567", false, "", "", kIncomplete, ""},
        {"pasted full-width digits", fullWidth, true, "", "", "", "13912345678||0"},
        {"a letter is no mobile number", "1391234567a", false, "", "", kBadMobile, ""},
        {"ID card of 14", "13912345678", false, "12345678901234", "", kBadIdCard, ""},
        {"ID card of 15 letters and digits", "13912345678", false, "A2345678901234b", "", "", "13912345678|A2345678901234b|0"},
        {"17 digits and X", "13912345678", false, "12345678901234567X", "", "", "13912345678|12345678901234567X|0"},
        {"a dash", "13912345678", false, "1234567-901234567", "", kBadIdCard, ""},
        {"points above the maximum", "13912345678", false, "", "9999999999", "", "13912345678||2147483647"},
        {"points kept", "13912345678", false, "", "42", "", "13912345678||42"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Emptied so that Row shows only this case's contact, or nothing after a refusal.
        Sql("DELETE FROM Msg");
        // A new form each time, since an accepted save, answered no, closes the form it was made
        // on.
        CAddAddressBookDlg form;
        Run(form, [&](ModalContext& m) {
            m.SetText("edit_addaddress_name", "张三");
            if (c.paste)
                abtest::Paste(m, "edit_addaddress_phone", c.phone);
            else
                m.SetText("edit_addaddress_phone", c.phone);
            m.SetText("edit_addaddress_id", c.idCard);
            m.SetText("edit_addaddress_scores", c.points);
            // Save answers the box with no. An accepted case therefore closes the form here, and
            // the body ends.
            Save(m);
            if (!c.message.isEmpty()) {
                // Refused: the form is open with the input kept.
                EXPECT_TRUE(m.Window()->isVisible());
                EXPECT_EQ(m.Text("edit_addaddress_name"), "张三");
                // A refused save leaves the form open. It must be closed here, or DoModal would
                // not return.
                m.Click("btn_closewin");
            }
        });
        // BoxTexts gathers the box texts over the whole loop, so last() is this case's box.
        ASSERT_FALSE(abtest::BoxTexts(script).isEmpty());
        EXPECT_EQ(abtest::BoxTexts(script).last(), c.message.isEmpty() ? kContinue : c.message);
        // m_bSaved is 1 only when a save was accepted.
        EXPECT_EQ(form.m_bSaved, c.message.isEmpty() ? 1 : 0);
        EXPECT_EQ(Row("M_Handset, M_IDCard, M_Integral"), c.stored);
    }
    // The whole row of a save: the company as UID, no group, sex 男, no birthday.
    EXPECT_EQ(Row("UID, GID, M_Name, M_Sex, M_Birthday"), "演示企业|0|张三|男|");
}

// An ASCII apostrophe in the name, the address and the note is stored as ’. Reopened by its ID,
// the form shows the stored text under the change caption.
TEST_F(ContactFormTest, ApostropheStoredAsQuoteAndShownSoOnReopening)
{
    CAddAddressBookDlg form;
    Run(form, [&](ModalContext& m) {
        m.SetText("edit_addaddress_name", "O'Neil");
        m.SetText("edit_addaddress_phone", "13912345678");
        // edit_1603 and edit_2008 are reached as plain Qt widgets found by object name, not
        // through the skin's SetText.
        m.Window()->findChild<QLineEdit*>("edit_1603")->setText("Main St. 'A'");
        m.Window()->findChild<QPlainTextEdit*>("edit_2008")->setPlainText("it's\nfine");
        Save(m);
    });
    EXPECT_EQ(Row("M_Name, M_Addr, M_Else"), "O’Neil|Main St. ’A’|it’s\nfine");
    // Msg was empty before this save, so Row("ID") gives the one new contact's ID. The constructor
    // taking an ID opens that contact for change.
    const qint64 id = Row("ID").toLongLong();
    CAddAddressBookDlg change(id);
    Run(change, [&](ModalContext& m) {
        EXPECT_EQ(m.Text("caption_addaddress"), "修改联系人信息");
        EXPECT_EQ(m.Text("edit_addaddress_name"), "O’Neil");
        m.Click("btn_closewin");
    });
    // Closing without saving leaves m_bSaved at 0.
    EXPECT_EQ(change.m_bSaved, 0);
}

TEST_F(ContactFormTest, GroupIdFromTheOpenerOrThePickersRoot)
{
    // Groups 5 and 6 are inserted so that both names exist in the picker's tree and in the group
    // menu cases.
    Sql("INSERT INTO T_Group(ID, GroupName, GroupUID, G_UPID, G_Code) VALUES (5, '同事', 'u', 0, '100200300'), "
        "(6, '重要客户', 'u', 0, '100200300')");
    struct Case {
        const char* what;
        // A factory per case, since the cases differ in which constructor opens the form.
        std::function<std::unique_ptr<CAddAddressBookDlg>()> make;
        bool pickRoot;
        QString gid;
        bool pickByOk = false; // 重要客户 selected, then the picker's OK
    };
    const Case cases[] = {
        {"the page's button", [] { return std::make_unique<CAddAddressBookDlg>(); }, false, "0"},
        {"the group menu on the root",
         [] { return std::make_unique<CAddAddressBookDlg>(QStringLiteral("所有联系人"), -1, nullptr); }, false, "-1"},
        {"the group menu on a group", [] { return std::make_unique<CAddAddressBookDlg>(QStringLiteral("同事"), 5, nullptr); },
         false, "5"},
        {"the picker's root", [] { return std::make_unique<CAddAddressBookDlg>(QStringLiteral("同事"), 5, nullptr); }, true,
         "-1"},
        {"the picker's OK", [] { return std::make_unique<CAddAddressBookDlg>(); }, false, "6", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Sql("DELETE FROM Msg");
        // Each form is made anew, because each case's save, answered no, closes its form.
        auto form = c.make();
        Run(*form, [&](ModalContext& m) {
            if (c.pickByOk) {
                // The picker's answer is queued before the click that opens it. It selects 重要客户 by
                // mouse and confirms with btn_true.
                script.Then([](ModalContext& picker) {
                    auto* tree = picker.Window()->findChild<QTreeWidget*>("tree_6026");
                    ASSERT_NE(tree, nullptr);
                    const QList<QTreeWidgetItem*> found = tree->findItems("重要客户", Qt::MatchExactly | Qt::MatchRecursive);
                    ASSERT_EQ(found.size(), 1);
                    // The click lands at the centre of the item's rectangle in the viewport, as a
                    // user's would, so the item is selected the way a mouse selects it.
                    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(found[0]).center());
                    picker.Click("btn_true");
                });
                m.MouseClick("combobox_addaddress_group");
                EXPECT_EQ(m.Text("combobox_addaddress_group"), "重要客户");
            }
            if (c.pickRoot) {
                script.Then([](ModalContext& picker) {
                    auto* tree = picker.Window()->findChild<QTreeWidget*>("tree_6026");
                    ASSERT_NE(tree, nullptr);
                    QTreeWidgetItem* root = tree->topLevelItem(0);
                    // Double-clicking the top-level item chooses the root without btn_true. The
                    // combobox then reads 所有联系人 and the save stores GID -1, even though the form
                    // opened on group 5.
                    QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(root).center());
                });
                // Raise sends the skin select event straight to the combobox, which opens the same
                // picker without a mouse click.
                m.Raise("combobox_addaddress_group", platform::ui::SKIN_EVENT_SELECT, 1);
                EXPECT_EQ(m.Text("combobox_addaddress_group"), "所有联系人");
            }
            m.SetText("edit_addaddress_name", "a");
            m.SetText("edit_addaddress_phone", "13912345678");
            Save(m);
        });
        // The opener's group id is stored unless the picker chose another: 0 from the page's
        // button, -1 for the root, 5 for 同事, 6 after picking 重要客户.
        EXPECT_EQ(Row("GID"), c.gid);
    }
}

TEST_F(ContactFormTest, FieldLabelsComeFromCustomFieldsAndAMissingOneShowsAColon)
{
    // M_custom1's label name is changed and M_custom3's row removed. Each label is its name plus a
    // colon, so the removed one shows ":" alone.
    Sql("UPDATE Custom_F SET C_Name = '部门' WHERE C_Custom = 'M_custom1'; DELETE FROM Custom_F WHERE C_Custom = 'M_custom3'");
    CAddAddressBookDlg form;
    Run(form, [&](ModalContext& m) {
        EXPECT_EQ(m.Text("static_addaddress_customfield1"), "部门:");
        EXPECT_EQ(m.Text("static_addaddress_customfield3"), ":");
        m.Click("btn_closewin");
    });
}

TEST_F(ContactFormTest, IdCardFillsTheBirthdayOnlyWithARealDate)
{
    CAddAddressBookDlg form;
    Run(form, [&](ModalContext& m) {
        // A new contact starts without a birthday.
        EXPECT_FALSE(DateCheck(m)->isChecked());
        // Characters 7 to 14 are 19800507, a real date. The box becomes checked and the date
        // 1980-05-07.
        m.SetText("edit_addaddress_id", "110101198005070011");
        EXPECT_TRUE(DateCheck(m)->isChecked());
        EXPECT_EQ(DateEdit(m)->date(), QDate(1980, 5, 7));
        // Month 13, 30 February, and a 16-character number: none of them moves the date set above.
        for (const char* idCard : {"110101198013070011", "110101198002300011", "1101011980050700"}) {
            SCOPED_TRACE(idCard);
            m.SetText("edit_addaddress_id", idCard);
            EXPECT_EQ(DateEdit(m)->date(), QDate(1980, 5, 7));
        }
        m.Click("btn_closewin");
    });
    // 30 February is refused by the picker, and says so in the log.
    EXPECT_TRUE(LogText().contains("the Id Card is invalid."));
}

TEST_F(ContactFormTest, BirthdaysAreNeverMadeUp)
{
    // Row 1 holds a slash-separated birthday. Row 2 holds free text as its birthday and a
    // 20-character call name. Both are written by SQL because the form would not produce them.
    Sql("INSERT INTO Msg(ID, UID, GID, M_Name, M_Handset, M_Birthday, M_CallName) VALUES "
        "(1, 'u', '0', 'a', '13900000001', '1980/5/7', NULL), "
        "(2, 'u', '0', 'b', '13900000002', '生日不详', '一二三四五六七八九十一二三四五六七八九十')");
    // Untouched on a new contact: stored empty.
    CAddAddressBookDlg add;
    Run(add, [&](ModalContext& m) {
        m.SetText("edit_addaddress_name", "c");
        m.SetText("edit_addaddress_phone", "13900000003");
        Save(m);
    });
    // The two inserted rows have IDs 1 and 2, so ID > 2 selects the contact added here.
    EXPECT_EQ(Row("M_Birthday", "ID > 2"), "");

    CAddAddressBookDlg slashed(1);
    Run(slashed, [&](ModalContext& m) {
        EXPECT_EQ(DateEdit(m)->date(), QDate(1980, 5, 7));
        EXPECT_TRUE(DateCheck(m)->isChecked());
        // Saved without a change, the date is written back dashed and zero-padded: 1980/5/7
        // becomes 1980-05-07.
        m.Click("btn_addtrue");
    });
    EXPECT_EQ(Row("M_Birthday", "ID = 1"), "1980-05-07");

    // Free text from an import stays, and so does a call name longer than what may be typed.
    CAddAddressBookDlg freeText(2);
    Run(freeText, [&](ModalContext& m) {
        EXPECT_FALSE(DateCheck(m)->isChecked());
        // All 20 stored characters are shown; loading does not cut the text to the typing limit.
        EXPECT_EQ(m.Text("edit_addaddress_callname").size(), 20);
        m.Click("btn_addtrue");
    });
    EXPECT_EQ(freeText.m_bSaved, 1);
    EXPECT_EQ(Row("M_Birthday, M_CallName", "ID = 2"), "生日不详|一二三四五六七八九十一二三四五六七八九十");
    // A change is saved without a question.
    EXPECT_EQ(abtest::BoxTexts(script), QStringList({kContinue}));
}

TEST_F(ContactFormTest, AFailedLoadClosesTheFormUnsaved)
{
    // Points the database path at a file the test never made, so loading contact 1 fails.
    shell::g_strDbFilePath = FilePath("missing.dll");
    CAddAddressBookDlg change(1);
    // The form closes before it is shown, so the only answer needed is for the failure box.
    // DoModal then returns -1.
    script.Then([](ModalContext& m) { m.Click("btn_yes"); });
    EXPECT_EQ(change.DoModal(), -1);
    EXPECT_EQ(abtest::BoxTexts(script), QStringList({"读取本地数据库失败！"}));
    EXPECT_EQ(change.m_bSaved, 0);
}

// The group chooser opens under the group combobox, as wide as it: its title reads whole beside
// its close box.
TEST_F(ContactFormTest, GroupChooserTitleStaysClearOfItsCloseBox)
{
    CAddAddressBookDlg form(QStringLiteral("所有联系人"), -1, nullptr);
    QRect title, close, window;
    int titleText = 0;
    Run(form, [&](ModalContext& m) {
        script.Then([&](ModalContext& picker) {
            QWidget* caption = picker.Control("caption_addAddrGetGroup")->Widget();
            QWidget* box = picker.Control("btn_winclose")->Widget();
            title = QRect(caption->mapTo(picker.Window(), QPoint(0, 0)), caption->size());
            close = QRect(box->mapTo(picker.Window(), QPoint(0, 0)), box->size());
            window = picker.Window()->rect();
            // The caption text's advance in the caption's own font. title.left() plus this is
            // where the painted text ends, which must not pass the close box's left edge.
            titleText = caption->fontMetrics().horizontalAdvance(picker.Text("caption_addAddrGetGroup"));
            uitest::SaveScreenshot(picker.Window(), "group_chooser_under_form.png");
            picker.Click("btn_winclose");
        });
        // The chooser opens inside this click and takes the answer queued above, which measures it
        // and closes it. Only then does the form's own close run.
        uitest::MouseClick(m.Window(), "combobox_addaddress_group");
        m.Click("btn_closewin");
    });
    EXPECT_EQ(window.width(), 176);
    EXPECT_TRUE(window.contains(close)) << close.x() << "," << close.width();
    EXPECT_LE(title.left() + titleText, close.left());
    EXPECT_FALSE(title.intersects(close));
}

TEST_F(ContactFormTest, EnterOnCloseClosesAndYesToContinueKeepsGroupSexAndBirthday)
{
    Sql("INSERT INTO T_Group(ID, GroupName, GroupUID, G_UPID, G_Code) VALUES (5, '同事', 'u', 0, '100200300')");
    CAddAddressBookDlg form(QStringLiteral("同事"), 5, nullptr);
    Run(form, [&](ModalContext& m) {
        // The sex picker offers 男 and 女.
        script.Then([](ModalContext& popup) {
            // PopupListHeight(2) is the height of a popup listing two rows, 男 and 女.
            EXPECT_EQ(popup.Window()->height(), shell::PopupListHeight(2));
            popup.Pick("combobox_popup_listbox", 1);
        });
        m.Click("combobox_addaddress_sex");
        EXPECT_EQ(m.Text("combobox_addaddress_sex"), "女");
        DateCheck(m)->setChecked(true);
        DateEdit(m)->setDate(QDate(1990, 1, 2));
        m.SetText("edit_addaddress_name", "a");
        m.SetText("edit_addaddress_phone", "13900000001");
        m.SetText("edit_addaddress_email", "a@b.c");
        m.Window()->findChild<QLineEdit*>("edit_1604")->setText("公司");
        // The native name edit gets focus, so Return reaches the form from an edit and saves.
        m.Control("edit_addaddress_name")->GetEditHwnd()->setFocus();
        // Yes keeps the form open. It clears the text fields, edit_1604 included, but keeps the
        // group, the sex and the birthday, as checked below.
        abtest::AnswerBox(script, true);
        m.PressKey(Qt::Key_Return);
        EXPECT_TRUE(m.Window()->isVisible());
        for (const char* field : {"edit_addaddress_name", "edit_addaddress_phone", "edit_addaddress_email"})
            EXPECT_EQ(m.Text(field), "") << field;
        EXPECT_EQ(m.Window()->findChild<QLineEdit*>("edit_1604")->text(), "");
        EXPECT_EQ(m.Text("combobox_addaddress_group"), "同事");
        EXPECT_EQ(m.Text("combobox_addaddress_sex"), "女");
        EXPECT_EQ(DateEdit(m)->date(), QDate(1990, 1, 2));
        // Enter with the skin focus on the close button closes without saving.
        m.SetText("edit_addaddress_name", "b");
        m.SetText("edit_addaddress_phone", "13900000002");
        // Skin focus is put on the close button, so the next Return acts on it. Contact b is
        // therefore never stored.
        m.Control("btn_closewin")->SetFocusState(true);
        m.PressKey(Qt::Key_Return);
        EXPECT_FALSE(m.Window()->isVisible());
    });
    // Only the first contact is stored, with group 5, sex 女 and the chosen birthday.
    EXPECT_EQ(Row("GID, M_Name, M_Sex, M_Birthday, M_IncN"), "5|a|女|1990-01-02|公司");
}

TEST_F(ContactFormTest, EnterInTheNoteStartsANewLineAndSavesNothing)
{
    CAddAddressBookDlg form;
    Run(form, [&](ModalContext& m) {
        m.SetText("edit_addaddress_name", "a");
        m.SetText("edit_addaddress_phone", "13900000001");
        auto* note = m.Window()->findChild<QPlainTextEdit*>("edit_2008");
        ASSERT_NE(note, nullptr);
        note->setFocus();
        QTest::keyClicks(note, "one");
        QTest::keyClick(note, Qt::Key_Return);
        QTest::keyClicks(note, "two");
        EXPECT_EQ(note->toPlainText(), "one\ntwo");
        EXPECT_TRUE(m.Window()->isVisible());
        // No row yet shows that Return in the note only made a line break and did not save.
        EXPECT_EQ(Row("COUNT(*)"), "0");
        Save(m);
    });
    EXPECT_EQ(Row("M_Else"), "one\ntwo");
}

// The main road with the mouse: clicks at the edits (then typing), the sex picker and its row,
// the second tab and its field, and the save button, each found by the window's own hit test.
TEST_F(ContactFormTest, TheMainRoadByMouse)
{
    Sql("INSERT INTO T_Group(ID, GroupName, GroupUID, G_UPID, G_Code) VALUES (5, '同事', 'u', 0, '100200300')");
    CAddAddressBookDlg form(QStringLiteral("同事"), 5, nullptr);
    Run(form, [&](ModalContext& m) {
        // Clicks the edit, requires its native edit to hold focus, then sends each character as
        // its own key event with Key_unknown and the character as text.
        const auto typeInto = [&](const char* edit, const QString& text) {
            m.MouseClick(edit);
            QWidget* focus = QApplication::focusWidget();
            ASSERT_EQ(focus, m.Control(edit)->GetEditHwnd()) << edit;
            for (const QChar ch : text) // typed key by key, Chinese included
                QTest::sendKeyEvent(QTest::Click, focus, Qt::Key_unknown, QString(ch), Qt::NoModifier);
        };
        typeInto("edit_addaddress_name", QStringLiteral("王五"));
        typeInto("edit_addaddress_phone", QStringLiteral("13900000005"));
        // Row 0 of the sex popup is 男, as the next check confirms.
        script.Then([](ModalContext& popup) { popup.MouseClickRow("combobox_popup_listbox", 0); });
        m.MouseClick("combobox_addaddress_sex");
        EXPECT_EQ(m.Text("combobox_addaddress_sex"), "男");
        // The custom fields lie on the second tab, so it must be shown before the custom field can
        // be clicked.
        m.MouseClick("tab_addr_custominfo");
        EXPECT_TRUE(m.Control("layout_addr_custominfo")->IsVisible());
        typeInto("edit_addaddress_customfield1", QStringLiteral("老客户"));
        script.Then([](ModalContext& box) { box.MouseClick("btn_no"); }); // no further contact
        m.MouseClick("btn_addtrue");
        EXPECT_FALSE(m.Window()->isVisible());
    });
    EXPECT_EQ(Row("GID, M_Name, M_Handset, M_Sex, M_custom1"), "5|王五|13900000005|男|老客户");
    EXPECT_EQ(abtest::BoxTexts(script), QStringList{kContinue});
}

TEST_F(ContactFormTest, TabWalksTheRingOnceAround)
{
    CAddAddressBookDlg form;
    Run(form, [&](ModalContext& m) {
        QWidget* window = m.Window();
        auto edit = [&](const char* name) { return m.Control(name)->GetEditHwnd(); };
        auto skin = [&](const char* name) { return m.Control(name); };
        struct Stop {
            QWidget* native;
            platform::skin::SkinControl* skin;
        };
        // The stops in Tab order. A native stop is checked against Qt's focus, a skin stop against
        // the skin window's focus control. The last stop is the group box again, closing the ring.
        const std::vector<Stop> ring = {
            {nullptr, skin("combobox_addaddress_group")},
            {edit("edit_addaddress_phone"), nullptr},
            {edit("edit_addaddress_name"), nullptr},
            {edit("edit_addaddress_id"), nullptr},
            {nullptr, skin("combobox_addaddress_sex")},
            {DateCheck(m)->parentWidget(), nullptr},
            {edit("edit_addaddress_fixedtele"), nullptr},
            {window->findChild<QWidget*>("edit_2008"), nullptr},
            {edit("edit_addaddress_email"), nullptr},
            {edit("edit_addaddress_justintime"), nullptr},
            {window->findChild<QWidget*>("edit_1603"), nullptr},
            {window->findChild<QWidget*>("edit_1604"), nullptr},
            {edit("edit_addaddress_jobtitle"), nullptr},
            {edit("edit_addaddress_callname"), nullptr},
            {edit("edit_addaddress_scores"), nullptr},
            {edit("edit_addaddress_customfield1"), nullptr},
            {edit("edit_addaddress_customfield2"), nullptr},
            {edit("edit_addaddress_customfield3"), nullptr},
            {edit("edit_addaddress_customfield4"), nullptr},
            {edit("edit_addaddress_customfield5"), nullptr},
            {nullptr, skin("btn_addtrue")},
            {nullptr, skin("btn_closewin")},
            {nullptr, skin("combobox_addaddress_group")},
        };
        platform::skin::SkinWindow* skinWindow = uitest::LoadSkin()->GetSkinWindow(window);
        ASSERT_NE(skinWindow, nullptr);
        // From no stop of the ring Tab goes to the group box.
        if (QWidget* focus = window->focusWidget())
            focus->clearFocus();
        for (size_t i = 0; i < ring.size(); ++i) {
            SCOPED_TRACE(i);
            QWidget* focus = window->focusWidget();
            // The key goes to the focused widget, or to the window when nothing has focus, which
            // is how the first Tab starts from no stop.
            QTest::keyClick(focus ? focus : window, Qt::Key_Tab);
            if (ring[i].native) {
                QWidget* focused = window->focusWidget();
                EXPECT_TRUE(focused == ring[i].native || ring[i].native->isAncestorOf(focused));
            } else {
                EXPECT_EQ(skinWindow->GetFocusControl(), ring[i].skin);
            }
            // Stop 8 is edit_addaddress_email; here the state of tab_addr_perinfo is tested for
            // bit 0x100.
            if (i == 8) {
                EXPECT_TRUE(m.Control("tab_addr_perinfo")->GetState() & 0x100);
            }
            // Stop 15 is edit_addaddress_customfield1; here the same bit is tested on
            // tab_addr_custominfo.
            if (i == 15) {
                EXPECT_TRUE(m.Control("tab_addr_custominfo")->GetState() & 0x100);
            }
        }
        m.Click("btn_closewin");
    });
}

TEST_F(ContactFormTest, Screenshots)
{
    // One full row gives both tabs content to show, including a custom field for the second tab.
    Sql("INSERT INTO Msg(ID, UID, GID, M_Name, M_Handset, M_Sex, M_Birthday, M_IDCard, M_Email, M_Addr, M_IncN, M_Else, "
        "M_custom1) VALUES (1, 'u', '0', '李四', '13912345678', '女', '1985-03-09', '110101198503090022', "
        "'lisi@example.com', '北京市海淀区中关村大街1号', '示例公司', '老客户', 'VIP')");
    CAddAddressBookDlg change(1);
    Run(change, [&](ModalContext& m) {
        // An empty path from SaveScreenshot fails the test.
        EXPECT_FALSE(uitest::SaveScreenshot(m.Window(), "addaddress_win_perinfo.png").isEmpty());
        m.Click("tab_addr_custominfo");
        EXPECT_FALSE(uitest::SaveScreenshot(m.Window(), "addaddress_win_custominfo.png").isEmpty());
        m.Click("btn_closewin");
    });
}

} // namespace
