#pragma once
// An Excel 97-2003 (.xls, BIFF) workbook read through FreeXL, in this process. The client reads
// .xls only through the reader program (XlsReaderProcess.h), which is where this class runs.
#include "platform/sheet/SheetRows.h"

#include <QString>
#include <QStringList>
#include <memory>

namespace platform::sheet {

// The rows a BIFF8 worksheet can hold: a sheet that claims more (a damaged or hostile file) is
// read up to there.
inline constexpr unsigned kMaxXlsRows = 65536;
// The different texts (the shared-string table) a workbook may hold for FreeXL 1.0.6; it gives
// up a workbook with more as a whole.
inline constexpr unsigned kMaxXlsSharedTexts = 1u << 20;
// How the error of a workbook FreeXL gave up on begins: it then answers that it opened the file
// and gives no workbook, and says no more. It does so for more texts than kMaxXlsSharedTexts and
// for a text of no characters in the shared-string table (which spreadsheet programs write for a
// cell of empty text), among others. The client tells the user so, as it comes back from the
// reader program.
inline constexpr const char* kXlsGivenUpError = "FreeXL gave the workbook up";
// How the error of a workbook refused for its size begins (the client tells the user so).
inline constexpr const char* kXlsTooLargeError = "the workbook is too large for the reader";
// The error of a sheet whose texts pass kMaxSheetTextUnits characters in all (it begins with
// kXlsTooLargeError).
QString SheetTextsTooLargeError();

class SheetRowsStreamWriter;

class XlsWorkbook {
public:
    ~XlsWorkbook();
    XlsWorkbook(const XlsWorkbook&) = delete;
    XlsWorkbook& operator=(const XlsWorkbook&) = delete;

    // Null (with `error`) for a damaged, unsupported, password-protected or too large file.
    static std::unique_ptr<XlsWorkbook> Open(const QString& path, QString* error);

    // The worksheets in the workbook's order, hidden ones too.
    const QStringList& SheetNames() const { return names_; }

    // Makes sheet `sheetIndex` the one ReadRows reads; false (with `error`) when it cannot be read.
    bool SelectSheet(unsigned sheetIndex, QString* error);

    // The selected worksheet's cells as text, written to `out` as they are read:
    // - integers "%d", other numbers the shortest text that reads back exactly;
    // - dates, date-times and times as FreeXL gives them: "yyyy-mm-dd", "yyyy-mm-dd hh:mm:ss", "hh:mm:ss";
    // - FreeXL gives a boolean cell as the integer 0 or 1, so FALSE reads "0" and TRUE "1"; it
    //   gives an error cell as 1 for every error but #NULL!, which it gives as 0 (it keeps only
    //   whether the error code is non-zero), so #DIV/0! and #N/A read "1".
    // Rows run from the first non-empty one to the last; a row ends at its last non-empty cell.
    // False (with `error`) when a cell cannot be read, a write fails or the texts are too large
    // (out.TooLarge()).
    bool ReadRows(SheetRowsStreamWriter& out, QString* error);

private:
    explicit XlsWorkbook(const void* handle) : handle_(handle) {}
    const void* handle_;
    QStringList names_;
    unsigned int rows_ = 0;       // of the selected sheet, at most kMaxXlsRows
    unsigned short columns_ = 0;  // at most kMaxSheetColumns
    qint64 workbookBytes_ = 0;    // the file's size when opened
};

} // namespace platform::sheet
