#pragma once
// One worksheet's records, built from its cell table: BOF, INDEX, DIMENSIONS, the row blocks
// (up to 32 rows each: ROW records, cell records, DBCELL), WINDOW2, EOF.
//
// Cells become LABELSST (texts, through the shared string table), RK, MULRK (two or more
// adjacent numbers that RK holds exactly) or NUMBER (any other number). Only rows that hold
// a cell get a ROW record. Row blocks are written from the block of the first non-empty row to
// the block of the table's last row; INDEX lists the position of each of their DBCELLs.
#include "workbook/SharedStringTable.h"

#include <QByteArray>
#include <vector>

namespace workbook {

class XlsSheet;

class SheetRecords {
public:
    void Build(const XlsSheet& sheet, SharedStringTable& sst, bool firstSheet);
    int Size() const;
    // Appends the sheet's records; `bofPosition` is where its BOF lands in the stream.
    void Write(QByteArray& out, quint32 bofPosition) const;

    quint32 FirstRow() const { return m_firstRow; }
    quint32 LastRowPlusOne() const { return m_lastRowPlusOne; }
    quint16 FirstColumn() const { return m_firstColumn; }
    quint16 LastColumnPlusOne() const { return m_lastColumnPlusOne; }
    int IndexSlotCount() const { return m_indexSlots; }

private:
    struct RowBlock {
        std::vector<quint16> rows;      // row numbers that have a ROW record
        std::vector<quint16> cellBytes; // size of each such row's cell records
        QByteArray rowRecords;
        QByteArray cellRecords;
    };
    static int DbCellSize(const RowBlock& b) { return 4 + 4 + 2 * int(b.rows.size()); }
    int IndexSize() const { return 4 + 16 + 4 * m_indexSlots; }

    quint32 m_firstRow = 0;
    quint32 m_lastRowPlusOne = 0;
    quint16 m_firstColumn = 0;
    quint16 m_lastColumnPlusOne = 0;
    bool m_firstSheet = true;
    int m_indexSlots = 1;
    std::vector<RowBlock> m_blocks; // the written blocks, in order
};

} // namespace workbook
