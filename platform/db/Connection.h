#pragma once
// The client's connection to its local database file, in place of the ADO connection.
//
// One object is shared by the whole process. A user opens it, runs statements and queries
// with bound parameters, and closes it again. Opening takes a lock that is held until the
// matching close, so users on different threads take turns; on one thread opens nest (a
// user reached while its caller holds the connection open simply shares it).
//
// The file is opened, never created: a missing file is an error, not a new empty database.
//
// After the last close the engine's handle is kept, holding no lock and no transaction, so
// that the next open of the same file keeps its page cache. An open checks that the path
// still names the same file (device and inode); a file replaced, moved or deleted since is
// opened afresh, or found missing.
#include "platform/db/RowCursor.h"
#include "platform/db/RowSet.h"
#include "platform/db/Status.h"

#include <QString>
#include <QVariantList>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

struct sqlite3;

namespace platform::db {

using Params = QVariantList;

struct QueryResult {
    Status status;
    RowSet rows;
};

class Connection {
public:
    Connection();
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // Opens an existing database file. `key` is the seam for an encrypting engine; this
    // engine stores no key, so a non-empty key is refused. Blocks while another thread holds
    // the connection open (on the UI thread, see SetUiThreadWait). On the thread that holds it,
    // a second open of the same file nests. A thread whose task was abandoned (its
    // core::TransferAbort fired) is refused here and in every statement: nothing is written
    // after the user was told the task stopped.
    Status Open(const QString& path, const QString& key = {});
    // Ends one open of the calling thread; the last one closes the file and lets other
    // threads in. A close from a thread that does not hold the connection does nothing.
    void Close();
    // True when the calling thread holds the connection open.
    bool IsOpen() const;
    QString Path() const;

    // Keeps other threads from opening the connection while the returned lock lives, so
    // that the file can be replaced between uses. Taken on a thread that has the connection
    // open, it does not exclude that thread's own open.
    // The idle handle is let go, so the next open reads the file that is then in place.
    std::unique_lock<std::recursive_mutex> Reserve();

    // One statement that changes data (or the schema). Values are bound to "?" in order:
    // a null QVariant binds NULL, integers bind as integers, everything else as text.
    Status Execute(const QString& sql, const Params& params = {});
    // One query; the result holds every row.
    QueryResult Query(const QString& sql, const Params& params = {});
    // One query whose rows are handed to `onRow` one at a time as they are read, for results
    // too large to hold twice (each row's fields are valid only during its call).
    Status QueryEach(const QString& sql, const Params& params, const std::function<void(const RowCursor&)>& onRow);
    // Several trusted statements without parameters (schema scripts only).
    Status ExecuteScript(const QString& sql);

    qint64 LastInsertId() const;
    int ChangedRows() const;

    // Copies the open database into `targetPath` through the engine's online backup: into a
    // temporary file beside the target that is renamed into place only when complete.
    Status BackupInto(const QString& targetPath);

    // Milliseconds a statement waits for a lock held by another connection to the file.
    static constexpr int kBusyTimeoutMs = 5000;

private:
    friend class PreparedStatement;
    Status RequireOpen() const;
    bool AcquireUse();
    void DropIdle();

    struct FileId {
        quint64 device = 0;
        quint64 inode = 0;
        bool operator==(const FileId&) const = default;
    };
    static bool IdentifyFile(const QString& path, FileId* id);

    // Held from Open to the matching Close. A plain mutex, not a timed one: the waiting UI thread
    // sleeps on `m_released` instead, since a timed lock (pthread_mutex_clocklock) is invisible to
    // the thread sanitizer this project's CI runs, which then reports the data it guards as raced.
    mutable std::recursive_mutex m_use;
    std::mutex m_releaseMutex;
    std::condition_variable m_released; // signalled by the last Close
    std::atomic<std::thread::id> m_owner{};
    int m_depth = 0;
    sqlite3* m_db = nullptr;
    QString m_path;
    FileId m_fileId;
    sqlite3* m_idle = nullptr;  // the handle kept after the last close
    QString m_idlePath;
    FileId m_idleId;
};

// How an open on the UI thread waits for a connection another thread holds: that thread may
// itself be waiting for the UI thread (a task handing over its UI work). So the UI thread does
// not simply block: it serves the pending UI work between short waits, as the task stop wait
// does, and the holder can go on and close. An open made from that served work while the UI
// thread already waits fails at once (SQLITE_BUSY) instead of deadlocking. The window layer
// installs both functions; without them an open blocks.
void SetUiThreadWait(bool (*onUiThread)(), void (*servePendingUiWork)());

// Ends the savepoint `name` that the caller opened with "SAVEPOINT <name>": its changes are
// kept (RELEASE) when `result` is a success and undone otherwise. When the RELEASE itself
// fails (for an outermost savepoint that is the commit), the changes are undone as well and
// that failure is returned, so a caller never reports a change that did not reach the file.
Status EndSavepoint(Connection& db, const QString& name, Status result);

// Creates a new database file at `path` from a schema script: built in a temporary file
// beside it with mode 0600, then renamed over `path`. For the build tool and for tests.
Status CreateDatabaseFile(const QString& path, const QString& script);

// True when the file starts with the engine's 16-byte header.
bool HasDatabaseHeader(const QString& path);

} // namespace platform::db
