// The workbook interface: sheets and names, cell limits, saving and what a failed save leaves.
#include "WorkbookTestUtil.h"
#include "core/log/Logger.h"
#include "support/LogFolder.h"
#include "support/TestSupport.h"
#include "workbook/XlsBook.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/resource.h>

using namespace workbook;
using namespace wbtest;

namespace {

// Each test gets its own temporary folder; Files lists it with hidden files included, so a
// leftover hidden temporary file would show up in the comparisons.
class XlsBookTest : public ::testing::Test {
protected:
    QString Path(const QString& name = QStringLiteral("out.xls")) const { return dir.filePath(name); }
    QStringList Files() const { return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot); }
    QTemporaryDir dir;
    testsupport::ScopedLogFolder logs; // the writer logs its failures; keep them out of the export folder
};

// Text cells "cell r c" over rows × columns, 30,000 of them in the failed-write test.
void Fill(XlsBook& book, XlsSheet* sheet, int rows, int columns)
{
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c)
            SetCellWideString(book.GetCell(sheet, r, c), QStringLiteral("cell %1 %2").arg(r).arg(c));
}

// Lowers the process's file-size limit for one scope; writes past it fail with EFBIG.
class FileSizeLimit {
public:
    // Only the soft limit is lowered, so the destructor can raise it back without privilege;
    // SIGXFSZ is ignored because its default action ends the process, which turns an oversized
    // write into an EFBIG error instead.
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &m_old);
        m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit lowered = m_old;
        lowered.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &lowered);
    }
    // Restores the limit and the handler saved by the constructor.
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_oldHandler);
    }

private:
    rlimit m_old{};
    void (*m_oldHandler)(int) = nullptr;
};

TEST_F(XlsBookTest, RenameAndFindSheets)
{
    XlsBook book;
    EXPECT_EQ(book.FindSheet(QStringLiteral("Sheet1")), nullptr); // no book yet
    book.NewBook();
    ASSERT_NE(book.FindSheet(QStringLiteral("Sheet1")), nullptr);
    EXPECT_TRUE(book.RenameDefaultSheet(QStringLiteral("MyCommBook")));
    EXPECT_FALSE(book.RenameDefaultSheet(QStringLiteral("MyReportBook"))); // no "Sheet1" any more
    EXPECT_NE(book.FindSheet(QStringLiteral("MyCommBook")), nullptr);
    // Lookup is case-sensitive.
    EXPECT_EQ(book.FindSheet(QStringLiteral("mycommbook")), nullptr);
    EXPECT_EQ(book.FindSheet(QStringLiteral("Sheet1")), nullptr);

    book.NewBook(); // starts over
    ASSERT_NE(book.AddSheet(QStringLiteral("Taken")), nullptr);
    EXPECT_EQ(book.AddSheet(QStringLiteral("Taken")), nullptr);
    // Renaming onto an existing sheet name fails.
    EXPECT_FALSE(book.RenameDefaultSheet(QStringLiteral("Taken")));
    // Refused: an empty name, 32 characters, and any of the characters colon, backslash, slash,
    // question mark, asterisk and brackets.
    for (const QString& bad : {QString(), QString(32, QLatin1Char('n')), QStringLiteral("a:b"), QStringLiteral("a\\b"),
                               QStringLiteral("a/b"), QStringLiteral("a?"), QStringLiteral("*"), QStringLiteral("[x]")})
        EXPECT_FALSE(book.RenameDefaultSheet(bad)) << bad.toStdString();
    // The limit counts characters: 31 CJK characters pass although they take 93 bytes in UTF-8.
    EXPECT_TRUE(book.RenameDefaultSheet(QString(31, QChar(0x4E2D))));
    // Taken plus the renamed default sheet.
    EXPECT_EQ(book.SheetCount(), 2);
}

