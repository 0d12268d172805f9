#pragma once
// What a list control shows, as texts a test compares: one row's cells, or the column titles.
// Both are empty for a missing list.
#include "shell/controls/CRSListCtrl.h"

#include <QStringList>

namespace uitest {

inline QStringList RowTexts(const shell::CRSListCtrl* list, int row)
{
    QStringList texts;
    for (int c = 0; list && c < list->GetColumnCount(); ++c)
        texts << list->GetItemText(row, c);
    return texts;
}

inline QStringList ColumnTitles(const shell::CRSListCtrl* list)
{
    QStringList titles;
    for (int c = 0; list && c < list->GetColumnCount(); ++c)
        titles << list->model()->headerData(c, Qt::Horizontal).toString();
    return titles;
}

} // namespace uitest
