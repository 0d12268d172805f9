#pragma once
// The benchmarks' address book: 100,000 contacts in 50 groups in a fresh local database file
// (made once per program, pointed at by the client's connection), and the sqlite3 shell's
// processor time for SQL on the same file.
#include "shell/db/DbSchema.h"
#include "shell/db/LocalDatabase.h"

#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdlib>

#include <sys/resource.h>

namespace benchdata {

inline constexpr int kContacts = 100000;
inline constexpr int kGroups = 50;

struct ContactFile {
    QTemporaryDir dir;
    QString path;
};

inline ContactFile& Contacts()
{
    static ContactFile* fixture = [] {
        auto* f = new ContactFile;
        f->path = f->dir.filePath(QStringLiteral("sms.dll"));
        if (!shell::CreateLocalDatabase(f->path))
            std::abort();
        platform::db::Connection db;
        if (!db.Open(f->path))
            std::abort();
        static const char16_t* const kSurnames[] = {u"王", u"李", u"张", u"刘", u"陈", u"杨", u"赵", u"黄", u"周", u"吴"};
        QRandomGenerator rng(7);
        db.Execute(QStringLiteral("BEGIN"));
        for (int i = 0; i < kContacts; ++i) {
            const QString name = QString::fromUtf16(kSurnames[rng.bounded(10)]) +
                                 QStringLiteral("%1").arg(rng.bounded(1000000), 6, 10, QLatin1Char('0'));
            db.Execute(QStringLiteral("INSERT INTO Msg(UID, GID, M_Name, M_Sex, M_Handset, M_IDCard, M_Phone, M_Email, "
                                      "M_QQ, M_Addr, M_Birthday, M_Integral) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                       {QStringLiteral("acme"), QString::number(rng.bounded(kGroups + 1)), name,
                        rng.bounded(2) ? QStringLiteral("男") : QStringLiteral("女"),
                        QStringLiteral("13%1").arg(i, 9, 10, QLatin1Char('0')),
                        QStringLiteral("1101011980%1").arg(i, 8, 10, QLatin1Char('0')),
                        QStringLiteral("010-%1").arg(rng.bounded(10000000)), QStringLiteral("u%1@example.com").arg(i),
                        QString::number(100000 + i), QStringLiteral("北京市海淀区%1号").arg(i % 500),
                        QStringLiteral("1980-01-01"), i % 100});
        }
        for (int g = 1; g <= kGroups; ++g) {
            db.Execute(QStringLiteral("INSERT INTO T_Group(GroupName, GroupUID, G_UPID, G_Code) VALUES (?, 'acme', 0, '100200300')"),
                       {QStringLiteral("组%1").arg(g)});
        }
        db.Execute(QStringLiteral("COMMIT"));
        db.Execute(QStringLiteral("ANALYZE"));
        db.Close();
        shell::CreateDatabaseConnection();
        shell::g_strDbFilePath = f->path;
        return f;
    }();
    return *fixture;
}

inline double ChildCpuSeconds()
{
    struct rusage usage {};
    getrusage(RUSAGE_CHILDREN, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// The shell's own processor time (user and system) for `script` on the contact file, not the
// wall time: on a busy machine the wall time mostly measures waiting. -1 when the shell failed.
inline double RunShellSeconds(const QString& script)
{
    const QString scriptPath = Contacts().dir.filePath(QStringLiteral("bench.sql"));
    QFile f(scriptPath);
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(script.toUtf8());
    f.close();
    const QByteArray command =
        QStringLiteral("sqlite3 '%1' < '%2' > /dev/null").arg(Contacts().path, scriptPath).toLocal8Bit();
    const double before = ChildCpuSeconds();
    if (std::system(command.constData()) != 0)
        return -1;
    return ChildCpuSeconds() - before;
}

// Seconds per run of `sql` in the shell: a run repeating it `repeats` times less a run without
// it (process start-up is not counted).
inline double ShellSecondsPerRun(const QString& sql, int repeats)
{
    const double base = RunShellSeconds(QString());
    const double full = RunShellSeconds(sql.repeated(repeats));
    if (base < 0 || full < 0)
        return -1;
    return std::max(0.0, (full - base) / repeats);
}

} // namespace benchdata
