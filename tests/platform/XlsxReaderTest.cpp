// .xlsx workbooks: made by openpyxl, or put together part by part where openpyxl cannot write
// what a real workbook may hold; then the hostile ones.
#include "SheetTestSupport.h"
#include "platform/sheet/SheetReader.h"
#include "platform/sheet/XlsxWorkbook.h"

#include <QJsonDocument>
#include <QJsonObject>

using namespace platform::sheet;
using sheettest::Table;

namespace {

const char* kOpenpyxlBook = R"PY(
import sys, datetime, openpyxl
wb = openpyxl.Workbook()
ws = wb.active
ws.title = "数据"
ws["A2"] = 13812345678
ws["B2"] = datetime.date(2024, 3, 5)
ws["B2"].number_format = 'yyyy"年"m"月"d"日"'
ws["C2"] = True
ws["D2"] = "#DIV/0!"
ws["E2"] = 3.25
ws["F2"] = datetime.datetime(2024, 3, 5, 13, 45, 30)
ws["G2"] = "张三"
for c in range(1, 31):
    ws.cell(row=3, column=c, value="c%d" % c)
ws["A5"] = "13900000000"
ws["B5"] = False
ws["C5"] = 0.1
hidden = wb.create_sheet("Hidden", 0)
hidden.sheet_state = "hidden"
hidden["B1"] = "secret"
wb.save(sys.argv[1])
)PY";

// Writes a zip of the parts given as a JSON object on stdin (name -> text).
const char* kZipParts = R"PY(
import sys, json, zipfile
parts = json.loads(sys.stdin.read())
with zipfile.ZipFile(sys.argv[1], "w", zipfile.ZIP_DEFLATED) as z:
    for name, text in parts.items():
        z.writestr(name, text.encode("utf-8"))
)PY";

const QString kMain = QStringLiteral("http://schemas.openxmlformats.org/spreadsheetml/2006/main");
const QString kRel = QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/relationships");

QString RootRels()
{
    return QStringLiteral(R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
                          R"(<Relationship Id="rId1" Type="%1/officeDocument" Target="xl/workbook.xml"/></Relationships>)")
        .arg(kRel);
}

QString WorkbookRels()
{
    return QStringLiteral(R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
                          R"(<Relationship Id="rId1" Type="%1/worksheet" Target="worksheets/sheet1.xml"/>)"
                          R"(<Relationship Id="rId2" Type="%1/sharedStrings" Target="sharedStrings.xml"/>)"
                          R"(<Relationship Id="rId3" Type="%1/styles" Target="/xl/styles.xml"/></Relationships>)")
        .arg(kRel);
}

// A workbook of one sheet "Rich" (1904 date system) with the given sheet data.
QJsonObject HandMadeParts(const QString& sheetData)
{
    QJsonObject parts;
    parts["_rels/.rels"] = RootRels();
    parts["xl/_rels/workbook.xml.rels"] = WorkbookRels();
    // Prefixed element names: only the local names count.
    parts["xl/workbook.xml"] = QStringLiteral(R"(<?xml version="1.0" encoding="UTF-8"?>)"
                                              R"(<x:workbook xmlns:x="%1" xmlns:r="%2"><x:workbookPr date1904="1"/>)"
                                              R"(<x:sheets><x:sheet name="Rich" sheetId="1" r:id="rId1"/></x:sheets></x:workbook>)")
                                   .arg(kMain, kRel);
    parts["xl/sharedStrings.xml"] = QStringLiteral(
        R"(<sst xmlns="%1" count="4">)"
        R"(<si><r><rPr><b/></rPr><t>Hel</t></r><r><t xml:space="preserve">lo </t></r><rPh sb="0" eb="1"><t>ハロ</t></rPh></si>)"
        R"(<si><t>a_x000D__x000A_b</t></si>)"
        R"(<si><t>_x005F_x0041_</t></si>)"
        R"(<si><t>plain_xZZ_x00</t></si></sst>)")
                                        .arg(kMain);
    parts["xl/styles.xml"] = QStringLiteral(
        R"(<styleSheet xmlns="%1"><numFmts count="3">)"
        R"(<numFmt numFmtId="164" formatCode="[$-804]yyyy/m/d"/><numFmt numFmtId="165" formatCode="0.00E+00"/>)"
        R"(<numFmt numFmtId="166" formatCode="[h]:mm:ss"/></numFmts>)"
        R"(<cellStyleXfs count="1"><xf numFmtId="14"/></cellStyleXfs>)"
        R"(<cellXfs count="8"><xf numFmtId="0"/><xf numFmtId="31"/><xf numFmtId="57"/><xf numFmtId="14"/>)"
        R"(<xf numFmtId="20"/><xf numFmtId="164"/><xf numFmtId="165"/><xf numFmtId="166"/></cellXfs></styleSheet>)")
                                 .arg(kMain);
    parts["xl/worksheets/sheet1.xml"] =
        QStringLiteral(R"(<worksheet xmlns="%1"><sheetData>%2</sheetData></worksheet>)").arg(kMain, sheetData);
    return parts;
}

