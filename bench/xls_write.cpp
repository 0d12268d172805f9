// Writing a full export: 65,535 rows of 20 text cells, half of them repeated strings (group
// names, fixed fields), half unique (numbers, names). XlsBook writes .xls; libxlsxwriter writes
// the same cells as .xlsx in the same run, with its shared string table (default) and in its
// constant-memory mode. Each write runs in a child process so that its peak resident memory
// (reported as peak_rss_MiB) is its own; BM_ChildBaseline shows what every child starts with.
// Wall time includes building the book from the cells.
#include "ChildPeak.h"
#include "workbook/XlsBook.h"

#include <QFileInfo>
#include <QString>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <functional>
#include <string>
#include <vector>
#include <xlsxwriter.h>

namespace {

using benchpeak::RunInChild;

constexpr int kRows = 65535;
constexpr int kColumns = 20;

struct Cells {
    std::vector<QString> wide;      // what the exporters hold
    std::vector<std::string> utf8;  // what libxlsxwriter takes
};

const Cells& TheCells()
{
    static const Cells cells = [] {
        Cells c;
        c.wide.reserve(size_t(kRows) * kColumns);
        for (int r = 0; r < kRows; ++r) {
            for (int col = 0; col < kColumns; ++col) {
                QString text = col % 2 == 0
                    ? QStringLiteral("分组%1").arg(col * 7 + r % 50)                       // repeated
                    : QStringLiteral("139%1联系人%2").arg(r * 20 + col, 8, 10, QLatin1Char('0')).arg(col); // unique
                c.wide.push_back(text);
                c.utf8.push_back(text.toStdString());
            }
        }
        return c;
    }();
    return cells;
}

void Report(benchmark::State& state, double peakMiB, const QString& path)
{
    if (peakMiB < 0)
        state.SkipWithError("the write failed");
    state.counters["peak_rss_MiB"] = peakMiB;
    state.counters["file_MiB"] = double(QFileInfo(path).size()) / (1024.0 * 1024.0);
    state.counters["cells_per_s"] = benchmark::Counter(double(kRows) * kColumns, benchmark::Counter::kIsIterationInvariantRate);
}

void BM_XlsBook(benchmark::State& state)
{
    const Cells& cells = TheCells();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("export.xls"));
    double peak = 0;
    for (auto _ : state) {
        peak = RunInChild([&] {
            workbook::XlsBook book;
            book.NewBook();
            book.RenameDefaultSheet(QStringLiteral("MyCommBook"));
            workbook::XlsSheet* sheet = book.FindSheet(QStringLiteral("MyCommBook"));
            size_t i = 0;
            for (int r = 0; r < kRows; ++r)
                for (int c = 0; c < kColumns; ++c)
                    workbook::SetCellWideString(book.GetCell(sheet, r, c), cells.wide[i++]);
            return book.SaveBookAs(path);
        });
    }
    Report(state, peak, path);
}

void WriteXlsx(benchmark::State& state, bool constantMemory)
{
    const Cells& cells = TheCells();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("export.xlsx"));
    const std::string file = path.toStdString();
    double peak = 0;
    for (auto _ : state) {
        peak = RunInChild([&] {
            lxw_workbook_options options{};
            options.constant_memory = constantMemory ? LXW_TRUE : LXW_FALSE;
            lxw_workbook* wb = workbook_new_opt(file.c_str(), &options);
            lxw_worksheet* ws = workbook_add_worksheet(wb, "MyCommBook");
            size_t i = 0;
            for (int r = 0; r < kRows; ++r)
                for (int c = 0; c < kColumns; ++c)
                    worksheet_write_string(ws, lxw_row_t(r), lxw_col_t(c), cells.utf8[i++].c_str(), nullptr);
            return workbook_close(wb) == LXW_NO_ERROR;
        });
    }
    Report(state, peak, path);
}

// A child that writes nothing: the memory every child starts with (the prepared cells).
void BM_ChildBaseline(benchmark::State& state)
{
    TheCells();
    double peak = 0;
    for (auto _ : state)
        peak = RunInChild([] { return true; });
    state.counters["peak_rss_MiB"] = peak;
}

void BM_LibXlsxWriter(benchmark::State& state) { WriteXlsx(state, false); }
void BM_LibXlsxWriterConstantMemory(benchmark::State& state) { WriteXlsx(state, true); }

BENCHMARK(BM_ChildBaseline)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_XlsBook)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_LibXlsxWriter)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_LibXlsxWriterConstantMemory)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    TheCells(); // built before any child starts, so every writer inherits the same memory
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
