// The settings dialog's contact-field tab on a real database file: moves, shown or hidden, renames
// through the rename dialog, and what a failing change leaves. The table is read back with the
// sqlite3 shell.
#include "accounts/SettingsTestSupport.h"

#include "shell/controls/CRSListCtrl.h"

#include <QGuiApplication>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QWindow>

using namespace settingstest;
using uitest::ModalContext;

namespace {

class CustomFieldTabTest : public SettingsFixture {
protected:
    // "C_ID:order" of every row, by C_ID.
    QString Orders() const
    {
        // Orders are read in C_ID order, so two snapshots compare as plain strings. For example,
        // C_ID 3 with order 3 gives "3:3".
        return dbtest::Shell(m_path, QStringLiteral("SELECT group_concat(C_ID || ':' || C_ShowOrder, ' ') FROM "
                                                     "(SELECT C_ID, C_ShowOrder FROM Custom_F ORDER BY C_ID)"));
    }
    QString Column(const char* column, int cid) const
    {
        // The column name and id go straight into the SQL text, and the shell's output comes back
        // as a string.
        return dbtest::Shell(m_path, QStringLiteral("SELECT %1 FROM Custom_F WHERE C_ID = %2")
                                         .arg(QString::fromLatin1(column))
                                         .arg(cid));
    }
    // Opens the field tab and hands its list to `drive`.
    void OnFieldTab(const std::function<void(ModalContext&, shell::CRSListCtrl&)>& drive)
    {
        Open(0, [&](ModalContext& m) {
            m.Click(QStringLiteral("tab_customField"));
            // The tab's list is the first CRSListCtrl under the dialog. ASSERT_NE only leaves this
            // step, and then `drive` is not called.
            auto* list = m.Window()->findChild<shell::CRSListCtrl*>();
            ASSERT_NE(list, nullptr);
            drive(m, *list);
        });
    }
    static void Select(shell::CRSListCtrl& list, int row)
    {
        list.SetItemState(row, shell::LVIS_SELECTED, shell::LVIS_SELECTED);
    }
    // Searches from the start for the first selected row.
    static int Selected(shell::CRSListCtrl& list) { return list.GetNextItem(-1, shell::LVNI_SELECTED); }
};

TEST_F(CustomFieldTabTest, TheListShowsTheTableInDisplayOrder)
{
    OnFieldTab([&](ModalContext&, shell::CRSListCtrl& list) {
        // Three columns: the name at 200 pixels, the centred shown flag at 100, and the order at
        // width 0, hidden.
        ASSERT_EQ(list.GetColumnCount(), 3);
        EXPECT_EQ(list.GetColumnWidth(0), 200);
        EXPECT_EQ(list.GetColumnWidth(1), 100);
        EXPECT_EQ(list.GetColumnWidth(2), 0);
        EXPECT_EQ(list.GetColumnFormat(1), shell::LVCFMT_CENTER);
        ASSERT_EQ(list.GetItemCount(), 19);
        EXPECT_EQ(list.GetItemText(3, 0), QStringLiteral("称呼"));
        EXPECT_EQ(list.GetItemText(3, 1), QStringLiteral("是"));
        EXPECT_EQ(list.GetItemText(3, 2), QStringLiteral("4"));
        // Row 3 is C_ID 19, and its item data holds that id while the hidden column holds its
        // order 4.
        EXPECT_EQ(list.GetItemData(3), 19u);
    });
}

// What the screen shows of the list after it scrolled is what a fresh drawing of it shows, and
// its scroll bar lies inside its frame.
TEST_F(CustomFieldTabTest, TheScrolledListShowsItsRowsWhereTheyBelong)
{
    OnFieldTab([&](ModalContext& m, shell::CRSListCtrl& list) {
        Select(list, 3);
        QScrollBar* bar = list.verticalScrollBar();
        // Once the tab's page is laid out, however long that takes.
        ASSERT_TRUE(uitest::WaitUntil([bar] { return bar->isVisible(); }));
        // A click on the bar below its handle scrolls down a page, as the user scrolls.
        const QPoint below(bar->width() / 2, bar->height() - bar->width() - 4);
        uitest::MouseClickOn(bar, below);
        // Gives the scroll time to repaint before the screen is grabbed.
        QTest::qWait(50);
        ASSERT_GT(bar->value(), 0);
        // The window grab is cut to the list's rectangle and brought to the same pixel format as
        // the list's own grab, so the two can be compared pixel by pixel.
        const QImage shown = QGuiApplication::primaryScreen()
                                 ->grabWindow(m.Window()->winId())
                                 .copy(QRect(list.mapTo(m.Window(), QPoint(0, 0)), list.size()))
                                 .toImage()
                                 .convertToFormat(QImage::Format_RGB32);
        const QImage fresh = list.grab().toImage().convertToFormat(QImage::Format_RGB32);
        shown.save(uitest::BuildOutputPath(QStringLiteral("field_list_scrolled.png")));
        ASSERT_EQ(shown.size(), fresh.size());
        int differing = 0;
        // Every pixel must match, so `differing` counts the mismatches.
        for (int y = 0; y < fresh.height(); ++y)
            for (int x = 0; x < fresh.width(); ++x)
                differing += shown.pixel(x, y) != fresh.pixel(x, y);
        EXPECT_EQ(differing, 0);
        // The frame's right edge runs down the outside of the scroll bar.
        const QPoint edge = bar->mapTo(&list, QPoint(bar->width() - 1, bar->height() / 2));
        EXPECT_EQ(edge.x(), list.width() - 1);
        EXPECT_EQ(QColor(fresh.pixel(edge)), shell::CRSListCtrl::kFrame);
        uitest::SaveScreenshot(m.Window(), QStringLiteral("field_settings_scrolled.png"));
    });
}

TEST_F(CustomFieldTabTest, MovesSwapTheStoredOrdersAndKeepTheFieldSelected)
{
    const QString before = Orders();
    OnFieldTab([&](ModalContext& m, shell::CRSListCtrl& list) {
        // Without a selection every button asks for one.
        for (const char* button : {"btn_FieldUp", "btn_FieldDown", "btn_ChangeVisible", "btn_ChangeFieldName"})
            m.Click(QString::fromUtf8(button));
        EXPECT_EQ(Messages(), QStringList(4, QStringLiteral("请选择操作行！")));

        // Moving the top row up or the bottom row down changes no order and adds no message.
        Select(list, 0);
        m.Click(QStringLiteral("btn_FieldUp"));
        Select(list, 18);
        m.Click(QStringLiteral("btn_FieldDown"));
        EXPECT_EQ(Orders(), before);
        EXPECT_EQ(Messages().size(), 4);

        Select(list, 2); // 手机号码 (C_ID 3, order 3) below 称呼 (C_ID 19, order 4)
        // The down move swaps the stored orders of C_ID 3 and C_ID 19, 3 ↔ 4, and the selection
        // follows the moved row to 3.
        m.Click(QStringLiteral("btn_FieldDown"));
        EXPECT_EQ(list.GetItemText(3, 0), QStringLiteral("手机号码"));
        EXPECT_EQ(Selected(list), 3);
        EXPECT_EQ(Column("C_ShowOrder", 3), QStringLiteral("4"));
        EXPECT_EQ(Column("C_ShowOrder", 19), QStringLiteral("3"));
        // Moving it back up restores both orders, so the table ends as it began.
        m.Click(QStringLiteral("btn_FieldUp"));
        EXPECT_EQ(Selected(list), 2);
        EXPECT_EQ(list.GetItemText(2, 0), QStringLiteral("手机号码"));
    });
    EXPECT_EQ(Orders(), before);
}

TEST_F(CustomFieldTabTest, EqualOrdersStayAsTheyAre)
{
    // The shell prints nothing for a successful update, so an empty string means it went through.
    ASSERT_EQ(dbtest::Shell(m_path, QStringLiteral("UPDATE Custom_F SET C_ShowOrder = 7 WHERE C_ID IN (5, 6)")),
              QString());
    const QString before = Orders();
    OnFieldTab([&](ModalContext& m, shell::CRSListCtrl& list) {
        // With C_ID 5 and 6 both at order 7, the test finds which of rows 5 and 6 holds 身份证号.
        // Either way the move must leave every stored order as it was.
        const int row = list.GetItemText(5, 0) == QStringLiteral("身份证号") ? 5 : 6;
        Select(list, row);
        m.Click(QStringLiteral("btn_FieldDown"));
    });
    EXPECT_EQ(Orders(), before);
}

TEST_F(CustomFieldTabTest, ToggleFlipsTheFlagAndAnythingElseBecomesHidden)
{
    // C_ID 2 starts hidden and C_ID 3 holds "x", which is not a flag value.
    ASSERT_EQ(dbtest::Shell(m_path, QStringLiteral("UPDATE Custom_F SET C_ShowFlag = '否' WHERE C_ID = 2; "
                                                   "UPDATE Custom_F SET C_ShowFlag = 'x' WHERE C_ID = 3")),
              QString());
    OnFieldTab([&](ModalContext& m, shell::CRSListCtrl& list) {
        // Rows 0–2 are C_ID 1–3. "是" turns to "否", "否" turns to "是", and "x" also turns to "否".
        for (int row : {0, 1, 2}) {
            Select(list, row);
            m.Click(QStringLiteral("btn_ChangeVisible"));
        }
        EXPECT_EQ(list.GetItemText(0, 1), QStringLiteral("否"));
        EXPECT_EQ(list.GetItemText(1, 1), QStringLiteral("是"));
        EXPECT_EQ(list.GetItemText(2, 1), QStringLiteral("否"));
    });
    EXPECT_EQ(Column("C_ShowFlag", 1), QStringLiteral("否"));
    EXPECT_EQ(Column("C_ShowFlag", 2), QStringLiteral("是"));
    EXPECT_EQ(Column("C_ShowFlag", 3), QStringLiteral("否"));
}

TEST_F(CustomFieldTabTest, RenamesOnlyTheFiveCustomFieldsAndStoresWhatWasMeant)
{
    struct Case {
        const char* what;
        QString typed; // null: the dialog is cancelled
        QString stored;
    };
    // The cases rename the same field one after another, so each expects what the one before
    // stored. The apostrophe is stored as "’". A name that differs only in letter case, a name
    // that is blank after trimming, or a cancel each keeps "O’Neil".
    const QList<Case> cases = {
        {"trimmed", QStringLiteral(" 客户等级 "), QStringLiteral("客户等级")},
        {"apostrophe", QStringLiteral("O'Neil"), QStringLiteral("O’Neil")},
        {"case only", QStringLiteral("o’neil"), QStringLiteral("O’Neil")},
        {"empty", QStringLiteral("   "), QStringLiteral("O’Neil")},
        {"cancelled", QString(), QStringLiteral("O’Neil")},
    };
    OnFieldTab([&](ModalContext& m, shell::CRSListCtrl& list) {
        Select(list, 2); // C_ID 3
        // C_ID 3 is not one of the five custom fields, so the rename dialog does not open and only
        // the message is shown.
        m.Click(QStringLiteral("btn_ChangeFieldName"));
        EXPECT_EQ(Messages(), QStringList{QStringLiteral("只允许对【自定义字段1】-【自定义字段5】进行修改！")});

        Select(list, 14); // C_ID 14, 自定义字段1
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            // The rename edit must open on the name the list shows now.
            const QString shownBefore = list.GetItemText(14, 0);
            // `c` and `shownBefore` are captured by reference. The step runs during the click
            // below, while both are still alive.
            m_script.Then([&](ModalContext& rename) {
                EXPECT_EQ(rename.Request().className, QStringLiteral("CChangeFieldShowNameDlg"));
                EXPECT_EQ(rename.Text(QStringLiteral("edit_changeFieldShowName")), shownBefore);
                if (c.typed.isNull()) {
                    rename.Type(QStringLiteral("edit_changeFieldShowName"), QStringLiteral("dropped"));
                    rename.PressKey(Qt::Key_Escape); // does nothing
                    EXPECT_TRUE(rename.Window()->isVisible());
                    rename.Click(QStringLiteral("btn_closewin"));
                    return;
                }
                rename.SetText(QStringLiteral("edit_changeFieldShowName"), c.typed);
                rename.Click(QStringLiteral("btn_true"));
            });
            m.Click(QStringLiteral("btn_ChangeFieldName"));
            EXPECT_EQ(Column("C_Name", 14), c.stored);
            EXPECT_EQ(list.GetItemText(14, 0), c.stored);
        }
    });
}

