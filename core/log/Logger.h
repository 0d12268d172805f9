#pragma once
// One log file per tag in the program's folder, written as UTF-16LE with a byte-order mark.
// Every call appends whole lines and closes the file again, so a log can be copied at any time.
#include <QString>
#include <QStringList>

namespace core {

inline constexpr const char* kLogTagClient = "quillet"; // the client's own lines
inline constexpr const char* kLogTagHttp = "tarnic";    // the HTTP library's lines

// Longest message kept in a line; longer ones are cut.
inline constexpr int kLogMessageMax = 259;
// A file past this size is moved aside to <tag>.0.log before the next line.
inline constexpr qint64 kLogRotateSize = 0x200000;

// The path of a tag's log file ("<program folder>/<tag>.log"), cached per tag.
QString GetLogPath(const QString& tag);
QString BuildLogPath(const QString& tag);
// "<folder>/<tag>.log"; an empty folder (the program's folder could not be found) means the
// current directory.
QString BuildLogPathIn(const QString& folder, const QString& tag);

// printf-style; "%s" takes UTF-8 (use qUtf8Printable for a QString).
void LogDebug(const QString& path, const char* format, ...) Q_ATTRIBUTE_FORMAT_PRINTF(2, 3);
void LogInfo(const QString& path, const char* format, ...) Q_ATTRIBUTE_FORMAT_PRINTF(2, 3);
void LogError(const QString& path, const char* format, ...) Q_ATTRIBUTE_FORMAT_PRINTF(2, 3);
void LogFatal(const QString& path, const char* format, ...) Q_ATTRIBUTE_FORMAT_PRINTF(2, 3);

void WriteLogLine(const QString& message, const QString& path, const char* level);
// Many lines at one level in one append (one open and close of the file, one time stamp), each
// cut as the printf-style calls cut theirs; for a line per row of a long list.
void WriteLogLines(QStringList messages, const QString& path, const char* level);

// Turns a tag's log off or on again for this process. The updater has no client log, yet it
// uses core code that logs under the client's tag; it turns that tag off.
void SetLogTagEnabled(const QString& tag, bool enabled);

// Shorthands for the client's tag.
#define QLOG_INFO(...) ::core::LogInfo(::core::GetLogPath(QString::fromLatin1(::core::kLogTagClient)), __VA_ARGS__)
#define QLOG_ERROR(...) ::core::LogError(::core::GetLogPath(QString::fromLatin1(::core::kLogTagClient)), __VA_ARGS__)
#define QLOG_INFO_LINES(lines) ::core::WriteLogLines(lines, ::core::GetLogPath(QString::fromLatin1(::core::kLogTagClient)), "INFO")
#define QLOG_DEBUG(...) ::core::LogDebug(::core::GetLogPath(QString::fromLatin1(::core::kLogTagClient)), __VA_ARGS__)

// Test seams: the folder log files go to (empty = the program's folder), and the line
// counter that decides when a file's size is looked at.
void SetLogFolderForTesting(const QString& folder);
void ResetLogStateForTesting();
int LogLineCounterForTesting();

} // namespace core
