#pragma once
// The two exports of a timed batch's page on show: its numbers as a UTF-16LE text file and a
// small report as an .xls workbook. Both replace the target whole or leave it as it was.
#include <QByteArray>
#include <QString>
#include <QStringList>

#include <vector>

namespace accounts {

// FF FE, then every number followed by "\r\n", in UTF-16LE.
QByteArray NumberListBytes(const QStringList& numbers);

// Writes the number list to `path`. On failure it logs "Export Phone Number CreateFile
// Failed." (the file could not be made) or "Export Phone Number Failed." (writing it failed)
// and returns false; an old file at `path` is then left byte-identical.
bool WriteNumberList(const QString& path, const QStringList& numbers);

struct TimedReport {
    QString submitted;  // 提交量
    QString completed;  // 完成量
    QString sender;     // 发送人
    std::vector<QStringList> rows; // the list's rows, columns 0 to 4
};

// completed / submitted * 100 as "%.2f%", both read as 32-bit numbers; empty when the
// submitted count reads as 0.
QString CompletionRate(const QString& completed, const QString& submitted);

// The report workbook, sheet "MyReportBook": the counts under their titles in rows 0 and 1,
// "以下是详细记录" in row 3, the column titles in row 5 and the rows (trimmed) from row 6.
// False when it could not be saved (an old file stays as it was).
bool SaveTimedReport(const QString& path, const TimedReport& report);

} // namespace accounts
