// The send list's whole spreadsheet import of 100,000 rows x 5 columns, from .xlsx and from CSV
// (the files made as bench_sheet_read makes them): the file chosen, the sheet picked and
// previewed, the import confirmed with every number checked, the rows handed to the send page
// and its list refreshed. Beside it, in the same run, the same import in Debian's python
// (openpyxl read-only, or the csv module; half-width conversion, the mobile test and the name
// default on every row, building the name and number lists), timed inside python.
#include "QtBenchMain.h"
#include "BenchSkin.h"
#include "PythonTimed.h"

#include "messaging/SendPages.h"
#include "platform/ui/ModalRunner.h"
#include "shell/frame/CMainFrame.h"
#include "shell/login/LoginGlobals.h"

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <xlsxwriter.h>

namespace {

constexpr int kRows = 100000;

QString Name(int i) { return QStringLiteral("用户%1").arg(i % 5000); }
double Mobile(int i) { return 13800000000.0 + i; }
double Amount(int i) { return (i % 1000) * 1.25; }

struct Files {
    QTemporaryDir dir;
    QString xlsx = dir.filePath("rows.xlsx");
    QString csv = dir.filePath("rows.csv");
    Files()
    {
        lxw_workbook* book = workbook_new(QFile::encodeName(xlsx).constData());
        lxw_worksheet* sheet = workbook_add_worksheet(book, "Sheet1");
        lxw_format* date = workbook_add_format(book);
        format_set_num_format(date, "yyyy\"年\"m\"月\"d\"日\"");
        QByteArray text("\xEF\xBB\xBF");
        for (int i = 0; i < kRows; ++i) {
            worksheet_write_number(sheet, i, 0, Mobile(i), nullptr);
            worksheet_write_string(sheet, i, 1, Name(i).toUtf8().constData(), nullptr);
            worksheet_write_number(sheet, i, 2, 45000 + i % 3000, date);
            worksheet_write_number(sheet, i, 3, Amount(i), nullptr);
            worksheet_write_string(sheet, i, 4, "note, with a comma", nullptr);
            text += QStringLiteral("%1,%2,2024-03-05,%3,\"note, with a comma\"\r\n")
                        .arg(qint64(Mobile(i)))
                        .arg(Name(i))
                        .arg(Amount(i))
                        .toUtf8();
        }
        workbook_close(book);
        QFile file(csv);
        if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size())
            qFatal("cannot write %s", qPrintable(csv));
    }
};

Files& TheFiles()
{
    static Files files;
    return files;
}

using benchskin::Find;

// The user of the import dialog: chooses `path` (its one sheet is read at once), names columns A
// and B, confirms. Any other modal thing is refused.
class ImportingUser : public platform::ui::ModalRunner {
public:
    QString path;
    int RunDialog(QDialog* dialog, const platform::ui::ModalRequest&) override
    {
        dialog->show();
        auto click = [dialog](const char* name) {
            if (platform::skin::SkinControl* c = Find(dialog, name))
                c->Activate();
        };
        click("btn_selectfile_xlsimport");
        // The preview as the user sees it: the list lays its rows out once the events run.
        QCoreApplication::processEvents();
        Find(dialog, "combobox_selectphone_xlsimport")->SetText(QStringLiteral("A列"));
        Find(dialog, "combobox_selectname_xlsimport")->SetText(QStringLiteral("B列"));
        click("btn_true");
        if (dialog->isVisible())
            dialog->done(0);
        return dialog->result();
    }
    void RunPopup(QWidget* popup, const platform::ui::ModalRequest&) override
    {
        popup->show();
        if (platform::skin::SkinControl* list = Find(popup, "combobox_popup_listbox"))
            list->Activate(0);
        popup->hide();
    }
    QAction* RunMenu(QMenu*, const platform::ui::ModalRequest&) override { return nullptr; }
    QString RunFileChooser(const platform::ui::ModalRequest&) override { return path; }
    int RunMessageBox(const platform::ui::ModalRequest&) override { return 0; }
};

