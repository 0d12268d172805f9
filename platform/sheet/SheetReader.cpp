/*
 * Lists and reads the sheets of an import file. A .csv name goes to the CSV reader; otherwise the
 * file's first four bytes choose the .xls reader or the .xlsx workbook. Failures are logged here
 * and turned into messages for the user. A read the user gave up is logged only as info, and
 * errors that begin with the .xls reader's too-large or given-up markers get their own message.
 * ListSheetsReadingOnlyOne opens a workbook once both to list its sheets and, for an .xlsx file
 * with exactly one sheet, to read it.
 */
#include "platform/sheet/SheetReader.h"

#include "core/log/Logger.h"
#include "platform/sheet/CsvSheet.h"
#include "platform/sheet/PlainFile.h"
#include "platform/sheet/ReadCancel.h"
#include "platform/sheet/SheetNames.h"
#include "platform/sheet/XlsReaderProcess.h"
#include "platform/sheet/XlsWorkbook.h"
#include "platform/sheet/XlsxWorkbook.h"

#include <QFile>

#include <memory>

#include <unistd.h>

namespace platform::sheet {

namespace {

// Example: "C:\data\a.csv" and "/data/a.csv" both give "a.csv". With neither separator present,
// lastIndexOf gives -1 and the whole path is kept.
QString FileName(const QString& path)
{
    // Paths may come with either separator.
    const qsizetype slash = std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
    return path.mid(slash + 1);
}

bool HasCsvName(const QString& path)
{
    // Only the name decides CSV: DetectSheetFileKind never returns Csv by content, so a CSV file
    // under another name is never read as CSV.
    return path.endsWith(QLatin1String(".csv"), Qt::CaseInsensitive);
}

std::unique_ptr<XlsxWorkbook> OpenXlsx(const QString& path, QString* error)
{
    auto package = XlsxPackage::OpenFile(path, error);
    return package ? XlsxWorkbook::Open(std::move(package), error) : nullptr;
}

bool ListWorkbookSheets(const QString& path, QStringList& names, QString* error)
{
    switch (DetectSheetFileKind(path)) {
    case SheetFileKind::Xls:
        return ListXlsSheets(path, names, error);
    case SheetFileKind::Xlsx: {
        const auto book = OpenXlsx(path, error);
        if (!book)
            return false;
        for (const XlsxSheetEntry& sheet : book->Sheets())
            names << sheet.name;
        return true;
    }
    default:
        *error = QFile::exists(path) ? QStringLiteral("neither an .xls nor an .xlsx file")
                                     : QStringLiteral("cannot open the file");
        return false;
    }
}

bool ReadWorkbookRows(const QString& path, const QString& sheetName, SheetRows& rows, QString* error)
{
    switch (DetectSheetFileKind(path)) {
    case SheetFileKind::Xls:
        return ReadXlsSheet(path, sheetName, rows, error);
    case SheetFileKind::Xlsx: {
        const auto book = OpenXlsx(path, error);
        if (!book)
            return false;
        QStringList names;
        for (const XlsxSheetEntry& sheet : book->Sheets())
            names << sheet.name;
        // The dialog's entry may still carry its '$' or quotes. FindSheet strips them and falls
        // back to a match that ignores case.
        const qsizetype index = FindSheet(names, sheetName);
        if (index < 0) {
            *error = NoSheetNamed(sheetName);
            return false;
        }
        return book->ReadRows(static_cast<size_t>(index), rows, error);
    }
    default:
        *error = QStringLiteral("neither an .xls nor an .xlsx file");
        return false;
    }
}

// The reader's own word for a failure with `error`, or none: a workbook too large, or one FreeXL
// gave up.
QString ReaderMessage(const QString& error)
{
    // Matched by prefix, so any detail after the marker text still selects the message.
    if (error.startsWith(QLatin1String(kXlsTooLargeError)))
        return TooLargeWorkbookMessage();
    if (error.startsWith(QLatin1String(kXlsGivenUpError)))
        return GivenUpWorkbookMessage();
    return QString();
}

// A read that stopped because the user gave it up: no failure of the file, and not logged as one.
bool GivenUpByUser(const QString& error)
{
    // Matched at the end, so an error that has other text before kReadCancelledError still counts
    // as given up.
    return error.endsWith(QLatin1String(kReadCancelledError));
}

// A listing that failed with `error`: logged, and the message for the user.
SheetListResult ListFailed(const QString& path, const QString& error)
{
    if (GivenUpByUser(error)) {
        QLOG_INFO("sheet list of %s given up by the user", qUtf8Printable(path));
        // A listing the user gave up still fails. It gets the generic unreadable message but no
        // error log.
        return {false, UnreadableWorkbookMessage()};
    }
    // The fixed log line comes first, then the path and the error itself.
    QLOG_ERROR("%s", kListSheetsFailedLog);
    QLOG_ERROR("sheet list of %s: %s", qUtf8Printable(path), qUtf8Printable(error));
    const QString told = ReaderMessage(error);
    // When the reader has no word of its own, the generic unreadable-workbook message is used.
    return {false, told.isEmpty() ? UnreadableWorkbookMessage() : told};
}

// A sheet's read that failed with `error`: logged; the reader's own word for it, or none.
QString ReadFailed(const QString& path, const QString& sheetName, const QString& error)
{
    if (GivenUpByUser(error)) {
        QLOG_INFO("sheet %s of %s given up by the user", qUtf8Printable(sheetName), qUtf8Printable(path));
        // Empty: there is nothing to show the user for a read they gave up themselves.
        return QString();
    }
    QLOG_ERROR("%s", kReadSheetFailedLog);
    QLOG_ERROR("sheet %s of %s: %s", qUtf8Printable(sheetName), qUtf8Printable(path), qUtf8Printable(error));
    // Empty unless the error starts with one of the reader's two markers.
    return ReaderMessage(error);
}

} // namespace

QString UnreadableWorkbookMessage()
{
    return QStringLiteral("选择的Excel文件可能对工作薄进行了密码保护，或格式不兼容，或已被破坏！请调整后尝试！");
}

QString TooLargeWorkbookMessage()
{
    return QStringLiteral("选择的Excel文件太大，无法读取！请在Excel中将它另存为.xlsx文件或CSV文件后再导入。");
}

QString GivenUpWorkbookMessage()
{
    return QStringLiteral("选择的Excel文件含有本程序无法读取的内容（例如超过1048576个不同的文字，或文字为空的单元格），"
                          "无法读取！请在Excel中将它另存为.xlsx文件或CSV文件后再导入。");
}

SheetFileKind DetectSheetFileKind(const QString& path)
{
    if (HasCsvName(path))
        return SheetFileKind::Csv;
    QFile file;
    const int fd = OpenPlainFile(path);
    if (fd < 0)
        return SheetFileKind::Unknown;
    // The descriptor belongs to the QFile only after a successful open, so a failed open closes it
    // here.
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return SheetFileKind::Unknown;
    }
    // A file shorter than four bytes matches neither signature and comes out as Unknown.
    const QByteArray head = file.read(4);
    if (head == QByteArray::fromHex("d0cf11e0"))
        return SheetFileKind::Xls;
    if (head == QByteArray("PK\x03\x04", 4))
        return SheetFileKind::Xlsx;
    return SheetFileKind::Unknown;
}

