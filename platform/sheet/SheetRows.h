#pragma once
// The rows of one sheet as text cells, the shape both import dialogs fill their preview from.
#include "platform/sheet/MappedArray.h"

#include <QString>
#include <QStringList>
#include <QStringView>
#include <limits>
#include <memory>
#include <vector>

namespace platform::sheet {

// Widest sheet read: columns A to IV, as the old Excel 97 format allowed.
inline constexpr int kMaxSheetColumns = 256;
// Highest row number a workbook may use (Excel 2007 and later).
inline constexpr int kMaxSheetRows = 1048576;
// Most cells (empty ones inside a row included) read from one sheet: a full .xls sheet,
// 65,536 rows of 256 columns. A bigger sheet is refused rather than filling the memory.
inline constexpr qint64 kMaxSheetCells = 65536LL * 256;
// Most UTF-16 units the rows' text holds, the '\0' after each text included: a text's place in
// it is kept in 32 bits. Rows whose texts would pass it count as too large (SheetRows::TooLarge).
inline constexpr qint64 kMaxSheetTextUnits = std::numeric_limits<quint32>::max();

// From the first to the last non-empty row; rows in between may be empty. A row may hold fewer
// cells than columnCount: the missing ones at its end are empty.
//
// Every text sits in one string, each followed by a '\0', and a text is its place in that string;
// a cell is the index of its text, so that cells of the same text share it (the .xls reader
// keeps each distinct text once; the other readers give every cell a text of its own). A sheet
// of 100,000 rows is a few allocations, however many cells it has. A reader whose cells already
// lie in one such string (the CSV reader, which ends each field in its decoded text) hands that
// string over with UseText and adds its cells by place, copying nothing. A text costs 8 bytes
// of place besides its characters and '\0', a cell 4 bytes. The large arrays are mapped in huge
// pages (MappedArray.h).
class SheetRows {
public:
    // Columns from A to the last one used in any row (at most kMaxSheetColumns).
    int columnCount = 0;

    size_t RowCount() const { return m_rowEnds.size(); }
    bool Empty() const { return m_rowEnds.empty(); }
    // The cells row `row` holds (std::out_of_range past the last row).
    qsizetype CellCount(size_t row) const;
    // Empty past the row's cells (std::out_of_range past the last row). The view lives as long
    // as these rows do and are not added to.
    QStringView CellView(size_t row, int column) const;
    // The same cell as a string that stays valid on its own: it shares the rows' text when that is
    // a string of the rows' own, and is a copy when it is an adopted answer's (AdoptText).
    QString Cell(size_t row, int column) const;
    // The cells row `row` holds.
    QStringList Row(size_t row) const;
    // Every row as a list of its cells (tests and whole-table comparisons).
    std::vector<QStringList> Rows() const;

    // Adds a row of `cells` (copied into the rows' text).
    void AppendRow(const QStringList& cells);
    void TakeRow(QStringList& cells) { AppendRow(cells); }
    // Adds rows without cells until there are `count` rows.
    void PadRows(size_t count);
    void Reserve(size_t rows, size_t cells);

    // For a reader whose cells lie in `text`, each followed by a '\0': the rows use that text
    // (shared, not copied) and the reader adds cells that are views into it, then ends each row.
    // Only on rows with no cells yet.
    void UseText(const QString& text);
    void AddCellInText(QStringView cell);
    void EndRow() { m_rowEnds.push_back(m_cells.size()); }

    // A text that would end past kMaxSheetTextUnits is added as an empty text and the rows then
    // count as too large: a reader refuses such rows rather than hand them on.
    bool TooLarge() const { return m_tooLarge; }

    // Texts by index, for a reader that gives cells of the same text one text: AddText copies
    // `text` into the rows' text and gives its index, AddCellOfText adds a cell of a text added
    // before. Cells end in rows as above.
    QStringView Text(quint32 index) const;
    quint32 AddText(QStringView text);
    void AddCellOfText(quint32 index) { m_cells.push_back(index); }

private:
    friend class SheetRowsWriter;
    friend class SheetRowsReceiver;

    // Both fit 32 bits: every text ends within kMaxSheetTextUnits.
    struct Place {
        quint32 begin;
        quint32 size;
    };
    size_t RowStart(size_t row) const { return row == 0 ? 0 : m_rowEnds[row - 1]; }
    const Place* Find(size_t row, int column) const;
    QStringView View(const Place& place) const { return QStringView(m_text.constData() + place.begin, place.size); }
    // Whether a text at `begin` of `size` units has its '\0' within kMaxSheetTextUnits.
    static bool EndsInReach(qsizetype begin, qsizetype size) { return begin + size < kMaxSheetTextUnits; }
    // The index of a text at `begin` of `size` units, or of an empty one when it does not end in
    // reach (the rows are too large then).
    quint32 AddPlace(qsizetype begin, qsizetype size);

    template<typename T>
    using Array = MappedArray<T>;
    using TextUnits = Array<char16_t>;
    // The rows' text becomes `units` (each text followed by its '\0'), which it then views.
    void AdoptText(TextUnits&& units);

    QString m_text;
    std::shared_ptr<const TextUnits> m_textUnits; // what m_text views, when it is adopted
    Array<Place> m_texts;    // each text's place in m_text
    Array<quint32> m_cells;  // each cell's text, an index into m_texts
    Array<size_t> m_rowEnds; // one past each row's last cell in m_cells
    bool m_tooLarge = false;
};

} // namespace platform::sheet
