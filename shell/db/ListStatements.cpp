/*
 * Holds the statements on the blacklist, the phrase library, the phrase categories and the number
 * segments. An optional SqlFilter adds its clause to a fixed SELECT and supplies the bound values.
 * Phrase text passes through ToStoredText both when stored and when looked up, so a lookup
 * compares in the stored form.
 */
#include "shell/db/ListStatements.h"

#include "shell/db/ContactStatements.h"

namespace shell {

using platform::db::Connection;
using platform::db::QueryResult;
using platform::db::Status;

namespace {

QString WithFilter(const QString& head, const SqlFilter& filter)
{
    // An empty filter leaves the statement unchanged. Otherwise the clause follows after one
    // space, e.g. "SELECT ID, BlackSim FROM BlackSim WHERE BlackSim LIKE ?".
    return filter.isEmpty() ? head : head + QLatin1Char(' ') + filter.clause;
}

} // namespace

QueryResult SelectBlacklist(Connection& db, const SqlFilter& filter)
{
    return db.Query(WithFilter(QStringLiteral("SELECT ID, BlackSim FROM BlackSim"), filter), filter.params);
}

Status SelectBlacklistNumbers(Connection& db, const std::function<void(const platform::db::RowCursor&)>& onNumber)
{
    // QueryEach hands each row to onNumber as it is read, instead of collecting a row set first.
    return db.QueryEach(QStringLiteral("SELECT BlackSim FROM BlackSim"), {}, onNumber);
}

SqlFilter BlacklistSearchFilter(const QString& text)
{
    if (text.isEmpty()) {
        return {};
    }
    // The text is bound, so quotes in it cannot change the statement, but "%" and "_" in it still
    // act as LIKE wildcards. E.g. "138" becomes "%138%" and matches every number containing 138.
    return {QStringLiteral("WHERE BlackSim LIKE ?"), {QStringLiteral("%") + text + QStringLiteral("%")}};
}

QueryResult FindBlacklistNumber(Connection& db, const QString& number)
{
    // BlackSim is COLLATE NOCASE, so the equality test ignores letter case.
    return db.Query(QStringLiteral("SELECT BlackSim FROM BlackSim WHERE BlackSim = ?"), {number});
}

Status InsertBlacklistNumber(Connection& db, const QString& number)
{
    return ExecuteLogged(db, QStringLiteral("INSERT INTO BlackSim( BlackSim ) VALUES (?)"), {number});
}

Status DeleteBlacklistByIds(Connection& db, const QList<qint64>& ids)
{
    return DeleteRowsByIds(db, QStringLiteral("BlackSim"), ids);
}

QueryResult SelectPhrases(Connection& db, const SqlFilter& filter)
{
    return db.Query(WithFilter(QStringLiteral("SELECT ID, Context, Kind, UID FROM SmsWords"), filter), filter.params);
}

SqlFilter PhraseKindFilter(qint64 kind)
{
    return {QStringLiteral("WHERE Kind = ?"), {kind}};
}

SqlFilter PhraseKindOwnerFilter(qint64 kind, const QString& uid)
{
    // Both values are bound in the order of the placeholders: kind first, then uid.
    return {QStringLiteral("WHERE Kind = ? AND UID = ?"), {kind, uid}};
}

QueryResult FindPhrase(Connection& db, const QString& text)
{
    // The same ToStoredText that InsertPhrase applies, so a phrase typed again finds the stored
    // row.
    return db.Query(QStringLiteral("SELECT Context FROM SmsWords WHERE Context = ?"), {ToStoredText(text)});
}

Status InsertPhrase(Connection& db, const QString& text, qint64 kind, const QString& uid)
{
    return ExecuteLogged(db, QStringLiteral("INSERT INTO SmsWords( Context, Kind, UID ) VALUES (?, ?, ?)"),
                         {ToStoredText(text), kind, uid});
}

Status DeletePhrasesByIds(Connection& db, const QList<qint64>& ids)
{
    return DeleteRowsByIds(db, QStringLiteral("SmsWords"), ids);
}

QueryResult SelectPhraseCategories(Connection& db, qint64 parentId)
{
    return db.Query(QStringLiteral("SELECT W_ID, W_Name, W_UPID, UID, W_Code FROM W_Group where W_UPID = ?"),
                    {parentId});
}

QueryResult LookupMobileSegment(Connection& db, const QString& segment)
{
    // An exact match on segment: the caller passes the prefix already cut to length.
    return db.Query(QStringLiteral("SELECT areacode, province, city, segment FROM mobileSegment WHERE segment = ?"),
                    {segment});
}

} // namespace shell
