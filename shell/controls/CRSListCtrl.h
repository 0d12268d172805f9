#pragma once
// The report list every page of the client uses: rows of 22 pixels striped white and light blue,
// selected rows in (133,191,240), text in (35,99,133) Arial, vertical grid lines, a frame round
// rows and scroll bars, the
// skinned CRSHeaderCtrl, and only rows that fit whole are painted. The pages fill it through the
// usual list operations below (columns, rows, cell texts, item data, selection, an image list for
// the first column) and hear about clicks through ListNotifySink or the listNotify signal.
// Like every widget it lives on the UI thread: a task fills it through TaskContext::RunOnUi.
#include "shell/controls/CRSHeaderCtrl.h"
#include "shell/controls/ListCtrlTypes.h"
#include "shell/controls/ListRowsModel.h"

#include <QFont>
#include <QList>
#include <QPixmap>
#include <QPointer>
#include <QTreeView>

#include <vector>

namespace shell {

class ListFrame;

class CRSListCtrl : public QTreeView {
    Q_OBJECT
public:
    // Colours of the list.
    static inline const QColor kBackground{242, 250, 255};
    static inline const QColor kEvenRow{255, 255, 255};
    static inline const QColor kOddRow{243, 249, 255};
    static inline const QColor kSelectedRow{133, 191, 240};
    static inline const QColor kRowText{35, 99, 133};
    static inline const QColor kGridLine{213, 235, 250};
    static inline const QColor kFrame{150, 198, 226};

    explicit CRSListCtrl(QWidget* parent = nullptr);
    ~CRSListCtrl() override;

    // Creates the list as a child of `parent` with the window style (LVS_SINGLESEL) and control id;
    // `parent` is the owner that hears the notifications, wherever the list is hosted later.
    bool Create(quint32 style, const QRect& rect, QWidget* parent, int id);
    int GetDlgCtrlID() const { return m_id; }

    void SetExtendedStyle(quint32 exStyle) { m_exStyle = exStyle; }
    quint32 GetExtendedStyle() const { return m_exStyle; }

    // Columns. InsertColumn returns the new column's index or -1; a width of -1 keeps the default,
    // kDateTimeColumnWidth fits a whole date-and-time stamp.
    int InsertColumn(int column, const QString& heading, int format = LVCFMT_LEFT, int width = -1);
    bool DeleteColumn(int column);
    int GetColumnCount() const;
    int GetColumnFormat(int column) const;
    int GetColumnWidth(int column) const;
    bool SetColumnWidth(int column, int width);

    // Rows. InsertItem puts the row at `item` (at the end when past it) and returns its index.
    int InsertItem(int item, const QString& text, int image = -1);
    bool SetItemText(int item, int subItem, const QString& text);
    QString GetItemText(int item, int subItem) const;
    bool SetItemData(int item, quintptr data);
    quintptr GetItemData(int item) const;
    bool DeleteItem(int item);
    bool DeleteAllItems();
    int GetItemCount() const;
    // Replaces every row in one call (a page of a long list): the selection goes, the columns stay.
    void SetRows(std::vector<ListRow> rows);
    // Shows rows its owner holds, without copying them (see ListRowSource).
    void SetRowSource(std::shared_ptr<const ListRowSource> source);
    // Shows a cell's whole text as its tooltip.
    void EnableToolTips(bool on) { m_model.SetToolTips(on); }

    // Selection.
    bool SetItemState(int item, quint32 state, quint32 mask);
    quint32 GetItemState(int item, quint32 mask) const;
    int GetSelectedCount() const;
    // The first row after `start` (-1: from the top) that has the flags (LVNI_SELECTED or LVNI_ALL).
    int GetNextItem(int start, int flags) const;

    // The first column's images; an empty list draws none.
    void SetImageList(const QList<QPixmap>& images);
    const QList<QPixmap>& GetImageList() const { return m_images; }
    int GetItemImage(int item) const;
    // The first column's text begins 24 pixels in, room for an image, unless a list that shows
    // none asks for it to begin at the column's edge like the other columns'.
    void SetFirstColumnIndented(bool indented) { m_firstColumnIndented = indented; }
    bool IsFirstColumnIndented() const { return m_firstColumnIndented; }

    int GetCountPerPage() const;
    int GetTopIndex() const;
    bool EnsureVisible(int item);
    // The row's bounds (all columns) in the list's viewport.
    QRect GetItemRect(int item) const;

    CRSHeaderCtrl* GetHeaderCtrl() const { return m_header; }
    const QFont& ListFont() const { return m_fontList; }
    // The width that shows a whole "yyyy-MM-dd HH:mm:ss" in the list's fonts.
    int DateTimeColumnWidth() const;

signals:
    void listNotify(const shell::ListNotify& notify);

protected:
    void drawRow(QPainter* painter, const QStyleOptionViewItem& option,
                 const QModelIndex& index) const override;
    void scrollContentsBy(int dx, int dy) override;
    void updateGeometries() override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void Notify(int code, const QPoint& pos);
    bool ValidRow(int item) const { return item >= 0 && item < m_model.rowCount(); }
    bool ValidColumn(int column) const { return column >= 0 && column < m_model.columnCount(); }

    ListRowsModel m_model;
    CRSHeaderCtrl* m_header;
    ListFrame* m_frame = nullptr;
    QFont m_fontList;
    QList<QPixmap> m_images;
    bool m_firstColumnIndented = true;
    std::vector<int> m_formats;
    std::vector<bool> m_dateTimeColumns;
    QPointer<QWidget> m_owner;
    int m_id = 0;
    quint32 m_exStyle = 0;
    bool m_afterDoubleClick = false;
};

} // namespace shell