TEST_F(CustomFieldTabTest, TheRenameEditTakesFifteenTypedCharacters)
{
    OnFieldTab([&](ModalContext& m, shell::CRSListCtrl& list) {
        Select(list, 15);
        m_script.Then([&](ModalContext& rename) {
            rename.SetText(QStringLiteral("edit_changeFieldShowName"), QString());
            // Seventeen characters are typed, and the stored name keeps the first fifteen.
            rename.Type(QStringLiteral("edit_changeFieldShowName"), QStringLiteral("abcdefghijklmnopq"));
            rename.Click(QStringLiteral("btn_true"));
        });
        m.Click(QStringLiteral("btn_ChangeFieldName"));
    });
    EXPECT_EQ(Column("C_Name", 15), QStringLiteral("abcdefghijklmno"));
}

TEST_F(CustomFieldTabTest, AFailingChangeIsToldAndLeavesTheTableAsItWas)
{
    // The second order update of a move fails: the first must not stay either.
    ASSERT_EQ(dbtest::Shell(m_path, QStringLiteral("CREATE TRIGGER no_order_19 BEFORE UPDATE OF C_ShowOrder ON "
                                                   "Custom_F WHEN OLD.C_ID = 19 BEGIN SELECT RAISE(ABORT, 'refused'); "
                                                   "END; CREATE TRIGGER no_flag BEFORE UPDATE OF C_ShowFlag ON Custom_F "
                                                   "BEGIN SELECT RAISE(ABORT, 'refused'); END;")),
              QString());
    const QString before = Orders();
    OnFieldTab([&](ModalContext& m, shell::CRSListCtrl& list) {
        // Moving row 2 (C_ID 3) down updates C_ID 3 and then C_ID 19. The second update is
        // aborted, and the list keeps its rows where they were.
        Select(list, 2);
        m.Click(QStringLiteral("btn_FieldDown"));
        EXPECT_EQ(list.GetItemText(2, 0), QStringLiteral("手机号码"));
        Select(list, 0);
        m.Click(QStringLiteral("btn_ChangeVisible"));
        // The failed toggle leaves row 0 shown, both in the list and in the table.
        EXPECT_EQ(list.GetItemText(0, 1), QStringLiteral("是"));
    });
    EXPECT_EQ(Orders(), before);
    EXPECT_EQ(Column("C_ShowFlag", 1), QStringLiteral("是"));
    // Each failed change gives one save-failure message, two in all.
    EXPECT_EQ(Messages(), QStringList(2, QStringLiteral("字段设置保存失败，请重试！")));
}

TEST_F(CustomFieldTabTest, AnUnreadableTableIsTold)
{
    // The database path names a file that does not exist in the test's directory, so the list
    // stays empty and one read-failure message is shown.
    shell::g_strDbFilePath = m_dir.filePath(QStringLiteral("missing.dll"));
    OnFieldTab([&](ModalContext&, shell::CRSListCtrl& list) { EXPECT_EQ(list.GetItemCount(), 0); });
    EXPECT_EQ(Messages(), QStringList{QStringLiteral("字段设置读取失败，请重试！")});
}

} // namespace
