#pragma once
// XlsBook: writes Excel 97-2003 workbooks (.xls: BIFF8 records in an OLE2 compound document).
//
// How an export uses it (UI thread, the book on the caller's stack):
//
//   workbook::XlsBook book;
//   book.NewBook();                                   // one empty sheet "Sheet1"
//   book.RenameDefaultSheet("MyCommBook");            // true
//   workbook::XlsSheet* sheet = book.FindSheet("MyCommBook");
//   for each (row, column, text):
//       workbook::XlsCell* cell = book.GetCell(sheet, row, column);
//       if (!cell) ...;                               // beyond 65,536 rows or 256 columns
//       workbook::SetCellWideString(cell, text);      // "" leaves the cell empty
//   if (!book.SaveBookAs(path))                       // path as QString; UTF-8 on disk
//       tell the user, by book.LastError():
//         kCellOutOfRange: more rows (or columns) than an .xls sheet holds; nothing was written;
//         kCannotCreate:   the file cannot be created at that path;
//         kWriteFailed:    writing failed (disk full ...); an older file there is unchanged.
//
// Cells live in plain tables; SaveBook turns them into records and bytes. The file is written
// to a temporary file beside the target that replaces it only when every byte was written.
// Nothing changes the process locale.
#include "workbook/StorageWriter.h"
#include "workbook/XlsCell.h"
#include "workbook/XlsSheet.h"

#include <QString>
#include <memory>
#include <vector>

namespace workbook {

enum class XlsError {
    kNone,
    kCellOutOfRange, // GetCell was asked for a cell past row 65,535 or column 255
    kCannotCreate,   // the file cannot be created at the path
    kNotOpen,        // SaveBook without a file (SaveBookAs first)
    kWriteFailed,    // writing the file failed; the target is as it was
};

// Sheet names: 1 to 31 UTF-16 units, none of : \ / ? * [ ].
inline constexpr int kMaxSheetNameLength = 31;
bool IsValidSheetName(const QString& name);

class XlsBook {
public:
    XlsBook();
    ~XlsBook();
    XlsBook(const XlsBook&) = delete;
    XlsBook& operator=(const XlsBook&) = delete;

    // Starts a new workbook with one empty sheet named "Sheet1".
    void NewBook();
    // Gives the sheet named "Sheet1" the name `name`. False when no sheet is called "Sheet1",
    // another sheet already has `name`, or `name` is not a valid sheet name.
    bool RenameDefaultSheet(const QString& name);
    // Appends an empty sheet; null when the name is invalid or taken.
    XlsSheet* AddSheet(const QString& name);
    // The sheet named exactly `name` (case-sensitive), or null.
    XlsSheet* FindSheet(const QString& name);
    int SheetCount() const { return int(m_sheets.size()); }
    XlsSheet* SheetAt(int index) { return index >= 0 && index < SheetCount() ? m_sheets[size_t(index)].get() : nullptr; }

    // The cell at (row, column), counted from 0, growing the sheet's table to hold it.
    // Null beyond row 65,535 or column 255; such a request is remembered, and saving then
    // fails with kCellOutOfRange so that rows are never dropped without the caller knowing.
    // The pointer stays valid until the table grows again.
    XlsCell* GetCell(XlsSheet* sheet, int row, int column);
    // How many cells GetCell refused since NewBook.
    int RefusedCellCount() const { return m_refusedCells; }

    // Creates the file at `path` and writes the book into it (SaveBook). May be called again:
    // each call rewrites the whole file. False on failure, with LastError() telling why.
    bool SaveBookAs(const QString& path);
    // Writes the book to the file of the last SaveBookAs.
    bool SaveBook();
    XlsError LastError() const { return m_error; }

    // The bytes of the "Workbook" stream as SaveBook writes them.
    QByteArray BuildWorkbookStream() const;

private:
    StorageWriter m_storage;
    std::vector<std::unique_ptr<XlsSheet>> m_sheets;
    int m_refusedCells = 0;
    XlsError m_error = XlsError::kNone;
};

} // namespace workbook