SheetListResult SetXlsxVectorListInfo(QStringList& sheetNames, QStringList& columnNames, const QString& path)
{
    sheetNames.clear();
    columnNames.clear();
    // An empty path lists nothing and returns the default result.
    if (path.isEmpty())
        return {};
    QStringList names;
    QString error;
    if (!ListWorkbookSheets(path, names, &error))
        return ListFailed(path, error);
    // Entries get the '$' suffix, which FindSheet strips again when a sheet is read by its entry.
    for (const QString& name : names)
        sheetNames << SheetEntryName(name);
    return {};
}

void SetCsvVectorListInfo(QStringList& sheetNames, QStringList& columnNames, const QString& path)
{
    sheetNames.clear();
    columnNames.clear();
    if (path.isEmpty())
        return;
    const QString name = FileName(path);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // The one CSV entry is the file name without its last extension: "a.b.csv" gives "a.b", and a
    // name with no dot gives an empty entry.
    sheetNames << (dot < 0 ? QString() : name.left(dot));
}

SheetListResult ListSheets(QStringList& sheetNames, QStringList& columnNames, const QString& path)
{
    // Only the name is checked here. Anything else takes the workbook path, which looks at the
    // file's bytes.
    if (HasCsvName(path)) {
        SetCsvVectorListInfo(sheetNames, columnNames, path);
        return {};
    }
    return SetXlsxVectorListInfo(sheetNames, columnNames, path);
}

