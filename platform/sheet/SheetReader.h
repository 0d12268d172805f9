#pragma once
// Spreadsheet reading for the two import dialogs (contacts into the address book, recipients
// into the send list): list the sheets of a file, then read one sheet's rows as text cells.
//
// The reader is chosen by the file's content: an OLE2 compound file is read as .xls, a zip as
// .xlsx/.xlsm, whatever the name says; a name ending in ".csv" is read as CSV text.
// Sheet names of a workbook carry a trailing '$' ("Sheet1$"), and the row reader takes that
// same name back.
#include "platform/sheet/SheetRows.h"

#include <QString>
#include <QStringList>

namespace platform::sheet {

// Shown (one-button message box) when a workbook's sheets cannot be listed.
QString UnreadableWorkbookMessage();
// Shown instead when an .xls workbook is too large for the reader: an answer past the most a
// workbook of its size can need, or a sheet's rows past the memory the reader may take.
QString TooLargeWorkbookMessage();
// Shown instead when FreeXL gave an .xls workbook up (kXlsGivenUpError): what can cause it, and
// that the workbook reads once saved as .xlsx or CSV.
QString GivenUpWorkbookMessage();
// The ERROR line of a failed sheet listing, and that of a failed sheet read.
inline constexpr const char* kListSheetsFailedLog = "SetXlsxVectorListInfo is failed, in catch";
inline constexpr const char* kReadSheetFailedLog = "catch in CAddrExcelImportDlg ReadXlsx";

enum class SheetFileKind { Unknown, Xls, Xlsx, Csv };

// By the first bytes: D0 CF 11 E0 is .xls, PK 03 04 is .xlsx; otherwise a name ending in
// ".csv" (any case) is CSV. The ".csv" name wins over the content, as the dialogs pick the
// CSV path by the name.
SheetFileKind DetectSheetFileKind(const QString& path);

struct SheetListResult {
    bool ok = true;
    QString message; // for the caller's message box when !ok
};

// Empties both lists; for a non-empty path fills `sheetNames` with the workbook's worksheets
// ("name$", in the workbook's order, hidden sheets too). A file that is no readable workbook
// (damaged, password protected, unsupported, a zip bomb, too large) leaves the list empty, logs
// kListSheetsFailedLog and returns the message.
SheetListResult SetXlsxVectorListInfo(QStringList& sheetNames, QStringList& columnNames, const QString& path);

// Empties both lists; for a non-empty path adds the file's one sheet: its name without folder,
// up to its last '.' (empty for a name without a dot). The file is not opened.
void SetCsvVectorListInfo(QStringList& sheetNames, QStringList& columnNames, const QString& path);
// The address book's name for the same step.
inline void ReadCsvRows(QStringList& sheetNames, QStringList& columnNames, const QString& path)
{
    SetCsvVectorListInfo(sheetNames, columnNames, path);
}

// The sheet list for any supported file: CSV by name, workbooks by content.
SheetListResult ListSheets(QStringList& sheetNames, QStringList& columnNames, const QString& path);

// Reads the rows of a workbook's sheet (by the name ListSheets gave, with or without its '$').
// The first row is data. On a failure logs kReadSheetFailedLog and returns false; `rows` keeps
// what was read before the failure (nothing when the sheet could not be opened).
// A ".csv" path is read by ReadCsvSheetRows and the sheet name is not used. `readerMessage`,
// when given, is set to the reader's own word for a workbook refused as too large
// (TooLargeWorkbookMessage()) or given up by FreeXL (GivenUpWorkbookMessage()), else emptied.
bool ReadSheetRows(const QString& path, const QString& sheetName, SheetRows& rows, QString* readerMessage = nullptr);

// A file's only sheet, read as it was listed.
struct OnlySheetRead {
    bool read = false; // the file has one sheet, and its read was made
    bool ok = false;   // as ReadSheetRows answers
    SheetRows rows;
    QString readerMessage; // as ReadSheetRows gives it
};

// Lists the file's sheets as ListSheets does and, when it has only one, reads that sheet as
// ReadSheetRows does; a workbook is opened once for both (an .xls one in one run of its reader).
SheetListResult ListSheetsReadingOnlyOne(QStringList& sheetNames, QStringList& columnNames, const QString& path,
                                         OnlySheetRead& only);

// The rows of a CSV file (see CsvSheet.h for the text encodings); a file that cannot be read
// logs an ERROR line and gives false with no rows.
bool ReadCsvSheetRows(const QString& path, SheetRows& rows);

} // namespace platform::sheet
