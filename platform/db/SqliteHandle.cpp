#include "platform/db/SqliteHandle.h"

#include "platform/db/Connection.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QStringEncoder>
#include <QThread>

#include <sqlite3.h>

namespace platform::db {

namespace {

Status EngineError(sqlite3* db, int rc)
{
    return Status::Error(rc, db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::fromUtf8(sqlite3_errstr(rc)));
}

const QString* TextOf(const QVariant& v)
{
    return v.typeId() == QMetaType::QString ? static_cast<const QString*>(v.constData()) : nullptr;
}

int BindOne(sqlite3_stmt* stmt, int index, const QVariant& v)
{
    if (!v.isValid()) {
        return sqlite3_bind_null(stmt, index);
    }
    switch (v.typeId()) {
    case QMetaType::Bool:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
        return sqlite3_bind_int64(stmt, index, v.toLongLong());
    case QMetaType::ULongLong:
        return sqlite3_bind_int64(stmt, index, static_cast<sqlite3_int64>(v.toULongLong()));
    case QMetaType::Double:
    case QMetaType::Float:
        return sqlite3_bind_double(stmt, index, v.toDouble());
    case QMetaType::QByteArray: {
        const QByteArray b = v.toByteArray();
        return sqlite3_bind_blob64(stmt, index, b.constData(), static_cast<sqlite3_uint64>(b.size()),
                                   SQLITE_TRANSIENT);
    }
    default: {
        const QByteArray utf8 = v.toString().toUtf8();
        return sqlite3_bind_text64(stmt, index, utf8.constData(), static_cast<sqlite3_uint64>(utf8.size()),
                                   SQLITE_TRANSIENT, SQLITE_UTF8);
    }
    }
}

// Binds every value. Texts go in as UTF-8, the database's own encoding, written one after the
// other into `texts`, which must outlive the statement's step: the engine's UTF-16 translation
// and a copy of each value per row cost more than the step itself on bulk inserts of wide rows.
int BindAll(sqlite3_stmt* stmt, const QVariantList& params, QByteArray& texts)
{
    static thread_local QStringEncoder toUtf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    qsizetype room = 0;
    for (const QVariant& v : params)
        if (const QString* text = TextOf(v))
            room += toUtf8.requiredSpace(text->size());
    // Sized once, so the pointers bound below stay valid.
    texts.resize(room);
    char* out = texts.data();
    int rc = SQLITE_OK;
    for (int i = 0; i < params.size() && rc == SQLITE_OK; ++i) {
        if (const QString* text = TextOf(params[i]); text && text->isEmpty()) {
            // An empty text, null or not, is stored as '' (a null pointer would bind NULL).
            rc = sqlite3_bind_text64(stmt, i + 1, "", 0, SQLITE_STATIC, SQLITE_UTF8);
        } else if (text) {
            char* start = out;
            out = toUtf8.appendToBuffer(out, *text);
            rc = sqlite3_bind_text64(stmt, i + 1, start, static_cast<sqlite3_uint64>(out - start), SQLITE_STATIC,
                                     SQLITE_UTF8);
        } else {
            rc = BindOne(stmt, i + 1, params[i]);
        }
    }
    return rc;
}

QVariant ReadColumn(sqlite3_stmt* stmt, int col)
{
    switch (sqlite3_column_type(stmt, col)) {
    case SQLITE_INTEGER:
        return QVariant(static_cast<qlonglong>(sqlite3_column_int64(stmt, col)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(stmt, col));
    case SQLITE_TEXT: {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, col));
        return QVariant(QString::fromUtf8(text, sqlite3_column_bytes(stmt, col)));
    }
    case SQLITE_BLOB: {
        const auto* data = static_cast<const char*>(sqlite3_column_blob(stmt, col));
        return QVariant(QByteArray(data, sqlite3_column_bytes(stmt, col)));
    }
    default:
        return {};
    }
}

bool OnlySpace(const char* tail)
{
    for (; tail && *tail; ++tail) {
        if (*tail != ' ' && *tail != '\t' && *tail != '\n' && *tail != '\r' && *tail != ';') {
            return false;
        }
    }
    return true;
}

} // namespace