bool ReadSheetRows(const QString& path, const QString& sheetName, SheetRows& rows, QString* readerMessage)
{
    // Cleared up front, so that neither a success nor a CSV failure leaves an old message behind.
    if (readerMessage)
        readerMessage->clear();
    if (HasCsvName(path))
        return ReadCsvSheetRows(path, rows);
    // Cleared here only for workbooks; ReadCsvFileRows clears the rows itself.
    rows = SheetRows();
    QString error;
    if (ReadWorkbookRows(path, sheetName, rows, &error))
        return true;
    const QString told = ReadFailed(path, sheetName, error);
    if (readerMessage)
        *readerMessage = told;
    return false;
}

SheetListResult ListSheetsReadingOnlyOne(QStringList& sheetNames, QStringList& columnNames, const QString& path,
                                         OnlySheetRead& only)
{
    only = OnlySheetRead();
    // Csv and Unknown fall back to listing and then reading separately. For Unknown, ListSheets
    // fails through ListWorkbookSheets with its own message.
    const SheetFileKind kind = HasCsvName(path) ? SheetFileKind::Csv : DetectSheetFileKind(path);
    if (kind != SheetFileKind::Xls && kind != SheetFileKind::Xlsx) {
        const SheetListResult listed = ListSheets(sheetNames, columnNames, path);
        // A non-empty CSV path always lists one entry, so its rows are read here under that entry
        // as the sheet name.
        if (listed.ok && sheetNames.size() == 1) {
            only.read = true;
            only.ok = ReadSheetRows(path, sheetNames.constFirst(), only.rows, &only.readerMessage);
        }
        return listed;
    }
    // A workbook is opened once for both: an .xls one in one run of its reader.
    sheetNames.clear();
    columnNames.clear();
    QStringList names;
    QString error;
    QString rowsError;
    if (kind == SheetFileKind::Xls) {
        XlsOnlySheet xls;
        if (!ListXlsSheetsReadingOnlyOne(path, names, xls, &error))
            return ListFailed(path, error);
        only.read = xls.read;
        only.ok = xls.ok;
        // Moved, not copied, out of the .xls result.
        only.rows = std::move(xls.rows);
        rowsError = xls.error;
    } else {
        const auto book = OpenXlsx(path, &error);
        if (!book)
            return ListFailed(path, error);
        for (const XlsxSheetEntry& sheet : book->Sheets())
            names << sheet.name;
        // With more than one sheet, only.read stays false and no sheet is read.
        if (names.size() == 1) {
            only.read = true;
            only.ok = book->ReadRows(0, only.rows, &rowsError);
        }
    }
    for (const QString& name : names)
        sheetNames << SheetEntryName(name);
    if (only.read && !only.ok)
        only.readerMessage = ReadFailed(path, sheetNames.constFirst(), rowsError);
    // The listing succeeded even when the one sheet's read failed; only.ok and only.readerMessage
    // tell the two apart.
    return {};
}

bool ReadCsvSheetRows(const QString& path, SheetRows& rows)
{
    QString error;
    if (ReadCsvFileRows(path, rows, &error))
        return true;
    // A CSV failure gives the user no message of the reader's own; only the log tells why it
    // failed.
    if (GivenUpByUser(error))
        QLOG_INFO("CSV file %s given up by the user", qUtf8Printable(path));
    else
        QLOG_ERROR("CSV file %s cannot be read: %s", qUtf8Printable(path), qUtf8Printable(error));
    return false;
}

} // namespace platform::sheet
