// .xls workbooks through FreeXL: made by xlwt, then damaged or locked ones.
#include "SheetTestSupport.h"
#include "support/ChildProcesses.h"
#include "support/HeapInUse.h"
#include "support/XlsRecordPatch.h"
#include "platform/sheet/ReadCancel.h"
#include "platform/sheet/SheetReader.h"
#include "platform/sheet/XlsReaderProcess.h"
#include "platform/sheet/XlsWorkbook.h"
#include "workbook/BiffRecord.h"
#include "workbook/ByteWriter.h"
#include "workbook/StorageWriter.h"
#include "workbook/XlsBook.h"

#include <QBuffer>
#include <QFileInfo>

#include <atomic>
#include <cstring>
#include <initializer_list>
#include <map>
#include <numeric>
#include <optional>
#include <vector>

using namespace platform::sheet;
using sheettest::Table;

namespace {

// The same content as the .xlsx fixture, as far as BIFF can hold it.
const char* kXlwtBook = R"PY(
import sys, datetime, xlwt
wb = xlwt.Workbook(encoding="utf-8")
hidden = wb.add_sheet("Hidden")
hidden.visibility = 1
hidden.write(0, 1, "secret")
ws = wb.add_sheet("数据")
ws.write(1, 0, 13812345678)
ws.write(1, 1, datetime.date(2024, 3, 5), xlwt.easyxf(num_format_str='yyyy"年"m"月"d"日"'))
ws.write(1, 2, True)
ws.row(1).set_cell_error(3, "#DIV/0!")
ws.write(1, 4, 3.25)
ws.write(1, 5, datetime.datetime(2024, 3, 5, 13, 45, 30), xlwt.easyxf(num_format_str="yyyy-mm-dd hh:mm:ss"))
ws.write(1, 6, "张三")
for c in range(30):
    ws.write(2, c, "c%d" % (c + 1))
ws.write(4, 0, "13900000000")
ws.write(4, 1, False)
ws.write(4, 2, 0.1)
ws.write(4, 3, -42)
ws.row(4).set_cell_error(4, "#NULL!")
wb.save(sys.argv[1])
)PY";

// A BIFF5 workbook (as Excel 5 to 95 wrote them) at `path`: its text is 8 bits a character in the
// code page its CODEPAGE record names. Its one sheet, named `sheet`, holds `text` in A1.
bool WriteBiff5Workbook(const QString& path, quint16 codePage, const QByteArray& sheet, const QByteArray& text)
{
    using namespace workbook;
    const auto record = [](QByteArray& out, quint16 code, const QByteArray& data) {
        BiffRecord(code, data).Write(out);
    };
    const auto bof = [&record](QByteArray& out, quint16 kind) {
        QByteArray data;
        AppendU16(data, 0x0500); // BIFF5
        AppendU16(data, kind);
        AppendU32(data, 0);
        record(out, biff::kBof, data);
    };
    QByteArray stream;
    bof(stream, biff::kBofGlobals);
    QByteArray codePageData;
    AppendU16(codePageData, codePage);
    record(stream, 0x0042, codePageData);
    // BOUNDSHEET: where the sheet's BOF is, visible worksheet, the name's length and bytes; then EOF.
    QByteArray boundSheet;
    AppendU32(boundSheet, quint32(stream.size() + 4 + 7 + sheet.size() + 4));
    AppendU16(boundSheet, 0);
    AppendU8(boundSheet, quint8(sheet.size()));
    record(stream, biff::kBoundSheet, boundSheet + sheet);
    record(stream, biff::kEof, {});

    bof(stream, biff::kBofWorksheet);
    QByteArray dimensions; // rows 0 to 1 and columns 0 to 1, each end past the last used
    for (const quint16 value : {0, 1, 0, 1, 0})
        AppendU16(dimensions, value);
    record(stream, biff::kDimensions, dimensions);
    QByteArray label; // LABEL: row, column, format, the text's length and bytes
    for (const quint16 value : {0, 0, 0})
        AppendU16(label, value);
    AppendU16(label, quint16(text.size()));
    record(stream, 0x0204, label + text);
    record(stream, biff::kEof, {});

    StorageWriter storage;
    return storage.CreateCompoundFile(path) && storage.MakeWorkbookStream() == kStorageOk
           && storage.WriteWorkbookStream(stream) == kStorageOk && storage.CommitCompoundFile();
}

// Patches the workbook at `path` (see testsupport::PatchXlsRecord).
void PatchRecord(const QString& path, const QStringList& patch)
{
    QString error;
    ASSERT_TRUE(testsupport::PatchXlsRecord(path, patch, &error)) << qPrintable(error);
}

using XlsReaderTest = sheettest::SheetTest;

TEST_F(XlsReaderTest, XlwtWorkbookReadsExactly)
{
    const QString path = MakeWithPython("book.xls", QString::fromUtf8(kXlwtBook));
    EXPECT_EQ(DetectSheetFileKind(path), SheetFileKind::Xls);
    QStringList sheets, columns{"A列"};
    ASSERT_TRUE(SetXlsxVectorListInfo(sheets, columns, path).ok);
    EXPECT_EQ(sheets, QStringList({"Hidden$", "数据$"}));
    EXPECT_TRUE(columns.isEmpty());

    SheetRows rows;
    ASSERT_TRUE(ReadSheetRows(path, "数据$", rows));
    EXPECT_EQ(rows.columnCount, 30);
    ASSERT_EQ(rows.RowCount(), 4u);
    const auto table = Table(rows);
    // TRUE reads "1"; FreeXL gives #DIV/0! as 1 too.
    EXPECT_EQ(table[0].mid(0, 8), QStringList({"13812345678", "2024-03-05", "1", "1", "3.25",
                                               "2024-03-05 13:45:30", "张三", ""}));
    EXPECT_EQ(table[1].first(), "c1");
    EXPECT_EQ(table[1].last(), "c30");
    EXPECT_EQ(table[2], QStringList(30, QString()));
    // FALSE and #NULL! read "0".
    EXPECT_EQ(table[3].mid(0, 6), QStringList({"13900000000", "0", "0.1", "-42", "0", ""}));

    ASSERT_TRUE(ReadSheetRows(path, "hidden", rows));
    EXPECT_EQ(Table(rows), std::vector<QStringList>({{"", "secret"}}));
}

