// .xls workbooks through FreeXL: made by xlwt, then damaged or locked ones.
#include "SheetTestSupport.h"
#include "support/XlsRecordPatch.h"
#include "platform/sheet/ReadCancel.h"
#include "platform/sheet/SheetReader.h"
#include "platform/sheet/XlsReaderProcess.h"
#include "platform/sheet/XlsWorkbook.h"
#include "workbook/BiffRecord.h"
#include "workbook/ByteWriter.h"
#include "workbook/StorageWriter.h"
#include "workbook/XlsBook.h"

#include <QFileInfo>

#include <atomic>
#include <cstring>
#include <optional>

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

// FreeXL gives up a workbook with more different texts than it holds, yet answers that it opened
// it (with no workbook): that is refused as too large, not taken for a locked workbook. At the
// limit the workbook reads. (A real one: 65,536 rows of 24 different texts, 41 MB from xlwt.)
TEST_F(XlsReaderTest, WorkbookWithMoreTextsThanFreeXlHoldsIsRefusedAsTooLarge)
{
    const QString path = MakeWithPython("texts.xls", QString::fromUtf8(kXlwtBook));
    // The count of different texts the shared-string table (SST record) declares: FreeXL sizes
    // the table by it.
    const auto declare = [&path](unsigned count) {
        PatchRecord(path, {"0xFC", "4", "<II", QString::number(count), QString::number(count)});
    };
    ASSERT_NO_FATAL_FAILURE(declare(kMaxXlsSharedTexts));
    SheetRows rows;
    ASSERT_TRUE(ReadSheetRows(path, "数据$", rows));
    EXPECT_EQ(Table(rows).at(0).at(6), "张三");

    ASSERT_NO_FATAL_FAILURE(declare(kMaxXlsSharedTexts + 1));
    ExpectUnreadable(path, TooLargeWorkbookMessage());
    EXPECT_TRUE(ClientLog().contains("too large for the reader")) << qPrintable(ClientLog());
    EXPECT_FALSE(ClientLog().contains("password"));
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
    const QString pidFile = Path("reader.pid");
    ASSERT_TRUE(testsupport::WriteAll(reader, ("#!/bin/sh\necho $$ > '" + pidFile + "'\nexec sleep 300\n").toUtf8()));
    QFile::setPermissions(reader, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    platform::sheet::SetXlsReaderProgram(reader);
    platform::sheet::SetXlsReaderTimeout(300);
    ExpectUnreadable(QStringLiteral(QUILLET_SOURCE_DIR "/tests/fixtures/xls/xls-sheet-claims-4e9-rows.xls"));
    platform::sheet::SetXlsReaderTimeout(0);
    EXPECT_TRUE(ClientLog().contains("no answer within 300 ms")) << qPrintable(ClientLog());
    // The reader is gone, not left behind.
    const QByteArray pid = testsupport::ReadAll(pidFile).trimmed();
    ASSERT_FALSE(pid.isEmpty());
    EXPECT_FALSE(QFile::exists(QStringLiteral("/proc/%1").arg(QString::fromLatin1(pid))));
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

// A reader that answers far more than a workbook of a few kilobytes can need is ended before the
// client has read it all, whether or not a read's cancel flag is current (as on an import's
// reading thread, whose wait looks at it), and the user is told the workbook is too large.
TEST_F(XlsReaderTest, AnAnswerLargerThanTheWorkbookCanNeedEndsTheReader)
{
    const QString good = MakeWithPython("good.xls", QString::fromUtf8(kXlwtBook));
    const QString reader = Path("reader.sh");
    ASSERT_TRUE(testsupport::WriteAll(reader, "#!/bin/sh\nprintf 'QXLS\\001'\nexec head -c 400000000 /dev/zero\n"));
    QFile::setPermissions(reader, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    platform::sheet::SetXlsReaderProgram(reader);
    const qint64 ceiling = XlsReaderAnswerCeiling(QFileInfo(good).size());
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
    const qint64 ceiling = XlsReaderAnswerCeiling(QFileInfo(good).size());
    const struct {
        const char* what;
        SheetRowsHeader header;
        const char* then;
        const char* logged;
        QString message;
    } cases[] = {
        {"a text longer than the ceiling", {1, 1, 1, 1, quint64(ceiling) / 2}, "exec sleep 300", "its answer passed",
         TooLargeWorkbookMessage()},
        {"bytes past the announced end", {0, 0, 0, 0, 0}, "exec cat /dev/zero", "cut or garbled",
         UnreadableWorkbookMessage()},
    };
    platform::sheet::SetXlsReaderTimeout(20000);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString reader = Path("reader.sh");
        ASSERT_TRUE(testsupport::WriteXlsReaderAnsweringRows(reader, testsupport::RowsAnswerHead(c.header), c.then));
        platform::sheet::SetXlsReaderProgram(reader);
        SheetRows rows;
        rows.AppendRow({"stale"});
        QString message;
        EXPECT_FALSE(ReadSheetRows(good, "数据$", rows, &message));
        EXPECT_TRUE(rows.Empty());
        EXPECT_TRUE(ClientLog().contains(QLatin1String(c.logged))) << qPrintable(ClientLog());
        EXPECT_FALSE(ClientLog().contains("no answer within")) << qPrintable(ClientLog());
        EXPECT_EQ(message.isEmpty() ? UnreadableWorkbookMessage() : message, c.message);
    }
    platform::sheet::SetXlsReaderTimeout(0);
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

    // The header is 32 bytes (columns, rows, cells, texts, text length), then the three rows'
    // cell counts (at 32), the five cells' texts (at 44), the three texts' lengths (at 64), and
    // the text (at 76).
    ASSERT_EQ(good.size(), 88);
    const auto patched = [&good](qsizetype at, quint32 value, QByteArray bytes = {}) {
        if (bytes.isEmpty())
            bytes = good;
        std::memcpy(bytes.data() + at, &value, sizeof value);
        return bytes;
    };
    const std::pair<const char*, QByteArray> broken[] = {
        {"cut", good.left(good.size() - 2)},
        {"longer", good + QByteArray(2, '\0')},
        {"shorter than a header", good.left(20)},
        {"more columns than a sheet has", patched(0, kMaxSheetColumns + 1)},
        {"more texts than cells", patched(16, 6)},
        {"a text length past the bytes", patched(24, 1u << 30)},
        {"a row wider than the columns", patched(32, 4)},
        {"row counts past the cells", patched(36, 1)},
        {"a cell of a text past the texts", patched(60, 3)},
        {"lengths past the text", patched(72, 3)},
        // "a" one shorter and "" one longer: the lengths still add up to the text.
        {"a text not ended where its length says", patched(68, 1, patched(64, 0))},
    };
    for (const auto& [what, bytes] : broken) {
        SCOPED_TRACE(what);
        SheetRows out;
        out.AppendRow({"stale"});
        EXPECT_FALSE(DecodeSheetRows(bytes, out));
        EXPECT_TRUE(out.Empty());
    }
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

} // namespace
