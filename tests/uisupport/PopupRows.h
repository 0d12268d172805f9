#pragma once
// What a user sees of a popup list: which rows it shows whole and whether each row holds its
// text (as high as the text and as wide as it with the row's padding), and where it opens.
#include "uisupport/UiTestSupport.h"

#include <QCoreApplication>
#include <QFontMetrics>
#include <QListView>
#include <QScrollBar>
#include <QStringList>

#include <algorithm>

namespace uitest {

struct PopupRows {
    int whole = 0;        // rows inside the list's viewport
    int cut = 0;          // rows partly inside it
    bool scrollBar = false;
    bool sideScrollBar = false;
    int emptyRows = 0;    // rows' worth of empty list under the last row
    QStringList cramped;  // rows whose text does not fit their height or width
};

inline PopupRows MeasurePopupRows(QWidget* popup)
{
    QCoreApplication::processEvents(); // the list lays its rows out
    PopupRows rows;
    auto* list = popup ? popup->findChild<QListView*>() : nullptr;
    if (!list)
        return rows;
    const QAbstractItemModel& model = *list->model();
    const QRect view = list->viewport()->rect();
    const QFontMetrics metrics(list->font());
    rows.scrollBar = list->verticalScrollBar()->isVisible();
    rows.sideScrollBar = list->horizontalScrollBar()->isVisible();
    for (int i = 0; i < model.rowCount(); ++i) {
        const QRect row = list->visualRect(model.index(i, 0));
        if (!row.intersects(view))
            continue;
        if (!view.contains(row)) {
            ++rows.cut;
            continue;
        }
        ++rows.whole;
        const QString text = model.index(i, 0).data().toString();
        // The row's left padding comes before the text.
        if (row.height() < metrics.height() || std::min(row.width(), view.width()) < metrics.horizontalAdvance(text) + 4)
            rows.cramped << QStringLiteral("%1: %2x%3").arg(text).arg(row.width()).arg(row.height());
    }
    if (model.rowCount() > 0) {
        const QRect last = list->visualRect(model.index(model.rowCount() - 1, 0));
        if (last.height() > 0 && last.bottom() < view.bottom())
            rows.emptyRows = (view.bottom() - last.bottom()) / last.height();
    }
    return rows;
}

// Empty when the popup shows its `count` rows whole, each holding its text, without scroll
// bars and without an empty row under them; else what is wrong.
inline QString WholeRowsFault(const PopupRows& rows, int count)
{
    QStringList faults;
    if (rows.whole != count || rows.cut != 0)
        faults << QStringLiteral("%1 whole rows and %2 cut, not %3 whole").arg(rows.whole).arg(rows.cut).arg(count);
    if (rows.emptyRows > 0)
        faults << QStringLiteral("%1 empty rows under the last").arg(rows.emptyRows);
    if (rows.scrollBar || rows.sideScrollBar)
        faults << QStringLiteral("a scroll bar");
    faults += rows.cramped;
    return faults.join(QStringLiteral("; "));
}

// The popup opens under the combobox from its left edge, at least as wide as it.
inline bool OpensUnder(QWidget* popup, QWidget* hwnd, const QString& combo)
{
    QWidget* box = Control(hwnd, combo)->Widget();
    const QPoint bottomLeft = box->mapToGlobal(QPoint(0, box->height()));
    const QRect at = popup->geometry();
    return at.left() == bottomLeft.x() && at.top() == bottomLeft.y() && at.width() >= box->width();
}

} // namespace uitest
