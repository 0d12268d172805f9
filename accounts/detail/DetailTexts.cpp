#include "accounts/detail/DetailTexts.h"

namespace accounts {

// Only "%s" is a placeholder; a lone "%" or other "%x" is copied. E.g. "a%sb%s" with {"x"} gives
// "axb".
QString FillPlaceholders(const QString& format, const QStringList& values)
{
    QString out;
    qsizetype next = 0;
    for (qsizetype i = 0; i < format.size(); ++i) {
        if (format.at(i) == u'%' && i + 1 < format.size() && format.at(i + 1) == u's') {
            out += values.value(next++);
            ++i;
        } else {
            out += format.at(i);
        }
    }
    return out;
}

QString SendStatusText(const QString& status)
{
    if (status == QLatin1String("1"))
        return QStringLiteral("成功");
    if (status == QLatin1String("0"))
        return QStringLiteral("等待");
    // Any other value, empty included, shows 失败.
    return QStringLiteral("失败");
}

QString ReceiveStatusText(const QString& rev)
{
    if (rev == QLatin1String("1"))
        return QStringLiteral("成功");
    if (rev == QLatin1String("0"))
        return QStringLiteral("等待");
    if (rev == QLatin1String("2"))
        return QStringLiteral("失败");
    return QStringLiteral("未知");
}

QString TimedStatusText(const QString& status)
{
    // Only "0" shows 完成; every other value shows 等待.
    return status == QLatin1String("0") ? QStringLiteral("完成") : QStringLiteral("等待");
}

} // namespace accounts