TEST_F(XlsReaderTest, OwnWorkbookWriterOutputReadsExactly)
{
    workbook::XlsBook book;
    book.NewBook();
    ASSERT_TRUE(book.RenameDefaultSheet("MyCommBook"));
    ASSERT_NE(book.AddSheet("第二页"), nullptr);
    workbook::XlsSheet* sheet = book.FindSheet("MyCommBook");
    ASSERT_NE(sheet, nullptr);
    const auto put = [&](workbook::XlsSheet* into, int row, int column) {
        workbook::XlsCell* cell = book.GetCell(into, row, column);
        EXPECT_NE(cell, nullptr);
        return cell;
    };
    workbook::SetCellWideString(put(sheet, 0, 0), "姓名");
    workbook::SetCellWideString(put(sheet, 0, 1), "手机");
    workbook::SetCellWideString(put(sheet, 1, 0), "张三");
    workbook::SetCellDouble(put(sheet, 1, 1), 13812345678.0);
    workbook::SetCellInteger(put(sheet, 1, 2), -7);
    workbook::SetCellDouble(put(sheet, 1, 3), 2.5);
    for (int c = 0; c < 30; ++c)
        workbook::SetCellWideString(put(sheet, 3, c), QStringLiteral("c%1").arg(c + 1));
    workbook::SetCellWideString(put(book.FindSheet("第二页"), 0, 0), "second");
    ASSERT_TRUE(book.SaveBookAs(Path("own.xls")));

    QStringList sheets, columns;
    ASSERT_TRUE(SetXlsxVectorListInfo(sheets, columns, Path("own.xls")).ok);
    EXPECT_EQ(sheets, QStringList({"MyCommBook$", "第二页$"}));
    SheetRows rows;
    ASSERT_TRUE(ReadSheetRows(Path("own.xls"), "MyCommBook$", rows));
    EXPECT_EQ(rows.columnCount, 30);
    const auto table = Table(rows);
    ASSERT_EQ(table.size(), 4u);
    EXPECT_EQ(table[0].mid(0, 3), QStringList({"姓名", "手机", ""}));
    EXPECT_EQ(table[1].mid(0, 5), QStringList({"张三", "13812345678", "-7", "2.5", ""}));
    EXPECT_EQ(table[2], QStringList(30, QString()));
    EXPECT_EQ(table[3].last(), "c30");
    ASSERT_TRUE(ReadSheetRows(Path("own.xls"), "第二页$", rows));
    EXPECT_EQ(Table(rows), std::vector<QStringList>({{"second"}}));
}

// One long text in every row of a sheet (stored once in the workbook) is taken once by the client,
// however many cells show it: 40,000 rows of the same 4,000 characters read.
TEST_F(XlsReaderTest, ALongTextSharedByEveryRowReads)
{
    constexpr int kRows = 40000;
    const QString shared = QString(4000, QChar(u'文'));
    workbook::XlsBook book;
    book.NewBook();
    workbook::XlsSheet* sheet = book.FindSheet("Sheet1");
    ASSERT_NE(sheet, nullptr);
    for (int row = 0; row < kRows; ++row) {
        workbook::SetCellDouble(book.GetCell(sheet, row, 0), 13800000000.0 + row);
        workbook::SetCellWideString(book.GetCell(sheet, row, 1), shared);
    }
    ASSERT_TRUE(book.SaveBookAs(Path("shared.xls")));

    SheetRows rows;
    QString tooLarge;
    ASSERT_TRUE(ReadSheetRows(Path("shared.xls"), "Sheet1$", rows, &tooLarge)) << qPrintable(ClientLog());
    EXPECT_TRUE(tooLarge.isEmpty());
    ASSERT_EQ(rows.RowCount(), size_t(kRows));
    EXPECT_EQ(rows.columnCount, 2);
    EXPECT_EQ(rows.Row(0), QStringList({"13800000000", shared}));
    EXPECT_EQ(rows.Row(kRows - 1), QStringList({"13800039999", shared}));
    // One text for all of them.
    EXPECT_EQ(rows.CellView(kRows - 1, 1).data(), rows.CellView(0, 1).data());
}

// Many thousand different texts, numbers and dates beside a few texts that recur across the
// sheet: every cell reads as python renders its value (the sheet "expected" holds those texts),
// and cells of equal text, a number and a text cell among them, share one text of the rows.
const char* kManyTextsBook = R"PY(
import sys, datetime, xlwt
wb = xlwt.Workbook(encoding="utf-8")
values = wb.add_sheet("values")
expected = wb.add_sheet("expected")
day = xlwt.easyxf(num_format_str="yyyy-mm-dd")
stamp = xlwt.easyxf(num_format_str="yyyy-mm-dd hh:mm:ss")
for r in range(300):
    if r == 5:
        continue  # an empty row inside the sheet
    for c in range(120):
        i = r * 120 + c
        kind = i % 6
        if kind == 0:
            values.write(r, c, i + 0.37)
            text = repr(i + 0.37)
        elif kind == 1:
            values.write(r, c, i)
            text = str(i)
        elif kind == 2:
            d = datetime.date(2000, 1, 1) + datetime.timedelta(days=i % 3000)
            values.write(r, c, d, day)
            text = d.isoformat()
        elif kind == 3:
            t = datetime.datetime(2020, 1, 1, 0, 0, 1) + datetime.timedelta(seconds=i * 37)
            values.write(r, c, t, stamp)
            text = t.strftime("%Y-%m-%d %H:%M:%S")
        elif kind == 4:
            text = ("张三%d" if i % 4 else "%d") % (i % 97)
            values.write(r, c, text)
        else:
            continue  # an empty cell inside the row
        expected.write(r, c, text)
wb.save(sys.argv[1])
)PY";

// A text that begins with a byte order mark reads without it, as QString::fromUtf8 reads it: a
// number pasted with one is the number, and a cell of the mark alone is empty (its sheet no
// larger for it).
TEST_F(XlsReaderTest, ALeadingByteOrderMarkIsNoCharacterOfTheCell)
{
    workbook::XlsBook book;
    book.NewBook();
    workbook::XlsSheet* sheet = book.FindSheet("Sheet1");
    ASSERT_NE(sheet, nullptr);
    workbook::SetCellWideString(book.GetCell(sheet, 0, 0), QStringLiteral("\uFEFF13812345678"));
    workbook::SetCellWideString(book.GetCell(sheet, 0, 1), QStringLiteral("张\uFEFF三"));
    workbook::SetCellWideString(book.GetCell(sheet, 1, 0), QStringLiteral("\uFEFF\uFEFF"));
    workbook::SetCellWideString(book.GetCell(sheet, 3, 5), QStringLiteral("\uFEFF"));
    ASSERT_TRUE(book.SaveBookAs(Path("marked.xls")));

    SheetRows rows;
    ASSERT_TRUE(ReadSheetRows(Path("marked.xls"), "Sheet1$", rows)) << qPrintable(ClientLog());
    EXPECT_EQ(rows.columnCount, 2);
    EXPECT_EQ(Table(rows), std::vector<QStringList>({{"13812345678", QStringLiteral("张\uFEFF三")},
                                                     {QStringLiteral("\uFEFF"), ""}}));
    EXPECT_EQ(rows.Cell(0, 0), QString::fromUtf8("\xEF\xBB\xBF" "13812345678"));
    EXPECT_EQ(rows.Cell(1, 0), QString::fromUtf8("\xEF\xBB\xBF\xEF\xBB\xBF"));
}

