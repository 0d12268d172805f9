#pragma once
// The statements on the smaller tables: the blacklist (BlackSim), the phrase library
// (SmsWords and its categories W_Group) and the number segments (mobileSegment).
#include "shell/db/SqlFilter.h"

#include "platform/db/Connection.h"

#include <QList>
#include <QString>

namespace shell {

// Blacklist. Numbers are bound as given and compare without regard to letter case.
platform::db::QueryResult SelectBlacklist(platform::db::Connection& db, const SqlFilter& filter = {});
// Every blacklisted number (column 0 of each row, possibly NULL), handed over as read: the
// filters of large recipient lists need the numbers once, not a copy of the table.
platform::db::Status SelectBlacklistNumbers(platform::db::Connection& db,
                                            const std::function<void(const platform::db::RowCursor&)>& onNumber);
// "WHERE BlackSim LIKE ?" with "%" + text + "%"; an empty text gives an empty filter.
SqlFilter BlacklistSearchFilter(const QString& text);
platform::db::QueryResult FindBlacklistNumber(platform::db::Connection& db, const QString& number);
platform::db::Status InsertBlacklistNumber(platform::db::Connection& db, const QString& number);
platform::db::Status DeleteBlacklistByIds(platform::db::Connection& db, const QList<qint64>& ids);

// Phrases. The phrase text is typed by the user and stored after ToStoredText.
inline constexpr const char* kOwnPhraseUid = "druvoagent";
platform::db::QueryResult SelectPhrases(platform::db::Connection& db, const SqlFilter& filter = {});
SqlFilter PhraseKindFilter(qint64 kind);
SqlFilter PhraseKindOwnerFilter(qint64 kind, const QString& uid);
platform::db::QueryResult FindPhrase(platform::db::Connection& db, const QString& text);
platform::db::Status InsertPhrase(platform::db::Connection& db, const QString& text, qint64 kind, const QString& uid);
platform::db::Status DeletePhrasesByIds(platform::db::Connection& db, const QList<qint64>& ids);
// W_ID, W_Name, W_UPID, UID, W_Code of one category's children.
platform::db::QueryResult SelectPhraseCategories(platform::db::Connection& db, qint64 parentId);

// areacode, province, city, segment of a number's first seven digits.
platform::db::QueryResult LookupMobileSegment(platform::db::Connection& db, const QString& segment);

} // namespace shell
