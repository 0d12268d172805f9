// Spreadsheet reading for imports: 100,000 rows x 5 columns from .xlsx and CSV, 65,535 rows
// from .xls, read by our reader and, in the same run, by Debian's python (openpyxl in
// read-only mode, xlrd, the csv module) on the same files. The python figures are the time
// of the read alone, measured inside python, without its start-up.
// BM_XlsDense/<columns> reads a dense .xls of 65,536 rows of distinct numbers (64 columns, and
// the full grid of 256) through the client's path (ReadSheetRows: the reader program, its answer,
// the client's rows) beside the bare traversal of the same file in the same run: FreeXL alone
// opening it in this process and rendering every cell as text into a buffer. It reports both
// times and their ratio, and the peaks of the client and of its reader beside the bare
// traversal's (FreeXL's own), each measured in a child process of its own.
// BM_Xls_SharedTextsPeak reads a 4 MiB .xls whose cells share a few long texts in a child
// process of its own and reports that client's peak resident memory (peak_rss_MiB; the child
// starts with BM_ChildBaseline's).
#include "ChildPeak.h"
#include "PythonTimed.h"

#include "platform/sheet/CellText.h"
#include "platform/sheet/SheetReader.h"
#include "platform/sheet/XlsReaderProcess.h"
#include "workbook/XlsBook.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <charconv>
#include <cstring>
#include <freexl.h>
#include <map>
#include <memory>
#include <string>
#include <xlsxwriter.h>

namespace {

constexpr int kXlsxRows = 100000;
constexpr int kCsvRows = 100000;
constexpr int kXlsRows = 65535;
// The shared-text workbook: 3 cells a row, each one of 8 texts of 900 characters (4 MiB).
constexpr int kSharedColumns = 3;
constexpr int kSharedTexts = 8;
constexpr int kSharedTextLength = 900;

// One row: a mobile number (as a number), a name, a date, an amount, a note.
QString Name(int i) { return QStringLiteral("用户%1").arg(i % 5000); }
double Mobile(int i) { return 13800000000.0 + i; }
double Amount(int i) { return (i % 1000) * 1.25; }

class Files {
public:
    Files()
    {
        xlsx = dir.filePath("rows.xlsx");
        csv = dir.filePath("rows.csv");
        xls = dir.filePath("rows.xls");
        shared = dir.filePath("shared.xls");
        // .xls is read by the reader program, which the build puts beside the client, not here.
        platform::sheet::SetXlsReaderProgram(QStringLiteral(QUILLET_XLS_READER));
        WriteXlsx();
        WriteCsv();
        WriteXls();
        WriteSharedXls();
    }
    QTemporaryDir dir;
    QString xlsx, csv, xls, shared;

private:
    void WriteXlsx()
    {
        lxw_workbook* book = workbook_new(QFile::encodeName(xlsx).constData());
        lxw_worksheet* sheet = workbook_add_worksheet(book, "Sheet1");
        lxw_format* date = workbook_add_format(book);
        format_set_num_format(date, "yyyy\"年\"m\"月\"d\"日\"");
        for (int i = 0; i < kXlsxRows; ++i) {
            worksheet_write_number(sheet, i, 0, Mobile(i), nullptr);
            worksheet_write_string(sheet, i, 1, Name(i).toUtf8().constData(), nullptr);
            worksheet_write_number(sheet, i, 2, 45000 + i % 3000, date);
            worksheet_write_number(sheet, i, 3, Amount(i), nullptr);
            worksheet_write_string(sheet, i, 4, "note, with a comma", nullptr);
        }
        workbook_close(book);
    }
    void WriteCsv()
    {
        QByteArray text("\xEF\xBB\xBF");
        for (int i = 0; i < kCsvRows; ++i) {
            text += QStringLiteral("%1,%2,2024-03-05,%3,\"note, with a comma\"\r\n")
                        .arg(qint64(Mobile(i)))
                        .arg(Name(i))
                        .arg(Amount(i))
                        .toUtf8();
        }
        QFile file(csv);
        if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size())
            qFatal("cannot write %s", qPrintable(csv));
    }
    void WriteXls()
    {
        workbook::XlsBook book;
        book.NewBook();
        workbook::XlsSheet* sheet = book.FindSheet("Sheet1");
        for (int i = 0; i < kXlsRows; ++i) {
            workbook::SetCellDouble(book.GetCell(sheet, i, 0), Mobile(i));
            workbook::SetCellWideString(book.GetCell(sheet, i, 1), Name(i));
            workbook::SetCellInteger(book.GetCell(sheet, i, 2), i);
            workbook::SetCellDouble(book.GetCell(sheet, i, 3), Amount(i));
            workbook::SetCellWideString(book.GetCell(sheet, i, 4), "note, with a comma");
        }
        if (!book.SaveBookAs(xls))
            qFatal("cannot write %s", qPrintable(xls));
    }
    void WriteSharedXls()
    {
        QStringList texts;
        for (int t = 0; t < kSharedTexts; ++t)
            texts << QString(kSharedTextLength, QChar(u'甲' + t));
        workbook::XlsBook book;
        book.NewBook();
        workbook::XlsSheet* sheet = book.FindSheet("Sheet1");
        for (int i = 0; i < kXlsRows; ++i) {
            for (int c = 0; c < kSharedColumns; ++c)
                workbook::SetCellWideString(book.GetCell(sheet, i, c), texts[(i + c) % kSharedTexts]);
        }
        if (!book.SaveBookAs(shared))
            qFatal("cannot write %s", qPrintable(shared));
    }
};

