// The records of the "Workbook" stream: order, sizes, stream positions in BOUNDSHEET, INDEX
// and DBCELL, SST counts and CONTINUE breaks, and the choice of RK, MULRK and NUMBER.
#include "WorkbookTestUtil.h"
#include "workbook/BiffRecord.h"
#include "workbook/RkValue.h"
#include "workbook/XlsBook.h"

#include <bit>
#include <cmath>
#include <gtest/gtest.h>
#include <map>

using namespace workbook;
using namespace wbtest;

namespace {

// These are the cell records a DBCELL offset may point at. Each one's first two bytes hold its
// row, and CheckPositions compares that row with the ROW record's.
bool IsCellRecord(quint16 code)
{
    return code == biff::kLabelSst || code == biff::kRk || code == biff::kMulRk || code == biff::kNumber;
}

// Follows every stored stream position: BOUNDSHEET -> sheet BOF, INDEX -> DBCELL,
// DBCELL -> its ROW records and the first cell record of each row. Empty when all hold.
QString CheckPositions(const QByteArray& stream)
{
    // Maps each record's stream offset to its index, so a stored position is accepted only when it
    // lands exactly on a record's start; a position inside a record finds nothing.
    const std::vector<BiffRec> recs = SplitRecords(stream);
    std::map<qint64, size_t> at;
    for (size_t i = 0; i < recs.size(); ++i)
        at[recs[i].offset] = i;
    auto recordAt = [&](qint64 offset) -> const BiffRec* {
        const auto it = at.find(offset);
        return it == at.end() ? nullptr : &recs[it->second];
    };
    for (const BiffRec& bs : recs) {
        if (bs.code != biff::kBoundSheet)
            continue;
        // BOUNDSHEET's first four bytes hold the sheet's BOF position. That BOF's second field
        // must mark a worksheet, and INDEX must follow it directly.
        const BiffRec* bof = recordAt(U32(bs.data, 0));
        if (!bof || bof->code != biff::kBof || U16(bof->data, 2) != biff::kBofWorksheet)
            return QStringLiteral("BOUNDSHEET does not point at a sheet BOF");
        const size_t bofIndex = at[bof->offset];
        const BiffRec& index = recs[bofIndex + 1];
        if (index.code != biff::kIndex)
            return QStringLiteral("no INDEX after the sheet BOF");
        // INDEX slots begin after a 16-byte head, four bytes each, one per row block. A zero slot
        // is skipped. For example, a 24-byte INDEX has slots at bytes 16 and 20.
        for (qsizetype slot = 16; slot < index.data.size(); slot += 4) {
            const quint32 pos = U32(index.data, slot);
            if (pos == 0)
                continue;
            const BiffRec* db = recordAt(pos);
            if (!db || db->code != biff::kDbCell)
                return QStringLiteral("INDEX slot does not point at a DBCELL");
            // DBCELL's first field is the distance back to its block's first ROW; the remaining
            // 2-byte fields are one offset per row. For example, 4 + 2 * 11 bytes list 11 rows. A
            // back distance of 0 marks an empty block, which must list no rows.
            const quint32 back = U32(db->data, 0);
            const int rows = int(db->data.size() - 4) / 2;
            if (back == 0) {
                if (rows != 0)
                    return QStringLiteral("empty DBCELL with row offsets");
                continue;
            }
            const BiffRec* firstRow = recordAt(qint64(pos) - back);
            if (!firstRow || firstRow->code != biff::kRow)
                return QStringLiteral("DBCELL does not point back at a ROW");
            const size_t rowIndex = at[firstRow->offset];
            // The first offset counts from the end of the first ROW record: a 4-byte header plus
            // 16 data bytes make 20. Each later offset is added to the running position, so it is
            // relative to the previous row's first cell.
            qint64 cellPos = firstRow->offset + 20;
            for (int k = 0; k < rows; ++k) {
                // The block's ROW records are taken as consecutive, starting from the one the
                // DBCELL points back at.
                const BiffRec& row = recs[rowIndex + size_t(k)];
                if (row.code != biff::kRow)
                    return QStringLiteral("fewer ROW records than DBCELL offsets");
                cellPos += U16(db->data, 4 + 2 * k);
                const BiffRec* cell = recordAt(cellPos);
                if (!cell || !IsCellRecord(cell->code) || U16(cell->data, 0) != U16(row.data, 0))
                    return QStringLiteral("DBCELL offset %1 misses the first cell of row %2").arg(k).arg(U16(row.data, 0));
            }
        }
    }
    return {};
}

std::vector<quint16> Codes(const std::vector<BiffRec>& recs)
{
    std::vector<quint16> out;
    for (const BiffRec& r : recs)
        out.push_back(r.code);
    return out;
}

const BiffRec* FindFirst(const std::vector<BiffRec>& recs, quint16 code, size_t from = 0)
{
    for (size_t i = from; i < recs.size(); ++i)
        if (recs[i].code == code)
            return &recs[i];
    return nullptr;
}

int CountOf(const std::vector<BiffRec>& recs, quint16 code)
{
    return int(std::count_if(recs.begin(), recs.end(), [&](const BiffRec& r) { return r.code == code; }));
}

// Rows 0 to 10 by 20 columns give 11 rows and 220 string cells. All of them fall in the first
// 32-row block, so the sheet has one DBCELL with 11 row offsets.
TEST(BiffRecords, TwentyColumnsTenRowsGiveTheExpectedRecords)
{
    XlsBook book;
    XlsSheet* sheet = NewNamedBook(book);
    for (int r = 0; r <= 10; ++r)
        for (int c = 0; c < 20; ++c)
            SetCellWideString(book.GetCell(sheet, r, c), QStringLiteral("v%1-%2").arg(r).arg(c));
    const QByteArray stream = book.BuildWorkbookStream();
    const std::vector<BiffRec> recs = SplitRecords(stream);

    std::vector<quint16> expected{biff::kBof, biff::kWindow1};
    expected.insert(expected.end(), 4, biff::kFont);
    expected.insert(expected.end(), 21, biff::kXf);
    expected.insert(expected.end(), 6, biff::kStyle);
    expected.insert(expected.end(), {biff::kBoundSheet, biff::kSst, biff::kEof, biff::kBof, biff::kIndex, biff::kDimensions});
    expected.insert(expected.end(), 11, biff::kRow);
    expected.insert(expected.end(), 220, biff::kLabelSst);
    expected.insert(expected.end(), {biff::kDbCell, biff::kWindow2, biff::kEof});
    EXPECT_EQ(Codes(recs), expected);

    const BiffRec* index = FindFirst(recs, biff::kIndex);
    ASSERT_EQ(index->data.size(), 20);
    // INDEX's row range is 0 to 11, and DIMENSIONS gives rows 0 to 11 and columns 0 to 20. Each
    // upper limit is one past the last row or column used.
    EXPECT_EQ(U32(index->data, 4), 0u);
    EXPECT_EQ(U32(index->data, 8), 11u);
    const BiffRec* dims = FindFirst(recs, biff::kDimensions);
    EXPECT_EQ(U32(dims->data, 0), 0u);
    EXPECT_EQ(U32(dims->data, 4), 11u);
    EXPECT_EQ(U16(dims->data, 8), 0);
    EXPECT_EQ(U16(dims->data, 10), 20);
    const BiffRec* dbcell = FindFirst(recs, biff::kDbCell);
    EXPECT_EQ(dbcell->data.size(), 4 + 2 * 11);
    // The single INDEX slot, at byte 16, must hold the DBCELL's stream offset.
    EXPECT_EQ(U32(index->data, 16), quint32(dbcell->offset));
    EXPECT_EQ(U16(FindFirst(recs, biff::kWindow2)->data, 0), 0x06B6);
    const BiffRec* row = FindFirst(recs, biff::kRow);
    EXPECT_EQ(row->data, QByteArray::fromHex("000000001400ff000000000000000000"));
    const BiffRec* sst = FindFirst(recs, biff::kSst);
    // SST holds the total number of uses, then the number of unique strings. All 220 texts differ,
    // so both counts are 220.
    EXPECT_EQ(U32(sst->data, 0), 220u);
    EXPECT_EQ(U32(sst->data, 4), 220u);
    EXPECT_EQ(CheckPositions(stream), QString());
}

TEST(BiffRecords, RepeatedStringIsStoredOnce)
{
    // 1000 cells of one wide string plus two cells of "same" give 1002 uses but only three
    // entries. A narrow string and a wide string with equal text are kept apart.
    XlsBook book;
    XlsSheet* sheet = NewNamedBook(book);
    for (int r = 0; r < 1000; ++r)
        SetCellWideString(book.GetCell(sheet, r, 0), QStringLiteral("同一个"));
    SetCellString(book.GetCell(sheet, 0, 1), QByteArray("same"));
    SetCellWideString(book.GetCell(sheet, 1, 1), QStringLiteral("same")); // another kind: its own entry
    const std::vector<BiffRec> recs = SplitRecords(book.BuildWorkbookStream());
    const BiffRec* sst = FindFirst(recs, biff::kSst);
    EXPECT_EQ(U32(sst->data, 0), 1002u);
    EXPECT_EQ(U32(sst->data, 4), 3u);
}

// Row blocks: 33 rows make two; a sheet starting at row 40 with a gap of empty blocks gets
// one INDEX slot per block from its first row's block, an empty block a DBCELL of offset 0.
TEST(BiffRecords, RowBlocksIndexAndDbCellPositions)
{
    {
        // Rows 0 to 31 fill the first block and row 32 starts a second one. INDEX therefore has
        // two slots (16 + 2 * 4 bytes), each pointing at its own DBCELL.
        XlsBook book;
        XlsSheet* sheet = NewNamedBook(book);
        for (int r = 0; r < 33; ++r)
            SetCellWideString(book.GetCell(sheet, r, r % 3), QStringLiteral("r%1").arg(r));
        const QByteArray stream = book.BuildWorkbookStream();
        const std::vector<BiffRec> recs = SplitRecords(stream);
        EXPECT_EQ(FindFirst(recs, biff::kIndex)->data.size(), 16 + 2 * 4);
        EXPECT_EQ(CountOf(recs, biff::kDbCell), 2);
        EXPECT_EQ(CheckPositions(stream), QString());
    }
    {
        // Rows 40 and 41 fall in block 1 (40 / 32) and row 130 in block 4. Slots run for blocks 1
        // to 4, blocks 2 and 3 being empty, and each block still gets a DBCELL. INDEX's rows run
        // from 40 to 131.
        XlsBook book;
        XlsSheet* sheet = NewNamedBook(book);
        SetCellWideString(book.GetCell(sheet, 40, 5), QStringLiteral("a"));
        SetCellInteger(book.GetCell(sheet, 41, 2), 7);
        SetCellWideString(book.GetCell(sheet, 130, 0), QStringLiteral("b"));
        const QByteArray stream = book.BuildWorkbookStream();
        const std::vector<BiffRec> recs = SplitRecords(stream);
        const BiffRec* index = FindFirst(recs, biff::kIndex);
        EXPECT_EQ(U32(index->data, 4), 40u);
        EXPECT_EQ(U32(index->data, 8), 131u);
        EXPECT_EQ(index->data.size(), 16 + 4 * 4); // blocks 1, 2, 3, 4
        EXPECT_EQ(CountOf(recs, biff::kDbCell), 4);
        EXPECT_EQ(CountOf(recs, biff::kRow), 3);
        const BiffRec* dims = FindFirst(recs, biff::kDimensions);
        EXPECT_EQ(U32(dims->data, 0), 40u);
        EXPECT_EQ(U16(dims->data, 8), 0) << "the lowest column of any row";
        // The highest column is 5 (row 40), so the exclusive limit is 6.
        EXPECT_EQ(U16(dims->data, 10), 6);
        EXPECT_EQ(CheckPositions(stream), QString());
    }
}

TEST(BiffRecords, UntouchedBookHasOneEmptySheet)
{
    // NewBook alone leaves one sheet with a zero-filled INDEX that has no slots, a zero-filled
    // DIMENSIONS, no ROW and no DBCELL, and an SST with no entries.
    XlsBook book;
    book.NewBook();
    const std::vector<BiffRec> recs = SplitRecords(book.BuildWorkbookStream());
    const BiffRec* bs = FindFirst(recs, biff::kBoundSheet);
    EXPECT_EQ(bs->data.mid(4), QByteArray("\x00\x00\x06\x00Sheet1", 10));
    const BiffRec* index = FindFirst(recs, biff::kIndex);
    EXPECT_EQ(index->data, QByteArray(20, '\0'));
    EXPECT_EQ(FindFirst(recs, biff::kDimensions)->data, QByteArray(14, '\0'));
    EXPECT_EQ(CountOf(recs, biff::kRow), 0);
    EXPECT_EQ(CountOf(recs, biff::kDbCell), 0);
    EXPECT_EQ(U32(FindFirst(recs, biff::kSst)->data, 4), 0u);
}

TEST(BiffRecords, EmptyTextsLeaveNoRecordsAndDimensionsTakeTheLowestColumn)
{
    // Empty texts produce no cell record. Row 1 holds only empty strings and gets no ROW, and the
    // cell at (0, 4), set and then emptied, is dropped too. Two labels remain: (0, 3) and (2, 1).
    // The rows end at the limit 3, and the lowest column is 1, because the empty cell at column 0
    // is not counted. The column limit 6 lies past the emptied cell in column 5.
    XlsBook book;
    XlsSheet* sheet = NewNamedBook(book);
    SetCellWideString(book.GetCell(sheet, 0, 3), QStringLiteral("x"));
    SetCellWideString(book.GetCell(sheet, 1, 0), QString());
    SetCellWideString(book.GetCell(sheet, 1, 5), QString());
    SetCellWideString(book.GetCell(sheet, 2, 1), QStringLiteral("y"));
    SetCellWideString(book.GetCell(sheet, 0, 4), QStringLiteral("z"));
    SetCellWideString(book.GetCell(sheet, 0, 4), QString()); // set, then emptied
    const QByteArray stream = book.BuildWorkbookStream();
    const std::vector<BiffRec> recs = SplitRecords(stream);
    EXPECT_EQ(CountOf(recs, biff::kRow), 2);
    EXPECT_EQ(CountOf(recs, biff::kLabelSst), 2);
    EXPECT_EQ(U32(FindFirst(recs, biff::kSst)->data, 4), 2u);
    const BiffRec* dims = FindFirst(recs, biff::kDimensions);
    EXPECT_EQ(U32(dims->data, 4), 3u);
    EXPECT_EQ(U16(dims->data, 8), 1);
    EXPECT_EQ(U16(dims->data, 10), 6);
    EXPECT_EQ(CheckPositions(stream), QString());
}

TEST(BiffRecords, NumbersBecomeRkMulRkOrNumber)
{
    XlsBook book;
    XlsSheet* sheet = NewNamedBook(book);
    // Integers are shifted left by 2 with the integer flag set, so 1 becomes 6. The MULRK's 18
    // bytes hold the row, the first column, two 6-byte entries (format index, then RK) and the
    // last column. 0.1 becomes 10 with both flags set, the second flag being the x100 flag.
    SetCellInteger(book.GetCell(sheet, 0, 0), 1);
    SetCellInteger(book.GetCell(sheet, 0, 1), -2);   // with the cell before: one MULRK
    SetCellInteger(book.GetCell(sheet, 1, 0), 5);    // alone: RK
    SetCellDouble(book.GetCell(sheet, 2, 0), 1e10);  // RK cannot hold it: NUMBER
    // 1 << 30 lies beyond the 30-bit signed range of 536870911 to -536870912.
    SetCellInteger(book.GetCell(sheet, 3, 0), 1 << 30); // beyond 30 bits: NUMBER
    SetCellDouble(book.GetCell(sheet, 4, 0), 0.1);   // RK with the x100 flag
    const std::vector<BiffRec> recs = SplitRecords(book.BuildWorkbookStream());
    std::vector<BiffRec> cells;
    for (const BiffRec& r : recs)
        if (IsCellRecord(r.code))
            cells.push_back(r);
    ASSERT_EQ(cells.size(), 5u);
    EXPECT_EQ(cells[0].code, biff::kMulRk);
    EXPECT_EQ(cells[0].data.size(), 18);
    EXPECT_EQ(U16(cells[0].data, 16), 1); // last column
    EXPECT_EQ(U32(cells[0].data, 6), 1u << 2 | 2u);
    EXPECT_EQ(U32(cells[0].data, 12), quint32(-2) << 2 | 2u);
    EXPECT_EQ(cells[1].code, biff::kRk);
    EXPECT_EQ(U32(cells[1].data, 6), 5u << 2 | 2u);
    EXPECT_EQ(cells[2].code, biff::kNumber);
    EXPECT_EQ(cells[2].data.mid(6), QByteArray::fromHex("000000205fa00242"));
    EXPECT_EQ(cells[3].code, biff::kNumber);
    EXPECT_EQ(cells[4].code, biff::kRk);
    EXPECT_EQ(U32(cells[4].data, 6), 10u << 2 | 3u);
}

// An encoding is accepted only if decoding it gives back the same bits. bit_cast keeps -0.0 apart
// from 0.0, and 536870913 lies just past the integer range.
TEST(RkValue, EncodesOnlyWhatDecodesExactly)
{
    struct Case {
        double value;
        bool rk;
    };
    const Case cases[] = {{0.0, true},          {-0.0, true},       {1.0, true},         {-5.0, true},
                          {536870911.0, true},  {-536870912.0, true}, {1073741824.0, true}, // a power of two
                          {0.1, true},          {1.23, true},       {-0.01, true},       {2.5, true},
                          {1e10, false},        {3.14159265358979, false}, {536870913.0, false},
                          {1e-300, false},      {123456.78, true},  {5368709.12, true},  {53687091.21, false}};
    for (const Case& c : cases) {
        const std::optional<quint32> rk = EncodeRk(c.value);
        EXPECT_EQ(rk.has_value(), c.rk) << c.value;
        if (rk) {
            EXPECT_EQ(std::bit_cast<quint64>(DecodeRk(*rk)), std::bit_cast<quint64>(c.value)) << c.value;
        }
    }
    EXPECT_EQ(EncodeRkInteger(kRkIntMax), quint32(kRkIntMax) << 2 | 2u);
    // One past either integer limit must have no encoding.
    EXPECT_FALSE(EncodeRkInteger(kRkIntMax + 1));
    EXPECT_FALSE(EncodeRkInteger(kRkIntMin - 1));
}

// SST breaks: a string that would start 10 bytes before the end of the first piece starts the
// next piece whole; one at 20 bytes before is split there, its continuation led by its option byte.
TEST(BiffRecords, SstBreaksAroundThePieceEnd)
{
    for (bool wide : {false, true}) {
        for (int before : {10, 20}) {
            XlsBook book;
            XlsSheet* sheet = NewNamedBook(book);
            int size = 8, row = 0;
            // Strings with 3-byte heads are added until the piece reaches 8224 - before bytes; the
            // data starts at 8, after the two counts. Each string is 100 bytes until at most 200
            // remain, then the last one fills the rest exactly.
            while (size < 8224 - before) {
                const int room = 8224 - before - size - 3;
                const int len = room > 200 ? 100 : room;
                SetCellString(book.GetCell(sheet, row, 0), QByteArray::number(row).leftJustified(len, '.'));
                ++row;
                size += 3 + len;
            }
            if (wide)
                SetCellWideString(book.GetCell(sheet, row, 0), QString(300, QChar(0x6C49)));
            else
                SetCellString(book.GetCell(sheet, row, 0), QByteArray(300, 'w'));
            const std::vector<BiffRec> recs = SplitRecords(book.BuildWorkbookStream());
            const BiffRec* sst = FindFirst(recs, biff::kSst);
            // The CONTINUE record must follow the SST record directly.
            const BiffRec& cont = recs[size_t(sst - recs.data()) + 1];
            ASSERT_EQ(cont.code, biff::kContinue);
            const int unit = wide ? 2 : 1;
            // With 10 bytes left, the 300-character string starts the CONTINUE whole, with its own
            // length. With 20 left, its head and 17 narrow bytes fit (16 for wide text, whole
            // characters only). The continuation then opens with the option byte, 0 for narrow and
            // 1 for wide.
            if (before == 10) {
                EXPECT_EQ(sst->data.size(), 8214) << wide;
                EXPECT_EQ(U16(cont.data, 0), 300) << wide; // the string's own header
                EXPECT_EQ(cont.data.size(), 3 + 300 * unit);
            } else {
                const int first = wide ? 16 : 17; // characters bytes before the break
                EXPECT_EQ(sst->data.size(), 8204 + 3 + first) << wide;
                EXPECT_EQ(U16(sst->data, 8204), 300);
                EXPECT_EQ(uchar(cont.data[0]), wide ? 1 : 0);
                EXPECT_EQ(cont.data.size(), 1 + 300 * unit - first);
            }
        }
    }
}

TEST(BiffRecords, SheetNamesAndLaterSheetsWindow)
{
    // "Café" fits in single bytes and is stored narrow, while the second name needs two-byte
    // units. Only the first sheet's WINDOW2 carries the flags value 0x06B6; the later sheet's
    // differs.
    XlsBook book;
    book.NewBook();
    ASSERT_TRUE(book.RenameDefaultSheet(QStringLiteral("Café")));
    ASSERT_TRUE(book.AddSheet(QStringLiteral("通讯录")));
    const std::vector<BiffRec> recs = SplitRecords(book.BuildWorkbookStream());
    std::vector<const BiffRec*> sheets, windows;
    for (const BiffRec& r : recs) {
        if (r.code == biff::kBoundSheet)
            sheets.push_back(&r);
        if (r.code == biff::kWindow2)
            windows.push_back(&r);
    }
    ASSERT_EQ(sheets.size(), 2u);
    EXPECT_EQ(sheets[0]->data.mid(6), QByteArray("\x04\x00" "Caf\xe9", 6));
    EXPECT_EQ(sheets[1]->data.mid(6), QByteArray::fromHex("0301") + QByteArray::fromHex("1a90af8b555f"));
    ASSERT_EQ(windows.size(), 2u);
    EXPECT_EQ(U16(windows[0]->data, 0), 0x06B6);
    EXPECT_EQ(U16(windows[1]->data, 0), 0x04B6);
}

} // namespace
