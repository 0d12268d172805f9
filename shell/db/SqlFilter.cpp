#include "shell/db/SqlFilter.h"

namespace shell {

QString ToStoredText(const QString& text)
{
    QString out = text;
    out.replace(QChar(u'\''), QChar(0x2019));
    return out;
}

QString LikePattern(const QString& text)
{
    return QStringLiteral("%") + ToStoredText(text) + QStringLiteral("%");
}

SqlFilter GroupFilter(qint64 groupId)
{
    if (groupId == -1) {
        return {};
    }
    return GidFilter(groupId);
}

SqlFilter GidFilter(qint64 groupId)
{
    return {QStringLiteral("where GID = ?"), {QString::number(groupId)}};
}

SqlFilter QuickSearchFilter(const QString& text)
{
    static const char* const kColumns[] = {"M_Name", "M_Sex", "M_Handset", "M_IDCard", "M_Phone", "M_Email", "M_QQ"};
    const QString pattern = LikePattern(text);
    SqlFilter filter;
    QStringList terms;
    for (const char* column : kColumns) {
        terms << QStringLiteral("%1 like ?").arg(QLatin1String(column));
        filter.params << pattern;
    }
    filter.clause = QStringLiteral("where ") + terms.join(QStringLiteral(" or "));
    return filter;
}

SqlFilter AdvancedSearchFilter(const AdvancedSearchFields& fields)
{
    SqlFilter filter;
    QStringList conditions;
    if (fields.groupId) {
        conditions << QStringLiteral("GID = ?");
        filter.params << *fields.groupId;
    }
    const std::pair<const char*, const QString*> likes[] = {
        {"M_Name", &fields.name},     {"M_Phone", &fields.phone},  {"M_Email", &fields.email},
        {"M_Handset", &fields.mobile}, {"M_Addr", &fields.address}};
    for (const auto& [column, value] : likes) {
        if (!value->isEmpty()) {
            conditions << QStringLiteral("%1 LIKE ?").arg(QLatin1String(column));
            filter.params << LikePattern(*value);
        }
    }
    if (!conditions.isEmpty()) {
        filter.clause = QStringLiteral("where ") + conditions.join(QStringLiteral(" and "));
    }
    return filter;
}

SqlFilter GroupListFilter(const QStringList& groupIds)
{
    if (groupIds.isEmpty()) {
        return {};
    }
    SqlFilter filter;
    QStringList terms;
    for (const QString& id : groupIds) {
        terms << QStringLiteral("GID = ?");
        filter.params << QString::number(id.trimmed().toInt());
    }
    filter.clause = QStringLiteral("WHERE (") + terms.join(QStringLiteral(" or ")) + QStringLiteral(")");
    return filter;
}

SqlFilter ContactIdFilter(const QList<qint64>& ids)
{
    if (ids.isEmpty()) {
        return {};
    }
    SqlFilter filter;
    QStringList terms;
    for (qint64 id : ids) {
        terms << QStringLiteral("ID = ?");
        filter.params << id;
    }
    filter.clause = QStringLiteral("WHERE ") + terms.join(QStringLiteral(" or "));
    return filter;
}

} // namespace shell
