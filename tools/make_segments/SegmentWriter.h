#pragma once
// Replaces the rows of table mobileSegment in a client database file.
#include "SegmentSource.h"

#include "platform/db/Connection.h"

#include <vector>

namespace segments {

// Every old row goes and the new ones come in one transaction; then the file is compacted.
// `db` is open on the file.
platform::db::Status WriteSegmentRows(platform::db::Connection& db, const std::vector<SegmentRow>& rows);

} // namespace segments