TEST_F(XlsBookTest, GetCellGrowsTheTableUpToTheLimits)
{
    XlsBook book;
    book.NewBook();
    XlsSheet* sheet = book.FindSheet(QStringLiteral("Sheet1"));
    // A new sheet has no rows until a cell is asked for.
    EXPECT_EQ(sheet->RowCount(), 0);
    XlsCell* cell = book.GetCell(sheet, 2, 3);
    ASSERT_NE(cell, nullptr);
    EXPECT_TRUE(cell->IsEmpty());
    EXPECT_EQ(sheet->RowCount(), 3);
    // Cell (2, 3) grows the sheet to 3 rows and 4 columns.
    EXPECT_EQ(sheet->ColumnCount(), 4);
    ASSERT_NE(book.GetCell(sheet, 0, 255), nullptr);
    // Column 255 is the last column.
    EXPECT_EQ(sheet->ColumnCount(), 256);
    EXPECT_EQ(int(sheet->Row(2).size()), 256) << "every row widens";
    // The last row on a narrow sheet (65,536 rows of 256 cells would only cost memory here).
    XlsSheet* narrow = book.AddSheet(QStringLiteral("Narrow"));
    ASSERT_NE(book.GetCell(narrow, 65535, 0), nullptr);
    EXPECT_EQ(narrow->RowCount(), 65536);
    EXPECT_EQ(book.RefusedCellCount(), 0);

    // Row 65536, column 256 and row -1 are refused and counted; the null sheet also returns null
    // but is not counted, hence 3 for four refusals.
    EXPECT_EQ(book.GetCell(narrow, 65536, 0), nullptr);
    EXPECT_EQ(book.GetCell(sheet, 0, 256), nullptr);
    EXPECT_EQ(book.GetCell(sheet, -1, 0), nullptr);
    EXPECT_EQ(book.GetCell(nullptr, 0, 0), nullptr);
    EXPECT_EQ(narrow->RowCount(), 65536);
    EXPECT_EQ(sheet->ColumnCount(), 256);
    EXPECT_EQ(book.RefusedCellCount(), 3);
}

TEST_F(XlsBookTest, CellSetters)
{
    XlsCell cell;
    SetCellWideString(&cell, QStringLiteral("手机"));
    EXPECT_EQ(cell.type, XlsCellType::kWideString);
    // An empty string makes the cell empty again.
    SetCellWideString(&cell, QString());
    EXPECT_TRUE(cell.IsEmpty());
    EXPECT_TRUE(cell.text.isEmpty());
    SetCellString(&cell, "Caf\xe9");
    EXPECT_EQ(cell.type, XlsCellType::kString);
    // The 8-bit setter keeps the byte 0xE9 as one byte.
    EXPECT_EQ(cell.Text8(), QByteArray("Caf\xe9"));
    SetCellInteger(&cell, 42);
    EXPECT_EQ(cell.type, XlsCellType::kInteger);
    // Setting an integer clears the earlier text.
    EXPECT_TRUE(cell.text.isEmpty());
    SetCellWideString(nullptr, QStringLiteral("ignored")); // a refused cell: nothing happens
}

// Rows past the limit are never dropped quietly: the save fails, says why, and writes nothing.
TEST_F(XlsBookTest, RefusedCellsMakeTheSaveFailWithoutAFile)
{
    XlsBook book;
    book.NewBook();
    XlsSheet* sheet = book.FindSheet(QStringLiteral("Sheet1"));
    // The 65537th row is refused and counted, which is what the save reports.
    for (int r = 0; r < 65537; ++r) {
        XlsCell* cell = book.GetCell(sheet, r, 0);
        if (cell)
            SetCellWideString(cell, QStringLiteral("n"));
    }
    EXPECT_FALSE(book.SaveBookAs(Path()));
    EXPECT_EQ(book.LastError(), XlsError::kCellOutOfRange);
    // No file at all, not even a partial one.
    EXPECT_EQ(Files(), QStringList());
    book.NewBook(); // a new book starts clean
    EXPECT_TRUE(book.SaveBookAs(Path()));
    EXPECT_EQ(book.LastError(), XlsError::kNone);
}