class XlsxReaderTest : public sheettest::SheetTest {
protected:
    QString MakeZip(const QString& name, const QJsonObject& parts) const
    {
        const QString path = Path(name);
        const auto result = testsupport::RunPython(QString::fromUtf8(kZipParts), {path},
                                                   QJsonDocument(parts).toJson(QJsonDocument::Compact));
        EXPECT_EQ(result.exitCode, 0) << result.err.constData();
        return path;
    }
};

TEST_F(XlsxReaderTest, OpenpyxlWorkbookReadsExactly)
{
    const QString path = MakeWithPython("book.xlsx", QString::fromUtf8(kOpenpyxlBook));
    QStringList sheets, columns{"A列"};
    ASSERT_TRUE(SetXlsxVectorListInfo(sheets, columns, path).ok);
    EXPECT_EQ(sheets, QStringList({"Hidden$", "数据$"})); // document order, the hidden one too
    EXPECT_TRUE(columns.isEmpty());

    SheetRows rows;
    ASSERT_TRUE(ReadSheetRows(path, "数据$", rows));
    EXPECT_EQ(rows.columnCount, 30);
    ASSERT_EQ(rows.RowCount(), 4u); // rows 2 to 5: the empty first row is outside the range
    const auto table = Table(rows);
    EXPECT_EQ(table[0].mid(0, 8), QStringList({"13812345678", "2024-03-05", "TRUE", "#DIV/0!", "3.25",
                                               "2024-03-05 13:45:30", "张三", ""}));
    EXPECT_EQ(table[1].first(), "c1");
    EXPECT_EQ(table[1].last(), "c30");
    EXPECT_EQ(table[2], QStringList(30, QString())); // the gap row stays
    EXPECT_EQ(table[3].mid(0, 4), QStringList({"13900000000", "FALSE", "0.1", ""}));

    ASSERT_TRUE(ReadSheetRows(path, "Hidden", rows)); // the name without '$' is taken too
    EXPECT_EQ(Table(rows), std::vector<QStringList>({{"", "secret"}}));
}

TEST_F(XlsxReaderTest, WrongExtensionIsReadByContent)
{
    const QString made = MakeWithPython("book.xlsx", QString::fromUtf8(kOpenpyxlBook));
    const QString renamed = Path("book.xls");
    ASSERT_TRUE(QFile::rename(made, renamed));
    QStringList sheets, columns;
    ASSERT_TRUE(SetXlsxVectorListInfo(sheets, columns, renamed).ok);
    EXPECT_EQ(sheets, QStringList({"Hidden$", "数据$"}));
    EXPECT_EQ(DetectSheetFileKind(renamed), SheetFileKind::Xlsx);
}

