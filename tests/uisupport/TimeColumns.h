#pragma once
// Whether a list's date-and-time columns (a "时间" in the title) show a whole stamp
// "yyyy-MM-dd HH:mm:ss": in the font the list draws its rows with and in the widget's font (the
// skin's, once its style sheet reached the list), with a few pixels to spare on each side of the
// centred text.
#include "shell/controls/CRSListCtrl.h"

#include <QFontMetrics>
#include <QStringList>

#include <algorithm>

namespace uitest {

inline QStringList TimeColumnTitles(const shell::CRSListCtrl* list)
{
    QStringList titles;
    for (int c = 0; list && c < list->GetColumnCount(); ++c) {
        const QString title = list->model()->headerData(c, Qt::Horizontal).toString();
        if (title.contains(QStringLiteral("时间")))
            titles << title;
    }
    return titles;
}

// The widest stamp there is: the widest of the stamps written with one digit throughout, each
// measured as drawn (whole, not glyph by glyph, whose advances are rounded).
inline int TimeStampWidth(const QFont& font)
{
    const QFontMetrics metrics(font);
    int widest = 0;
    for (const QChar digit : QStringLiteral("0123456789")) {
        const QString stamp = QStringLiteral("0000-00-00 00:00:00").replace(u'0', digit);
        widest = std::max(widest, metrics.horizontalAdvance(stamp));
    }
    return widest;
}

// The titles of the time columns too narrow for a stamp.
inline QStringList CutTimeColumns(const shell::CRSListCtrl* list)
{
    constexpr int kMargins = 8;
    const int needed = std::max(TimeStampWidth(list->ListFont()), TimeStampWidth(list->font())) + kMargins;
    QStringList cut;
    for (int c = 0; c < list->GetColumnCount(); ++c) {
        const QString title = list->model()->headerData(c, Qt::Horizontal).toString();
        if (title.contains(QStringLiteral("时间")) && list->GetColumnWidth(c) < needed)
            cut << QStringLiteral("%1: %2 < %3").arg(title).arg(list->GetColumnWidth(c)).arg(needed);
    }
    return cut;
}

} // namespace uitest