Status OpenExisting(const QString& path, int flags, sqlite3** out)
{
    *out = nullptr;
    const QFileInfo info(path);
    if (!info.exists() || !info.isFile()) {
        return Status::Error(SQLITE_CANTOPEN, QStringLiteral("the database file does not exist"));
    }
    sqlite3* db = nullptr;
    const QByteArray name = QFile::encodeName(path);
    // No engine mutex: a handle is only ever used by the one thread holding its connection
    // open (Connection takes turns), so the engine's own locking on every call is wasted.
    const int rc = sqlite3_open_v2(name.constData(), &db, flags | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        Status st = EngineError(db, rc);
        sqlite3_close_v2(db);
        return st;
    }
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, Connection::kBusyTimeoutMs);
    // One file at rest: the rollback journal exists only while a transaction runs. Reading
    // the mode also reads the header, so a file that is no database fails here.
    const bool readOnly = (flags & SQLITE_OPEN_READONLY) != 0;
    Status st = RunStatement(db, readOnly ? QStringLiteral("PRAGMA schema_version")
                                          : QStringLiteral("PRAGMA journal_mode=DELETE"),
                             {}, nullptr);
    // A page cache of 16 MiB, kept with the idle handle between uses, so paging through a
    // large address book reads its pages from the file once, not at every page.
    if (st) {
        st = RunStatement(db, QStringLiteral("PRAGMA cache_size=-16384"), {}, nullptr);
    }
    if (!st) {
        sqlite3_close_v2(db);
        return st;
    }
    *out = db;
    return Status::Ok();
}

namespace {

// Prepares exactly one statement and binds `params` to its "?" in order; on failure nothing is
// left to finalise. The bound texts live in `texts`, which must outlive the statement.
Status PrepareBound(sqlite3* db, const QString& sql, const QVariantList& params, sqlite3_stmt** out,
                    QByteArray& texts)
{
    *out = nullptr;
    const QByteArray text = sql.toUtf8();
    sqlite3_stmt* stmt = nullptr;
    const char* tail = nullptr;
    int rc = sqlite3_prepare_v2(db, text.constData(), static_cast<int>(text.size()), &stmt, &tail);
    if (rc != SQLITE_OK) {
        return EngineError(db, rc);
    }
    if (!stmt) {
        return Status::Error(SQLITE_MISUSE, QStringLiteral("empty statement"));
    }
    if (!OnlySpace(tail)) {
        sqlite3_finalize(stmt);
        return Status::Error(SQLITE_MISUSE, QStringLiteral("one statement at a time"));
    }
    if (sqlite3_bind_parameter_count(stmt) != params.size()) {
        sqlite3_finalize(stmt);
        return Status::Error(SQLITE_RANGE, QStringLiteral("the statement takes %1 values, %2 given")
                                               .arg(sqlite3_bind_parameter_count(stmt))
                                               .arg(params.size()));
    }
    rc = BindAll(stmt, params, texts);
    if (rc != SQLITE_OK) {
        Status st = EngineError(db, rc);
        sqlite3_finalize(stmt);
        return st;
    }
    *out = stmt;
    return Status::Ok();
}

} // namespace

Status RunStatement(sqlite3* db, const QString& sql, const QVariantList& params, RowSet* rows)
{
    sqlite3_stmt* stmt = nullptr;
    QByteArray texts; // the bound values: kept until the statement is finalised
    if (Status st = PrepareBound(db, sql, params, &stmt, texts); !st) {
        return st;
    }
    const int columns = sqlite3_column_count(stmt);
    QStringList names;
    QVariantList data;
    if (rows) {
        names.reserve(columns);
        for (int c = 0; c < columns; ++c) {
            names << QString::fromUtf8(sqlite3_column_name(stmt, c));
        }
    }
    int rc = SQLITE_OK;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        if (rows) {
            for (int c = 0; c < columns; ++c) {
                data.emplace_back(ReadColumn(stmt, c));
            }
        }
    }
    Status st = rc == SQLITE_DONE ? Status::Ok() : EngineError(db, rc);
    sqlite3_finalize(stmt);
    if (st && rows) {
        *rows = RowSet(std::move(names), std::move(data));
    }
    return st;
}

