/*
 * Presents a flat, row-selecting QTreeView over its own ListRowsModel member and a CRSHeaderCtrl,
 * behind an index-based API. Each row and cell call checks its index against the model and
 * forwards to it, while per-column formats and date-time flags live in two vectors kept parallel
 * to the model's columns. Painting goes through drawRow, which fills a whole striped row and then
 * asks the item delegate to paint each visible section. Mouse releases and double clicks become
 * ListNotify records, sent first to the owner given to Create and then through listNotify;
 * updateGeometries keeps the overlay frame over the list.
 */
#include "shell/controls/CRSListCtrl.h"

#include "shell/controls/ListFrame.h"
#include "shell/controls/RSListItemDelegate.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>
#include <utility>

namespace shell {
namespace {

// Shared with RSListItemDelegate; page counts, row rectangles and the whole-row test in drawRow
// all measure rows by it.
constexpr int kRowHeight = RSListItemDelegate::kRowHeight;

// The widest stamp a font can draw: the stamp written with each digit in turn, the widest of them
// (measured whole, as advances of single glyphs are rounded).
int TimeStampWidth(const QFont& font)
{
    const QFontMetrics metrics(font);
    int widest = 0;
    for (char d = '0'; d <= '9'; ++d) {
        // Rebuilt on each pass because replace edits the string in place, leaving no 'd' for the
        // next digit.
        QString stamp = QStringLiteral("dddd-dd-dd dd:dd:dd");
        stamp.replace(QLatin1Char('d'), QLatin1Char(d));
        widest = std::max(widest, metrics.horizontalAdvance(stamp));
    }
    return widest;
}

} // namespace

CRSListCtrl::CRSListCtrl(QWidget* parent) : QTreeView(parent), m_header(new CRSHeaderCtrl(this))
{
    m_fontList.setFamily(QStringLiteral("Arial"));
    m_fontList.setPixelSize(12);
    m_fontList.setWeight(QFont::Normal);
    setFont(m_fontList);

    setHeader(m_header);
    setModel(&m_model);
    setItemDelegate(new RSListItemDelegate(this));
    setRootIsDecorated(false);
    setIndentation(0);
    setItemsExpandable(false);
    setUniformRowHeights(true);
    setAllColumnsShowFocus(true);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    setFrameShape(QFrame::NoFrame);

    QPalette pal = palette();
    pal.setColor(QPalette::Base, kBackground);
    setPalette(pal);
    viewport()->setAutoFillBackground(true);
    // Created last: updateGeometries tests m_frame, which is null until this line.
    m_frame = new ListFrame(this, kFrame);
}

CRSListCtrl::~CRSListCtrl()
{
    // m_model is a member and is destroyed before the QTreeView base, so the view lets go of it
    // first.
    setModel(nullptr);
}

bool CRSListCtrl::Create(quint32 style, const QRect& rect, QWidget* parent, int id)
{
    if (!parent)
        return false;
    setParent(parent);
    setGeometry(rect);
    // Held in a QPointer, so once the owner is deleted, Notify finds null and only emits the
    // signal.
    m_owner = parent;
    m_id = id;
    setSelectionMode((style & LVS_SINGLESEL) ? QAbstractItemView::SingleSelection
                                             : QAbstractItemView::ExtendedSelection);
    if (style & WS_VISIBLE)
        show();
    return true;
}

int CRSListCtrl::InsertColumn(int column, const QString& heading, int format, int width)
{
    if (column < 0)
        return -1;
    // A position past the end appends: with 3 columns, InsertColumn(10, ...) inserts at 3 and
    // returns 3.
    column = qMin(column, m_model.columnCount());
    if (!m_model.InsertColumn(column, heading))
        return -1;
    m_formats.insert(m_formats.begin() + column, format);
    // kDateTimeColumnWidth is a marker, not a width; the flag is kept so changeEvent can widen the
    // column when the font changes.
    const bool dateTime = width == kDateTimeColumnWidth;
    m_dateTimeColumns.insert(m_dateTimeColumns.begin() + column, dateTime);
    if (dateTime)
        width = DateTimeColumnWidth();
    // Any other negative width leaves the header's default section size.
    if (width >= 0)
        m_header->resizeSection(column, width);
    // Does nothing once a bitmap is loaded.
    m_header->LoadHeaderSkin();
    return column;
}

bool CRSListCtrl::DeleteColumn(int column)
{
    if (!ValidColumn(column) || !m_model.RemoveColumn(column))
        return false;
    // The parallel vectors shrink only after the model has accepted the removal, so they stay the
    // same length as its columns.
    m_formats.erase(m_formats.begin() + column);
    m_dateTimeColumns.erase(m_dateTimeColumns.begin() + column);
    return true;
}

int CRSListCtrl::GetColumnCount() const
{
    return m_model.columnCount();
}

int CRSListCtrl::GetColumnFormat(int column) const
{
    return column >= 0 && size_t(column) < m_formats.size() ? m_formats[size_t(column)] : LVCFMT_LEFT;
}

int CRSListCtrl::DateTimeColumnWidth() const
{
    constexpr int kMargins = 8;
    // Both fonts are measured because the widget font can differ from m_fontList once setFont is
    // called again, and the wider result wins. Example: a 118-pixel stamp gives 126, unless
    // kMinDateTimeColumnWidth is larger.
    const int stamp = std::max(TimeStampWidth(m_fontList), TimeStampWidth(font()));
    return std::max(kMinDateTimeColumnWidth, stamp + kMargins);
}

void CRSListCtrl::changeEvent(QEvent* event)
{
    QTreeView::changeEvent(event);
    // Only font changes matter, and only when some column was inserted with kDateTimeColumnWidth.
    if (event->type() != QEvent::FontChange
        || std::find(m_dateTimeColumns.begin(), m_dateTimeColumns.end(), true) == m_dateTimeColumns.end())
        return;
    // Date-time columns are widened to fit but never narrowed, so a larger width set through
    // SetColumnWidth survives.
    const int fit = DateTimeColumnWidth();
    for (int c = 0; c < int(m_dateTimeColumns.size()); ++c)
        if (m_dateTimeColumns[size_t(c)] && m_header->sectionSize(c) < fit)
            m_header->resizeSection(c, fit);
}

int CRSListCtrl::GetColumnWidth(int column) const
{
    return ValidColumn(column) ? m_header->sectionSize(column) : 0;
}

bool CRSListCtrl::SetColumnWidth(int column, int width)
{
    if (!ValidColumn(column) || width < 0)
        return false;
    m_header->resizeSection(column, width);
    return true;
}

int CRSListCtrl::InsertItem(int item, const QString& text, int image)
{
    // Rows live in columns: a list without columns has nowhere to put one.
    if (item < 0 || m_model.columnCount() == 0)
        return -1;
    // The new row holds the first column's text only; other cells are filled through SetItemText.
    ListRow row;
    row.texts.push_back(text);
    row.image = image;
    // An index past the end appends: with 5 rows, InsertItem(9, ...) inserts at 5.
    return m_model.InsertRow(qMin(item, m_model.rowCount()), std::move(row));
}

bool CRSListCtrl::SetItemText(int item, int subItem, const QString& text)
{
    if (!ValidRow(item) || !ValidColumn(subItem))
        return false;
    m_model.SetText(item, subItem, text);
    return true;
}

QString CRSListCtrl::GetItemText(int item, int subItem) const
{
    if (!ValidRow(item) || !ValidColumn(subItem))
        return QString();
    return m_model.Text(item, subItem);
}

bool CRSListCtrl::SetItemData(int item, quintptr data)
{
    if (!ValidRow(item))
        return false;
    m_model.SetData(item, data);
    return true;
}

quintptr CRSListCtrl::GetItemData(int item) const
{
    return ValidRow(item) ? m_model.Data(item) : 0;
}

int CRSListCtrl::GetItemImage(int item) const
{
    return ValidRow(item) ? m_model.Image(item) : -1;
}

bool CRSListCtrl::DeleteItem(int item)
{
    return ValidRow(item) && m_model.RemoveRows(item, 1);
}

bool CRSListCtrl::DeleteAllItems()
{
    // An empty list counts as success without asking the model to remove zero rows.
    if (m_model.rowCount() == 0)
        return true;
    return m_model.RemoveRows(0, m_model.rowCount());
}

int CRSListCtrl::GetItemCount() const
{
    return m_model.rowCount();
}

void CRSListCtrl::SetRows(std::vector<ListRow> rows)
{
    m_model.SetRows(std::move(rows));
}

void CRSListCtrl::SetRowSource(std::shared_ptr<const ListRowSource> source)
{
    m_model.SetRowSource(std::move(source));
}

bool CRSListCtrl::SetItemState(int item, quint32 state, quint32 mask)
{
    // Only the selected bit is handled; a mask without it changes nothing and still reports
    // success.
    if (!(mask & LVIS_SELECTED))
        return true;
    const bool select = (state & LVIS_SELECTED) != 0;
    QItemSelectionModel* selection = selectionModel();
    // Selecting every row is ignored in single-selection mode; deselecting clears whatever is
    // selected.
    if (item == -1) {  // every row
        if (!select)
            selection->clearSelection();
        else if (selectionMode() != QAbstractItemView::SingleSelection)
            selectAll();
        return true;
    }
    if (!ValidRow(item))
        return false;
    // Rows widens the column-0 index to the whole row; single selection replaces the current row
    // instead of adding to it.
    QItemSelectionModel::SelectionFlags flags = QItemSelectionModel::Rows;
    if (!select)
        flags |= QItemSelectionModel::Deselect;
    else if (selectionMode() == QAbstractItemView::SingleSelection)
        flags |= QItemSelectionModel::ClearAndSelect;
    else
        flags |= QItemSelectionModel::Select;
    selection->select(m_model.index(item, 0), flags);
    return true;
}

quint32 CRSListCtrl::GetItemState(int item, quint32 mask) const
{
    if (!ValidRow(item) || !(mask & LVIS_SELECTED))
        return 0;
    return selectionModel()->isRowSelected(item, QModelIndex()) ? LVIS_SELECTED : 0;
}

int CRSListCtrl::GetSelectedCount() const
{
    return int(selectionModel()->selectedRows().size());
}

int CRSListCtrl::GetNextItem(int start, int flags) const
{
    // Start -1 begins at row 0 and start 5 at row 6. Without LVNI_SELECTED the next row is
    // returned whatever its state, and -1 when no row is left.
    for (int row = qMax(start + 1, 0); row < m_model.rowCount(); ++row) {
        if (!(flags & LVNI_SELECTED) || selectionModel()->isRowSelected(row, QModelIndex()))
            return row;
    }
    return -1;
}

void CRSListCtrl::SetImageList(const QList<QPixmap>& images)
{
    m_images = images;
    viewport()->update();
}

int CRSListCtrl::GetCountPerPage() const
{
    // Counts whole rows only, like drawRow: a 100-pixel viewport holds 4 rows (88 pixels).
    return viewport()->height() / kRowHeight;
}

int CRSListCtrl::GetTopIndex() const
{
    const QModelIndex top = indexAt(QPoint(0, 0));
    // Returns 0 when no index lies at the top-left corner, as in an empty list.
    return top.isValid() ? top.row() : 0;
}

bool CRSListCtrl::EnsureVisible(int item)
{
    if (!ValidRow(item))
        return false;
    scrollTo(m_model.index(item, 0));
    return true;
}

QRect CRSListCtrl::GetItemRect(int item) const
{
    if (!ValidRow(item) || m_model.columnCount() == 0)
        return QRect();
    // The top comes from the row's first cell. Left and width come from the header, so the
    // rectangle spans every section: scrolled 30 pixels, with sections totalling 400, it starts at
    // x -30 and is 400 wide.
    const QRect first = visualRect(m_model.index(item, 0));
    const int left = m_header->sectionViewportPosition(m_header->logicalIndex(0));
    return QRect(left, first.top(), m_header->length(), kRowHeight);
}

void CRSListCtrl::drawRow(QPainter* painter, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const
{
    // Only rows that fit whole are painted; the rest of the view shows the background.
    const int top = option.rect.top();
    // Example: in a 100-pixel viewport, a row at top 88 would end at 110 and is skipped; one at
    // top 66 ends at 88 and is drawn.
    if (top < 0 || top + kRowHeight > viewport()->height())
        return;
    const int row = index.row();
    const bool selected = selectionModel()->isRowSelected(row, QModelIndex());
    const QRect bounds(m_header->sectionViewportPosition(m_header->logicalIndex(0)), top,
                       m_header->length(), kRowHeight);
    // Selection wins over the stripes; otherwise row 3 gets kOddRow and row 4 gets kEvenRow.
    painter->fillRect(bounds, selected ? kSelectedRow : (row % 2) ? kOddRow : kEvenRow);

    for (int visual = 0; visual < m_header->count(); ++visual) {
        const int logical = m_header->logicalIndex(visual);
        if (m_header->isSectionHidden(logical))
            continue;
        QStyleOptionViewItem cell = option;
        cell.rect = QRect(m_header->sectionViewportPosition(logical), top,
                          m_header->sectionSize(logical), kRowHeight);
        // Each cell takes its selected state from the row as a whole, not from the incoming
        // option.
        cell.state.setFlag(QStyle::State_Selected, selected);
        itemDelegate()->paint(painter, cell, m_model.index(row, logical));
    }
}

void CRSListCtrl::scrollContentsBy(int dx, int dy)
{
    QTreeView::scrollContentsBy(dx, dy);
    // Rows are drawn whole or not at all, so moving the old pixels would leave a cut row where a
    // whole one belongs: the view is drawn afresh.
    viewport()->update();
}

void CRSListCtrl::updateGeometries()
{
    QTreeView::updateGeometries();
    // Called on every resize: the frame covers the list, its top edge under the header, and lies
    // over the scroll bars.
    if (m_frame) {
        m_frame->setGeometry(rect());
        // The viewport's top lies just under the header.
        m_frame->SetTop(viewport()->geometry().top());
        // Raised above its siblings, such as the scroll bars, on each geometry update.
        m_frame->raise();
    }
}

void CRSListCtrl::mousePressEvent(QMouseEvent* event)
{
    // Without full-row select only the first column takes a click; elsewhere is empty space.
    const QModelIndex hit = indexAt(event->position().toPoint());
    if (!(m_exStyle & LVS_EX_FULLROWSELECT) && hit.isValid() && hit.column() > 0) {
        // The press is swallowed: it clears the selection, and the base class never sees it.
        clearSelection();
        return;
    }
    QTreeView::mousePressEvent(event);
}

void CRSListCtrl::mouseReleaseEvent(QMouseEvent* event)
{
    QTreeView::mouseReleaseEvent(event);
    // The release that ends a double click is not another click.
    const bool afterDoubleClick = std::exchange(m_afterDoubleClick, false);
    if (event->button() == Qt::LeftButton && !afterDoubleClick)
        Notify(NM_CLICK, event->position().toPoint());
    else if (event->button() == Qt::RightButton)
        Notify(NM_RCLICK, event->position().toPoint());
}

void CRSListCtrl::mouseDoubleClickEvent(QMouseEvent* event)
{
    QTreeView::mouseDoubleClickEvent(event);
    // Set after the base class handles the event, so the next release is taken as the end of this
    // double click.
    m_afterDoubleClick = true;
    if (event->button() == Qt::LeftButton)
        Notify(NM_DBLCLK, event->position().toPoint());
}

void CRSListCtrl::Notify(int code, const QPoint& pos)
{
    ListNotify notify;
    notify.idFrom = m_id;
    notify.code = code;
    const QModelIndex hit = indexAt(pos);
    // Without full-row select, a hit outside the first column leaves item and subItem at
    // ListNotify's defaults, matching mousePressEvent.
    if (hit.isValid() && (hit.column() == 0 || (m_exStyle & LVS_EX_FULLROWSELECT))) {
        notify.item = hit.row();
        notify.subItem = hit.column();
    }
    // The owner hears first; dynamic_cast gives null when the owner is gone or is not a
    // ListNotifySink.
    if (auto* sink = dynamic_cast<ListNotifySink*>(m_owner.data()))
        sink->OnListNotify(notify);
    emit listNotify(notify);
}

} // namespace shell
