// The main window's menu bar: menu 129 without its three removed commands, every command reaching
// its operation or the entry that a later subsystem fills, and the items painted by the window.
#include "FrameTestSupport.h"

#include <QAction>
#include <QImage>
#include <QMenu>
#include <QPainter>
#include <QPushButton>

#include <gtest/gtest.h>

using namespace shell;
using frametest::FrameTest;
using platform::skin::SkinControl;

namespace {

using MainFrameMenuTest = FrameTest;

// The scripted modal records each shown menu's item texts in order, with an empty string where a
// separator stands, so comparing whole lists checks the items, their order and where the
// separators sit.
TEST_F(MainFrameMenuTest, TheMenusAsShownLackTheThreeCommandsAndKeepTheirSeparators)
{
    ASSERT_NE(Make(true), nullptr);
    EXPECT_EQ(uitest::Control(Hwnd(), "menubar")->GetItemCount(), 4);
    for (int i = 0; i < 4; ++i)
        uitest::OpenMenu(Hwnd(), "menubar", i);
    ASSERT_EQ(m_script.Count(platform::ui::ModalKind::Menu), 4);
    const std::vector<QStringList> expected = {
        {"发送短信", "发送提醒短信", "发送个性短信", "发送彩信", "", "短语库"},
        {"设置", "备份数据库", "恢复数据库", "", "手机归属地查询"},
        {"余额查询", "子帐号管理"},
        {"系统公告", "使用手册", "在线升级", "安全退出"},
    };
    std::vector<QStringList> shown;
    for (const uitest::ShownModal& m : m_script.Shown())
        if (m.kind == platform::ui::ModalKind::Menu)
            shown.push_back(m.items);
    EXPECT_EQ(shown, expected);
    // Each id is expected to come back false from DeleteMenuCommand, so the live menu must no
    // longer hold any of the three commands.
    for (int id : {ID_TOP_UP, ID_ONLINE_HELP, ID_ONLINE_CHAT})
        EXPECT_FALSE(DeleteMenuCommand(m_frame->m_hMainMenu.get(), id)) << id;
}

TEST_F(MainFrameMenuTest, EveryCommandReachesItsOperation)
{
    QStringList reached;
    // The stored entry captures op by value because it runs long after this call returns; reached
    // is captured by reference and outlives every dispatch in the test.
    auto entry = [&](FrameOp op) {
        SetFrameEntry(op, [&reached, op](CMainFrame&, SkinControl*, intptr_t first, intptr_t) {
            // Tabs raise a select on the one that loses the selection too (first value 0).
            if (first != 0 || op == FrameOp::OpenUserManual || op == FrameOp::CheckOnlineUpgrade ||
                op == FrameOp::ConfirmExit)
                reached << QString::fromLatin1(FrameOpName(op));
            return 0;
        });
    };
    for (FrameOp op : {FrameOp::OnSendBusiSmsTab, FrameOp::OnSendMarketSmsTab, FrameOp::OnSendPerSmsTab,
                       FrameOp::OnSendColorSmsTab, FrameOp::OpenUserManual, FrameOp::CheckOnlineUpgrade,
                       FrameOp::ConfirmExit})
        entry(op);
    auto hook = [&](FrameHook h) {
        SetFrameHook(h, [&reached, h](CMainFrame&, intptr_t arg) {
            reached << QStringLiteral("%1(%2)").arg(QString::fromLatin1(FrameHookName(h))).arg(arg);
        });
    };
    for (FrameHook h : {FrameHook::RunPhraseLibrary, FrameHook::RunSystemSettings, FrameHook::UpdateTrayTip,
                        FrameHook::RunAreaLookup, FrameHook::FillSystemNotices})
        hook(h);
    // The account tasks report through RunOnUi, so reached is only changed on the UI thread, like
    // the entries and hooks that write into it.
    for (const char16_t* task : {kTaskGetAccoutInfo, kTaskGetChildAccout}) {
        SetTaskBody(task, [&reached, task](TaskContext& ctx) {
            ctx.RunOnUi([&reached, task] { reached << QString::fromUtf16(task); });
            return 0;
        });
    }
    ASSERT_NE(Make(true), nullptr);

    struct Case {
        int menu;
        int id;
        QStringList reached;
    };
    const Case cases[] = {
        {0, ID_SEND_MARKET_SMS, {"OnSendMarketSmsTab"}},
        {0, ID_SEND_PER_SMS, {"OnSendPerSmsTab"}},
        {0, ID_SEND_COLOR_SMS, {"OnSendColorSmsTab"}},
        {0, ID_SEND_SMS, {"OnSendBusiSmsTab"}},
        {0, ID_PHRASE_LIBRARY, {"RunPhraseLibrary(0)"}},
        {1, ID_SETTINGS, {"RunSystemSettings(0)", "UpdateTrayTip(0)"}},
        {1, ID_AREA_LOOKUP, {"RunAreaLookup(0)"}},
        {2, ID_BALANCE, {"GetAccoutInfo"}},
        {2, ID_CHILD_ACCOUNTS, {"GetChildAccout"}},
        {3, ID_SYSTEM_NOTICE, {"FillSystemNotices(0)"}},
        {3, ID_USER_MANUAL, {"OpenUserManual"}},
        {3, ID_ONLINE_UPGRADE, {"CheckOnlineUpgrade"}},
        {3, ID_SAFE_EXIT, {"ConfirmExit"}},
    };
    for (const Case& c : cases) {
        reached.clear();
        // The next scripted response picks the command as soon as the menu opens, so OpenMenu
        // alone drives the whole dispatch.
        m_script.Then([id = c.id](uitest::ModalContext& m) { m.PickCommand(id); });
        uitest::OpenMenu(Hwnd(), "menubar", c.menu);
        // The task-backed commands report later, so the wait lasts until as many names as expected
        // have arrived; the equality that follows also rejects extra or out-of-order names.
        EXPECT_TRUE(frametest::WaitUntil([&] { return reached.size() >= c.reached.size(); })) << c.id;
        EXPECT_EQ(reached, c.reached) << c.id;
    }
    EXPECT_TRUE(uitest::IsChecked(Hwnd(), "TempTab_btn"));
    EXPECT_TRUE(uitest::IsVisible(Hwnd(), "layout_SmsSystemNoticeInfo"));

    // The database commands open their choosers (cancelled here: nothing else happens).
    for (int id : {ID_BACKUP_DATABASE, ID_RESTORE_DATABASE}) {
        // No path response is scripted, so each chooser ends cancelled.
        m_script.Then([id](uitest::ModalContext& m) { m.PickCommand(id); });
        uitest::OpenMenu(Hwnd(), "menubar", 1);
    }
    std::vector<bool> saves;
    for (const uitest::ShownModal& m : m_script.Shown()) {
        if (m.kind != platform::ui::ModalKind::FileChooser)
            continue;
        // Backup opens a save chooser and restore an open chooser, in the order the two commands
        // ran, which gives true then false.
        saves.push_back(m.file.save);
        EXPECT_TRUE(m.file.filter.contains("*.mdb")) << m.file.filter.toStdString();
    }
    EXPECT_EQ(saves, (std::vector<bool>{true, false}));
    // No box appeared, so neither cancelled chooser led to anything further.
    EXPECT_TRUE(BoxTexts().isEmpty());
    Destroy(); // before the tasks' bodies lose what they write into
}

// Counts the pixels inside `rect` of this colour, give or take the glyphs' smoothing.
int CountColour(const QImage& image, const QRect& rect, QColor colour)
{
    int n = 0;
    // Clipping to the image keeps pixelColor inside the image when the given rect reaches past its
    // edge.
    const QRect r = rect.intersected(image.rect());
    for (int y = r.top(); y <= r.bottom(); ++y) {
        for (int x = r.left(); x <= r.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // A pixel counts when all three channels are within 24 of the target: (60,100,140)
            // against (43,84,126) differs by 17, 16 and 14 and is counted.
            n += std::abs(c.red() - colour.red()) <= 24 && std::abs(c.green() - colour.green()) <= 24 &&
                 std::abs(c.blue() - colour.blue()) <= 24;
        }
    }
    return n;
}

TEST_F(MainFrameMenuTest, AnOpenMenuIsPaintedByTheWindow)
{
    ASSERT_NE(Make(true), nullptr);
    // The second top-level action's submenu is the tools menu, the same one the expected list in
    // the first test shows.
    QMenu* tools = m_frame->m_hMainMenu->actions().at(1)->menu();
    ASSERT_NE(tools, nullptr);
    // The menu bar's opening event makes the menu owner-drawn; the scripted user leaves it open.
    uitest::OpenMenu(Hwnd(), "menubar", 1);
    const QList<QAction*> actions = tools->actions();
    // Three commands, a separator and the area lookup give the five actions.
    ASSERT_EQ(actions.size(), 5);
    QAction* settings = actions[0];
    QAction* backup = actions[1];
    QAction* restore = actions[2];
    QAction* separator = actions[3];
    // Disabling restore gives the grab a grayed item to check.
    restore->setEnabled(false);

    tools->popup(QPoint(0, 0));
    ASSERT_TRUE(frametest::WaitUntil([&] { return tools->isVisible(); }));
    // Making backup active gives one grab with a normal, a selected, a grayed and a separator row.
    tools->setActiveAction(backup);
    // The pending paint events run before the grab so the active row is drawn selected.
    uitest::ProcessEvents(20);
    const QImage image = tools->grab().toImage();
    image.save(uitest::BuildOutputPath("screenshots/mainframe_menu_tools.png"));
    {
        // The window with the menu where it opens, under its menu-bar button.
        QWidget* bar = uitest::Control(Hwnd(), "menubar")->Widget();
        const QList<QPushButton*> buttons = bar->findChildren<QPushButton*>();
        ASSERT_EQ(buttons.size(), 4);
        QImage shot = Hwnd()->grab().toImage();
        QPainter painter(&shot);
        // The menu image is drawn at the bottom-left corner of the second menu-bar button, mapped
        // into window coordinates.
        painter.drawImage(buttons[1]->mapTo(Hwnd(), QPoint(0, buttons[1]->height())), image);
        painter.end();
        shot.save(uitest::BuildOutputPath("screenshots/mainframe_menu_open.png"));
    }

    EXPECT_EQ(tools->actionGeometry(settings).height(), 20);
    EXPECT_EQ(tools->actionGeometry(separator).height(), 1);
    EXPECT_GE(tools->actionGeometry(settings).width(), 120);

    const QRect normal = tools->actionGeometry(settings);
    // Sampling two pixels in from the corner lands on the background, clear of the text.
    EXPECT_EQ(image.pixelColor(normal.left() + 2, normal.top() + 2), QColor(214, 236, 253));
    EXPECT_GT(CountColour(image, normal, QColor(43, 84, 126)), 10);
    // The text starts 20 pixels in.
    EXPECT_EQ(CountColour(image, normal.adjusted(0, 0, 20 - normal.width(), 0), QColor(43, 84, 126)), 0);

    const QRect selected = tools->actionGeometry(backup);
    // The selected row has a dark blue background and near-white text.
    EXPECT_EQ(image.pixelColor(selected.left() + 2, selected.top() + 2), QColor(49, 106, 197));
    EXPECT_GT(CountColour(image, selected, QColor(250, 250, 250)), 10);

    const QRect grayed = tools->actionGeometry(restore);
    EXPECT_EQ(image.pixelColor(grayed.left() + 2, grayed.top() + 2), QColor(214, 236, 253));
    EXPECT_GT(CountColour(image, grayed, QColor(194, 194, 194)), 10);
    // None of the normal text colour appears on the grayed row.
    EXPECT_EQ(CountColour(image, grayed, QColor(43, 84, 126)), 0);

    const QRect line = tools->actionGeometry(separator);
    // Thirty pixels in, the separator's top row still shows the menu background.
    EXPECT_EQ(image.pixelColor(line.left() + 30, line.top()), QColor(214, 236, 253));
    tools->hide();
}

} // namespace
