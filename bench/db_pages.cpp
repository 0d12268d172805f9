// Address-book page work on 100,000 contacts through the database layer, each beside the
// sqlite3 shell running the same SQL on the same file:
//   OpenPage51   the count and page 51 (rows 50,001 to 51,000 by M_Name)
//   QuickSearch  the count and first page of the seven-column LIKE search
//   GroupFilter  the count and first page of one group's contacts
// The shell's figure is the processor time of a run that repeats the SQL, less that of a run
// without it, divided by the repetitions (process start-up is not counted); compare it with the
// layer's CPU column.
#include "ContactBenchData.h"

#include "shell/db/ContactStatements.h"
#include "shell/db/SqlFilter.h"

#include <benchmark/benchmark.h>

namespace {

using benchdata::Contacts;
constexpr int kShellRepeats = 20;
const QString kSearchText = QStringLiteral("王");
const QString kGroupId = QStringLiteral("17");

const QString kColumns = QStringLiteral(
    "ID, UID, GID, M_Name, M_IDCard, M_Sex, M_Handset, M_CallName, M_Birthday, M_Phone, M_Email, M_QQ, M_Addr, "
    "M_IncN, M_Job, M_Integral, M_Else, M_custom1, M_custom2, M_custom3, M_custom4, M_custom5");

// One page fill as the address book does it: open, count, read the page, close.
void FillPage(benchmark::State& state, const shell::SqlFilter& filter, int page)
{
    Contacts();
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

void ShellPage(benchmark::State& state, const QString& where, int page)
{
    Contacts();
    const QString sql = QStringLiteral("SELECT COUNT(*) FROM Msg %1;\nSELECT %2 FROM Msg %1 order by M_Name LIMIT 1000 OFFSET %3;\n")
                            .arg(where, kColumns)
                            .arg((page - 1) * 1000);
    for (auto _ : state) {
        const double seconds = benchdata::ShellSecondsPerRun(sql, kShellRepeats);
        if (seconds < 0) {
            state.SkipWithError("sqlite3 failed");
            break;
        }
        state.SetIterationTime(seconds);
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