Files& TheFiles()
{
    static Files files;
    return files;
}

void Ours(benchmark::State& state, const QString& path, size_t expectedRows)
{
    for (auto _ : state) {
        auto rows = std::make_unique<platform::sheet::SheetRows>();
        if (!platform::sheet::ReadSheetRows(path, QStringLiteral("Sheet1$"), *rows) || rows->RowCount() != expectedRows) {
            state.SkipWithError("read failed");
            return;
        }
        benchmark::DoNotOptimize(rows.get());
        // Freeing the rows is not timed, as python's figures do not include it either.
        state.PauseTiming();
        rows.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * expectedRows));
}

// A python reader printing its row count and its own read time.
void Python(benchmark::State& state, const char* code, const QString& path, size_t expectedRows)
{
    benchpy::RunTimedPython(state, QString::fromUtf8(code), {path}, static_cast<qint64>(expectedRows));
}

const char* kOpenpyxl = R"PY(
import sys, time, openpyxl
start = time.perf_counter()
wb = openpyxl.load_workbook(sys.argv[1], read_only=True)
rows = [list(r) for r in wb["Sheet1"].iter_rows(values_only=True)]
wb.close()
print(len(rows)); print(time.perf_counter() - start)
)PY";

const char* kXlrd = R"PY(
import sys, time, xlrd
start = time.perf_counter()
book = xlrd.open_workbook(sys.argv[1])
sheet = book.sheet_by_name("Sheet1")
rows = [sheet.row_values(i) for i in range(sheet.nrows)]
print(len(rows)); print(time.perf_counter() - start)
)PY";

const char* kCsvModule = R"PY(
import sys, time, csv
start = time.perf_counter()
with open(sys.argv[1], encoding="utf-8-sig", newline="") as f:
    rows = list(csv.reader(f))
print(len(rows)); print(time.perf_counter() - start)
)PY";

void BM_Xlsx_Ours(benchmark::State& state) { Ours(state, TheFiles().xlsx, kXlsxRows); }
void BM_Xlsx_OpenpyxlReadOnly(benchmark::State& state) { Python(state, kOpenpyxl, TheFiles().xlsx, kXlsxRows); }
void BM_Csv_Ours(benchmark::State& state) { Ours(state, TheFiles().csv, kCsvRows); }
void BM_Csv_PythonCsvModule(benchmark::State& state) { Python(state, kCsvModule, TheFiles().csv, kCsvRows); }
void BM_Xls_Ours(benchmark::State& state) { Ours(state, TheFiles().xls, kXlsRows); }
void BM_Xls_Xlrd(benchmark::State& state) { Python(state, kXlrd, TheFiles().xls, kXlsRows); }

// The client's peak while it reads the shared-text workbook: each read in a child of its own.
void BM_Xls_SharedTextsPeak(benchmark::State& state)
{
    const QString path = TheFiles().shared;
    double peak = 0;
    for (auto _ : state) {
        peak = benchpeak::RunInChild([&path] {
            platform::sheet::SheetRows rows;
            return platform::sheet::ReadSheetRows(path, QStringLiteral("Sheet1$"), rows) && rows.RowCount() == kXlsRows;
        });
    }
    if (peak < 0)
        state.SkipWithError("read failed");
    state.counters["peak_rss_MiB"] = peak;
    state.counters["file_MiB"] = double(QFileInfo(path).size()) / (1024.0 * 1024.0);
}

// The dense workbooks, each written on first use: every cell a different number that only an
// 8-byte double holds (a NUMBER record each, 18 bytes: the full grid is a file of 306 MB).
constexpr unsigned kDenseRows = 65536;

double DenseValue(qint64 cell) { return double(cell) + 0.123; }

const QString& DenseXls(int columns)
{
    static std::map<int, QString> paths;
    QString& path = paths[columns];
    if (path.isEmpty()) {
        path = TheFiles().dir.filePath(QStringLiteral("dense%1.xls").arg(columns));
        workbook::XlsBook book;
        book.NewBook();
        workbook::XlsSheet* sheet = book.FindSheet("Sheet1");
        for (unsigned row = 0; row < kDenseRows; ++row) {
            for (int column = 0; column < columns; ++column)
                workbook::SetCellDouble(book.GetCell(sheet, int(row), column), DenseValue(qint64(row) * columns + column));
        }
        if (!book.SaveBookAs(path))
            qFatal("cannot write %s", qPrintable(path));
    }
    return path;
}

