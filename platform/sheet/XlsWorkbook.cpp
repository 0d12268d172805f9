#include "platform/sheet/XlsWorkbook.h"

#include "platform/sheet/CellText.h"

#include <QFile>
#include <freexl.h>

#include <QHashFunctions>

#include <algorithm>
#include <unordered_set>
#include <vector>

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

// Gives cells of the same text one text of the rows: a workbook may show one shared text in every
// cell of a sheet, and the rows (and the answer the client takes) hold it once.
class DistinctTexts {
public:
    explicit DistinctTexts(SheetRows& rows) : m_rows(rows), m_seen(0, Hash{&rows}, Equal{&rows}) {}

    quint32 Of(QStringView text)
    {
        const auto seen = m_seen.find(text);
        if (seen != m_seen.end())
            return *seen;
        const quint32 added = m_rows.AddText(text);
        m_seen.insert(added);
        return added;
    }

private:
    // The set holds text indices and is searched by a text's characters.
    struct Hash {
        using is_transparent = void;
        const SheetRows* rows;
        size_t operator()(QStringView text) const { return qHash(text); }
        size_t operator()(quint32 index) const { return qHash(rows->Text(index)); }
    };
    struct Equal {
        using is_transparent = void;
        const SheetRows* rows;
        bool operator()(quint32 a, quint32 b) const { return a == b; }
        bool operator()(QStringView text, quint32 index) const { return text == rows->Text(index); }
        bool operator()(quint32 index, QStringView text) const { return text == rows->Text(index); }
    };

    SheetRows& m_rows;
    std::unordered_set<quint32, Hash, Equal> m_seen;
};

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
    DistinctTexts texts(out);
    std::vector<QString> cells(columns); // this row's, by column
    unsigned int firstRow = 0;
    bool seen = false;
    for (unsigned int row = 0; row < rows; ++row) {
        int used = 0; // columns up to the row's last non-empty cell
        for (unsigned short column = 0; column < columns; ++column) {
            FreeXL_CellValue cell;
            const int got = freexl_get_cell_value(handle_, row, column, &cell);
            if (got != FREEXL_OK) {
                *error = FreeXlError("cell read", got);
                return false;
            }
            cells[column] = CellText(cell);
            if (!cells[column].isEmpty())
                used = column + 1;
        }
        if (used == 0)
            continue;
        if (!seen) {
            firstRow = row;
            seen = true;
        }
        // Rows between the first non-empty one and this one stay as empty rows.
        out.PadRows(row - firstRow);
        out.columnCount = std::max(out.columnCount, used);
        for (int column = 0; column < used; ++column)
            out.AddCellOfText(texts.Of(cells[size_t(column)]));
        out.EndRow();
    }
    return true;
}

} // namespace platform::sheet
