// Address-book page work on 100,000 contacts through the database layer, each beside the
// sqlite3 shell running the same SQL on the same file:
//   OpenPage51   the count and page 51 (rows 50,001 to 51,000 by M_Name)
//   QuickSearch  the count and first page of the seven-column LIKE search
//   GroupFilter  the count and first page of one group's contacts
// The shell's figure is the processor time of a run that repeats the SQL, less that of a run
// without it, divided by the repetitions (process start-up is not counted); compare it with the
// layer's CPU column.
#include "shell/db/ContactStatements.h"
#include "shell/db/DbSchema.h"
#include "shell/db/LocalDatabase.h"
#include "shell/db/SqlFilter.h"

#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdlib>

#include <sys/resource.h>

namespace {

constexpr int kContacts = 100000;
constexpr int kGroups = 50;
constexpr int kShellRepeats = 20;
const QString kSearchText = QStringLiteral("王");
const QString kGroupId = QStringLiteral("17");

const QString kColumns = QStringLiteral(
    "ID, UID, GID, M_Name, M_IDCard, M_Sex, M_Handset, M_CallName, M_Birthday, M_Phone, M_Email, M_QQ, M_Addr, "
    "M_IncN, M_Job, M_Integral, M_Else, M_custom1, M_custom2, M_custom3, M_custom4, M_custom5");

struct Fixture {
    QTemporaryDir dir;
    QString path;
};

Fixture& Data()
{
    static Fixture* fixture = [] {
        auto* f = new Fixture;
        f->path = f->dir.filePath(QStringLiteral("sms.dll"));
        if (!shell::CreateLocalDatabase(f->path)) {
            std::abort();
        }
        platform::db::Connection db;
        if (!db.Open(f->path)) {
            std::abort();
        }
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

// One page fill as the address book does it: open, count, read the page, close.
void FillPage(benchmark::State& state, const shell::SqlFilter& filter, int page)
{
    Data();
    for (auto _ : state) {
        shell::LocalDatabaseSession session;
        qint64 count = 0;
        shell::CountContacts(session.connection(), filter, &count);
        const platform::db::QueryResult r = shell::SelectContactPage(session.connection(), filter, page);
        if (!r.status || r.rows.empty()) {
            state.SkipWithError("query failed");
            break;
        }
        benchmark::DoNotOptimize(count);
    }
}

double ChildCpuSeconds()
{
    struct rusage usage {};
    getrusage(RUSAGE_CHILDREN, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

double RunShellSeconds(const QString& script)
{
    const QString scriptPath = Data().dir.filePath(QStringLiteral("bench.sql"));
    QFile f(scriptPath);
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(script.toUtf8());
    f.close();
    const QByteArray command =
        QStringLiteral("sqlite3 '%1' < '%2' > /dev/null").arg(Data().path, scriptPath).toLocal8Bit();
    // The shell's own processor time (user and system), not the wall time: on a busy machine the
    // wall time mostly measures waiting, and the layer's figure to compare is its CPU column.
    const double before = ChildCpuSeconds();
    if (std::system(command.constData()) != 0) {
        return -1;
    }
    return ChildCpuSeconds() - before;
}

void ShellPage(benchmark::State& state, const QString& where, int page)
{
    Data();
    const QString sql = QStringLiteral("SELECT COUNT(*) FROM Msg %1;\nSELECT %2 FROM Msg %1 order by M_Name LIMIT 1000 OFFSET %3;\n")
                            .arg(where, kColumns)
                            .arg((page - 1) * 1000);
    for (auto _ : state) {
        const double base = RunShellSeconds(QString());
        const double full = RunShellSeconds(sql.repeated(kShellRepeats));
        if (base < 0 || full < 0) {
            state.SkipWithError("sqlite3 failed");
            break;
        }
        state.SetIterationTime(std::max(0.0, (full - base) / kShellRepeats));
    }
}

QString QuickSearchWhere()
{
    QStringList terms;
    for (const char* c : {"M_Name", "M_Sex", "M_Handset", "M_IDCard", "M_Phone", "M_Email", "M_QQ"}) {
        terms << QStringLiteral("%1 like '%%2%'").arg(QLatin1String(c), kSearchText);
    }
    return QStringLiteral("where ") + terms.join(QStringLiteral(" or "));
}

void BM_Layer_OpenPage51(benchmark::State& s) { FillPage(s, {}, 51); }
void BM_Shell_OpenPage51(benchmark::State& s) { ShellPage(s, QString(), 51); }
void BM_Layer_QuickSearch(benchmark::State& s) { FillPage(s, shell::QuickSearchFilter(kSearchText), 1); }
void BM_Shell_QuickSearch(benchmark::State& s) { ShellPage(s, QuickSearchWhere(), 1); }
void BM_Layer_GroupFilter(benchmark::State& s) { FillPage(s, shell::GroupFilter(kGroupId.toInt()), 1); }
void BM_Shell_GroupFilter(benchmark::State& s) { ShellPage(s, QStringLiteral("where GID = '%1'").arg(kGroupId), 1); }

BENCHMARK(BM_Layer_OpenPage51)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Shell_OpenPage51)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
BENCHMARK(BM_Layer_QuickSearch)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Shell_QuickSearch)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
BENCHMARK(BM_Layer_GroupFilter)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Shell_GroupFilter)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

} // namespace

BENCHMARK_MAIN();
