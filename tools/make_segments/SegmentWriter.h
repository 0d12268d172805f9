#pragma once
// Replaces the rows of table mobileSegment in a client database file.
#include "SegmentSource.h"

#include "platform/db/Status.h"

#include <QString>

#include <vector>

namespace segments {

// Every old row goes and the new ones come in one transaction; then the file is compacted.
platform::db::Status WriteSegmentRows(const QString& databasePath, const std::vector<SegmentRow>& rows);

} // namespace segments
