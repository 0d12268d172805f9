#pragma once
// A CSV file read as the one sheet of an import.
#include "platform/sheet/SheetRows.h"

#include <QByteArray>
#include <QString>

namespace platform::sheet {

// Largest CSV file read; a bigger one is refused rather than held in memory twice over.
inline constexpr qint64 kMaxCsvBytes = 512LL * 1024 * 1024;

// The text of a CSV file's bytes: by byte-order mark UTF-8, UTF-16LE or UTF-16BE; without
// one, UTF-8 when the bytes are valid UTF-8, else GB18030 (which covers GBK, the Chinese ANSI
// code page). The mark itself is dropped.
QString DecodeCsvBytes(const QByteArray& bytes);

// The file's records split by CsvFile::ReadCsvLine (a line, or several where a quoted cell holds
// line breaks, which stay in the cell): the first record fixes the number of columns (at most
// kMaxSheetColumns), every record with at least one field (the first included) is a row, an
// empty line is none, and fields past the first record's count are dropped. False (with `error`) when the file cannot be
// read; no rows then.
bool ReadCsvFileRows(const QString& path, SheetRows& rows, QString* error);

} // namespace platform::sheet