TEST_F(XlsBookTest, PathsThatCannotTakeAFile)
{
    XlsBook book;
    book.NewBook();
    // Without an earlier SaveBookAs there is no path to save to.
    EXPECT_FALSE(book.SaveBook());
    EXPECT_EQ(book.LastError(), XlsError::kNotOpen);
    ASSERT_TRUE(testsupport::WriteAll(Path(QStringLiteral("plain")), "x"));
    // A parent that is a plain file, then a folder as the target, then a missing parent: each
    // fails to create.
    EXPECT_FALSE(book.SaveBookAs(Path(QStringLiteral("plain/out.xls"))));
    EXPECT_EQ(book.LastError(), XlsError::kCannotCreate);
    EXPECT_FALSE(book.SaveBookAs(dir.path())); // a folder
    EXPECT_EQ(book.LastError(), XlsError::kCannotCreate);
    EXPECT_FALSE(book.SaveBookAs(Path(QStringLiteral("missing/out.xls"))));
    // None of the failures left a file behind.
    EXPECT_EQ(Files(), QStringList{QStringLiteral("plain")});
}

// A write that fails after the file was created: false, no temporary file, the older target
// byte for byte as it was.
TEST_F(XlsBookTest, FailedWriteLeavesTheOlderTargetAndNoTemporaryFile)
{
    const QByteArray older = "an older export that must survive";
    ASSERT_TRUE(testsupport::WriteAll(Path(), older));
    XlsBook book;
    book.NewBook();
    Fill(book, book.FindSheet(QStringLiteral("Sheet1")), 3000, 10);
    {
        // The limit holds only inside this block, so the later saves run without it.
        const FileSizeLimit limit(64 * 1024);
        EXPECT_FALSE(book.SaveBookAs(Path()));
    }
    EXPECT_EQ(book.LastError(), XlsError::kWriteFailed);
    // The older bytes unchanged and only out.xls left mean the failed save never wrote the target
    // in place and removed what it did write.
    EXPECT_EQ(testsupport::ReadAll(Path()), older);
    EXPECT_EQ(Files(), QStringList{QStringLiteral("out.xls")});

    // The same book saves once the disk takes it, and a second save replaces the file.
    ASSERT_TRUE(book.SaveBookAs(Path()));
    EXPECT_NE(testsupport::ReadAll(Path()), older);
    SetCellWideString(book.GetCell(book.FindSheet(QStringLiteral("Sheet1")), 0, 0), QStringLiteral("changed"));
    // SaveBook reuses the path of the last SaveBookAs.
    ASSERT_TRUE(book.SaveBook());
    const ReadBook read = ReadWithXlrd(Path());
    ASSERT_TRUE(read.error.isEmpty()) << read.error.toStdString();
    EXPECT_EQ(read.sheets[0].cells[0][0].text, QStringLiteral("changed"));
    // xlrd sees the change and all 3000 rows.
    EXPECT_EQ(read.sheets[0].rows, 3000);
    EXPECT_EQ(Files(), QStringList{QStringLiteral("out.xls")});
}

TEST_F(XlsBookTest, Utf8PathAndUntouchedBook)
{
    const QString path = Path(QStringLiteral("通讯录 导出 ’.xls"));
    XlsBook book;
    book.NewBook();
    ASSERT_TRUE(book.SaveBookAs(path));
    EXPECT_TRUE(QFileInfo::exists(path));
    // The name on disk is the same Unicode name, not a byte-mangled one.
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).contains(QStringLiteral("通讯录 导出 ’.xls")));
    const ReadBook read = ReadWithXlrd(path);
    ASSERT_TRUE(read.error.isEmpty()) << read.error.toStdString();
    ASSERT_EQ(read.sheets.size(), 1u);
    EXPECT_EQ(read.sheets[0].name, QStringLiteral("Sheet1"));
    // An untouched book saves its single empty default sheet.
    EXPECT_EQ(read.sheets[0].rows, 0);
}

} // namespace
