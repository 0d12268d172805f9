// Writes the .xls seeds of fuzz_xls_reader with the project's own workbook writer:
//   fuzz_xls_seeds FOLDER
#include "workbook/XlsBook.h"
#include "workbook/XlsCell.h"

#include <QDir>
#include <QString>

// Exit code 2 means a wrong argument count and 1 a failed save; each book is built in its own
// block and ends with it before the next one starts.
int main(int argc, char** argv)
{
    if (argc != 2)
        return 2;
    // The folder is used as given; nothing here creates it, so a missing folder makes the save
    // fail.
    const QDir dir(QString::fromLocal8Bit(argv[1]));
    // A text-and-number sheet and a second sheet; then one sheet of a single cell.
    {
        workbook::XlsBook book;
        book.NewBook();
        book.RenameDefaultSheet(QStringLiteral("MyCommBook"));
        book.AddSheet(QStringLiteral("第二页"));
        // The default sheet is found again by the name it was just given.
        workbook::XlsSheet* sheet = book.FindSheet(QStringLiteral("MyCommBook"));
        workbook::SetCellWideString(book.GetCell(sheet, 0, 0), QStringLiteral("姓名"));
        workbook::SetCellWideString(book.GetCell(sheet, 0, 1), QStringLiteral("手机"));
        workbook::SetCellWideString(book.GetCell(sheet, 1, 0), QStringLiteral("张三"));
        // The first sheet mixes wide strings, a double too large for 32 bits, a negative integer
        // and a fraction, so the seed holds several cell kinds.
        workbook::SetCellDouble(book.GetCell(sheet, 1, 1), 13812345678.0);
        workbook::SetCellInteger(book.GetCell(sheet, 1, 2), -7);
        workbook::SetCellDouble(book.GetCell(sheet, 1, 3), 2.5);
        workbook::SetCellWideString(book.GetCell(book.FindSheet(QStringLiteral("第二页")), 0, 0),
                                    QStringLiteral("second"));
        // A failed save stops the run before the second file is written.
        if (!book.SaveBookAs(dir.filePath(QStringLiteral("two-sheets.xls"))))
            return 1;
    }
    {
        workbook::XlsBook book;
        book.NewBook();
        // A digit string stored as text, not as a number; the sheet is taken by position instead
        // of by name.
        workbook::SetCellWideString(book.GetCell(book.SheetAt(0), 0, 0), QStringLiteral("13800138000"));
        if (!book.SaveBookAs(dir.filePath(QStringLiteral("one-cell.xls"))))
            return 1;
    }
    return 0;
}
