// Workbooks written through XlsBook, read back cell for cell by xlrd and by FreeXL.
#include "WorkbookTestUtil.h"
#include "support/TestSupport.h"
#include "workbook/XlsBook.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace workbook;
using namespace wbtest;

namespace {

// Compares every cell of the book's sheet with what a reader saw.
void ExpectSameCells(const XlsSheet& sheet, const ReadSheet& got, const char* reader)
{
    // The sheet name is checked first; EXPECT does not stop, so the cell checks still run when it
    // differs.
    EXPECT_EQ(got.name, sheet.Name()) << reader;
    int mismatches = 0;
    // Walks the book's full RowCount × ColumnCount grid, not the reader's, so cells the reader
    // left out are still compared.
    for (int r = 0; r < sheet.RowCount(); ++r) {
        for (int c = 0; c < sheet.ColumnCount(); ++c) {
            const XlsCell& want = *sheet.CellAt(r, c);
            ReadCell seen;
            // A reader may return short or missing rows; such a cell keeps a default-constructed
            // ReadCell and is judged as that.
            if (r < int(got.cells.size()) && c < int(got.cells[size_t(r)].size()))
                seen = got.cells[size_t(r)][size_t(c)];
            bool same = false;
            switch (want.type) {
            case XlsCellType::kEmpty:
                same = seen.kind == 'e';
                break;
            case XlsCellType::kString:
            case XlsCellType::kWideString:
                // Both string types must come back as text. The expected text is cut to
                // kMaxStringLength first, so an over-long string passes when its first
                // kMaxStringLength characters come back.
                same = seen.kind == 't' && seen.text == want.text.left(kMaxStringLength);
                break;
            case XlsCellType::kInteger:
                // Integers must come back as numbers equal in value, however the writer stored
                // them.
                same = seen.kind == 'n' && seen.number == double(want.integerValue);
                break;
            case XlsCellType::kDouble:
                // Doubles are compared bit for bit, so -0.0 read back as 0.0 counts as a mismatch,
                // which == would accept.
                same = seen.kind == 'n' && std::bit_cast<quint64>(seen.number) == std::bit_cast<quint64>(want.doubleValue);
                break;
            }
            // Only the first five mismatches are printed, which keeps the output short; every
            // mismatch is still counted.
            if (!same && ++mismatches <= 5)
                ADD_FAILURE() << reader << ": cell (" << r << ", " << c << ") read as '" << seen.kind << "' "
                              << seen.text.left(60).toStdString() << " " << seen.number << ", written "
                              << int(want.type) << " " << want.text.left(60).toStdString() << " " << want.doubleValue;
        }
    }
    // The count covers every mismatch, including those not printed.
    EXPECT_EQ(mismatches, 0) << reader;
}

// Saves the book and checks both readers see every cell of every sheet.
enum class Readers { kBoth, kXlrdOnly };
void SaveAndReadBack(XlsBook& book, const QString& path, Readers readers = Readers::kBoth)
{
    // Each ASSERT here returns from this helper only; the failure is still recorded for the
    // calling test.
    ASSERT_TRUE(book.SaveBookAs(path)) << int(book.LastError());
    const ReadBook xlrd = ReadWithXlrd(path);
    ASSERT_TRUE(xlrd.error.isEmpty()) << xlrd.error.toStdString();
    // The sheet counts must match before the reader's sheets are indexed by the book's sheet
    // numbers.
    ASSERT_EQ(int(xlrd.sheets.size()), book.SheetCount());
    for (int k = 0; k < book.SheetCount(); ++k)
        ExpectSameCells(*book.SheetAt(k), xlrd.sheets[size_t(k)], "xlrd");
    // kXlrdOnly skips FreeXL for files holding strings it cannot read.
    if (readers == Readers::kXlrdOnly)
        return;
    const ReadBook freexl = ReadWithFreeXl(path);
    ASSERT_TRUE(freexl.error.isEmpty()) << freexl.error.toStdString();
    ASSERT_EQ(int(freexl.sheets.size()), book.SheetCount());
    for (int k = 0; k < book.SheetCount(); ++k)
        ExpectSameCells(*book.SheetAt(k), freexl.sheets[size_t(k)], "FreeXL");
}

// Always writes the wide-string form, even for ASCII text or an empty QString.
void Put(XlsBook& book, XlsSheet* sheet, int r, int c, const QString& text)
{
    SetCellWideString(book.GetCell(sheet, r, c), text);
}

class XlsReadBack : public ::testing::Test {
protected:
    // dir is a fixture member, so every test gets its own temporary directory, removed when the
    // fixture is destroyed.
    QString Path(const QString& name = QStringLiteral("book.xls")) const { return dir.filePath(name); }
    QTemporaryDir dir;
};

TEST_F(XlsReadBack, ContactExportOfTwentyColumnsAndTenRows)
{
    XlsBook book;
    XlsSheet* sheet = NewNamedBook(book);
    ASSERT_TRUE(sheet);
    for (int c = 0; c < 20; ++c)
        Put(book, sheet, 0, c, QStringLiteral("字段%1").arg(c));
    for (int r = 1; r <= 10; ++r)
        for (int c = 0; c < 20; ++c)
            Put(book, sheet, r, c, QStringLiteral("139%1%2").arg(r, 4, 10, QLatin1Char('0')).arg(c));
    SaveAndReadBack(book, Path());
}

TEST_F(XlsReadBack, CjkQuotesEmptyCellsAndRepeatedStrings)
{
    XlsBook book;
    XlsSheet* sheet = NewNamedBook(book);
    Put(book, sheet, 0, 0, QStringLiteral("姓名"));
    Put(book, sheet, 0, 1, QStringLiteral("手机号码"));
    Put(book, sheet, 0, 3, QStringLiteral("备注 ‘引号’"));
    Put(book, sheet, 1, 0, QStringLiteral("O'Brien"));
    Put(book, sheet, 1, 1, QStringLiteral("O’Brien"));
    Put(book, sheet, 1, 2, QString());           // stays empty
    // The first character lies outside the Basic Multilingual Plane, so it takes two UTF-16 units.
    Put(book, sheet, 2, 5, QStringLiteral("𠀀 surrogate pair"));
    // A thousand cells hold one identical string, and each of them must still read back.
    for (int r = 3; r < 1003; ++r)
        Put(book, sheet, r, 1, QStringLiteral("重复的文字"));
    // An 8-bit string holding a byte above 0x7F, written among the wide strings.
    SetCellString(book.GetCell(sheet, 1, 4), "Caf\xe9 8-bit");
    SaveAndReadBack(book, Path());
}

TEST_F(XlsReadBack, NumbersComeBackExactly)
{
    XlsBook book;
    XlsSheet* sheet = NewNamedBook(book, QStringLiteral("Numbers"));
    // Covers -0.0, magnitudes near both ends of the double range and whole values stored as
    // doubles; ExpectSameCells demands each bit pattern back.
    const double doubles[] = {0.1, 1.23, 1e10, -5, 536870911, 1073741824, 0.0, -0.0, 3.14159265358979,
                              123456.78, -1e-300, 1e308, 2.5, -0.01};
    int c = 0;
    for (double v : doubles)
        SetCellDouble(book.GetCell(sheet, 0, c++), v);
    // -2147483647 - 1 gives the int32 minimum without a literal that is out of range for int.
    const qint32 ints[] = {-5, 536870911, -536870912, 536870912, 1073741824, -2147483647 - 1, 2147483647, 0, 7};
    c = 0;
    for (qint32 v : ints)
        SetCellInteger(book.GetCell(sheet, 1, c++), v);
    // Runs broken by a NUMBER and by a text.
    SetCellInteger(book.GetCell(sheet, 2, 0), 1);
    SetCellDouble(book.GetCell(sheet, 2, 1), 1e10);
    SetCellInteger(book.GetCell(sheet, 2, 2), 3);
    SetCellInteger(book.GetCell(sheet, 2, 3), 4);
    Put(book, sheet, 2, 4, QStringLiteral("x"));
    SetCellDouble(book.GetCell(sheet, 2, 5), 0.5);
    SaveAndReadBack(book, Path());
}

TEST_F(XlsReadBack, ThirtyThreeRowsInTwoBlocksAndASecondSheet)
{
    XlsBook book;
    XlsSheet* sheet = NewNamedBook(book);
    for (int r = 0; r < 33; ++r)
        Put(book, sheet, r, 0, QStringLiteral("row %1").arg(r));
    XlsSheet* second = book.AddSheet(QStringLiteral("通讯录"));
    ASSERT_TRUE(second);
    for (int r = 40; r < 75; ++r) // starts in the second block, leaves a block empty
        Put(book, second, r * 2, 2, QStringLiteral("second %1").arg(r));
    SaveAndReadBack(book, Path());
}

// Long strings. Those that span two SST pieces are read by both readers.
TEST_F(XlsReadBack, StringsOverTwoPieces)
{
    XlsBook book;
    XlsSheet* sheet = NewNamedBook(book);
    QString wide;
    for (int i = 0; i < 5000; ++i)
        wide += QChar(0x4E00 + i % 500);
    Put(book, sheet, 0, 0, wide);
    SetCellString(book.GetCell(sheet, 1, 0), QByteArray(8000, 'n'));
    // A short string after the long ones shows that reading continues correctly past them.
    Put(book, sheet, 2, 0, QStringLiteral("after"));
    SaveAndReadBack(book, Path());
}

// One of 10,000 UTF-16 characters and an 8-bit one of 20,000 span three pieces each; one of
// 40,000 is cut to 32,767 (eight pieces). FreeXL 1.0.6 cannot read strings over three or more
// pieces (from any writer, xlwt's files included), so xlrd alone checks these.
TEST_F(XlsReadBack, LongStringsContinueOverThreeAndMorePieces)
{
    XlsBook book;
    XlsSheet* sheet = NewNamedBook(book);
    QString wide;
    for (int i = 0; i < 10000; ++i)
        wide += QChar(0x4E00 + i % 500);
    Put(book, sheet, 0, 0, wide);
    QByteArray narrow;
    for (int i = 0; i < 20000; ++i)
        narrow += char('a' + i % 26);
    SetCellString(book.GetCell(sheet, 1, 0), narrow);
    // 40,000 characters, above kMaxStringLength, so ExpectSameCells expects only the first
    // kMaxStringLength back.
    Put(book, sheet, 2, 0, QString(40000, QLatin1Char('z')));
    Put(book, sheet, 3, 0, QStringLiteral("after"));
    SaveAndReadBack(book, Path(), Readers::kXlrdOnly);
}

// A string that would start `before` bytes ahead of the end of the SST's first piece.
class SstPieceEnd : public ::testing::TestWithParam<std::tuple<int, bool>> {};

TEST_P(SstPieceEnd, StringsAroundThePieceEndReadBack)
{
    // before is the gap to the piece end; wide chooses the UTF-16 or the 8-bit form of the
    // 300-character string placed there.
    const auto [before, wide] = GetParam();
    XlsBook book;
    XlsSheet* sheet = NewNamedBook(book);
    // Fillers of 8-bit strings up to the wanted offset (data starts with 8 count bytes).
    int size = 8, row = 0;
    const int target = 8224 - before;
    while (size < target) {
        // Each filler costs 3 bytes plus its length. For before = 10 the target is 8214: 78
        // fillers of 100 bring size to 8042, room is then 169, and a 169-character filler lands
        // exactly on 8214.
        const int room = target - size - 3;
        const int len = room > 200 ? 100 : room;
        // Room falls by 103 per filler, so once it is 200 or less it is at least 98, and len stays
        // positive.
        ASSERT_GT(len, 0);
        // Each filler starts with its row number, padded with dots to len, so no two fillers are
        // equal.
        QByteArray text = QByteArray::number(row).leftJustified(len, '.');
        SetCellString(book.GetCell(sheet, row++, 0), text);
        size += 3 + len;
    }
    // The loop must land exactly on target, never past it.
    ASSERT_EQ(size, target);
    if (wide)
        Put(book, sheet, row++, 0, QString(300, QChar(0x6C49)));
    else
        SetCellString(book.GetCell(sheet, row++, 0), QByteArray(300, 'w'));
    // "next" follows the string that crosses the piece end, to check that reading continues after
    // it.
    Put(book, sheet, row++, 0, QStringLiteral("next"));
    // TestWithParam has no dir member, so this test makes its own.
    QTemporaryDir dir;
    SaveAndReadBack(book, dir.filePath(QStringLiteral("sst.xls")));
}

// Three offsets times two string forms make six cases.
INSTANTIATE_TEST_SUITE_P(BeforeEnd, SstPieceEnd,
                         ::testing::Combine(::testing::Values(10, 20, 21), ::testing::Bool()));

// 20,000 rows of 20 unique strings: a stream beyond 109 FAT sectors, so DIFAT sectors.
TEST_F(XlsReadBack, TwentyThousandRowsNeedDifatSectors)
{
    XlsBook book;
    XlsSheet* sheet = NewNamedBook(book);
    for (int r = 0; r < 20000; ++r)
        for (int c = 0; c < 20; ++c)
            Put(book, sheet, r, c, QStringLiteral("R%1C%2 é联系").arg(r).arg(c));
    SaveAndReadBack(book, Path());
    const QByteArray bytes = testsupport::ReadAll(Path());
    // Offsets 44 and 72 of the compound-file header hold the FAT and DIFAT sector counts. The
    // header can list at most 109 FAT sectors, so more than that requires DIFAT sectors.
    EXPECT_GT(U32(bytes, 44), 109u) << "FAT sectors";
    EXPECT_GT(U32(bytes, 72), 0u) << "DIFAT sectors";
    // olefile checks the container itself, separately from the two cell readers.
    const OleView ole = ReadWithOlefile(Path());
    EXPECT_TRUE(ole.error.isEmpty()) << ole.error.toStdString();
}

} // namespace
