// The recipient list at scale: removing repeats and blacklisted numbers from 200,000 rows beside
// `LC_ALL=C sort -u` of the same numbers; the largest number list the text import reads, from its
// bytes to the rows the page takes, beside Python picking the same numbers from the same file; a
// page of the list refreshed and painted beside a plain QTreeView over a minimal table model; the
// bulk fill of 100,000 rows x 6 cells beside the same plain view; and the memory of 200,000 typed
// numbers beside a plain vector of their strings.
#include "ChildPeak.h"
#include "PythonTimed.h"
#include "QtBenchMain.h"
#include "messaging/NumberKeys.h"
#include "messaging/NumberText.h"
#include "messaging/SendPages.h"
#include "shell/db/DbSchema.h"
#include "shell/dialogs/FreeOffThread.h"
#include "shell/db/LocalDatabase.h"
#include "shell/frame/CMainFrame.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPixmap>
#include <QProcess>
#include <QTemporaryDir>
#include <QTreeView>

#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sys/resource.h>

#include <random>

namespace {

constexpr int kRows = 200000;
constexpr int kBlacklisted = 50000;

QString Number(int i)
{
    return QStringLiteral("139%1").arg(i, 8, 10, QLatin1Char('0'));
}

// 200,000 numbers of which 10 % repeat an earlier one, in a fixed shuffled order.
const std::vector<QString>& Numbers()
{
    static const std::vector<QString> numbers = [] {
        std::vector<QString> n;
        n.reserve(kRows);
        for (int i = 0; i < kRows * 9 / 10; ++i)
            n.push_back(Number(i));
        std::mt19937 random(7);
        while (int(n.size()) < kRows)
            n.push_back(n[random() % (kRows * 9 / 10)]);
        std::shuffle(n.begin(), n.end(), random);
        return n;
    }();
    return numbers;
}

std::vector<messaging::RecipientRow> Rows()
{
    std::vector<messaging::RecipientRow> rows;
    rows.reserve(Numbers().size());
    for (const QString& n : Numbers())
        rows.emplace_back(messaging::TemporaryUserName(), n, -1);
    return rows;
}

// A local database whose blacklist holds 50,000 of the numbers.
struct BlacklistDatabase {
    QTemporaryDir dir;
    bool ok = false;
    BlacklistDatabase()
    {
        const QString path = dir.filePath(QStringLiteral("sms.dll"));
        if (!shell::CreateLocalDatabase(path) || !shell::CreateDatabaseConnection())
            return;
        shell::g_strDbFilePath = path;
        shell::LocalDatabaseSession session;
        if (!session)
            return;
        platform::db::Connection& db = session.connection();
        db.Execute(QStringLiteral("BEGIN"));
        for (int i = 0; i < kBlacklisted; ++i)
            db.Execute(QStringLiteral("INSERT INTO BlackSim(BlackSim) VALUES (?)"), {Number(i * 3)});
        ok = db.Execute(QStringLiteral("COMMIT")).ok;
    }
};

void BM_FilterRepeatsThenBlacklist(benchmark::State& state)
{
    static BlacklistDatabase database;
    if (!database.ok) {
        state.SkipWithError("no database");
        return;
    }
    shell::CMainFrame frame; // no window: the filters work on the rows alone
    messaging::SendPages pages(frame);
    size_t left = 0;
    for (auto _ : state) {
        state.PauseTiming();
        pages.m_vecRecipients = Rows();
        state.ResumeTiming();
        pages.OnFilterRepeat();
        pages.FilterBlackList(messaging::RecipientPage::Sms);
        left = pages.m_vecRecipients.size();
    }
    state.counters["rows_left"] = double(left);
    state.counters["blacklisted"] = double(pages.m_vecBlackFilteredNumbers.size());
}
BENCHMARK(BM_FilterRepeatsThenBlacklist)->Unit(benchmark::kMillisecond);

// The two halves apart.
void BM_FilterRepeatsOnly(benchmark::State& state)
{
    shell::CMainFrame frame;
    messaging::SendPages pages(frame);
    for (auto _ : state) {
        state.PauseTiming();
        pages.m_vecRecipients = Rows();
        state.ResumeTiming();
        pages.OnFilterRepeat();
    }
}
BENCHMARK(BM_FilterRepeatsOnly)->Unit(benchmark::kMillisecond);

void BM_LoadBlacklistOnly(benchmark::State& state)
{
    static BlacklistDatabase database;
    for (auto _ : state) {
        messaging::NumberSet numbers;
        messaging::SendPages::LoadLocalBlacklist(numbers);
        benchmark::DoNotOptimize(numbers);
    }
}
BENCHMARK(BM_LoadBlacklistOnly)->Unit(benchmark::kMillisecond);

void BM_SortUniqueProcess(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("numbers.txt"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        state.SkipWithError("no file");
        return;
    }
    for (const QString& n : Numbers())
        file.write(n.toLatin1() + '\n');
    file.close();
    // The child's own CPU time as well: on a busy machine its wall time waits for other work.
    const auto childCpuMs = [] {
        rusage usage{};
        getrusage(RUSAGE_CHILDREN, &usage);
        return (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
               (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
    };
    const double cpuBefore = childCpuMs();
    for (auto _ : state) {
        QProcess sort;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
        sort.setProcessEnvironment(env);
        sort.start(QStringLiteral("sort"), {QStringLiteral("-u"), path, QStringLiteral("-o"), QStringLiteral("/dev/null")});
        sort.waitForFinished(-1);
    }
    state.counters["sort_cpu_ms"] = (childCpuMs() - cpuBefore) / double(state.iterations());
}
BENCHMARK(BM_SortUniqueProcess)->Unit(benchmark::kMillisecond);

// ---- painting ------------------------------------------------------------------------------------

QPixmap& Canvas()
{
    static QPixmap canvas(800, 600);
    return canvas;
}

void BM_RefreshLastPagePainted(benchmark::State& state)
{
    shell::CMainFrame frame;
    messaging::SendPages pages(frame);
    QWidget owner;
    shell::CRSListCtrl list;
    list.Create(shell::WS_VISIBLE, QRect(0, 0, 800, 600), &owner, messaging::IDC_SMS_RECIPIENTS);
    pages.InsertRecipientColumns(list, false);
    pages.m_vecRecipients = Rows();
    pages.m_nSmsListCurPage = kRows / messaging::kRecipientPageSize;
    for (auto _ : state) {
        pages.RefreshRecipientPage(list);
        list.render(&Canvas());
    }
    state.counters["items"] = list.GetItemCount();
}
BENCHMARK(BM_RefreshLastPagePainted)->Unit(benchmark::kMillisecond);

// The least a table needs: rows of strings.
class PlainModel : public QAbstractTableModel {
public:
    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(rows.size()); }
    int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : columns; }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (role != Qt::DisplayRole)
            return {};
        return rows[size_t(index.row())][size_t(index.column())];
    }
    void Set(std::vector<std::vector<QString>> r)
    {
        beginResetModel();
        rows = std::move(r);
        endResetModel();
    }
    std::vector<std::vector<QString>> rows;
    int columns = 3;
};