// Every cell of the active sheet rendered as text into a buffer (numbers as the shortest text that
// reads back, texts as FreeXL gives them); gives the cells rendered, or -1.
qint64 RenderEveryCell(const void* handle, unsigned int rows, unsigned short columns)
{
    std::string text(64, '\0');
    size_t characters = 0;
    for (unsigned int row = 0; row < rows; ++row) {
        for (unsigned short column = 0; column < columns; ++column) {
            FreeXL_CellValue cell;
            if (freexl_get_cell_value(handle, row, column, &cell) != FREEXL_OK)
                return -1;
            char* at = text.data();
            switch (cell.type) {
            case FREEXL_CELL_INT:
                at = std::to_chars(at, at + 64, cell.value.int_value).ptr;
                break;
            case FREEXL_CELL_DOUBLE:
                at = std::to_chars(at, at + 64, cell.value.double_value).ptr;
                break;
            case FREEXL_CELL_TEXT:
            case FREEXL_CELL_SST_TEXT:
            case FREEXL_CELL_DATE:
            case FREEXL_CELL_DATETIME:
            case FREEXL_CELL_TIME: {
                const size_t length = cell.value.text_value ? std::strlen(cell.value.text_value) : 0;
                if (text.size() < length)
                    text.resize(length);
                at = text.data();
                std::memcpy(at, cell.value.text_value, length);
                at += length;
                break;
            }
            default:
                break;
            }
            characters += size_t(at - text.data());
        }
    }
    benchmark::DoNotOptimize(characters);
    return qint64(rows) * columns;
}

// FreeXL alone, in this process: opens the workbook and renders every cell of its first sheet.
qint64 BareTraversal(const QString& path)
{
    const void* handle = nullptr;
    unsigned int rows = 0;
    unsigned short columns = 0;
    const qint64 cells = freexl_open(QFile::encodeName(path).constData(), &handle) == FREEXL_OK && handle
                                 && freexl_select_active_worksheet(handle, 0) == FREEXL_OK
                                 && freexl_worksheet_dimensions(handle, &rows, &columns) == FREEXL_OK
                             ? RenderEveryCell(handle, rows, columns)
                             : -1;
    freexl_close(handle);
    return cells;
}

bool ClientRead(const QString& path, platform::sheet::SheetRows& rows, int columns)
{
    return platform::sheet::ReadSheetRows(path, QStringLiteral("Sheet1$"), rows) && rows.RowCount() == kDenseRows
           && rows.columnCount == columns;
}

double Seconds(const QElapsedTimer& timer) { return double(timer.nsecsElapsed()) / 1e9; }

// The client's read of the dense sheet beside the bare traversal, one after the other in each
// iteration; the iteration's time is the client's.
void BM_XlsDense(benchmark::State& state)
{
    const int columns = int(state.range(0));
    const QString& path = DenseXls(columns);
    double bare = 0, client = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        if (BareTraversal(path) != qint64(kDenseRows) * columns) {
            state.SkipWithError("bare traversal failed");
            return;
        }
        bare += Seconds(timer);
        auto rows = std::make_unique<platform::sheet::SheetRows>();
        timer.restart();
        if (!ClientRead(path, *rows, columns)) {
            state.SkipWithError("client read failed");
            return;
        }
        const double read = Seconds(timer);
        client += read;
        state.SetIterationTime(read);
        if (rows->CellView(kDenseRows - 1, columns - 1) != platform::sheet::NumberText(DenseValue(qint64(kDenseRows) * columns - 1))) {
            state.SkipWithError("client read the last cell wrong");
            return;
        }
    }
    const double iterations = double(state.iterations());
    state.counters["bare_s"] = bare / iterations;
    state.counters["client_s"] = client / iterations;
    state.counters["ratio"] = client / bare;
    // The peaks, each read once more in a child process of its own.
    const benchpeak::Peaks bareRun = benchpeak::RunInChildWithItsChildren([&path, columns] {
        return BareTraversal(path) == qint64(kDenseRows) * columns;
    });
    const benchpeak::Peaks clientRun = benchpeak::RunInChildWithItsChildren([&path, columns] {
        platform::sheet::SheetRows rows;
        return ClientRead(path, rows, columns);
    });
    state.counters["bare_peak_MiB"] = bareRun.self;
    state.counters["client_peak_MiB"] = clientRun.self;
    state.counters["reader_peak_MiB"] = clientRun.itsChildren;
    state.counters["file_MiB"] = double(QFileInfo(path).size()) / (1024.0 * 1024.0);
}

// A child that reads nothing: the memory every child starts with.
void BM_ChildBaseline(benchmark::State& state)
{
    TheFiles();
    double peak = 0;
    for (auto _ : state)
        peak = benchpeak::RunInChild([] { return true; });
    state.counters["peak_rss_MiB"] = peak;
}

BENCHMARK(BM_Xlsx_Ours)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Xlsx_OpenpyxlReadOnly)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
BENCHMARK(BM_Csv_Ours)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Csv_PythonCsvModule)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
// The .xls work is done in the reader program: only the wall time counts it.
BENCHMARK(BM_Xls_Ours)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Xls_Xlrd)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
BENCHMARK(BM_ChildBaseline)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_Xls_SharedTextsPeak)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_XlsDense)->Arg(64)->Arg(256)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(2);

} // namespace

BENCHMARK_MAIN();
