// SheetRows: rows added as lists and rows whose cells lie in a reader's text read back alike, and
// a cell taken out stays a string of its own.
#include "platform/sheet/SheetRows.h"

#include <gtest/gtest.h>

#include <stdexcept>

using platform::sheet::SheetRows;

TEST(SheetRows, RowsAddedAsListsReadBackCellByCell)
{
    SheetRows rows;
    rows.AppendRow({"a", "", "张三"});
    rows.PadRows(3); // two rows without cells
    rows.AppendRow({"x"});
    ASSERT_EQ(rows.RowCount(), 4u);
    EXPECT_EQ(rows.CellCount(0), 3);
    EXPECT_EQ(rows.CellCount(1), 0);
    EXPECT_EQ(rows.Cell(0, 2), QStringLiteral("张三"));
    EXPECT_EQ(rows.CellView(0, 2), QStringLiteral("张三"));
    EXPECT_TRUE(rows.Cell(0, 1).isEmpty());
    EXPECT_TRUE(rows.Cell(0, 3).isEmpty()); // past the row's cells
    EXPECT_TRUE(rows.Cell(0, -1).isEmpty());
    EXPECT_TRUE(rows.Cell(2, 0).isEmpty());
    EXPECT_EQ(rows.Row(3), QStringList{"x"});
    EXPECT_THROW(rows.Cell(4, 0), std::out_of_range);
    EXPECT_THROW(rows.CellCount(9), std::out_of_range);
}

TEST(SheetRows, CellsTakenOutAreEndedAndOutliveTheRows)
{
    QString kept;
    QString grown;
    {
        SheetRows rows;
        rows.AppendRow({"13800138000", "李四"});
        kept = rows.Cell(0, 0);
        grown = rows.Cell(0, 1);
        EXPECT_EQ(kept.utf16()[kept.size()], 0u);
        grown += QStringLiteral("先生"); // copied out: the row's next cell is not overwritten
        EXPECT_EQ(rows.Cell(0, 1), QStringLiteral("李四"));
        rows.AppendRow({"after"}); // the text grows while a cell is out
        EXPECT_EQ(rows.Cell(1, 0), QStringLiteral("after"));
    }
    EXPECT_EQ(kept, QStringLiteral("13800138000"));
    EXPECT_EQ(grown, QStringLiteral("李四先生"));
}

TEST(SheetRows, CellsByTheirPlaceInAReadersText)
{
    // A reader that ends each cell in its own text with a '\0'.
    QString text = QStringLiteral("ab");
    text += QChar(u'\0');
    text += QStringLiteral("c");
    text += QChar(u'\0');
    SheetRows rows;
    rows.UseText(text);
    rows.AddCellInText(QStringView(text).sliced(0, 2));
    rows.EndRow();
    rows.AddCellInText(QStringView(text).sliced(3, 1));
    rows.AddCellInText(QStringView(text).sliced(2, 0));
    rows.EndRow();
    EXPECT_EQ(rows.Rows(), (std::vector<QStringList>{{"ab"}, {"c", ""}}));
    EXPECT_EQ(rows.CellView(1, 0).data(), text.constData() + 3); // no copy
}
