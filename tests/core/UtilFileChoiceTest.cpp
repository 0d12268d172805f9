/*
 * Tests the check on paths picked in a file dialog and the dialog specs built for save and open.
 * CheckChosenPaths takes the chosen paths and returns whether the choice is accepted, the trimmed
 * path and a message for the user. A path of 200 characters or more refuses the whole choice, with
 * a message naming it. The spec functions turn a pipe-separated filter into Qt name filters, pick
 * a default suffix and set the save, overwrite-prompt and must-exist flags.
 */
#include "core/util/FileChoice.h"
#include "support/LogFolder.h"

#include <QDir>

#include <gtest/gtest.h>

namespace {

class UtilFileChoice : public ::testing::Test {
protected:
    // ScopedLogFolder provides a log folder for the test's lifetime; if it is invalid the test
    // stops.
    void SetUp() override { ASSERT_TRUE(logs.IsValid()); }
    testsupport::ScopedLogFolder logs;
};

// Builds a path of exactly length UTF-16 units by filling between the 11-character prefix and
// ".txt" with a CJK character, e.g. 199 gives 11 + 184 + 4. The rule counts characters, not bytes.
QString PathOfLength(int length)
{
    QString path = "/home/user/";
    path += QString(length - path.size() - 4, QChar(u'名'));
    return path + ".txt";
}

TEST_F(UtilFileChoice, PathLengthRule)
{
    // 199 is the longest length accepted and 200 the first refused.
    const QString ok = PathOfLength(199);
    ASSERT_EQ(ok.size(), 199);
    const auto accepted = core::CheckChosenPaths({ok});
    EXPECT_TRUE(accepted.accepted);
    EXPECT_EQ(accepted.path, ok);
    // The length counts as chosen; the path handed back is trimmed.
    const QString padded = " " + PathOfLength(197) + " ";
    EXPECT_EQ(core::CheckChosenPaths({padded}).path, padded.trimmed());
    // A leading space makes the 199-character path 200 long before trimming, so it is refused.
    EXPECT_FALSE(core::CheckChosenPaths({" " + ok}).accepted);
    EXPECT_TRUE(accepted.message.isEmpty());

    const QString tooLong = PathOfLength(200);
    const auto refused = core::CheckChosenPaths({tooLong});
    EXPECT_FALSE(refused.accepted);
    EXPECT_TRUE(refused.path.isEmpty());
    EXPECT_EQ(refused.message,
              QString::fromUtf8("文件［") + tooLong
                  + QString::fromUtf8("］的路径长度超出有效路径长度200，请重新选择！"));
    EXPECT_EQ(QString::fromUtf16(core::kChooseFileTitle), QString::fromUtf8("岚雀讯达提示"));

    // Any long path among several refuses the choice; cancelling gives no message.
    EXPECT_FALSE(core::CheckChosenPaths({ok, tooLong}).accepted);
    // An empty list, as a cancelled dialog gives, is not accepted and carries no message.
    const auto cancelled = core::CheckChosenPaths({});
    EXPECT_FALSE(cancelled.accepted);
    EXPECT_TRUE(cancelled.message.isEmpty());
}

TEST_F(UtilFileChoice, DialogSpecs)
{
    // An empty filter gives the text-document default, yet the default suffix stays xls and the
    // dialog starts in the current directory.
    const auto save = core::SavePathDialogSpec(QString());
    EXPECT_TRUE(save.save);
    EXPECT_EQ(save.filter, QString::fromUtf8("文本文档(*.txt;)|*.txt;||"));
    EXPECT_EQ(save.nameFilters, QStringList{QString::fromUtf8("文本文档(*.txt)")});
    EXPECT_EQ(save.defaultSuffix, QString("xls"));
    EXPECT_EQ(save.startFolder, QDir::currentPath());
    EXPECT_TRUE(save.overwritePrompt);
    EXPECT_FALSE(save.fileMustExist);

    // A label|pattern filter keeps only the labels, in their order.
    const auto xls = core::SavePathDialogSpec(QString::fromUtf8("Excel文件(*.xls)|*.xls|所有文件(*.*)|*.*||"));
    EXPECT_EQ(xls.nameFilters, QStringList({QString::fromUtf8("Excel文件(*.xls)"), QString::fromUtf8("所有文件(*.*)")}));
    EXPECT_EQ(xls.defaultSuffix, QString("xls"));

    // true asks for an open dialog: the file must exist and the default suffix is mdb.
    const auto open = core::DatabaseFileDialogSpec(true, QString());
    EXPECT_FALSE(open.save);
    EXPECT_TRUE(open.fileMustExist);
    EXPECT_EQ(open.defaultSuffix, QString("mdb"));
    EXPECT_EQ(open.nameFilters, QStringList{QString::fromUtf8("数据文件(*.mdb)")});
    const auto saveDb = core::DatabaseFileDialogSpec(false, QString());
    EXPECT_TRUE(saveDb.save);
    EXPECT_FALSE(saveDb.fileMustExist);

    // Each filter shows its patterns once, space-separated as the dialog reads them; a label whose
    // parentheses say something else keeps them and gets the patterns after it.
    const struct {
        const char* filter;
        QStringList shown;
    } filters[] = {
        {"Text|*.txt;*.csv||", {"Text (*.txt *.csv)"}},
        {"Excel文件(*.xls;*.xlsx;*.csv)|*.xls;*.xlsx;*.csv||", {QString::fromUtf8("Excel文件(*.xls *.xlsx *.csv)")}},
        {"图片(JPG)|*.jpg||", {QString::fromUtf8("图片(JPG) (*.jpg)")}},
        {"A(*.a;)|*.a;|B(*.b)|*.b;*.c||", {"A(*.a)", "B(*.b) (*.b *.c)"}},
    };
    // The trailing "||" adds no empty filter, and the empty pattern after a trailing semicolon, as
    // in "*.a;", is dropped.
    for (const auto& f : filters)
        EXPECT_EQ(core::NameFiltersFromPipeFilter(QString::fromUtf8(f.filter)), f.shown) << f.filter;
}

} // namespace
