#include "shell/db/SqlFilter.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace shell {

namespace {

// "WHERE column IN (…)" over a list of any length. The list is one bound JSON array that SQLite's
// json_each reads back: a term or a "?" a value would meet SQLite's limits on expression depth
// (1000) and on bound values in one statement, and a list split over several statements would
// lose the order the caller's ORDER BY gives.
SqlFilter InListFilter(QStringView column, const QJsonArray& values)
{
    return {QStringLiteral("WHERE %1 IN (SELECT value FROM json_each(?))").arg(column),
            {QString::fromUtf8(QJsonDocument(values).toJson(QJsonDocument::Compact))}};
}

} // namespace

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
    // GID is a text column: the IDs go as texts, as a single bound GID would.
    QJsonArray values;
    for (const QString& id : groupIds) {
        values.append(QString::number(id.trimmed().toInt()));
    }
    return InListFilter(u"GID", values);
}

SqlFilter ContactIdFilter(const QList<qint64>& ids)
{
    if (ids.isEmpty()) {
        return {};
    }
    QJsonArray values;
    for (qint64 id : ids) {
        values.append(id);
    }
    return InListFilter(u"ID", values);
}

} // namespace shell
