#pragma once
// WHERE clauses over the local tables with their values kept apart: a page stores a filter
// and hands it to every fill, and the values are bound, never spliced into the text.
#include "platform/db/Connection.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace shell {

struct SqlFilter {
    QString clause;               // starts with "where" or is empty (all rows)
    platform::db::Params params;  // one value per "?" of the clause

    bool isEmpty() const { return clause.isEmpty(); }
    bool operator==(const SqlFilter&) const = default;
};

// The rule for text typed by the user that is stored or searched: every ' becomes ’ (U+2019).
// Stored data and searches rely on it.
QString ToStoredText(const QString& text);

// A LIKE term: the text after the rule above, between two "%". "%" inside it stays a
// wildcard, so a search for "%" matches every row.
QString LikePattern(const QString& text);

// "where GID = ?" for a group's tree item data; the root (-1) gives an empty filter.
SqlFilter GroupFilter(qint64 groupId);
// "where GID = ?" for any group ID, the root's -1 included.
SqlFilter GidFilter(qint64 groupId);

// The quick search over seven contact columns.
SqlFilter QuickSearchFilter(const QString& text);

// The advanced search: each non-empty field adds its condition, joined with " and ".
// `groupId` is the ID found for the chosen group name (empty text when none was found, which
// matches no contact); no value means no group was chosen.
struct AdvancedSearchFields {
    std::optional<QString> groupId;
    QString name;
    QString phone;
    QString email;
    QString mobile;
    QString address;
};
SqlFilter AdvancedSearchFilter(const AdvancedSearchFields& fields);

// The group pickers' selection: the contacts whose GID is in the list, each ID read as a
// decimal number. Any number of IDs; an empty list gives an empty filter.
SqlFilter GroupListFilter(const QStringList& groupIds);

// The contacts handed to the personalised send page: those whose ID is in the list. Any number
// of IDs; an empty list gives an empty filter.
SqlFilter ContactIdFilter(const QList<qint64>& ids);

} // namespace shell
