// The two file choosers, answered through the scripted modal runner.
#include "shell/dialogs/FileChoosers.h"
#include "uisupport/ModalScript.h"

#include <QDir>
#include <QWidget>

#include <gtest/gtest.h>

using platform::ui::ModalKind;
using uitest::ModalContext;
using uitest::ModalScript;

namespace {

// A path of `length` characters.
QString PathOfLength(int length)
{
    // The prefix "/tmp/" takes 5 characters and ".xls" takes 4, so the fill is length - 9 copies
    // of one character. For 200 that is 191 copies. The fill character is a single UTF-16 unit, so
    // size() equals the requested length.
    QString path = QStringLiteral("/tmp/");
    path += QString(length - path.size() - 4, u'长');
    return path + QStringLiteral(".xls");
}

TEST(FileChoosers, SaveDialogShapeAndTrimmedPath)
{
    QWidget owner;
    ModalScript script;
    // The spaces and tab around the chosen path show that the chooser trims what the user gives
    // back.
    script.Then([](ModalContext& m) { m.ChoosePath(QStringLiteral("  /tmp/numbers.xls \t")); });

    // Starts as a non-empty value so the check below proves the chooser overwrote it.
    QString path = QStringLiteral("unchanged");
    ASSERT_TRUE(shell::ChooseSavePath(&owner, path));
    EXPECT_EQ(path, QStringLiteral("/tmp/numbers.xls"));

    ASSERT_EQ(script.Shown().size(), 1u);
    const auto& file = script.Shown()[0].file;
    EXPECT_EQ(script.Shown()[0].kind, ModalKind::FileChooser);
    EXPECT_TRUE(file.save);
    EXPECT_EQ(file.owner, &owner);
    // With no folder given, the chooser is expected to open at the process's current directory.
    EXPECT_EQ(file.folder, QDir::currentPath());
    EXPECT_EQ(file.defaultSuffix, QStringLiteral("xls"));
    // The default filter names text documents while the default suffix stays xls; both are pinned
    // as they are.
    EXPECT_EQ(file.filter, QString::fromUtf8("文本文档(*.txt)"));
}

TEST(FileChoosers, CallerFilterKeepsXlsSuffix)
{
    ModalScript script;
    script.Then([](ModalContext& m) { m.ChoosePath(QStringLiteral("/tmp/a")); });
    QString path;
    // The caller's filter uses the '|' pair form ending in '||'. The expected value shows it
    // rewritten as Qt's ';;' list, keeping only the labels, while the suffix stays xls.
    ASSERT_TRUE(shell::ChooseSavePath(nullptr, path,
                                      QString::fromUtf8("Excel文件(*.xls)|*.xls|所有文件(*.*)|*.*||")));
    EXPECT_EQ(script.Shown()[0].file.filter,
              QString::fromUtf8("Excel文件(*.xls);;所有文件(*.*)"));
    EXPECT_EQ(script.Shown()[0].file.defaultSuffix, QStringLiteral("xls"));
}

TEST(FileChoosers, DatabaseOpenAndSaveForms)
{
    // Runs the open form (save false) and the save form (save true); both use the mdb suffix and
    // filter.
    for (const bool open : {true, false}) {
        ModalScript script;
        script.Then([](ModalContext& m) { m.ChoosePath(QStringLiteral("/tmp/backup.mdb")); });
        QString path;
        ASSERT_TRUE(shell::ChooseDatabaseFile(open, nullptr, path)) << open;
        EXPECT_EQ(path, QStringLiteral("/tmp/backup.mdb"));
        const auto& file = script.Shown().at(0).file;
        EXPECT_EQ(file.save, !open);
        EXPECT_EQ(file.defaultSuffix, QStringLiteral("mdb"));
        EXPECT_EQ(file.filter, QString::fromUtf8("数据文件(*.mdb)"));
    }
}

TEST(FileChoosers, CancelGivesFalseAndLeavesPath)
{
    ModalScript script; // unanswered: the chooser is cancelled
    QString path = QStringLiteral("before");
    EXPECT_FALSE(shell::ChooseSavePath(nullptr, path));
    EXPECT_FALSE(shell::ChooseDatabaseFile(true, nullptr, path));
    EXPECT_EQ(path, QStringLiteral("before"));
    // Cancelling is silent: no message box follows either chooser.
    EXPECT_EQ(script.Count(ModalKind::MessageBox), 0);
}

TEST(FileChoosers, PathLengthLimit)
{
    // The boundary: a 200-character path is refused and a 199-character path is accepted.
    const QString tooLong = PathOfLength(200);
    const QString longest = PathOfLength(199);
    ASSERT_EQ(tooLong.size(), 200);

    for (const bool database : {false, true}) {
        QWidget owner;
        ModalScript script;
        // Two scripted answers in order: the chooser returns the overlong path, then the warning
        // box is closed with OK.
        script.Then([&](ModalContext& m) { m.ChoosePath(tooLong); });
        script.Then([](ModalContext& m) { m.Answer(platform::ui::IDOK); });
        QString path;
        const bool chosen = database ? shell::ChooseDatabaseFile(false, &owner, path)
                                     : shell::ChooseSavePath(&owner, path);
        EXPECT_FALSE(chosen);
        EXPECT_TRUE(path.isEmpty());
        // Exactly two modals: after the warning, the chooser is not shown a second time.
        ASSERT_EQ(script.Shown().size(), 2u); // not opened again
        const auto& box = script.Shown()[1];
        EXPECT_EQ(box.kind, ModalKind::MessageBox);
        EXPECT_EQ(box.caption, QString::fromUtf8("岚雀讯达提示"));
        EXPECT_EQ(box.text, QString::fromUtf8("文件［%1］的路径长度超出有效路径长度200，请重新选择！").arg(tooLong));
        // The warning has no owner even though the chooser was given one.
        EXPECT_EQ(box.box.owner, nullptr);
    }

    ModalScript script;
    script.Then([&](ModalContext& m) { m.ChoosePath(longest); });
    QString path;
    EXPECT_TRUE(shell::ChooseSavePath(nullptr, path));
    EXPECT_EQ(path, longest);
    EXPECT_EQ(script.Count(ModalKind::MessageBox), 0);
}

} // namespace
