// Qt's own texts show in Chinese whatever the environment's language: the catalogue staged with
// the client is read, and the file chooser, the edit boxes' context menus, the standard buttons
// and the calendar speak Chinese.
#include "platform/ui/ChineseQtTexts.h"
#include "uisupport/UiTestSupport.h"

#include <QAbstractButton>
#include <QAbstractFileIconProvider>
#include <QCalendarWidget>
#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QToolButton>
#include <gtest/gtest.h>

#include <memory>

namespace {

// Builds the catalogue folder as staged with the client build: the build folder, then stage/lib/,
// then the folder name taken from the install code itself, so the test and the install always
// agree on that name.
QString StagedTextsFolder()
{
    return QStringLiteral(QUILLET_UI_BINARY_DIR) + QStringLiteral("/stage/lib/") +
           QString::fromLatin1(platform::ui::kQtTextsFolder);
}

// Keeps the text of each action that is not a separator, cut at the first tab, so any shortcut
// text after a tab stays out of the comparison; for example "撤消(&U)\tCtrl+Z" becomes "撤消(&U)".
QStringList ActionTexts(QMenu* menu)
{
    QStringList texts;
    for (QAction* action : menu->actions()) {
        if (!action->isSeparator())
            texts << action->text().section(QLatin1Char('\t'), 0, 0);
    }
    return texts;
}

// Labels and buttons of a window, as shown.
QStringList ShownTexts(QWidget* window)
{
    // Searches the window's children at any depth, labels first and then buttons; callers only
    // test membership, so the order does not matter.
    QStringList texts;
    for (QLabel* label : window->findChildren<QLabel*>())
        texts << label->text();
    for (QAbstractButton* button : window->findChildren<QAbstractButton*>())
        texts << button->text();
    return texts;
}

// Every test starts with the Chinese texts installed and ends with them removed, so no test leaves
// its language state to the next.
class ChineseQtTexts : public ::testing::Test {
protected:
    void SetUp() override
    {
        uitest::EnsureApp();
        // ASSERT ends the test if the catalogue cannot be read, so no expectation is checked
        // against English texts.
        ASSERT_TRUE(platform::ui::InstallChineseQtTexts(StagedTextsFolder()));
    }
    // Runs even after a failed expectation, so the removal always happens.
    void TearDown() override { platform::ui::RemoveChineseQtTexts(); }
};

TEST_F(ChineseQtTexts, BothCataloguesAreReadAndTakenOutAgain)
{
    // Installing also makes Chinese the default locale.
    EXPECT_EQ(QLocale().language(), QLocale::Chinese);
    // Ours: the type column's folder name, which Qt's catalogue leaves in English.
    QAbstractFileIconProvider icons;
    // The folder type name comes from the project's own catalogue, which is why the English check
    // after removal proves that catalogue is taken out too.
    EXPECT_EQ(icons.type(QFileInfo(QDir::tempPath())), QString::fromUtf8("文件夹"));
    platform::ui::RemoveChineseQtTexts();
    EXPECT_EQ(icons.type(QFileInfo(QDir::tempPath())), QStringLiteral("Folder"));
    // Qt's catalogue is gone too: the line edit's source text comes back unchanged.
    EXPECT_EQ(QCoreApplication::translate("QLineEdit", "Select All"), QStringLiteral("Select All"));
    // A second install after a removal must work the same way; TearDown then removes it again.
    ASSERT_TRUE(platform::ui::InstallChineseQtTexts(StagedTextsFolder()));
    EXPECT_EQ(QCoreApplication::translate("QLineEdit", "Select All"), QString::fromUtf8("全选"));
}

TEST_F(ChineseQtTexts, FileChoosersSpeakChineseAndShowTheFilterOnce)
{
    // The filter name is itself Chinese; the check on the type box below expects it exactly as
    // passed, with its pattern not shown twice.
    QFileDialog open(nullptr, QString(), QDir::tempPath(), QString::fromUtf8("文本文档(*.txt)"));
    open.setAcceptMode(QFileDialog::AcceptOpen);
    open.show();
    const QStringList shown = ShownTexts(&open);
    for (const char* text : {"查找范围：", "文件名称(&N)：", "文件类型：", "打开(&O)", "取消"})
        EXPECT_TRUE(shown.contains(QString::fromUtf8(text))) << text << "\n" << qUtf8Printable(shown.join(u'|'));
    auto* types = open.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
    // Stops the test before the box is used if the dialog has no child with that object name.
    ASSERT_NE(types, nullptr);
    EXPECT_EQ(types->currentText(), QString::fromUtf8("文本文档(*.txt)"));
    // No caption is passed, so the title shown comes from the accept mode.
    EXPECT_EQ(open.windowTitle(), QString::fromUtf8("打开"));

    QFileDialog save(nullptr, QString(), QDir::tempPath());
    save.setAcceptMode(QFileDialog::AcceptSave);
    save.show();
    EXPECT_EQ(save.windowTitle(), QString::fromUtf8("另存为"));
    EXPECT_TRUE(ShownTexts(&save).contains(QString::fromUtf8("保存(&S)")));
}

TEST_F(ChineseQtTexts, EditBoxContextMenusSpeakChinese)
{
    // The order is the menu's order with separators dropped; both edit types must give this same
    // list.
    const QStringList expected = {QString::fromUtf8("撤消(&U)"), QString::fromUtf8("重做(&R)"), QString::fromUtf8("剪切(&T)"),
                                  QString::fromUtf8("复制(&C)"), QString::fromUtf8("粘贴(&P)"), QString::fromUtf8("删除"),
                                  QString::fromUtf8("全选")};
    QLineEdit line;
    // createStandardContextMenu hands the new menu to the caller, so unique_ptr deletes it.
    std::unique_ptr<QMenu> lineMenu(line.createStandardContextMenu());
    EXPECT_EQ(ActionTexts(lineMenu.get()), expected);
    QPlainTextEdit text;
    std::unique_ptr<QMenu> textMenu(text.createStandardContextMenu());
    EXPECT_EQ(ActionTexts(textMenu.get()), expected);
}

TEST_F(ChineseQtTexts, MessageBoxButtonsAndTheCalendarSpeakChinese)
{
    QMessageBox box;
    box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel | QMessageBox::Yes | QMessageBox::No);
    EXPECT_EQ(box.button(QMessageBox::Ok)->text(), QString::fromUtf8("确定"));
    EXPECT_EQ(box.button(QMessageBox::Cancel)->text(), QString::fromUtf8("取消"));
    EXPECT_EQ(box.button(QMessageBox::Yes)->text(), QString::fromUtf8("是(&Y)"));
    EXPECT_EQ(box.button(QMessageBox::No)->text(), QString::fromUtf8("否(&N)"));

    QCalendarWidget calendar;
    // January 2026 is shown, so the month button must read 一月.
    calendar.setCurrentPage(2026, 1);
    calendar.show();
    auto* month = calendar.findChild<QToolButton*>(QStringLiteral("qt_calendar_monthbutton"));
    ASSERT_NE(month, nullptr);
    EXPECT_EQ(month->text(), QString::fromUtf8("一月"));
    // In QLocale, day 1 is Monday; its short name is read through the calendar's own locale.
    EXPECT_EQ(calendar.locale().dayName(1, QLocale::ShortFormat), QString::fromUtf8("周一"));
}

} // namespace
