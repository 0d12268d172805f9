/*
 * Implements the process-wide connection. Open refuses keys and abandoned tasks and takes the
 * recursive use lock through AcquireUse. It then either nests on the holder's thread, reuses the
 * idle handle when path, device and inode still match, or opens the file afresh. Each statement
 * call first checks through RequireOpen that the calling thread owns the connection and that its
 * task is still live. The last Close rolls back, parks the handle as idle, clears the owner and
 * wakes a waiting UI thread.
 */
#include "platform/db/Connection.h"

#include "platform/db/SqliteHandle.h"

#include "core/net/TransferAbort.h"
#include "core/util/AtomicFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>
#include <sys/stat.h>

#include <chrono>

namespace platform::db {

namespace {

// Read and write for the owner only (mode 0600). This is applied before any data is written into
// the new file.
void MakePrivate(const QString& path)
{
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

// The window layer sets these and any thread reads them, hence atomic. If either one is null,
// opens simply block.
std::atomic<bool (*)()> g_onUiThread{nullptr};
std::atomic<void (*)()> g_servePendingUiWork{nullptr};
// Set while this (UI) thread waits for the connection and serves UI work meanwhile.
thread_local bool t_waitingForUse = false;

// The calling thread's task was abandoned: it may not touch the database any more.
Status RefusedAfterAbandon()
{
    // Open checks this twice, before and after its wait, and every statement checks it again
    // through RequireOpen.
    if (auto abort = core::CurrentTransferAbort(); abort && abort->IsAborted()) {
        return Status::Error(SQLITE_ABORT, QStringLiteral("the task was stopped; the database is not used"));
    }
    return Status::Ok();
}

} // namespace

void SetUiThreadWait(bool (*onUiThread)(), void (*servePendingUiWork)())
{
    g_onUiThread.store(onUiThread);
    g_servePendingUiWork.store(servePendingUiWork);
}

bool Connection::AcquireUse()
{
    bool (*onUiThread)() = g_onUiThread.load();
    void (*serve)() = g_servePendingUiWork.load();
    // Other threads, and a process without the hooks, block on the lock. Because the lock is
    // recursive, the owning thread passes at once.
    if (!onUiThread || !serve || !onUiThread()) {
        m_use.lock();
        return true;
    }
    if (m_use.try_lock()) {
        return true;
    }
    if (t_waitingForUse) {
        return false; // opened from UI work served by a waiting open: the holder waits for us
    }
    t_waitingForUse = true;
    // Each pass runs queued UI work first, so a holder that is waiting on the UI thread can finish
    // and close.
    while (!m_use.try_lock()) {
        serve();
        // Woken by the holder's last close; the slice bounds the wait for UI work queued meanwhile.
        std::unique_lock lock(m_releaseMutex);
        m_released.wait_for(lock, std::chrono::milliseconds(2));
    }
    t_waitingForUse = false;
    return true;
}

Connection::Connection() = default;

Connection::~Connection()
{
    if (m_db) {
        sqlite3_close_v2(m_db);
    }
    DropIdle();
}

// Only regular files are identified. A missing path or a directory gives false and leaves `id`
// untouched.
bool Connection::IdentifyFile(const QString& path, FileId* id)
{
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISREG(st.st_mode)) {
        return false;
    }
    id->device = static_cast<quint64>(st.st_dev);
    id->inode = static_cast<quint64>(st.st_ino);
    return true;
}

void Connection::DropIdle()
{
    if (m_idle) {
        sqlite3_close_v2(m_idle);
        m_idle = nullptr;
        m_idlePath.clear();
    }
}

std::unique_lock<std::recursive_mutex> Connection::Reserve()
{
    std::unique_lock lock(m_use);
    DropIdle();
    return lock;
}

Status Connection::Open(const QString& path, const QString& key)
{
    if (!key.isEmpty()) {
        return Status::Error(SQLITE_MISUSE, QStringLiteral("this database engine does not support a key"));
    }
    if (Status st = RefusedAfterAbandon(); !st) {
        return st;
    }
    if (!AcquireUse()) {
        return Status::Error(SQLITE_BUSY, QStringLiteral("the database is in use by a task that waits for this window"));
    }
    if (Status st = RefusedAfterAbandon(); !st) {
        m_use.unlock(); // abandoned while it waited
        return st;
    }
    // m_depth is above zero here only for the owning thread, which AcquireUse let through the
    // recursive lock. The nested open keeps its extra lock level until its own Close.
    if (m_depth > 0) {
        // The calling thread already holds the connection open.
        if (QFileInfo(path).absoluteFilePath() != m_path) {
            // The lock level just taken is given back, so the outer open's count is unchanged.
            m_use.unlock();
            return Status::Error(SQLITE_MISUSE, QStringLiteral("the connection is open on another file"));
        }
        ++m_depth;
        return Status::Ok();
    }
    const QString absolute = QFileInfo(path).absoluteFilePath();
    FileId id;
    const bool identified = IdentifyFile(absolute, &id);
    // The idle handle is reused only when the stat succeeded and both the absolute path and the
    // device/inode pair match. Otherwise the file is opened fresh, which reports a missing file as
    // an error.
    if (m_idle && identified && absolute == m_idlePath && id == m_idleId) {
        m_db = m_idle;
        m_idle = nullptr;
    } else {
        DropIdle();
        sqlite3* db = nullptr;
        Status st = OpenExisting(path, SQLITE_OPEN_READWRITE, &db);
        if (!st) {
            m_use.unlock();
            return st;
        }
        m_db = db;
    }
    m_path = absolute;
    m_fileId = id;
    m_depth = 1;
    // The owner is set last, so IsOpen and the statement checks see this thread as owner only once
    // m_db is in place.
    m_owner.store(std::this_thread::get_id());
    return Status::Ok();
}

void Connection::Close()
{
    // Without this check, another thread's Close would unlock a mutex it does not hold and cut the
    // owner's depth.
    if (m_owner.load() != std::this_thread::get_id()) {
        return;
    }
    if (--m_depth == 0) {
        // A transaction its user left open ends here, as a closed connection's would.
        if (!sqlite3_get_autocommit(m_db)) {
            RunStatement(m_db, QStringLiteral("ROLLBACK"), {}, nullptr);
        }
        DropIdle();
        // The older idle handle is closed first. After this, m_db is null and only m_idle keeps
        // the engine handle.
        m_idle = m_db;
        m_idlePath = m_path;
        m_idleId = m_fileId;
        m_db = nullptr;
        m_path.clear();
        m_owner.store(std::thread::id());
        m_use.unlock();
        {
            // Taking and dropping m_releaseMutex orders the notify after any waiter that already
            // locked it has entered its wait. A wake missed before that costs at most the 2 ms
            // slice.
            std::lock_guard lock(m_releaseMutex);
        }
        m_released.notify_all();
        return;
    }
    // A nested close gives back only the lock level its own open took.
    m_use.unlock();
}

bool Connection::IsOpen() const
{
    return m_owner.load() == std::this_thread::get_id();
}

QString Connection::Path() const
{
    return IsOpen() ? m_path : QString();
}

Status Connection::RequireOpen() const
{
    if (!IsOpen()) {
        return Status::Error(SQLITE_MISUSE, QStringLiteral("the connection is not open"));
    }
    return RefusedAfterAbandon();
}

Status Connection::Execute(const QString& sql, const Params& params)
{
    if (Status st = RequireOpen(); !st) {
        return st;
    }
    return RunStatement(m_db, sql, params, nullptr);
}

QueryResult Connection::Query(const QString& sql, const Params& params)
{
    QueryResult result;
    result.status = RequireOpen();
    if (result.status) {
        result.status = RunStatement(m_db, sql, params, &result.rows);
    }
    return result;
}

Status Connection::QueryEach(const QString& sql, const Params& params,
                             const std::function<void(const RowCursor&)>& onRow)
{
    if (Status st = RequireOpen(); !st) {
        return st;
    }
    return RunStatementEach(m_db, sql, params, onRow);
}

Status Connection::ExecuteScript(const QString& sql)
{
    if (Status st = RequireOpen(); !st) {
        return st;
    }
    return RunScript(m_db, sql);
}

qint64 Connection::LastInsertId() const
{
    return IsOpen() ? sqlite3_last_insert_rowid(m_db) : 0;
}

int Connection::ChangedRows() const
{
    return IsOpen() ? sqlite3_changes(m_db) : 0;
}

Status Connection::BackupInto(const QString& targetPath)
{
    if (Status st = RequireOpen(); !st) {
        return st;
    }
    // The copy goes to a temporary name beside the target, so the target is replaced only once the
    // copy is complete.
    const QString temp = core::UniqueSiblingPath(targetPath, QLatin1StringView(".tmp-"));
    sqlite3* dest = nullptr;
    const QByteArray tempName = QFile::encodeName(temp);
    int rc = sqlite3_open_v2(tempName.constData(), &dest,
                             SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        Status st = Status::Error(rc, dest ? QString::fromUtf8(sqlite3_errmsg(dest))
                                           : QStringLiteral("cannot create the backup file"));
        sqlite3_close_v2(dest);
        QFile::remove(temp);
        return st;
    }
    MakePrivate(temp);
    Status st = CopyDatabase(m_db, dest, kBusyTimeoutMs);
    if (st) {
        // Rollback journal mode, so the finished copy does not need a write-ahead log file beside
        // it.
        st = RunStatement(dest, QStringLiteral("PRAGMA journal_mode=DELETE"), {}, nullptr);
    }
    sqlite3_close_v2(dest);
    if (st && !core::RenameOver(temp, targetPath)) {
        st = Status::Error(SQLITE_CANTOPEN, QStringLiteral("cannot move the backup into place"));
    }
    // Any failure, including the rename, removes the temporary file and any journal left beside
    // it.
    if (!st) {
        QFile::remove(temp);
        QFile::remove(temp + QStringLiteral("-journal"));
    }
    return st;
}

Status EndSavepoint(Connection& db, const QString& name, Status result)
{
    // Example: a success whose RELEASE fails returns that failure after undoing the changes. A
    // failure skips RELEASE and returns `result` unchanged after the undo.
    if (result) {
        result = db.Execute(QStringLiteral("RELEASE ") + name);
        if (result) {
            return result;
        }
    }
    // ROLLBACK TO keeps the savepoint open; the RELEASE after it then ends it with nothing in it.
    db.Execute(QStringLiteral("ROLLBACK TO ") + name);
    db.Execute(QStringLiteral("RELEASE ") + name);
    return result;
}

Status CreateDatabaseFile(const QString& path, const QString& script)
{
    const QString temp = core::UniqueSiblingPath(path, QLatin1StringView(".tmp-"));
    sqlite3* db = nullptr;
    const QByteArray name = QFile::encodeName(temp);
    int rc = sqlite3_open_v2(name.constData(), &db,
                             SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX, nullptr);
    Status st = rc == SQLITE_OK ? Status::Ok()
                                : Status::Error(rc, db ? QString::fromUtf8(sqlite3_errmsg(db))
                                                       : QStringLiteral("cannot create the database file"));
    if (st) {
        MakePrivate(temp);
        st = RunStatement(db, QStringLiteral("PRAGMA journal_mode=DELETE"), {}, nullptr);
    }
    if (st) {
        // The schema script runs only after the file is private and in rollback journal mode.
        st = RunScript(db, script);
    }
    sqlite3_close_v2(db);
    if (st && !core::RenameOver(temp, path)) {
        st = Status::Error(SQLITE_CANTOPEN, QStringLiteral("cannot move the new database into place"));
    }
    if (!st) {
        QFile::remove(temp);
        QFile::remove(temp + QStringLiteral("-journal"));
    }
    return st;
}

bool HasDatabaseHeader(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        return false;
    }
    // A shorter or unreadable file compares unequal and gives false.
    return f.read(16) == QByteArray("SQLite format 3\0", 16);
}

} // namespace platform::db
