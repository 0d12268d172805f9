/*
 * Replaces every row of mobileSegment inside one savepoint and then compacts the file. InsertRows
 * deletes the old rows and inserts the new ones in batches. WriteSegmentRows hands InsertRows's
 * status to EndSavepoint, and VACUUM runs only once that step has succeeded.
 */
#include "SegmentWriter.h"

#include <QStringList>

#include <algorithm>

namespace segments {

using platform::db::Connection;
using platform::db::Params;
using platform::db::Status;

namespace {

// Rows per INSERT: four values each, well inside the engine's limit on bound values.
constexpr size_t kRowsPerStatement = 500;

Status InsertRows(Connection& db, const std::vector<SegmentRow>& rows)
{
    // The delete runs even when rows is empty, so an empty vector leaves the table empty.
    Status st = db.Execute(QStringLiteral("DELETE FROM mobileSegment"));
    // The loop stops at the first failing statement, and that status is returned.
    for (size_t start = 0; st && start < rows.size(); start += kRowsPerStatement) {
        const size_t end = std::min(rows.size(), start + kRowsPerStatement);
        QStringList marks;
        Params params;
        for (size_t i = start; i < end; ++i) {
            marks << QStringLiteral("(?, ?, ?, ?)");
            params << rows[i].segment << rows[i].areacode << rows[i].province << rows[i].city;
        }
        // One statement per batch: 1,234 rows go in as batches of 500, 500 and 234, each with four
        // bound values per row.
        st = db.Execute(QStringLiteral("INSERT INTO mobileSegment(segment, areacode, province, city) VALUES ")
                            + marks.join(u", "),
                        params);
    }
    return st;
}

} // namespace

Status WriteSegmentRows(Connection& db, const std::vector<SegmentRow>& rows)
{
    Status st = db.Execute(QStringLiteral("SAVEPOINT fill_segments"));
    if (st)
        st = platform::db::EndSavepoint(db, QStringLiteral("fill_segments"), InsertRows(db, rows));
    if (st)
        st = db.Execute(QStringLiteral("VACUUM"));
    return st;
}

} // namespace segments