// Four sheets of a few kilobytes that each claim the whole grid (a cell at A1 and one at the
// grid's far corner) read, whatever the grid would cost: nothing is made by the claim.
TEST_F(XlsReaderTest, SheetsThatClaimTheWholeGridRead)
{
    const QString path = MakeWithPython("grid.xls", QStringLiteral(R"PY(
import sys, xlwt
wb = xlwt.Workbook(encoding="utf-8")
for s in range(1, 5):
    ws = wb.add_sheet("s%d" % s)
    ws.write(0, 0, "corner %d" % s)
    ws.write(65535, 79 if s == 4 else 255, 16777215.125)
wb.save(sys.argv[1])
)PY"));
    ASSERT_LT(QFileInfo(path).size(), 16 * 1024);

    // The first sheet read beside three more of their claims, and the narrower fourth.
    for (const int s : {1, 4}) {
        SCOPED_TRACE(s);
        SheetRows rows;
        QString tooLarge;
        ASSERT_TRUE(ReadSheetRows(path, QStringLiteral("s%1$").arg(s), rows, &tooLarge))
            << qPrintable(ClientLog());
        ASSERT_EQ(rows.RowCount(), size_t(kMaxXlsRows));
        EXPECT_EQ(rows.columnCount, s == 4 ? 80 : int(kMaxSheetColumns));
        EXPECT_EQ(rows.Cell(0, 0), QStringLiteral("corner %1").arg(s));
        EXPECT_EQ(rows.Cell(kMaxXlsRows - 1, rows.columnCount - 1), "16777215.125");
    }
}

// A sheet's rows as the reader writes them, in blocks of some 1,000 cells (texts of earlier blocks
// shown again in later ones), taken back as the client takes them.
void ReadInBlocks(XlsWorkbook& book, unsigned sheet, SheetRows& rows)
{
    QString error;
    ASSERT_TRUE(book.SelectSheet(sheet, &error)) << qPrintable(error);
    QByteArray answer;
    QBuffer out(&answer);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    SheetRowsStreamWriter writer(out, 1000);
    ASSERT_TRUE(book.ReadRows(writer, &error)) << qPrintable(error);
    ASSERT_TRUE(DecodeSheetRows(answer, rows));
}

TEST_F(XlsReaderTest, CellsOfEqualTextShareOneTextAmongThousands)
{
    const QString path = MakeWithPython("texts.xls", QString::fromUtf8(kManyTextsBook));
    QString error;
    const auto book = XlsWorkbook::Open(path, &error);
    ASSERT_NE(book, nullptr) << qPrintable(error);
    SheetRows values, expected;
    ASSERT_NO_FATAL_FAILURE(ReadInBlocks(*book, 0, values));
    ASSERT_NO_FATAL_FAILURE(ReadInBlocks(*book, 1, expected));
    ASSERT_EQ(values.RowCount(), 300u);
    EXPECT_EQ(values.columnCount, 119); // the last column is an empty one
    EXPECT_EQ(Table(values), Table(expected));
    EXPECT_EQ(values.Row(5), QStringList());
    EXPECT_EQ(values.Row(0).mid(0, 6), QStringList({"0.37", "1", "2000-01-03", "2020-01-01 00:01:52", "4", ""}));

    // One place in the rows' text for each different text.
    std::map<QString, const QChar*> places;
    size_t cells = 0;
    for (size_t row = 0; row < values.RowCount(); ++row) {
        for (int column = 0; column < values.CellCount(row); ++column, ++cells) {
            const QStringView cell = values.CellView(row, column);
            const auto [place, added] = places.emplace(cell.toString(), cell.data());
            EXPECT_EQ(place->second, cell.data()) << qPrintable(place->first);
        }
    }
    EXPECT_GT(places.size(), 15000u);
    EXPECT_GT(cells, places.size() + 5000);
    // The text "7" of a text cell and of the number 7.
    EXPECT_EQ(values.CellView(7, 40), u"7");
    EXPECT_EQ(values.CellView(7, 40).data(), values.CellView(0, 7).data());
}

TEST_F(XlsReaderTest, LockedDamagedAndFakeFilesAreRefused)
{
    // The WRITEACCESS record turned into a FILEPASS record of the same length: the file now says
    // it is encrypted, as a password-protected workbook does.
    const QString locked = MakeWithPython("locked.xls", QString::fromUtf8(kXlwtBook));
    ASSERT_NO_FATAL_FAILURE(PatchRecord(locked, {"0x5C", "0", "<H", "0x2F"}));
    ExpectUnreadable(locked);
    EXPECT_TRUE(ClientLog().contains("password"));

    const QByteArray good = testsupport::ReadAll(MakeWithPython("good.xls", QString::fromUtf8(kXlwtBook)));
    ASSERT_TRUE(testsupport::WriteAll(Path("truncated.xls"), good.left(good.size() / 2)));
    ExpectUnreadable(Path("truncated.xls"));
    ASSERT_TRUE(testsupport::WriteAll(Path("header.xls"), good.left(600)));
    ExpectUnreadable(Path("header.xls"));
    ASSERT_TRUE(testsupport::WriteAll(Path("text.xls"), "13812345678\r\n13900000000\r\n"));
    ExpectUnreadable(Path("text.xls"));
    ASSERT_TRUE(testsupport::WriteAll(Path("empty.xls"), QByteArray()));
    ExpectUnreadable(Path("empty.xls"));
}

// Text in a code page that glibc converts with a module of its own reads, in the confined reader.
TEST_F(XlsReaderTest, Biff5WorkbooksReadInTheirCodePage)
{
    const struct {
        quint16 codePage;
        QByteArray sheet, text;
        QString sheetName, cell;
    } books[] = {
        {1251, "\xCB\xE8\xF1\xF2\x31", "\xCF\xF0\xE8\xE2\xE5\xF2", "Лист1", "Привет"},
        {936, "\xCA\xFD\xBE\xDD", "\xD5\xC5\xC8\xFD", "数据", "张三"},
        {1252, "Caf\xE9", "caf\xE9 \x80 5", "Café", "café € 5"},
    };
    for (const auto& book : books) {
        SCOPED_TRACE(book.codePage);
        const QString path = Path(QStringLiteral("cp%1.xls").arg(book.codePage));
        ASSERT_TRUE(WriteBiff5Workbook(path, book.codePage, book.sheet, book.text));
        QStringList sheets, columns;
        ASSERT_TRUE(SetXlsxVectorListInfo(sheets, columns, path).ok) << qPrintable(ClientLog());
        EXPECT_EQ(sheets, QStringList({book.sheetName + QLatin1Char('$')}));
        SheetRows rows;
        ASSERT_TRUE(ReadSheetRows(path, book.sheetName + QLatin1Char('$'), rows));
        EXPECT_EQ(Table(rows), std::vector<QStringList>({{book.cell}}));
    }
}

// FreeXL gives a workbook up, yet answers that it opened it (with no workbook), for more different
// texts than it holds and for a text of no characters, which spreadsheet programs write for a cell
// of empty text (a workbook of 5.6 KB). Neither is told as a workbook too large, nor taken for a
// locked one: the user is told what FreeXL could not read, and to save the workbook as .xlsx or
// CSV, by the listing, a sheet's read and the listing that reads the only sheet. At the limit of
// texts the workbook reads. (A real one past it: 65,536 rows of 24 different texts, 41 MB from xlwt.)
TEST_F(XlsReaderTest, WorkbooksFreeXlGivesUpSayWhatItCouldNotRead)
{
    const QString texts = MakeWithPython("texts.xls", QString::fromUtf8(kXlwtBook));
    // The count of different texts the shared-string table (SST record) declares: FreeXL sizes
    // the table by it.
    const auto declare = [&texts](unsigned count) {
        PatchRecord(texts, {"0xFC", "4", "<II", QString::number(count), QString::number(count)});
    };
    ASSERT_NO_FATAL_FAILURE(declare(kMaxXlsSharedTexts));
    SheetRows rows;
    ASSERT_TRUE(ReadSheetRows(texts, "数据$", rows));
    EXPECT_EQ(Table(rows).at(0).at(6), "张三");
    ASSERT_NO_FATAL_FAILURE(declare(kMaxXlsSharedTexts + 1));

    const QString emptyText = MakeWithPython("empty-text.xls", QStringLiteral(R"PY(
import sys, xlwt
wb = xlwt.Workbook(encoding="utf-8")
ws = wb.add_sheet("数据")
ws.write(0, 0, "13812345678"); ws.write(0, 1, "张三")
ws.write(1, 0, "13812345679"); ws.row(1).set_cell_text(1, "")  # a shared text of no characters
wb.save(sys.argv[1])
)PY"));
    ASSERT_LT(QFileInfo(emptyText).size(), 8 * 1024);

    for (const QString& path : {texts, emptyText}) {
        SCOPED_TRACE(qPrintable(path));
        ExpectUnreadable(path, GivenUpWorkbookMessage());
        QString told;
        EXPECT_FALSE(ReadSheetRows(path, "数据$", rows, &told));
        EXPECT_EQ(told, GivenUpWorkbookMessage());
        QStringList sheets, columns;
        OnlySheetRead only;
        EXPECT_EQ(ListSheetsReadingOnlyOne(sheets, columns, path, only).message, GivenUpWorkbookMessage());
        EXPECT_TRUE(ClientLog().contains(QLatin1String(kXlsGivenUpError))) << qPrintable(ClientLog());
        EXPECT_FALSE(ClientLog().contains(QLatin1String(kXlsTooLargeError))) << qPrintable(ClientLog());
        EXPECT_FALSE(ClientLog().contains("password"));
    }
    EXPECT_NE(GivenUpWorkbookMessage(), TooLargeWorkbookMessage());
    for (const char* said : {"1048576", "文字为空", ".xlsx", "CSV"})
        EXPECT_TRUE(GivenUpWorkbookMessage().contains(QString::fromUtf8(said))) << said;
}

// A workbook that makes FreeXL read outside its buffers (found by fuzzing) takes down only the
// reader program: the client gets the unreadable-file message. Under AddressSanitizer the
// reader's abort is what the client sees.
TEST_F(XlsReaderTest, HostileWorkbookEndsOnlyTheReaderProgram)
{
    for (const char* hostile : {QUILLET_SOURCE_DIR "/fuzz/known/freexl-open-stack-underflow.xls",
                                QUILLET_SOURCE_DIR "/tests/fixtures/xls/xls-reader-segfaults.xls"}) {
        SCOPED_TRACE(hostile);
        ASSERT_TRUE(QFile::exists(QString::fromUtf8(hostile)));
        ExpectUnreadable(QString::fromUtf8(hostile));
    }
}

// A damaged second sheet that claims 4,160,749,618 rows (found by fuzzing) is read up to the rows
// a BIFF8 sheet can hold, as an empty sheet; the first sheet reads as it stands.
TEST_F(XlsReaderTest, ASheetClaimingBillionsOfRowsReadsAsEmpty)
{
    const QString path = QStringLiteral(QUILLET_SOURCE_DIR "/tests/fixtures/xls/xls-sheet-claims-4e9-rows.xls");
    QStringList sheets, columns;
    ASSERT_TRUE(SetXlsxVectorListInfo(sheets, columns, path).ok);
    EXPECT_EQ(sheets, QStringList({"MyCommBook$", "第二页$"}));
    SheetRows rows;
    ASSERT_TRUE(ReadSheetRows(path, "第二页$", rows));
    EXPECT_TRUE(rows.Empty());
    ASSERT_TRUE(ReadSheetRows(path, "MyCommBook$", rows));
    EXPECT_EQ(Table(rows).at(0).mid(0, 2), QStringList({"姓名", "手机"}));
}

// A reader that does not answer in time is ended, and the file counts as unreadable.
TEST_F(XlsReaderTest, ReaderThatDoesNotAnswerInTimeIsEnded)
{
    const QString reader = Path("reader.sh");
    ASSERT_TRUE(testsupport::WriteAll(reader, "#!/bin/sh\nexec sleep 300\n"));
    QFile::setPermissions(reader, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    platform::sheet::SetXlsReaderProgram(reader);
    platform::sheet::SetXlsReaderTimeout(300);
    const auto childrenBefore = testsupport::ChildProcesses();
    ExpectUnreadable(QStringLiteral(QUILLET_SOURCE_DIR "/tests/fixtures/xls/xls-sheet-claims-4e9-rows.xls"));
    platform::sheet::SetXlsReaderTimeout(0);
    EXPECT_TRUE(ClientLog().contains("no answer within 300 ms")) << qPrintable(ClientLog());
    // The readers are gone, not left behind, however far each got before it was ended: none is
    // still a child of this process, running or unreaped.
    EXPECT_EQ(testsupport::ChildProcesses(), childrenBefore);
}

// Runs the built reader through a stand-in at `script` that first notes each run, as its count
// of arguments on a line of its own, in `runs`.
void UseCountingReader(const QString& script, const QString& runs)
{
    ASSERT_TRUE(testsupport::WriteAll(script, "#!/bin/sh\necho \"$#\" >> '" + runs.toUtf8() + "'\nexec '" QUILLET_XLS_READER "' \"$@\"\n"));
    QFile::setPermissions(script, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    platform::sheet::SetXlsReaderProgram(script);
}

// A sheet is found by the name the dialogs give it (in another case, quoted) in the one run of the
// reader that reads it; a name the workbook does not have is a failed read.
TEST_F(XlsReaderTest, ASheetIsFoundByItsNameInTheRunThatReadsIt)
{
    const QString good = MakeWithPython("good.xls", QString::fromUtf8(kXlwtBook));
    const QString runs = Path("runs");
    UseCountingReader(Path("counting.sh"), runs);
    const struct {
        const char* name;
        int column;
        const char* first; // the first row's text in `column`
    } sheets[] = {{"数据$", 0, "13812345678"}, {"'数据$'", 0, "13812345678"}, {"hidden$", 1, "secret"}, {"HIDDEN", 1, "secret"}};
    for (const auto& sheet : sheets) {
        SCOPED_TRACE(sheet.name);
        SheetRows rows;
        ASSERT_TRUE(ReadSheetRows(good, QString::fromUtf8(sheet.name), rows)) << qPrintable(ClientLog());
        EXPECT_EQ(rows.CellView(0, sheet.column), QString::fromUtf8(sheet.first));
    }
    SheetRows rows;
    EXPECT_FALSE(ReadSheetRows(good, QStringLiteral("无此表$"), rows));
    EXPECT_TRUE(ClientLog().contains(QStringLiteral("no sheet named 无此表$"))) << qPrintable(ClientLog());
    QFile counted(runs);
    ASSERT_TRUE(counted.open(QIODevice::ReadOnly));
    EXPECT_EQ(counted.readAll(), "2\n2\n2\n2\n2\n"); // one run a read, given the path and the name
}

// A workbook of one sheet is listed and its sheet read in one run of the reader (each run parses
// the whole workbook); one of more sheets is only listed, in one run too. Rows that fail once the
// only sheet's name has come leave the workbook listed and the read failed, as two runs did.
TEST_F(XlsReaderTest, AOneSheetWorkbookIsListedAndReadInOneRun)
{
    const QString one = MakeWithPython("one.xls", QStringLiteral(R"PY(
import sys, xlwt
wb = xlwt.Workbook(encoding="utf-8")
ws = wb.add_sheet("名单")
ws.write(0, 0, "手机")
ws.write(1, 0, 13812345678)
wb.save(sys.argv[1])
)PY"));
    const QString two = MakeWithPython("two.xls", QString::fromUtf8(kXlwtBook));
    const QString runs = Path("runs");
    UseCountingReader(Path("counting.sh"), runs);
    const auto runCount = [&runs] { return testsupport::ReadAll(runs).count('\n'); };

    QStringList sheets, columns;
    OnlySheetRead only;
    ASSERT_TRUE(ListSheetsReadingOnlyOne(sheets, columns, one, only).ok) << qPrintable(ClientLog());
    EXPECT_EQ(sheets, QStringList({"名单$"}));
    EXPECT_TRUE(only.read);
    EXPECT_TRUE(only.ok);
    EXPECT_EQ(Table(only.rows), std::vector<QStringList>({{"手机"}, {"13812345678"}}));
    EXPECT_EQ(runCount(), 1);

    ASSERT_TRUE(ListSheetsReadingOnlyOne(sheets, columns, two, only).ok) << qPrintable(ClientLog());
    EXPECT_EQ(sheets, QStringList({"Hidden$", "数据$"}));
    EXPECT_FALSE(only.read);
    EXPECT_TRUE(only.rows.Empty());
    EXPECT_EQ(runCount(), 2);

    // A reader that names the only sheet, then gives up on its rows as too large.
    const QString giving = Path("giving-up.sh");
    ASSERT_TRUE(testsupport::WriteAll(
        giving, "#!/bin/sh\nprintf 'QXLS\\003\\000\\000\\000\\004\\000x\\000y'\nexit 3\n"));
    QFile::setPermissions(giving, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    platform::sheet::SetXlsReaderProgram(giving);
    ASSERT_TRUE(ListSheetsReadingOnlyOne(sheets, columns, one, only).ok) << qPrintable(ClientLog());
    EXPECT_EQ(sheets, QStringList({"xy$"}));
    EXPECT_TRUE(only.read);
    EXPECT_FALSE(only.ok);
    EXPECT_EQ(only.readerMessage, TooLargeWorkbookMessage());
    EXPECT_TRUE(ClientLog().contains(QLatin1String(kReadSheetFailedLog))) << qPrintable(ClientLog());
}

// Whatever way the reader ends without a whole answer, the read fails cleanly and says why.
TEST_F(XlsReaderTest, ReaderThatCrashesOrAnswersBadlyIsAFailedRead)
{
    const QString good = MakeWithPython("good.xls", QString::fromUtf8(kXlwtBook));
    const struct {
        const char* script;
        const char* logged;
    } cases[] = {
        {"printf 'QXLS\\001'; kill -SEGV $$", "reader stopped on it (signal"},
        {"exit 3", "reader stopped on it (exit code 3)"},
        {"echo 'not an answer'", "reader gave no answer"},
        {"printf '\\121\\130\\114\\123\\001\\000\\000\\000\\011'", "cut or garbled"},
    };
    for (const auto& c : cases) {
        const QString reader = Path("reader.sh");
        ASSERT_TRUE(testsupport::WriteAll(reader, QByteArray("#!/bin/sh\n") + c.script + "\n"));
        QFile::setPermissions(reader, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        platform::sheet::SetXlsReaderProgram(reader);
        ExpectUnreadable(good);
        EXPECT_TRUE(ClientLog().contains(QLatin1String(c.logged))) << c.script << "\n" << qPrintable(ClientLog());
    }
    platform::sheet::SetXlsReaderProgram(Path("missing-reader"));
    ExpectUnreadable(good);
    EXPECT_TRUE(ClientLog().contains("does not start"));
}

// A reader that answers a listing far longer than a workbook of a few kilobytes can need is ended
// before the client has read it all, whether or not a read's cancel flag is current (as on an
// import's reading thread, whose wait looks at it), and the user is told the workbook is too large.
TEST_F(XlsReaderTest, AnAnswerLargerThanTheWorkbookCanNeedEndsTheReader)
{
    const QString good = MakeWithPython("good.xls", QString::fromUtf8(kXlwtBook));
    const QString reader = Path("reader.sh");
    ASSERT_TRUE(testsupport::WriteAll(reader, "#!/bin/sh\nprintf 'QXLS\\001'\nexec head -c 400000000 /dev/zero\n"));
    QFile::setPermissions(reader, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    platform::sheet::SetXlsReaderProgram(reader);
    const qint64 ceiling = XlsShortAnswerCeiling(QFileInfo(good).size());
    const QString logged = QLatin1String(kXlsTooLargeError) + QStringLiteral(": its answer passed %1 bytes").arg(ceiling);
    for (const bool cancellable : {false, true}) {
        SCOPED_TRACE(cancellable ? "with a cancel flag" : "without one");
        const std::atomic<bool> notCancelled{false};
        std::optional<ScopedReadCancel> scope;
        if (cancellable)
            scope.emplace(notCancelled);
        QStringList sheets, columns;
        EXPECT_EQ(SetXlsxVectorListInfo(sheets, columns, good).message, TooLargeWorkbookMessage());
        EXPECT_TRUE(sheets.isEmpty());
        EXPECT_TRUE(ClientLog().contains(logged)) << qPrintable(ClientLog());
    }
}

// A sheet's rows are weighed as they arrive: a header that announces more than the workbook can
// need ends the reader at once (the read does not wait for it), as do bytes past the announced
// end. The sheets are listed by the real reader.
TEST_F(XlsReaderTest, ARowsAnswerIsEndedAsSoonAsItPassesWhatItMayBe)
{
    const QString good = MakeWithPython("good.xls", QString::fromUtf8(kXlwtBook));
    // A full sheet of texts of a character each: 192 MiB, which BIFF8 allows.
    const SheetRowsBlockHead kPastTheCeiling{65536, quint32(kMaxSheetCells), quint32(kMaxSheetCells),
                                             quint32(kMaxSheetCells) * 2};
    ASSERT_GT(192 << 20, XlsReaderAnswerCeiling(QFileInfo(good).size()));
    const struct {
        const char* what;
        SheetRowsBlockHead head;
        const char* then;
        const char* logged;
        QString message;
    } cases[] = {
        {"more than the workbook can need", kPastTheCeiling, "exec sleep 300", "its answer passed",
         TooLargeWorkbookMessage()},
        {"bytes past the end", {0, 0, 0, 0}, "exec cat /dev/zero", "cut or garbled",
         UnreadableWorkbookMessage()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString reader = Path("reader.sh");
        ASSERT_TRUE(testsupport::WriteXlsReaderAnsweringRows(reader, testsupport::RowsAnswerHead(c.head), c.then));
        platform::sheet::SetXlsReaderProgram(reader);
        ExpectRowsRefused(good, "数据$", c.logged, c.message);
    }
}

// A file that begins as an .xls workbook does and is `size` bytes long, all but its first bytes a
// hole: a stand-in reader answers for it, so only its size counts.
void MakeSparseWorkbook(const QString& path, qint64 size)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(QByteArray::fromHex("d0cf11e0")), 4);
    ASSERT_TRUE(file.resize(size)) << qPrintable(file.errorString()); // ftruncate
}

// Values of 4 bytes each, as an answer holds them.
QByteArray Values(std::initializer_list<quint32> values)
{
    QByteArray bytes;
    for (const quint32 value : values)
        bytes.append(reinterpret_cast<const char*>(&value), sizeof value);
    return bytes;
}

// A sheet's rows answer: its head and its first block's `head`, then `values`.
QByteArray RowsAnswer(const SheetRowsBlockHead& head, std::initializer_list<quint32> values)
{
    return testsupport::RowsAnswerHead(head) + Values(values);
}

// Counts a reader announces past what any .xls sheet holds are refused as they arrive, however
// large the workbook (so high the ceiling of what it may need): nothing is made from a count or
// length before what it counts has arrived. Three texts of 2^32 - 1 characters would take 24 GiB;
// a block may announce no more text than its texts can hold, and the rows of all blocks count
// together.
TEST_F(XlsReaderTest, RowsPastWhatAnXlsSheetHoldsAreRefusedWhateverTheWorkbooksSize)
{
    constexpr qint64 kTiB = qint64(1) << 40;
    constexpr quint32 kMost = 0xffffffff;
    const struct {
        const char* what;
        qint64 workbookSize;
        testsupport::StandInAnswer rows;
        const char* logged;
        QString message;
    } cases[] = {
        {"three texts of 2^32 - 1 characters", kTiB,
         {RowsAnswer({1, 3, 3, 3 * (kMaxXlsTextLength + 1)}, {3, 0, 1, 2, kMost, kMost, kMost}), "exec sleep 300"},
         "cut or garbled", UnreadableWorkbookMessage()},
        {"a block of more text than its texts can hold", kTiB,
         {RowsAnswer({1, 1, 1, kMost}, {}), "exec sleep 300"}, "cut or garbled", UnreadableWorkbookMessage()},
        {"1,048,576 empty rows, in blocks of 65,536", 17 * 1024,
         {RowsAnswer({65536, 0, 0, 0}, {}) + QByteArray(65536 * 4, '\0') + Values({65536, 0, 0, 0}),
          "head -c 4194304 /dev/zero"},
         "cut or garbled", UnreadableWorkbookMessage()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString workbook = Path("sparse.xls");
        ASSERT_NO_FATAL_FAILURE(MakeSparseWorkbook(workbook, c.workbookSize));
        const QString reader = Path("reader.sh");
        ASSERT_TRUE(testsupport::WriteXlsReaderAnswering(reader, {testsupport::SheetsAnswer({"表"}), ""}, c.rows));
        platform::sheet::SetXlsReaderProgram(reader);
        ExpectRowsRefused(workbook, "表$", c.logged, c.message);
    }
}

// A listing is weighed as a listing: no more sheets than the workbook has room for (a 17 KB one
// holds at most 1,450), no name longer than a sheet's can be; a listing that passes the most such
// names can take is ended as it arrives. At the limits it reads.
TEST_F(XlsReaderTest, AListingPastWhatItsWorkbookCanHoldIsRefused)
{
    const QString workbook = Path("sparse.xls");
    ASSERT_NO_FATAL_FAILURE(MakeSparseWorkbook(workbook, 17 * 1024));
    ASSERT_EQ(XlsMaxSheets(17 * 1024), 1450);
    const QString reader = Path("reader.sh");
    const QStringList most(1450, QString(kMaxXlsSheetNameLength, u'名'));
    ASSERT_TRUE(testsupport::WriteXlsReaderAnswering(reader, {testsupport::SheetsAnswer(most), ""}, {}));
    platform::sheet::SetXlsReaderProgram(reader);
    QStringList sheets, columns;
    ASSERT_TRUE(SetXlsxVectorListInfo(sheets, columns, workbook).ok);
    ASSERT_EQ(sheets.size(), 1450);
    EXPECT_EQ(sheets.last(), most.last() + "$");

    const struct {
        const char* what;
        testsupport::StandInAnswer listing;
        const char* logged;
        QString message;
    } cases[] = {
        // 72 MB, under what a sheet's rows may take for the workbook.
        {"18 million empty names", {testsupport::SheetsAnswerHead(18000000), "head -c 72000000 /dev/zero"},
         "its answer passed", TooLargeWorkbookMessage()},
        {"more sheets than the workbook has room for", {testsupport::SheetsAnswer(QStringList(1451, "a")), ""},
         "cut or garbled", UnreadableWorkbookMessage()},
        {"a name longer than a sheet's", {testsupport::SheetsAnswer({QString(kMaxXlsSheetNameLength + 1, u'a')}), ""},
         "cut or garbled", UnreadableWorkbookMessage()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(testsupport::WriteXlsReaderAnswering(reader, c.listing, {}));
        ExpectUnreadable(workbook, c.message);
        EXPECT_TRUE(ClientLog().contains(QLatin1String(c.logged))) << qPrintable(ClientLog());
    }
}

// A sheet's rows cost the client about what their answer does, however many texts it holds: 16.7
// million empty texts, one a cell of a full sheet (160 MiB for a 6 MiB workbook), are held in
// less than one and a half times that.
TEST_F(XlsReaderTest, ASheetsRowsCostAboutWhatTheirAnswerDoes)
{
    const QString workbook = Path("sparse.xls");
    ASSERT_NO_FATAL_FAILURE(MakeSparseWorkbook(workbook, 6 << 20));
    const quint32 cells = quint32(kMaxSheetCells);
    const QByteArray head = testsupport::RowsAnswerHead({65536, cells, cells, cells});
    // The row counts, each cell's text, the texts' lengths (0) and their '\0's, written a piece at
    // a time, then the end and the column count.
    const QString body = Path("answer.body");
    {
        QFile file(body);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        std::vector<quint32> piece(65536, 256);
        ASSERT_TRUE(file.write(reinterpret_cast<const char*>(piece.data()), 65536 * 4));
        for (quint32 cell = 0; cell < cells; cell += 65536) {
            std::iota(piece.begin(), piece.end(), cell);
            ASSERT_TRUE(file.write(reinterpret_cast<const char*>(piece.data()), 65536 * 4));
        }
        ASSERT_TRUE(file.resize(file.size() + qint64(cells) * 6 + qint64(sizeof(SheetRowsBlockHead))));
        const qint32 columns = 256;
        ASSERT_TRUE(file.seek(file.size()));
        ASSERT_EQ(file.write(reinterpret_cast<const char*>(&columns), sizeof columns), qint64(sizeof columns));
    }
    const qint64 answerBytes = head.size() + 65536 * 4 + qint64(cells) * 10 + qint64(sizeof(SheetRowsBlockHead)) + 4;
    ASSERT_LE(answerBytes, XlsReaderAnswerCeiling(6 << 20));
    const QString reader = Path("reader.sh");
    ASSERT_TRUE(testsupport::WriteXlsReaderAnswering(reader, {testsupport::SheetsAnswer({"表"}), ""},
                                                     {head, "exec cat '" + body.toUtf8() + "'"}));
    platform::sheet::SetXlsReaderProgram(reader);

    SheetRows rows;
    const size_t heapBefore = testsupport::HeapInUse();
    ASSERT_TRUE(ReadSheetRows(workbook, "表$", rows)) << qPrintable(ClientLog());
    const size_t heapAfter = testsupport::HeapInUse();
    ASSERT_EQ(rows.RowCount(), 65536u);
    EXPECT_EQ(rows.CellCount(65535), 256);
    EXPECT_TRUE(rows.CellView(65535, 255).isEmpty());
#if !defined(__SANITIZE_ADDRESS__)
    // (AddressSanitizer's heap is its own: mallinfo2 does not see it.)
    const double growth = heapAfter > heapBefore ? double(heapAfter - heapBefore) : 0;
    EXPECT_LT(growth, 1.5 * double(answerBytes)) << "bytes a text: " << growth / double(cells);
#else
    Q_UNUSED(heapBefore);
    Q_UNUSED(heapAfter);
#endif
}

// The reader's rows come back as written, a text of many cells once, and are refused whole when
// any count, index or length in the answer does not add up.
TEST(XlsReaderAnswer, RowsDecodeOnlyWhenEveryCountAddsUp)
{
    SheetRows rows;
    rows.columnCount = 3;
    const quint32 a = rows.AddText(u"a");
    const quint32 empty = rows.AddText(u"");
    const quint32 name = rows.AddText(u"张三");
    for (const quint32 text : {a, empty, name})
        rows.AddCellOfText(text);
    rows.EndRow();
    rows.PadRows(2);
    rows.AddCellOfText(name);
    rows.AddCellOfText(a);
    rows.EndRow();
    const QByteArray good = EncodeSheetRows(rows);
    SheetRows back;
    ASSERT_TRUE(DecodeSheetRows(good, back));
    EXPECT_EQ(back.columnCount, 3);
    EXPECT_EQ(back.Rows(), std::vector<QStringList>({{"a", "", "张三"}, {}, {"张三", "a"}}));
    EXPECT_EQ(back.CellView(2, 0).data(), back.CellView(0, 2).data());

    // One block: its head is 16 bytes (rows, cells, texts, text length), then the three rows'
    // cell counts (at 16), the five cells' texts (at 28), the three texts' lengths (at 48), and
    // the text (at 60); the end's head (at 72) and the column count (at 88).
    ASSERT_EQ(good.size(), 92);
    const auto patched = [&good](qsizetype at, quint32 value, QByteArray bytes = {}) {
        if (bytes.isEmpty())
            bytes = good;
        std::memcpy(bytes.data() + at, &value, sizeof value);
        return bytes;
    };
    SheetRows longRows;
    longRows.columnCount = 1;
    longRows.AddCellOfText(longRows.AddText(QString(kMaxXlsTextLength + 1, u'a')));
    longRows.EndRow();
    const QByteArray longText = EncodeSheetRows(longRows);
    // The same rows in two blocks, the second's cells of texts of both.
    QByteArray twoBlocks;
    {
        QBuffer out(&twoBlocks);
        out.open(QIODevice::WriteOnly);
        SheetRowsStreamWriter writer(out, 1);
        writer.AddCell(writer.AddText(u"a"));
        ASSERT_TRUE(writer.EndRow());
        writer.AddCell(writer.AddText(u"b"));
        writer.AddCell(0);
        ASSERT_TRUE(writer.EndRow());
        ASSERT_TRUE(writer.End(3));
    }
    SheetRows twoBack;
    ASSERT_TRUE(DecodeSheetRows(twoBlocks, twoBack));
    EXPECT_EQ(twoBack.Rows(), std::vector<QStringList>({{"a"}, {"b", "a"}}));
    // The first block: head, a row count, a cell, a length and "a\0" (32 bytes); the second's
    // head at 32, its cells at 52.
    ASSERT_EQ(twoBlocks.size(), 32 + 16 + 4 + 8 + 4 + 4 + 16 + 4);
    const std::pair<const char*, QByteArray> broken[] = {
        {"cut", good.left(good.size() - 2)},
        {"longer", good + QByteArray(2, '\0')},
        {"shorter than a block's head", good.left(10)},
        {"more columns than a sheet has", patched(88, kMaxSheetColumns + 1)},
        {"fewer columns than a row holds", patched(88, 2)},
        {"more texts than cells", patched(8, 6)},
        {"a text length past the bytes", patched(12, 1u << 30)},
        {"row counts past the cells", patched(20, 1)},
        {"a cell of a text past the texts", patched(44, 3)},
        {"lengths past the text", patched(56, 3)},
        // "a" one shorter and "" one longer: the lengths still add up to the text.
        {"a text not ended where its length says", patched(52, 1, patched(48, 0))},
        {"more rows than an .xls sheet holds", patched(0, kMaxXlsRows + 1)},
        {"an end that counts something", patched(76, 1)},
        {"a text longer than an .xls text can be", longText},
        {"a cell of a text of no block yet", patched(56, 2, twoBlocks)},
        {"more texts than the cells of all blocks", patched(40, 3, twoBlocks)},
    };
    for (const auto& [what, bytes] : broken) {
        SCOPED_TRACE(what);
        SheetRows out;
        out.AppendRow({"stale"});
        EXPECT_FALSE(DecodeSheetRows(bytes, out));
        EXPECT_TRUE(out.Empty());
    }
}

// Rows written whole, every text ahead of the rows, reach the receiver in blocks it takes: texts
// long enough to pass a block's text many times over come back with their rows.
TEST(XlsReaderAnswer, RowsWrittenWholeComeBackWhateverTheirTexts)
{
    SheetRows rows;
    rows.columnCount = 2;
    std::vector<quint32> texts;
    for (int t = 0; t < 16; ++t)
        texts.push_back(rows.AddText(QString(kMaxXlsTextLength, QChar(u'a' + t))));
    for (int row = 0; row < 16; ++row) {
        rows.AddCellOfText(texts[size_t(row)]);
        rows.AddCellOfText(texts[size_t(15 - row)]);
        rows.EndRow();
    }
    SheetRows back;
    ASSERT_TRUE(DecodeSheetRows(EncodeSheetRows(rows), back));
    EXPECT_EQ(back.Rows(), rows.Rows());
}

// Rows whose texts lie apart in a reader's text (the CSV reader's fields, with quotes and
// separators between them) go out text by text and come back the same.
TEST(XlsReaderAnswer, TextsApartInTheRowsTextComeBackTheSame)
{
    const QString text = QStringLiteral("\"ab\0,c\0,\0");
    SheetRows rows;
    rows.columnCount = 3;
    rows.UseText(text);
    rows.AddCellInText(QStringView(text).sliced(1, 2));
    rows.AddCellInText(QStringView(text).sliced(5, 1));
    rows.AddCellInText(QStringView(text).sliced(8, 0));
    rows.EndRow();
    SheetRows back;
    ASSERT_TRUE(DecodeSheetRows(EncodeSheetRows(rows), back));
    EXPECT_EQ(back.Rows(), std::vector<QStringList>({{"ab", "c", ""}}));
}

// An answer taken as a pipe hands it over, a few bytes at a time with values cut between reads,
// comes back as one taken whole: past the receiver's chunk of row counts and lengths, and past
// the first steps its buffers grow by.
TEST(XlsReaderAnswer, RowsTakenAFewBytesAtATimeComeBackTheSame)
{
    SheetRows rows;
    rows.columnCount = 2;
    const quint32 empty = rows.AddText(u"");
    for (int row = 0; row < 20000; ++row) {
        rows.AddCellOfText(rows.AddText(QString::number(row)));
        rows.AddCellOfText(empty);
        rows.EndRow();
    }
    const QByteArray bytes = EncodeSheetRows(rows);
    QByteArray arrived;
    QBuffer pipe(&arrived);
    ASSERT_TRUE(pipe.open(QIODevice::ReadOnly));
    SheetRowsReceiver receiver(bytes.size());
    for (qsizetype at = 0; at < bytes.size(); at += 3) {
        ASSERT_EQ(receiver.GetStatus(), SheetRowsReceiver::Status::Receiving) << "at byte " << at;
        arrived.append(bytes.mid(at, 3));
        receiver.Receive(pipe);
    }
    ASSERT_EQ(receiver.GetStatus(), SheetRowsReceiver::Status::Done);
    const SheetRows back = receiver.Take();
    EXPECT_EQ(back.Rows(), rows.Rows());
}

} // namespace
