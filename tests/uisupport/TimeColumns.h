#pragma once
// Whether a list's date-and-time columns (a "时间" in the title) show a whole stamp
// "yyyy-MM-dd HH:mm:ss": in the list's own font and in the skin's font, with a few pixels to
// spare on each side of the centred text.
#include "shell/controls/CRSListCtrl.h"

#include <QFont>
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

// The widest stamp there is: every digit is as wide as the widest one of the font.
inline int TimeStampWidth(const QFont& font)
{
    const QFontMetrics metrics(font);
    int digit = 0;
    for (char d = '0'; d <= '9'; ++d)
        digit = std::max(digit, metrics.horizontalAdvance(QChar::fromLatin1(d)));
    return metrics.horizontalAdvance(QStringLiteral("-- ::")) + 14 * digit;
}

// The titles of the time columns too narrow for a stamp.
inline QStringList CutTimeColumns(const shell::CRSListCtrl* list)
{
    constexpr int kMargins = 8;
    QFont skinFont(QStringLiteral("WenQuanYi Micro Hei"));
    skinFont.setPixelSize(12);
    const int needed = std::max(TimeStampWidth(list->ListFont()), TimeStampWidth(skinFont)) + kMargins;
    QStringList cut;
    for (int c = 0; c < list->GetColumnCount(); ++c) {
        const QString title = list->model()->headerData(c, Qt::Horizontal).toString();
        if (title.contains(QStringLiteral("时间")) && list->GetColumnWidth(c) < needed)
            cut << QStringLiteral("%1: %2 < %3").arg(title).arg(list->GetColumnWidth(c)).arg(needed);
    }
    return cut;
}

} // namespace uitest