TEST_F(XlsxReaderTest, PartsOpenpyxlCannotWrite)
{
    const QString sheetData = QStringLiteral(
        // Cells without r: A, B, C, D.
        R"(<row><c t="s"><v>0</v></c><c t="s"><v>1</v></c><c t="s"><v>2</v></c><c t="s"><v>3</v></c></row>)"
        // Built-in Chinese dates 31 and 57, built-in 14, time 20, custom [$-804]yyyy/m/d, 0.00E+00, [h]:mm:ss.
        R"(<row r="2"><c s="1"><v>45000</v></c><c s="2"><v>45000.5</v></c><c s="3"><v>1</v></c>)"
        R"(<c s="4"><v>0.5</v></c><c s="5"><v>2</v></c><c s="6"><v>1.2345E4</v></c><c s="7"><v>0.75</v></c>)"
        R"(<c s="99"><v>4</v></c><c t="s"><v>77</v></c></row>)"
        // Inline rich text with a phonetic run; a formula's string result follows C3 as D3.
        R"(<row r="3"><c r="C3" t="inlineStr"><is><r><t>in</t></r><r><t>line</t></r><rPh><t>x</t></rPh></is></c>)"
        R"(<c t="str"><f>A1</f><v>formula_x0020_text</v></c></row>)"
        // Column IV is the 256th and last kept; IW is past the limit.
        R"(<row r="5"><c r="B5" t="b"><v>0</v></c><c r="IV5"><v>7</v></c><c r="IW5"><v>8</v></c></row>)");
    const QString path = MakeZip("rich.xlsx", HandMadeParts(sheetData));

    SheetRows rows;
    ASSERT_TRUE(ReadSheetRows(path, "Rich$", rows));
    EXPECT_EQ(rows.columnCount, 256);
    ASSERT_EQ(rows.RowCount(), 5u);
    const auto table = Table(rows);
    EXPECT_EQ(table[0].mid(0, 5), QStringList({"Hello ", "a\r\nb", "_x0041_", "plain_xZZ_x00", ""}));
    // 1904 system: serial 0 is 1904-01-01. An unknown style index and a shared string index
    // past the table read as a plain number and an empty cell.
    EXPECT_EQ(table[1].mid(0, 10), QStringList({"2027-03-16", "2027-03-16 12:00:00", "1904-01-02", "12:00:00",
                                                "1904-01-03", "12345", "18:00:00", "4", "", ""}));
    EXPECT_EQ(table[2].mid(0, 5), QStringList({"", "", "inline", "formula text", ""}));
    EXPECT_EQ(table[3], QStringList(256, QString()));
    EXPECT_EQ(table[4][1], "FALSE");
    EXPECT_EQ(table[4][255], "7");
}

TEST_F(XlsxReaderTest, FailureWhileReadingRowsKeepsRowsAndLogs)
{
    QJsonObject parts = HandMadeParts(QString());
    parts["xl/worksheets/sheet1.xml"] = QStringLiteral(
        R"(<worksheet xmlns="%1"><sheetData><row r="1"><c t="inlineStr"><is><t>one</t></is></c></row>)"
        R"(<row r="2"><c><v>2</v></c></row><row r="3"><c <<broken</sheetData></worksheet>)")
                                            .arg(kMain);
    const QString path = MakeZip("broken.xlsx", parts);
    QStringList sheets, columns;
    ASSERT_TRUE(SetXlsxVectorListInfo(sheets, columns, path).ok); // listing does not read the sheet
    SheetRows rows;
    EXPECT_FALSE(ReadSheetRows(path, "Rich$", rows));
    EXPECT_EQ(Table(rows), std::vector<QStringList>({{"one"}, {"2"}}));
    EXPECT_TRUE(ClientLog().contains(QLatin1String(kReadSheetFailedLog)));

    EXPECT_FALSE(ReadSheetRows(path, "NoSuchSheet$", rows));
    EXPECT_TRUE(rows.Empty());
}

TEST_F(XlsxReaderTest, HostileAndDamagedFilesAreRefused)
{
    // A document type declaration (the billion laughs) in the workbook part.
    QJsonObject dtd = HandMadeParts(QString());
    dtd["xl/workbook.xml"] = QStringLiteral(
        R"(<?xml version="1.0"?><!DOCTYPE lolz [<!ENTITY lol "lol"><!ENTITY lol2 "&lol;&lol;&lol;&lol;">]>)"
        R"(<workbook xmlns="%1" xmlns:r="%2"><sheets><sheet name="&lol2;" sheetId="1" r:id="rId1"/></sheets></workbook>)")
                                 .arg(kMain, kRel);
    ExpectUnreadable(MakeZip("dtd.xlsx", dtd));

    // A zip that is no workbook, and one whose workbook has no relations.
    ExpectUnreadable(MakeZip("plain.xlsx", QJsonObject{{"hello.txt", "hello"}}));
    QJsonObject noRels = HandMadeParts(QString());
    noRels.remove("xl/_rels/workbook.xml.rels");
    ExpectUnreadable(MakeZip("norels.xlsx", noRels));

    // The front half of a good workbook, and a text file named .xlsx.
    const QString good = MakeWithPython("good.xlsx", QString::fromUtf8(kOpenpyxlBook));
    const QByteArray bytes = testsupport::ReadAll(good);
    ASSERT_TRUE(testsupport::WriteAll(Path("truncated.xlsx"), bytes.left(bytes.size() / 2)));
    ExpectUnreadable(Path("truncated.xlsx"));
    ASSERT_TRUE(testsupport::WriteAll(Path("text.xlsx"), "name,mobile\n"));
    ExpectUnreadable(Path("text.xlsx"));
    ExpectUnreadable(Path("missing.xlsx"));
}

