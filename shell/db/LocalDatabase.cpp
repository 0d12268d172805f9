#include "shell/db/LocalDatabase.h"

#include "core/log/Logger.h"
#include "core/util/ProgramPaths.h"
#include "platform/skin/UiThread.h"

#include <new>

namespace shell {

platform::db::Connection* g_pConnection = nullptr;
// Never destroyed: a thread may still use it while exit() runs.
QString& g_strDbFilePath = *new QString;

bool CreateDatabaseConnection()
{
    if (!g_pConnection) {
        g_pConnection = new (std::nothrow) platform::db::Connection;
    }
    // An open on the UI thread serves pending UI work while a task holds the connection.
    platform::db::SetUiThreadWait(&platform::skin::IsUiThread, &platform::skin::DrainUiThreadQueue);
    if (g_strDbFilePath.isEmpty()) {
        g_strDbFilePath = core::JoinPath(core::ProgramFolder(), QString::fromLatin1(kDatabaseFileName));
    }
    return g_pConnection != nullptr;
}

void ReleaseDatabaseConnection()
{
    delete g_pConnection;
    g_pConnection = nullptr;
}

QString LocalDatabaseKey()
{
    return {};
}

platform::db::Status OpenLocalDatabase()
{
    if (!g_pConnection) {
        return platform::db::Status::Error(21, QStringLiteral("the connection object was not created"));
    }
    platform::db::Status st = g_pConnection->Open(g_strDbFilePath, LocalDatabaseKey());
    if (!st) {
        LogDatabaseError("open", st);
    }
    return st;
}

void LogStatement(const QString& sql)
{
    QLOG_INFO("strCmdText is %s", qUtf8Printable(sql));
}

void LogDatabaseError(const char* where, const platform::db::Status& status)
{
    QLOG_INFO("database error in %s: (%d) %s", where, status.code, qUtf8Printable(status.message));
}

} // namespace shell