void Ours(benchmark::State& state, const QString& path)
{
    platform::skin::SkinStyle* skin = benchskin::LoadShippedSkin();
    if (!skin) {
        state.SkipWithError("skin not loaded");
        return;
    }
    shell::g_bIsAdmin = 1;
    messaging::RegisterFramePages();
    auto* frame = new shell::CMainFrame;
    if (!frame->Create()) {
        state.SkipWithError("main window not made");
        delete frame;
        return;
    }
    frame->ShowWindow();
    messaging::SendPages& pages = messaging::SendPagesOf(*frame);
    ImportingUser user;
    user.path = path;
    platform::ui::SetModalRunner(&user);
    for (auto _ : state) {
        frame->OnCommand(messaging::ID_IMPORT_EXCEL);
        if (pages.m_vecRecipients.size() != size_t(kRows)) {
            state.SkipWithError("the import gave another number of rows");
            break;
        }
        state.PauseTiming();
        pages.m_vecRecipients.clear();
        state.ResumeTiming();
    }
    platform::ui::SetModalRunner(nullptr);
    frame->DestroyWindow();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * kRows));
}

// What the dialog and the page do with the rows, in python: prints the accepted count and the
// time in seconds.
const char* kImportRows = R"PY(
HALF = {c: c - 0xFEE0 for c in range(0xFF01, 0xFF5F)}
HALF[0x3000] = 0x20
def is_mobile(t):
    if len(t) == 11: return t[0] == "1" and t.isascii() and t.isdigit()
    if len(t) == 14: return t.startswith("+861") and t[4:].isascii() and t[4:].isdigit()
    return False
def take(rows):
    names, numbers, bad = [], [], []
    for row in rows:
        number = ("" if row[0] is None else str(row[0])).strip().translate(HALF)
        name = "" if len(row) < 2 or row[1] is None else str(row[1]).strip()
        if is_mobile(number):
            numbers.append(number); names.append(name or "临时用户")
        else:
            bad.append(number)
    return names, numbers
)PY";

const char* kOpenpyxl = R"PY(
import sys, time, openpyxl
start = time.perf_counter()
wb = openpyxl.load_workbook(sys.argv[1], read_only=True)
rows = [[("%d" % v if isinstance(v, float) and v.is_integer() else v) for v in r]
        for r in wb["Sheet1"].iter_rows(values_only=True)]
wb.close()
names, numbers = take(rows)
print(len(numbers)); print(time.perf_counter() - start)
)PY";

const char* kCsvModule = R"PY(
import sys, time, csv
start = time.perf_counter()
with open(sys.argv[1], encoding="utf-8-sig", newline="") as f:
    rows = [r for r in csv.reader(f) if r]
names, numbers = take(rows)
print(len(numbers)); print(time.perf_counter() - start)
)PY";

void Python(benchmark::State& state, const char* code, const QString& path)
{
    benchpy::RunTimedPython(state, QString::fromUtf8(kImportRows) + QString::fromUtf8(code), {path}, kRows);
}

void BM_XlsxImport_Ours(benchmark::State& state) { Ours(state, TheFiles().xlsx); }
void BM_XlsxImport_OpenpyxlReadOnly(benchmark::State& state) { Python(state, kOpenpyxl, TheFiles().xlsx); }
void BM_CsvImport_Ours(benchmark::State& state) { Ours(state, TheFiles().csv); }
void BM_CsvImport_PythonCsvModule(benchmark::State& state) { Python(state, kCsvModule, TheFiles().csv); }

BENCHMARK(BM_XlsxImport_Ours)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_XlsxImport_OpenpyxlReadOnly)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
BENCHMARK(BM_CsvImport_Ours)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_CsvImport_PythonCsvModule)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

} // namespace

QUILLET_QT_BENCHMARK_MAIN()
