/*
 * Turns one sheet's cells into a BIFF8 worksheet substream. Build groups non-empty rows into
 * blocks of 32 and pre-renders their ROW and cell records, adding strings to the shared table as
 * it goes. Size and Write then lay out BOF, INDEX, DIMENSIONS, each block closed by a DBCELL, then
 * WINDOW2 and EOF. Write derives each DBCELL's stream position from the same sizes Size adds up,
 * so INDEX can point forward without a second pass. Build must run before Size or Write, and
 * before the globals freeze the SST.
 */
#include "workbook/SheetRecords.h"

#include "workbook/BiffRecord.h"
#include "workbook/BookGlobals.h"
#include "workbook/ByteWriter.h"
#include "workbook/RkValue.h"
#include "workbook/XlsSheet.h"

#include <cstring>
#include <optional>

namespace workbook {
namespace {

constexpr int kRowsPerBlock = 32;
constexpr int kRowRecordSize = 20;

// An integer out of range, or a double that RK cannot hold exactly, gives nothing and ends a run
// of RK numbers.
std::optional<quint32> RkOf(const XlsCell& cell)
{
    if (cell.type == XlsCellType::kInteger)
        return EncodeRkInteger(cell.integerValue);
    if (cell.type == XlsCellType::kDouble)
        return EncodeRk(cell.doubleValue);
    return std::nullopt;
}

bool IsNumber(const XlsCell& cell)
{
    return cell.type == XlsCellType::kInteger || cell.type == XlsCellType::kDouble;
}

void AppendCellHeader(QByteArray& out, quint16 code, quint16 length, int row, int column)
{
    AppendRecordHeader(out, code, length);
    AppendU16(out, quint16(row));
    AppendU16(out, quint16(column));
}

// Appends the records of one row's cells; returns the lowest column holding a cell (or -1).
int AppendRowCells(QByteArray& out, const std::vector<XlsCell>& cells, int row, SharedStringTable& sst)
{
    int lowest = -1;
    const int columns = int(cells.size());
    for (int c = 0; c < columns;) {
        const XlsCell& cell = cells[size_t(c)];
        if (cell.IsEmpty()) {
            ++c;
            continue;
        }
        if (lowest < 0)
            lowest = c;
        // LABELSST data is 10 bytes: row, column, XF and the 4-byte string index.
        if (cell.type == XlsCellType::kString || cell.type == XlsCellType::kWideString) {
            const quint32 index = sst.Add(cell.text, cell.type == XlsCellType::kWideString);
            AppendCellHeader(out, biff::kLabelSst, 10, row, c);
            AppendU16(out, 0); // XF
            AppendU32(out, index);
            ++c;
            continue;
        }
        // A number: gather the run of adjacent numbers that RK holds exactly.
        std::vector<quint32> run;
        int end = c;
        // A run stops at an empty cell, at text, or at a number RK cannot hold; cells 1, 2.5 and
        // then text give one MULRK for two columns.
        while (end < columns && IsNumber(cells[size_t(end)])) {
            const std::optional<quint32> rk = RkOf(cells[size_t(end)]);
            if (!rk)
                break;
            run.push_back(*rk);
            ++end;
        }
        if (run.size() >= 2) {
            // Six bytes for row, first column and last column, plus six per cell, so three cells
            // give 24.
            AppendCellHeader(out, biff::kMulRk, quint16(6 * run.size() + 6), row, c);
            for (quint32 rk : run) {
                AppendU16(out, 0);
                AppendU32(out, rk);
            }
            AppendU16(out, quint16(end - 1));
            c = end;
        } else if (run.size() == 1) {
            AppendCellHeader(out, biff::kRk, 10, row, c);
            AppendU16(out, 0);
            AppendU32(out, run.front());
            ++c;
        } else {
            // Reached only when the first number has no RK form. The NUMBER record stores the 8
            // raw bytes of the double, so an integer outside the RK range is written as its
            // double.
            const double v = cell.type == XlsCellType::kInteger ? double(cell.integerValue) : cell.doubleValue;
            quint64 bits;
            std::memcpy(&bits, &v, sizeof bits);
            AppendCellHeader(out, biff::kNumber, 14, row, c);
            AppendU16(out, 0);
            AppendU64(out, bits);
            ++c;
        }
    }
    return lowest;
}

} // namespace

void SheetRecords::Build(const XlsSheet& sheet, SharedStringTable& sst, bool firstSheet)
{
    m_firstSheet = firstSheet;
    m_blocks.clear();
    const int rowCount = sheet.RowCount();
    const int columnCount = sheet.ColumnCount();
    m_lastRowPlusOne = quint32(rowCount);
    m_lastColumnPlusOne = quint16(columnCount);

    int firstRow = -1;
    int firstColumn = -1;
    int firstBlock = 0;
    QByteArray cellBuffer;
    for (int r = 0; r < rowCount; ++r) {
        // The buffer holds one row's cell records; it is reused and emptied for each row.
        cellBuffer.resize(0);
        const int lowest = AppendRowCells(cellBuffer, sheet.Row(r), r, sst);
        if (lowest < 0)
            continue;
        if (firstRow < 0) {
            firstRow = r;
            // Blocks are counted from the first non-empty row's block. With rows 40 and 100 the
            // first block is 1, and row 100 lands in entry 3 - 1 = 2.
            firstBlock = r / kRowsPerBlock;
        }
        if (firstColumn < 0 || lowest < firstColumn)
            firstColumn = lowest;
        const size_t block = size_t(r / kRowsPerBlock - firstBlock);
        if (m_blocks.size() <= block)
            m_blocks.resize(block + 1);
        RowBlock& b = m_blocks[block];
        b.rows.push_back(quint16(r));
        // Each row's cell byte count is kept for the DBCELL offsets Write computes.
        b.cellBytes.push_back(quint16(cellBuffer.size()));
        // With the 16 data bytes, each ROW record takes 20 bytes, which is kRowRecordSize.
        AppendRecordHeader(b.rowRecords, biff::kRow, 16);
        AppendU16(b.rowRecords, quint16(r));
        AppendU16(b.rowRecords, 0);                    // first column
        AppendU16(b.rowRecords, quint16(columnCount)); // last column + 1
        AppendU16(b.rowRecords, 0x00FF);               // height
        AppendU16(b.rowRecords, 0);
        AppendU16(b.rowRecords, 0);
        AppendU32(b.rowRecords, 0);                    // flags
        b.cellRecords.append(cellBuffer);
    }

    if (firstRow < 0) { // no cell at all
        m_firstRow = 0;
        m_firstColumn = 0;
        // A sheet without cells writes no blocks but still reserves INDEX slots; 0 rows give 1
        // slot and 33 rows give 2.
        m_indexSlots = rowCount == 0 ? 1 : (rowCount - 1) / kRowsPerBlock + 1;
        m_blocks.clear();
        return;
    }
    m_firstRow = quint32(firstRow);
    m_firstColumn = quint16(firstColumn);
    // Every block from the first non-empty row's to the table's last row is written; blocks
    // without rows keep a DBCELL of their own whose offset 0 says so.
    m_indexSlots = (rowCount - 1) / kRowsPerBlock - firstBlock + 1;
    // Example: 100 rows with the first cell in row 40 give 99 / 32 - 1 + 1 = 3 slots, covering
    // blocks 1 to 3.
    m_blocks.resize(size_t(m_indexSlots));
}

int SheetRecords::Size() const
{
    // 4 + 14 is the DIMENSIONS record; Write's starting position uses the same sum, so both must
    // change together.
    int size = MakeBof(biff::kBofWorksheet).RecordSize() + IndexSize() + 4 + 14;
    for (const RowBlock& b : m_blocks)
        size += int(b.rowRecords.size() + b.cellRecords.size()) + DbCellSize(b);
    // 4 + 18 is the WINDOW2 record written near the end of Write.
    size += 4 + 18 + MakeEof().RecordSize();
    return size;
}

void SheetRecords::Write(QByteArray& out, quint32 bofPosition) const
{
    MakeBof(biff::kBofWorksheet).Write(out);

    // INDEX: where each block's DBCELL will be.
    AppendRecordHeader(out, biff::kIndex, quint16(16 + 4 * m_indexSlots));
    AppendU32(out, 0);
    AppendU32(out, m_firstRow);
    AppendU32(out, m_lastRowPlusOne);
    AppendU32(out, 0);
    // The position of the first block's first ROW record, right after DIMENSIONS.
    quint32 position = bofPosition + quint32(MakeBof(biff::kBofWorksheet).RecordSize() + IndexSize() + 4 + 14);
    for (const RowBlock& b : m_blocks) {
        // Each DBCELL follows its block's row and cell records; its slot receives the DBCELL's own
        // position.
        position += quint32(b.rowRecords.size() + b.cellRecords.size());
        AppendU32(out, position);
        position += quint32(DbCellSize(b));
    }
    // After Build, m_blocks holds either every slot or none, so this zero-fills only for a sheet
    // without cells.
    for (int k = int(m_blocks.size()); k < m_indexSlots; ++k)
        AppendU32(out, 0);

    AppendRecordHeader(out, biff::kDimensions, 14);
    AppendU32(out, m_firstRow);
    AppendU32(out, m_lastRowPlusOne);
    AppendU16(out, m_firstColumn);
    AppendU16(out, m_lastColumnPlusOne);
    AppendU16(out, 0);

    for (const RowBlock& b : m_blocks) {
        out.append(b.rowRecords);
        out.append(b.cellRecords);
        AppendRecordHeader(out, biff::kDbCell, quint16(DbCellSize(b) - 4));
        // The block's row and cell bytes, which is the distance from this DBCELL back to the
        // block's first ROW record.
        AppendU32(out, quint32(b.rowRecords.size() + b.cellRecords.size()));
        for (size_t i = 0; i < b.rows.size(); ++i) {
            // The first offset runs from the second ROW record to the first cell record,
            // each later one from the previous row's first cell record.
            const int offset = i == 0 ? int(b.rowRecords.size()) - kRowRecordSize : b.cellBytes[i - 1];
            AppendU16(out, quint16(offset));
        }
    }

    AppendRecordHeader(out, biff::kWindow2, 18);
    // The two option words differ only in bit 0x0200, which is set for the first sheet alone.
    AppendU16(out, m_firstSheet ? 0x06B6 : 0x04B6);
    AppendU16(out, 0);    // first visible row
    AppendU16(out, 0);    // first visible column
    AppendU16(out, 0x40); // grid line colour
    AppendU16(out, 0);
    AppendU16(out, 0);    // page-break preview zoom
    AppendU16(out, 0);    // normal zoom
    AppendU32(out, 0);
    MakeEof().Write(out);
}

} // namespace workbook
