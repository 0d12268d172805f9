// CSV files as the one sheet of an import: the sheet entry, the text encodings, and the rows
// the dialogs' previews take from CsvFile::ReadCsvLine.
#include "SheetTestSupport.h"
#include "platform/sheet/CsvSheet.h"
#include "platform/sheet/SheetReader.h"

#include <QStringEncoder>

using namespace platform::sheet;

namespace {

QByteArray Utf16(const QString& text, QStringConverter::Encoding encoding, const char* bom)
{
    QStringEncoder encoder(encoding);
    return QByteArray(bom) + QByteArray(encoder.encode(text));
}

struct CsvCase {
    const char* what;
    QByteArray bytes;
    int columnCount;
    std::vector<QStringList> rows;
};

class CsvImportSheetTest : public sheettest::SheetTest {};

TEST_F(CsvImportSheetTest, RowsFromEveryEncodingAndLineShape)
{
    const QString chinese = QStringLiteral("张三,13812345678\r\n李四,13900000000\r\n");
    const std::vector<QStringList> chineseRows{{"张三", "13812345678"}, {"李四", "13900000000"}};
    const std::vector<CsvCase> cases{
        {"UTF-8 with BOM", QByteArray("\xEF\xBB\xBF") + chinese.toUtf8(), 2, chineseRows},
        {"UTF-8 without BOM", chinese.toUtf8(), 2, chineseRows},
        // "张三" and "李四" in GB18030 (the same bytes as GBK).
        {"GB18030", QByteArray("\xD5\xC5\xC8\xFD,13812345678\r\n\xC0\xEE\xCB\xC4,13900000000\r\n"), 2, chineseRows},
        {"UTF-16LE", Utf16(chinese, QStringConverter::Utf16LE, "\xFF\xFE"), 2, chineseRows},
        {"UTF-16BE", Utf16(chinese, QStringConverter::Utf16BE, "\xFE\xFF"), 2, chineseRows},
        {"quoted comma with a doubled quote", "\"a,\"\"b\",c\nd,e", 2, {{"a,\"b", "c"}, {"d", "e"}}},
        {"an empty line adds no row", "a,b\n\nc,d\n", 2, {{"a", "b"}, {"c", "d"}}},
        {"a trailing comma gives no empty last field", "a,b,\nc,d,e\n", 2, {{"a", "b"}, {"c", "d"}}},
        {"a shorter line after a longer one", "a,b,c\nd\ne,f,g\n", 3, {{"a", "b", "c"}, {"d"}, {"e", "f", "g"}}},
        {"fields are never trimmed", " a , b \n", 2, {{" a ", " b "}}},
        {"an empty file", "", 0, {}},
        {"a quoted line break stays in its cell",
         QStringLiteral("姓名,备注\r\n张三,\"第一行\r\n第二行\"\r\n李四,x\r\n").toUtf8(), 2,
         {{"姓名", "备注"}, {"张三", "第一行\r\n第二行"}, {"李四", "x"}}},
    };
    for (const CsvCase& c : cases) {
        const QString path = Path("case.csv");
        ASSERT_TRUE(testsupport::WriteAll(path, c.bytes));
        SheetRows rows;
        ASSERT_TRUE(ReadSheetRows(path, "ignored", rows)) << c.what;
        EXPECT_EQ(rows.columnCount, c.columnCount) << c.what;
        EXPECT_EQ(rows.Rows(), c.rows) << c.what;
    }
}

TEST_F(CsvImportSheetTest, BytesThatAreNeitherUtf8NorGb18030AreReplacedNotFatal)
{
    // 0xFF is no lead byte in either encoding.
    EXPECT_EQ(DecodeCsvBytes(QByteArray("a\xFF,b")), QStringLiteral("a\uFFFD,b"));
    // A GBK lead byte cut off by the end of the file.
    EXPECT_EQ(DecodeCsvBytes(QByteArray("ab\xD5")), QStringLiteral("ab\uFFFD"));
}

TEST_F(CsvImportSheetTest, MissingFileLogsAndGivesNoRows)
{
    SheetRows rows;
    rows.AppendRow({"stale"});
    EXPECT_FALSE(ReadCsvSheetRows(Path("none.csv"), rows));
    EXPECT_TRUE(rows.Empty());
    EXPECT_TRUE(ClientLog().contains("none.csv"));
}

TEST_F(CsvImportSheetTest, SheetEntryIsTheFileNameWithoutOpeningIt)
{
    const struct {
        QString path;
        QStringList sheets;
    } cases[] = {
        {"/no/such/folder/numbers.csv", {"numbers"}},      // the file is not opened
        {"/data/list.2024.csv", {"list.2024"}},            // up to the last dot
        {"C:\\imports\\名单.CSV", {"名单"}},                // either separator, any letter case
        {"/data/noext", {""}},                             // no dot: an empty entry
        {"", {}},                                          // no path: no entry
    };
    for (const auto& c : cases) {
        QStringList sheets{"stale"}, columns{"A列"};
        ReadCsvRows(sheets, columns, c.path);
        EXPECT_EQ(sheets, c.sheets) << qPrintable(c.path);
        EXPECT_TRUE(columns.isEmpty());
    }
    QStringList sheets, columns;
    EXPECT_TRUE(ListSheets(sheets, columns, "/no/such/folder/numbers.csv").ok);
    EXPECT_EQ(sheets, QStringList({"numbers"}));
    EXPECT_EQ(DetectSheetFileKind("/no/such/folder/numbers.csv"), SheetFileKind::Csv);
}

} // namespace