TEST_F(XlsxReaderTest, ZipBombsAreRefused)
{
    // 40 MB of one byte deflates about a thousand to one.
    const char* bomb = R"PY(
import sys, zipfile
with zipfile.ZipFile(sys.argv[1], "w", zipfile.ZIP_DEFLATED) as z:
    z.writestr("_rels/.rels", sys.argv[2])
    z.writestr("xl/_rels/workbook.xml.rels", sys.argv[3])
    z.writestr("xl/workbook.xml", sys.argv[4] + " " * (40 << 20) + sys.argv[5])
)PY";
    const QString head = QStringLiteral(R"(<workbook xmlns="%1" xmlns:r="%2">)").arg(kMain, kRel);
    const QString tail = QStringLiteral(R"(<sheets><sheet name="S" sheetId="1" r:id="rId1"/></sheets></workbook>)");
    const QString path = Path("bomb.xlsx");
    const auto made = testsupport::RunPython(QString::fromUtf8(bomb), {path, RootRels(), WorkbookRels(), head, tail});
    ASSERT_EQ(made.exitCode, 0) << made.err.constData();
    ExpectUnreadable(path);
    EXPECT_TRUE(ClientLog().contains("zip bomb"));

    // The same in a sheet: the listing works, the rows are refused.
    const char* sheetBomb = R"PY(
import sys, json, zipfile
parts = json.loads(sys.argv[2])
with zipfile.ZipFile(sys.argv[1], "w", zipfile.ZIP_DEFLATED) as z:
    for name, text in parts.items():
        if name.endswith("sheet1.xml"):
            text = text.replace("<sheetData>", "<sheetData>" + "<row/>" * (8 << 20))
        z.writestr(name, text)
)PY";
    const QString sheetPath = Path("sheetbomb.xlsx");
    const QByteArray parts = QJsonDocument(HandMadeParts(QString())).toJson(QJsonDocument::Compact);
    const auto sheetMade = testsupport::RunPython(QString::fromUtf8(sheetBomb), {sheetPath, QString::fromUtf8(parts)});
    ASSERT_EQ(sheetMade.exitCode, 0) << sheetMade.err.constData();
    QStringList sheets, columns;
    ASSERT_TRUE(SetXlsxVectorListInfo(sheets, columns, sheetPath).ok);
    SheetRows rows;
    EXPECT_FALSE(ReadSheetRows(sheetPath, "Rich$", rows));
}

TEST_F(XlsxReaderTest, CellCountAndRowNumbersAreBounded)
{
    // Sparse cells far to the right make wide rows; huge and broken row numbers are skipped
    // (a row without r after the last possible row does not wrap around).
    QString sheetData;
    for (int i = 0; i < 10; ++i)
        sheetData += QStringLiteral(R"(<row><c r="IV1"><v>1</v></c></row>)");
    sheetData += QStringLiteral(R"(<row r="1048577"><c><v>9</v></c></row><row><c><v>9</v></c></row>)"
                                R"(<row r="99999999999"><c><v>9</v></c></row><row r="-3"><c><v>9</v></c></row>)");
    const QString path = MakeZip("wide.xlsx", HandMadeParts(sheetData));
    SheetRows rows;
    ASSERT_TRUE(ReadSheetRows(path, "Rich$", rows));
    EXPECT_EQ(rows.RowCount(), 10u);
    EXPECT_EQ(rows.columnCount, 256);

    QString error;
    auto package = XlsxPackage::OpenFile(path, &error);
    ASSERT_TRUE(package);
    auto book = XlsxWorkbook::Open(std::move(package), &error);
    ASSERT_TRUE(book);
    EXPECT_FALSE(book->ReadRows(0, rows, &error, 3 * 256));
    EXPECT_EQ(rows.RowCount(), 3u); // the rows before the limit stay
    EXPECT_TRUE(error.contains("too many cells")) << qPrintable(error);
}

TEST(XlsxEscapes, DecodeXmlEscapes)
{
    EXPECT_EQ(DecodeXmlEscapes("a_x0041_b"), "aAb");
    EXPECT_EQ(DecodeXmlEscapes("_x005F_x0041_"), "_x0041_");
    EXPECT_EQ(DecodeXmlEscapes("_x4E2D__x6587_"), "中文");
    EXPECT_EQ(DecodeXmlEscapes("_x12G4_ _x12"), "_x12G4_ _x12");
}

} // namespace