Status RunStatementEach(sqlite3* db, const QString& sql, const QVariantList& params,
                        const std::function<void(const RowCursor&)>& onRow)
{
    sqlite3_stmt* stmt = nullptr;
    QByteArray texts; // the bound values: kept until the statement is finalised
    if (Status st = PrepareBound(db, sql, params, &stmt, texts); !st) {
        return st;
    }
    const RowCursor row(stmt);
    int rc = SQLITE_OK;
    try {
        while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
            onRow(row);
        }
    } catch (...) {
        // A row's handler that throws (out of memory) leaves no statement, nor its read lock, open.
        sqlite3_finalize(stmt);
        throw;
    }
    Status st = rc == SQLITE_DONE ? Status::Ok() : EngineError(db, rc);
    sqlite3_finalize(stmt);
    return st;
}

Status PrepareStatement(sqlite3* db, const QString& sql, sqlite3_stmt** out)
{
    const QByteArray text = sql.toUtf8();
    const char* tail = nullptr;
    const int rc = sqlite3_prepare_v2(db, text.constData(), static_cast<int>(text.size()), out, &tail);
    if (rc != SQLITE_OK)
        return EngineError(db, rc);
    if (!*out)
        return Status::Error(SQLITE_MISUSE, QStringLiteral("empty statement"));
    if (!OnlySpace(tail)) {
        sqlite3_finalize(*out);
        *out = nullptr;
        return Status::Error(SQLITE_MISUSE, QStringLiteral("one statement at a time"));
    }
    return Status::Ok();
}

Status RunPrepared(sqlite3* db, sqlite3_stmt* stmt, const QVariantList& params, QByteArray& texts)
{
    if (sqlite3_bind_parameter_count(stmt) != params.size())
        return Status::Error(SQLITE_RANGE, QStringLiteral("the statement takes %1 values, %2 given")
                                               .arg(sqlite3_bind_parameter_count(stmt))
                                               .arg(params.size()));
    int rc = BindAll(stmt, params, texts);
    if (rc == SQLITE_OK) {
        while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        }
    }
    Status st = rc == SQLITE_DONE ? Status::Ok() : EngineError(db, rc);
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    return st;
}

Status RunScript(sqlite3* db, const QString& sql)
{
    char* error = nullptr;
    const int rc = sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &error);
    if (rc == SQLITE_OK) {
        return Status::Ok();
    }
    Status st = Status::Error(rc, error ? QString::fromUtf8(error) : QString::fromUtf8(sqlite3_errstr(rc)));
    sqlite3_free(error);
    return st;
}

Status CopyDatabase(sqlite3* src, sqlite3* dest, int busyTimeoutMs)
{
    sqlite3_backup* backup = sqlite3_backup_init(dest, "main", src, "main");
    if (!backup) {
        return EngineError(dest, sqlite3_errcode(dest));
    }
    QElapsedTimer waited;
    waited.start();
    int rc = SQLITE_OK;
    for (;;) {
        rc = sqlite3_backup_step(backup, -1);
        if (rc == SQLITE_DONE) {
            break;
        }
        if ((rc == SQLITE_BUSY || rc == SQLITE_LOCKED) && waited.elapsed() < busyTimeoutMs) {
            QThread::msleep(25);
            continue;
        }
        break;
    }
    sqlite3_backup_finish(backup);
    if (rc != SQLITE_DONE) {
        return Status::Error(rc, QString::fromUtf8(sqlite3_errstr(rc)));
    }
    const int finalRc = sqlite3_errcode(dest);
    return finalRc == SQLITE_OK ? Status::Ok() : EngineError(dest, finalRc);
}

} // namespace platform::db
