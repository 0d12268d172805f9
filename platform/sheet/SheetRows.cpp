/*
 * Keeps one sheet's cells as indices into a table of text places, each place pointing into one
 * UTF-16 string in which every text is followed by '\0'. Row r covers m_cells from RowStart(r) up
 * to m_rowEnds[r], the running cell count at that row's end. Readers fill it in one of two ways:
 * copying texts with AddText or AppendRow, or calling UseText and then placing views into a string
 * they already hold. Each row is closed with EndRow. A text that would end past 32-bit reach is
 * stored as empty and marks the rows too large.
 */
#include "platform/sheet/SheetRows.h"

#include <utility>

namespace platform::sheet {

qsizetype SheetRows::CellCount(size_t row) const
{
    const size_t end = m_rowEnds.at(row);
    return qsizetype(end - RowStart(row));
}

const SheetRows::Place* SheetRows::Find(size_t row, int column) const
{
    const size_t end = m_rowEnds.at(row);
    const size_t at = RowStart(row) + size_t(column);
    // A negative column wraps `at` to a huge value, but the column >= 0 test rejects it before
    // m_texts is indexed.
    return column >= 0 && at < end ? &m_texts[m_cells[at]] : nullptr;
}

QStringView SheetRows::CellView(size_t row, int column) const
{
    const Place* place = Find(row, column);
    return place ? View(*place) : QStringView();
}

QString SheetRows::Cell(size_t row, int column) const
{
    const Place* place = Find(row, column);
    if (!place)
        return QString();
    // An empty cell gives an empty but non-null string, while a cell past the row's end gives a
    // null QString().
    if (place->size == 0)
        return QStringLiteral("");
    // A string over the cell's part of the text, sharing its buffer: the '\0' after every cell
    // ends it as every string's text is ended.
    if (!m_text.data_ptr().d) // text the rows view rather than own as a string (an adopted one): copied
        return CellView(row, column).toString();
    QString::DataPointer shared = m_text.data_ptr(); // one more reference to the text
    shared.ptr += place->begin;
    shared.size = place->size;
    return QString(std::move(shared));
}

QStringList SheetRows::Row(size_t row) const
{
    QStringList cells;
    const qsizetype count = CellCount(row);
    cells.reserve(count);
    for (qsizetype column = 0; column < count; ++column)
        cells.push_back(Cell(row, int(column)));
    return cells;
}

std::vector<QStringList> SheetRows::Rows() const
{
    std::vector<QStringList> rows;
    rows.reserve(RowCount());
    for (size_t row = 0; row < RowCount(); ++row)
        rows.push_back(Row(row));
    return rows;
}

void SheetRows::AppendRow(const QStringList& cells)
{
    for (const QString& cell : cells)
        AddCellOfText(AddText(cell));
    EndRow();
}

void SheetRows::PadRows(size_t count)
{
    if (count > m_rowEnds.size())
        m_rowEnds.resize(count, m_cells.size());
}

void SheetRows::Reserve(size_t rows, size_t cells)
{
    m_rowEnds.reserve(rows);
    m_cells.reserve(cells);
    m_texts.reserve(cells);
}

void SheetRows::UseText(const QString& text)
{
    Q_ASSERT(m_cells.empty());
    m_text = text;
    m_textUnits.reset();
}

void SheetRows::AdoptText(TextUnits&& units)
{
    auto adopted = std::make_shared<const TextUnits>(std::move(units));
    m_text = QString::fromRawData(reinterpret_cast<const QChar*>(adopted->data()), qsizetype(adopted->size()));
    m_textUnits = std::move(adopted);
}

void SheetRows::AddCellInText(QStringView cell)
{
    const qsizetype begin = cell.data() - m_text.constData();
    Q_ASSERT(begin >= 0 && begin + cell.size() < m_text.size() + 1);
    AddCellOfText(AddPlace(begin, cell.size()));
}

quint32 SheetRows::AddPlace(qsizetype begin, qsizetype size)
{
    if (EndsInReach(begin, size)) {
        m_texts.push_back({quint32(begin), quint32(size)});
    } else {
        m_tooLarge = true;
        // The refused text still takes an index, so cells added by index stay aligned with
        // m_texts.
        m_texts.push_back({0, 0});
    }
    return quint32(m_texts.size() - 1);
}

QStringView SheetRows::Text(quint32 index) const
{
    return View(m_texts.at(index));
}

quint32 SheetRows::AddText(QStringView text)
{
    const bool inReach = EndsInReach(m_text.size(), text.size());
    const quint32 index = AddPlace(m_text.size(), text.size());
    // With m_text "ab\0" (3 units), AddText("cd") places {3,2} and leaves "ab\0cd\0"; a text out
    // of reach appends nothing.
    if (inReach) {
        m_text.append(text);
        m_text.append(QChar(u'\0'));
    }
    return index;
}

} // namespace platform::sheet
