#pragma once
// The client's one database connection and the file it opens.
#include "platform/db/Connection.h"

#include <QString>

namespace shell {

// The process-wide connection object: created (not opened) at start-up, released at exit.
// Users open it on `g_strDbFilePath`, run their statements and close it again.
extern platform::db::Connection* g_pConnection;
// The database file: "sms.dll" in the folder of the program file, set at start-up.
extern QString& g_strDbFilePath;

inline constexpr const char* kDatabaseFileName = "sms.dll";

// Creates the connection object and sets `g_strDbFilePath` beside the program file.
// Returns false when the object cannot be created.
bool CreateDatabaseConnection();
void ReleaseDatabaseConnection();

// The key handed to the engine: empty, as this engine keeps the file unencrypted (mode 0600).
QString LocalDatabaseKey();

// Opens `g_pConnection` on `g_strDbFilePath`, logging a failure at INFO.
platform::db::Status OpenLocalDatabase();

// Holds the local database open for one scope.
class LocalDatabaseSession {
public:
    LocalDatabaseSession() : m_status(OpenLocalDatabase()) {}
    ~LocalDatabaseSession()
    {
        if (m_status) {
            g_pConnection->Close();
        }
    }
    LocalDatabaseSession(const LocalDatabaseSession&) = delete;
    LocalDatabaseSession& operator=(const LocalDatabaseSession&) = delete;

    const platform::db::Status& status() const { return m_status; }
    explicit operator bool() const { return m_status.ok; }
    platform::db::Connection& connection() const { return *g_pConnection; }

private:
    platform::db::Status m_status;
};

// What the user is told when a command cannot read or write the local database.
inline QString LocalDatabaseFailedText()
{
    return QStringLiteral("读取本地数据库失败！");
}

// Writes one INFO line "strCmdText is <statement>": the statement text with its "?"
// placeholders, never the values bound to them.
void LogStatement(const QString& sql);
// Logs a database failure at INFO with the engine's message.
void LogDatabaseError(const char* where, const platform::db::Status& status);

} // namespace shell
