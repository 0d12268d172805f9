/*
 * Keeps the sheets and one StorageWriter. GetCell hands out cells from the sheets' tables and
 * counts the requests it refuses. SaveBookAs starts a new compound file with a Workbook stream,
 * and SaveBook turns the cells into that stream's bytes and commits them. BuildWorkbookStream
 * works in two passes: it first builds every sheet's records and the shared strings, so that all
 * sizes are known. It then derives each sheet's BOF position from those sizes before writing
 * anything.
 */
#include "workbook/XlsBook.h"

#include "core/log/Logger.h"
#include "workbook/BookGlobals.h"
#include "workbook/SheetRecords.h"

namespace workbook {
namespace {
const QString kDefaultSheetName = QStringLiteral("Sheet1");
}

bool IsValidSheetName(const QString& name)
{
    static const QString forbidden = QStringLiteral(":\\/?*[]");
    if (name.isEmpty() || name.size() > kMaxSheetNameLength)
        return false;
    for (QChar c : name)
        if (forbidden.contains(c))
            return false;
    return true;
}

XlsBook::XlsBook() = default;
XlsBook::~XlsBook() { m_storage.CloseCompoundFile(); }

void XlsBook::NewBook()
{
    // m_storage is left alone, so a file opened by an earlier SaveBookAs still receives the next
    // SaveBook.
    m_sheets.clear();
    m_refusedCells = 0;
    m_error = XlsError::kNone;
    m_sheets.push_back(std::make_unique<XlsSheet>(this, 0, kDefaultSheetName));
}

bool XlsBook::RenameDefaultSheet(const QString& name)
{
    // Naming it "Sheet1" again fails, since FindSheet(name) finds the sheet itself.
    if (!IsValidSheetName(name) || FindSheet(name))
        return false;
    XlsSheet* sheet = FindSheet(kDefaultSheetName);
    if (!sheet)
        return false;
    sheet->m_name = name;
    return true;
}

XlsSheet* XlsBook::AddSheet(const QString& name)
{
    if (!IsValidSheetName(name) || FindSheet(name))
        return nullptr;
    // The new sheet's index is the count before it is appended.
    m_sheets.push_back(std::make_unique<XlsSheet>(this, SheetCount(), name));
    return m_sheets.back().get();
}

XlsSheet* XlsBook::FindSheet(const QString& name)
{
    for (const auto& sheet : m_sheets)
        if (sheet->Name() == name)
            return sheet.get();
    return nullptr;
}

XlsCell* XlsBook::GetCell(XlsSheet* sheet, int row, int column)
{
    // A null or foreign sheet returns null without counting as refused.
    if (!sheet || sheet->Book() != this)
        return nullptr;
    XlsCell* cell = sheet->CellForWriting(row, column);
    if (!cell)
        ++m_refusedCells;
    return cell;
}

bool XlsBook::SaveBookAs(const QString& path)
{
    m_storage.CloseCompoundFile();
    if (!m_storage.CreateCompoundFile(path)) {
        m_error = XlsError::kCannotCreate;
        return false;
    }
    if (m_storage.MakeWorkbookStream() != kStorageOk) {
        m_error = XlsError::kWriteFailed;
        return false;
    }
    return SaveBook();
}

bool XlsBook::SaveBook()
{
    if (!m_storage.IsOpen()) {
        m_error = XlsError::kNotOpen;
        return false;
    }
    // One refused cell blocks every save until NewBook resets the count; nothing is written.
    if (m_refusedCells > 0) {
        QLOG_ERROR("workbook not written: %d cells lie beyond the sheet limits", m_refusedCells);
        m_error = XlsError::kCellOutOfRange;
        return false;
    }
    if (m_storage.WriteWorkbookStream(BuildWorkbookStream()) != kStorageOk ||
        !m_storage.CommitCompoundFile()) {
        m_error = XlsError::kWriteFailed;
        return false;
    }
    m_error = XlsError::kNone;
    return true;
}

QByteArray XlsBook::BuildWorkbookStream() const
{
    BookGlobals globals;
    // All sheets are built before FinishStrings, because the globals' size depends on every string
    // the sheets add.
    std::vector<SheetRecords> sheets(m_sheets.size());
    for (size_t k = 0; k < m_sheets.size(); ++k) {
        globals.sheetNames.push_back(m_sheets[k]->Name());
        sheets[k].Build(*m_sheets[k], globals.sst, k == 0);
    }
    globals.FinishStrings();

    std::vector<quint32> positions;
    // Example: globals of 1,000 bytes and sheets of 500 and 800 give BOF positions 1,000 and 1,500
    // and a total of 2,300.
    quint32 position = quint32(globals.Size());
    qsizetype total = position;
    for (const SheetRecords& s : sheets) {
        positions.push_back(position);
        position += quint32(s.Size());
        total += s.Size();
    }
    QByteArray stream;
    stream.reserve(total);
    globals.Write(stream, positions);
    for (size_t k = 0; k < sheets.size(); ++k)
        sheets[k].Write(stream, positions[k]);
    // The sizes reported by Size() must match the bytes that Write appends.
    Q_ASSERT(stream.size() == total);
    return stream;
}

} // namespace workbook
