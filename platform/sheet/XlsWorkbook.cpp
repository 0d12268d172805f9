#include "platform/sheet/XlsWorkbook.h"

#include "platform/sheet/CellText.h"

#include <QFile>
#include <freexl.h>

#include <algorithm>

namespace platform::sheet {

namespace {

QString FreeXlError(const char* step, int code)
{
    return QStringLiteral("%1 failed (FreeXL %2)").arg(QLatin1String(step)).arg(code);
}

QString CellText(const FreeXL_CellValue& cell)
{
    switch (cell.type) {
    case FREEXL_CELL_INT:
        return QString::number(cell.value.int_value);
    case FREEXL_CELL_DOUBLE:
        return NumberText(cell.value.double_value);
    case FREEXL_CELL_TEXT:
    case FREEXL_CELL_SST_TEXT:
    case FREEXL_CELL_DATE:
    case FREEXL_CELL_DATETIME:
    case FREEXL_CELL_TIME:
        return cell.value.text_value ? QString::fromUtf8(cell.value.text_value) : QString();
    default:
        return QString();
    }
}

} // namespace

XlsWorkbook::~XlsWorkbook()
{
    freexl_close(handle_);
}

std::unique_ptr<XlsWorkbook> XlsWorkbook::Open(const QString& path, QString* error)
{
    const void* handle = nullptr;
    const int opened = freexl_open(QFile::encodeName(path).constData(), &handle);
    std::unique_ptr<XlsWorkbook> book(new XlsWorkbook(handle)); // FreeXL wants a close even after a failed open
    if (opened != FREEXL_OK) {
        *error = FreeXlError("freexl_open", opened);
        return nullptr;
    }
    // FreeXL drops a workbook it gives up on while parsing its records and still answers
    // FREEXL_OK: it does so for a shared-string table of more than kMaxXlsSharedTexts texts.
    if (!handle) {
        *error = QLatin1String(kXlsTooLargeError)
                 + QStringLiteral(": FreeXL gave no workbook (it holds at most %1 different texts)").arg(kMaxXlsSharedTexts);
        return nullptr;
    }
    unsigned int info = 0;
    if (freexl_get_info(handle, FREEXL_BIFF_PASSWORD, &info) != FREEXL_OK || info != FREEXL_BIFF_PLAIN) {
        *error = QStringLiteral("the workbook is password protected");
        return nullptr;
    }
    unsigned int count = 0;
    const int counted = freexl_get_info(handle, FREEXL_BIFF_SHEET_COUNT, &count);
    if (counted != FREEXL_OK) {
        *error = FreeXlError("sheet count", counted);
        return nullptr;
    }
    for (unsigned int i = 0; i < count; ++i) {
        const char* name = nullptr;
        const int named = freexl_get_worksheet_name(handle, static_cast<unsigned short>(i), &name);
        if (named != FREEXL_OK || !name) {
            *error = FreeXlError("sheet name", named);
            return nullptr;
        }
        book->names_ << QString::fromUtf8(name);
    }
    return book;
}

bool XlsWorkbook::ReadRows(unsigned sheetIndex, SheetRows& out, QString* error)
{
    out = SheetRows();
    const int selected = freexl_select_active_worksheet(handle_, static_cast<unsigned short>(sheetIndex));
    if (sheetIndex >= static_cast<unsigned>(names_.size()) || selected != FREEXL_OK) {
        *error = FreeXlError("select sheet", selected);
        return false;
    }
    unsigned int rowCount = 0;
    unsigned short columnCount = 0;
    const int measured = freexl_worksheet_dimensions(handle_, &rowCount, &columnCount);
    if (measured != FREEXL_OK) {
        *error = FreeXlError("sheet dimensions", measured);
        return false;
    }
    const unsigned short columns = std::min<unsigned short>(columnCount, kMaxSheetColumns);
    const unsigned int rows = std::min(rowCount, kMaxXlsRows);
    unsigned int firstRow = 0;
    bool seen = false;
    for (unsigned int row = 0; row < rows; ++row) {
        QStringList cells;
        for (unsigned short column = 0; column < columns; ++column) {
            FreeXL_CellValue cell;
            const int got = freexl_get_cell_value(handle_, row, column, &cell);
            if (got != FREEXL_OK) {
                *error = FreeXlError("cell read", got);
                return false;
            }
            QString text = CellText(cell);
            if (text.isEmpty())
                continue;
            if (cells.size() <= column)
                cells.resize(column + 1);
            cells[column] = std::move(text);
        }
        if (cells.isEmpty())
            continue;
        if (!seen) {
            firstRow = row;
            seen = true;
        }
        // Rows between the first non-empty one and this one stay as empty rows.
        out.PadRows(row - firstRow);
        out.columnCount = std::max(out.columnCount, static_cast<int>(cells.size()));
        out.TakeRow(cells);
    }
    return true;
}

} // namespace platform::sheet