void ShowPlainView(QTreeView& view, PlainModel& model)
{
    view.setModel(&model);
    view.setUniformRowHeights(true);
    view.setRootIsDecorated(false);
    view.resize(800, 600);
    view.show();
}

std::vector<std::vector<QString>> PlainRows(int count, int columns, int first)
{
    std::vector<std::vector<QString>> rows(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        auto& row = rows[size_t(i)];
        row.push_back(QString::number(first + i + 1));
        row.push_back(messaging::TemporaryUserName());
        row.push_back(Numbers()[size_t(first + i)]);
        for (int c = 3; c < columns; ++c)
            row.push_back(QStringLiteral("cell %1").arg(c));
    }
    return rows;
}

void BM_PlainViewPagePainted(benchmark::State& state)
{
    PlainModel model;
    QTreeView view;
    ShowPlainView(view, model);
    for (auto _ : state) {
        model.Set(PlainRows(1000, 3, kRows - 1000));
        view.render(&Canvas());
    }
}
BENCHMARK(BM_PlainViewPagePainted)->Unit(benchmark::kMillisecond);

std::vector<shell::ListRow> ListRows(int count)
{
    std::vector<shell::ListRow> rows(static_cast<size_t>(count));
    std::vector<std::vector<QString>> plain = PlainRows(count, 6, 0);
    for (int i = 0; i < count; ++i)
        rows[size_t(i)].texts = std::move(plain[size_t(i)]);
    return rows;
}

void BM_BulkFill100kPainted(benchmark::State& state)
{
    QWidget owner;
    shell::CRSListCtrl list;
    list.Create(shell::WS_VISIBLE, QRect(0, 0, 800, 600), &owner, 1);
    for (int c = 0; c < 6; ++c)
        list.InsertColumn(c, QStringLiteral("列%1").arg(c), shell::LVCFMT_LEFT, 120);
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<shell::ListRow> rows = ListRows(100000);
        state.ResumeTiming();
        list.SetRows(std::move(rows));
        list.render(&Canvas());
    }
}
BENCHMARK(BM_BulkFill100kPainted)->Unit(benchmark::kMillisecond);

void BM_PlainView100kPainted(benchmark::State& state)
{
    PlainModel model;
    model.columns = 6;
    QTreeView view;
    ShowPlainView(view, model);
    for (auto _ : state) {
        state.PauseTiming();
        auto rows = PlainRows(100000, 6, 0);
        state.ResumeTiming();
        model.Set(std::move(rows));
        view.render(&Canvas());
    }
}
BENCHMARK(BM_PlainView100kPainted)->Unit(benchmark::kMillisecond);

// ---- a number list imported ----------------------------------------------------------------------

// The largest list the text import reads: 64 MiB of numbers of 11 digits, one a line.
constexpr qint64 kListNumbers = (qint64(64) << 20) / 12;

const QString& NumberList64MiB()
{
    static QTemporaryDir dir;
    static const QString path = [] {
        const QString file = dir.filePath(QStringLiteral("numbers.txt"));
        QByteArray bytes;
        bytes.reserve(kListNumbers * 12);
        for (qint64 i = 0; i < kListNumbers; ++i)
            bytes += QByteArray::number(13900000000LL + i) + '\n';
        QFile out(file);
        if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size())
            qFatal("cannot write %s", qPrintable(file));
        return file;
    }();
    return path;
}

QByteArray FileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

double ResidentMiB()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return -1;
    const QList<QByteArray> pages = statm.readAll().split(' ');
    return pages.size() > 1 ? double(pages[1].toLongLong()) * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0) : -1;
}

// The file's bytes to the rows the page takes, as the import's reading thread makes them once it
// has read the file.
void BM_NumberList64MiB(benchmark::State& state)
{
    const QString& path = NumberList64MiB();
    // The peak of one import, the file's read included, in a process of its own, beside what that
    // process had at its start and what it keeps once the list is let go as the page lets it go:
    // alone, and with `kept` of its numbers, from all over it, still held elsewhere.
    malloc_trim(0);
    const double base = ResidentMiB();
    const auto letGo = [&path](size_t kept) {
        return benchpeak::RunInChildWithReading([&path, kept] {
            std::vector<messaging::RecipientRow> rows = messaging::NumberRowsFromFile(FileBytes(path));
            if (rows.size() != size_t(kListNumbers))
                return -1.0;
            std::vector<QString> elsewhere;
            for (size_t i = 0; i < kept; ++i)
                elsewhere.push_back(rows[i * rows.size() / kept].strMobile);
            messaging::SendPages::LetGoOffThread(rows);
            shell::JoinFreeingThreads();
            return ResidentMiB();
        });
    };
    const benchpeak::PeakAndReading child = letGo(0);
    const benchpeak::PeakAndReading keptChild = letGo(100);
    const double peak = child.peak;
    const QByteArray bytes = FileBytes(path);
    size_t numbers = 0;
    for (auto _ : state) {
        std::vector<messaging::RecipientRow> rows = messaging::NumberRowsFromFile(bytes);
        numbers = rows.size();
        state.PauseTiming();
        rows = {};
        state.ResumeTiming();
    }
    if (numbers != size_t(kListNumbers) || peak < 0 || keptChild.peak < 0)
        state.SkipWithError("the list was not read whole");
    state.SetItemsProcessed(int64_t(state.iterations()) * kListNumbers);
    state.counters["peak_rss_MiB"] = peak;
    state.counters["base_rss_MiB"] = base;
    state.counters["after_rss_MiB"] = child.reading;
    state.counters["after_kept_rss_MiB"] = keptChild.reading;
    state.counters["file_MiB"] = double(bytes.size()) / (1024.0 * 1024.0);
}
BENCHMARK(BM_NumberList64MiB)->Unit(benchmark::kMillisecond)->Iterations(3);

// The floor: Python reading the same file, decoding it, splitting and stripping its lines and
// keeping those of 11 digits that start with "1".
constexpr const char* kPythonNumberList = R"PY(
import resource, sys, time
start = time.perf_counter()
data = open(sys.argv[1], "rb").read()
try:
    text = data.decode("utf-8")
except UnicodeDecodeError:
    text = data.decode("gb18030")
del data
numbers = [line for line in (raw.strip() for raw in text.split("\n"))
           if len(line) == 11 and line[0] == "1" and line.isascii() and line.isdigit()]
elapsed = time.perf_counter() - start
print(len(numbers))
print("peak_rss_MiB", resource.getrusage(resource.RUSAGE_SELF).ru_maxrss / 1024)
print(elapsed)
)PY";

void BM_NumberList64MiBPython(benchmark::State& state)
{
    benchpy::RunTimedPython(state, QString::fromUtf8(kPythonNumberList), {NumberList64MiB()}, kListNumbers);
}
BENCHMARK(BM_NumberList64MiBPython)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

// ---- memory --------------------------------------------------------------------------------------

size_t HeapInUse()
{
    return mallinfo2().uordblks;
}

void BM_MemoryTypedNumbers(benchmark::State& state)
{
    double rowBytes = 0, plainBytes = 0;
    for (auto _ : state) {
        std::vector<QString> source;
        source.reserve(kRows);
        for (int i = 0; i < kRows; ++i)
            source.push_back(Number(i)); // as typed: each number its own string
        size_t before = HeapInUse();
        {
            std::vector<messaging::RecipientRow> rows;
            rows.reserve(kRows);
            for (const QString& n : source)
                rows.emplace_back(messaging::TemporaryUserName(), QString(n.constData(), n.size()), -1);
            rowBytes = double(HeapInUse() - before);
        }
        before = HeapInUse();
        {
            std::vector<QString> plain;
            plain.reserve(kRows);
            for (const QString& n : source)
                plain.emplace_back(n.constData(), n.size());
            plainBytes = double(HeapInUse() - before);
        }
    }
    state.counters["rows_bytes"] = rowBytes;
    state.counters["plain_bytes"] = plainBytes;
    state.counters["ratio"] = rowBytes / plainBytes;
}
BENCHMARK(BM_MemoryTypedNumbers)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

QUILLET_QT_BENCHMARK_MAIN()
