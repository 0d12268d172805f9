// The address book's spreadsheet import of 100,000 contacts x 19 columns into a group, from .xlsx
// and from CSV, in the real main window: the group menu's command, the file chosen, the sheet
// picked and previewed, the 19 columns mapped, the import confirmed (every row checked and cut),
// the rows inserted and the group's first page shown. Each run starts from the same fresh
// database file. Beside it, in the same run:
// - the same import in Debian's python3 (openpyxl read-only, or the csv module; the same rules;
//   sqlite3's executemany into the same schema in one transaction), timed inside python;
// - the inserts alone: shell::InsertContacts beside a C loop over sqlite3 with one prepared
//   statement (the engine's defaults, and again with our connection's 16 MiB cache).
// On a busy machine the wall times mostly measure waiting: compare our CPU column with python's
// cpu_s counter.
#include "QtBenchMain.h"
#include "AddressBookWindow.h"
#include "PythonTimed.h"

#include "addressbook/import/CAddrExcelImportDlg.h"
#include "platform/ui/ModalRunner.h"
#include "shell/db/ContactStatements.h"
#include "shell/db/DbSchema.h"
#include "shell/db/LocalDatabase.h"

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <xlsxwriter.h>

#include <string>
#include <vector>

namespace {

// The rows in each file and the contacts each run must store; every generated mobile passes the
// python rules, so none are dropped there.
constexpr int kRows = 100000;
// One file column per import field; kMappingCombos must name exactly this many comboboxes.
constexpr int kColumns = addressbook::kImportFieldCount;
// The group Files puts in the empty database and every import targets.
constexpr qint64 kGroupId = 1;

// The file's columns are the import's fields in their order: column A the name, B the mobile...
QString Cell(int row, int field)
{
    static const char16_t* const kSurnames[] = {u"王", u"李", u"张", u"刘", u"陈", u"杨", u"赵", u"黄", u"周", u"吴"};
    switch (field) {
    case addressbook::kImportName:
        // Always seven characters, well inside python's 20-character limit: row 3 gives 张 followed
        // by 100000 + 23757 = '张123757', since 3 * 7919 = 23757 and the sum is always six digits.
        return QString::fromUtf16(kSurnames[row % 10]) + QString::number(100000 + (row * 7919) % 900000);
    // 13800000000 + row stays eleven digits starting with 1 for all 100,000 rows, which the python
    // rules keep.
    case addressbook::kImportMobile: return QString::number(13800000000LL + row);
    case addressbook::kImportCallName: return row % 2 ? QStringLiteral("先生") : QStringLiteral("女士");
    case addressbook::kImportSex: return row % 2 ? QStringLiteral("男") : QStringLiteral("女");
    case addressbook::kImportBirthday:
        // No zero padding: row 13 gives '1963-2-14' (1950 + 13, 1 + 13 % 12, 1 + 13 % 28), which
        // python's birthday() turns into '1963/02/14'.
        return QStringLiteral("%1-%2-%3").arg(1950 + row % 50).arg(1 + row % 12).arg(1 + row % 28);
    // Zero padded to 12 digits, so every ID card has 18 characters, the python rules' limit for
    // that field in KEEP.
    case addressbook::kImportIdCard: return QStringLiteral("110101%1").arg(row, 12, 10, QLatin1Char('0'));
    case addressbook::kImportPhone: return QStringLiteral("010-%1").arg(row, 8, 10, QLatin1Char('0'));
    case addressbook::kImportEmail: return QStringLiteral("user%1@example.com").arg(row);
    case addressbook::kImportQQ: return QString::number(10000 + row);
    case addressbook::kImportAddress: return QStringLiteral("北京市海淀区中关村大街%1号").arg(row % 500);
    case addressbook::kImportCompany: return QStringLiteral("示例科技有限公司%1").arg(row % 300);
    case addressbook::kImportJob: return QStringLiteral("工程师");
    case addressbook::kImportIntegral: return QString::number(row % 1000);
    // The only generated value with a comma, so the CSV writer quotes this field in every row.
    case addressbook::kImportOther: return QStringLiteral("备注, 第%1条").arg(row);
    // The five custom fields: the first gives '自定义1-', the next '自定义2-' and so on, followed by the
    // row's remainder by 100; row 250 in the third gives '自定义3-50'.
    default: return QStringLiteral("自定义%1-%2").arg(field - addressbook::kImportCustom1 + 1).arg(row % 100);
    }
}

// These three go into the .xlsx as numbers, so a reader gets floats; python's text() prints an
// integral float without '.0'.
bool IsNumberCell(int field)
{
    return field == addressbook::kImportMobile || field == addressbook::kImportQQ
        || field == addressbook::kImportIntegral;
}

// The files, the empty database every run starts from (the schema and the group "导入"), and
// the database files the runs write.
struct Files {
    // Removed with all its files when the static Files is destroyed at exit.
    QTemporaryDir dir;
    QString xlsx = dir.filePath("contacts.xlsx");
    QString csv = dir.filePath("contacts.csv");
    // The schema plus the group, copied over db or peerDb before each run that writes.
    QString emptyDb = dir.filePath("empty.dll");
    // The file the shell's connection uses, written by our import and by BM_Insert_Ours.
    QString db = dir.filePath("sms.dll");
    // The file the python peers and the C loop write, so they never touch the shell's file.
    QString peerDb = dir.filePath("peer.dll");
    Files()
    {
        lxw_workbook* book = workbook_new(QFile::encodeName(xlsx).constData());
        lxw_worksheet* sheet = workbook_add_worksheet(book, "Contacts");
        // The CSV starts with a UTF-8 byte order mark, which the python peer skips by reading with
        // utf-8-sig.
        QByteArray text("\xEF\xBB\xBF");
        for (int r = 0; r < kRows; ++r) {
            for (int f = 0; f < kColumns; ++f) {
                const QString cell = Cell(r, f);
                if (IsNumberCell(f))
                    worksheet_write_number(sheet, lxw_row_t(r), lxw_col_t(f), cell.toDouble(), nullptr);
                else
                    worksheet_write_string(sheet, lxw_row_t(r), lxw_col_t(f), cell.toUtf8().constData(), nullptr);
                if (f > 0)
                    text += ',';
                // A cell with a comma is wrapped in double quotes; no generated cell holds a
                // double quote, so none need doubling.
                text += cell.contains(u',') ? ('"' + cell.toUtf8() + '"') : cell.toUtf8();
            }
            // Rows end in CRLF; python opens the file with newline='' so the csv module handles
            // the line ends itself.
            text += "\r\n";
        }
        // The .xlsx is written here, at close; the CSV is written after it, from the text built in
        // the same loop.
        if (workbook_close(book) != LXW_NO_ERROR)
            qFatal("cannot write %s", qPrintable(xlsx));
        QFile file(csv);
        if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size())
            qFatal("cannot write %s", qPrintable(csv));
        if (!shell::CreateLocalDatabase(emptyDb))
            qFatal("cannot make %s", qPrintable(emptyDb));
        platform::db::Connection connection;
        // The group row is inserted with its ID bound to kGroupId, so every import and count finds
        // group 1.
        if (!connection.Open(emptyDb)
            || !connection.Execute(QStringLiteral("INSERT INTO T_Group(ID, GroupName, GroupUID, G_UPID, G_Code) "
                                                  "VALUES (?, '导入', '', 0, '100200300')"),
                                   {kGroupId}))
            qFatal("cannot fill %s", qPrintable(emptyDb));
        connection.Close();
        // db starts as a copy of the empty database before the shell is pointed at it.
        Fresh(db);
        shell::CreateDatabaseConnection();
        shell::g_strDbFilePath = db;
    }
    // `path` as the empty database again.
    void Fresh(const QString& path) const
    {
        // The old file is removed first because QFile::copy does not overwrite an existing file.
        QFile::remove(path);
        if (!QFile::copy(emptyDb, path))
            qFatal("cannot copy %s", qPrintable(emptyDb));
    }
};

// Built on first use and kept for the program's life; building it writes both 100,000-row files,
// outside any timed part.
Files& TheFiles()
{
    static Files files;
    return files;
}

// The import's combobox of each field, in the fields' order.
constexpr const char* kMappingCombos[kColumns] = {
    "combobox_addrselectname_xlsimport", "combobox_addrselectphone_xlsimport", "combobox_selectcallname_xlsimport",
    "combobox_selectsex_xlsimport",      "combobox_selectbirth_xlsimport",     "combobox_selectidcard_xlsimport",
    "combobox_selectfixtele_xlsimport",  "combobox_selectemail_xlsimport",     "combobox_selectqq_xlsimport",
    "combobox_selectaddr_xlsimport",     "combobox_selectIncN_xlsimport",      "combobox_selectjob_xlsimport",
    "combobox_selectint_xlsimport",      "combobox_selectelse_xlsimport",      "combobox_selectcustom1_xlsimport",
    "combobox_selectcustom2_xlsimport",  "combobox_selectcustom3_xlsimport",   "combobox_selectcustom4_xlsimport",
    "combobox_selectcustom5_xlsimport",
};

// The user of the import dialog: chooses `path` (its one sheet is read at once), maps column A to
// the first field, B to the second and so on, confirms, and waits out the busy dialogs. Any other
// dialog (a failure's message) is counted and closed.
class ImportingUser : public platform::ui::ModalRunner {
public:
    // Handed back whenever the dialog's file chooser opens.
    QString path;
    // Counts every message box and every dialog that is neither the import dialog nor a busy
    // dialog; each run requires it to stay 0.
    int otherDialogs = 0;
    int RunDialog(QDialog* dialog, const platform::ui::ModalRequest& request) override
    {
        using benchskin::Find;
        // The file's read and the import itself run under the busy dialog, which they close.
        if (request.className == QStringLiteral("CProgressGifDlg"))
            return platform::ui::ProductionModalRunner().RunDialog(dialog, request);
        // A dialog without the file button is not the import dialog, so it is taken as a failure
        // message and closed with 0.
        if (!Find(dialog, "btn_addrselectfile_xlsimport")) {
            ++otherDialogs;
            return 0;
        }
        dialog->show();
        // Choosing the file calls RunFileChooser for path, and the read runs under the busy
        // dialog, which RunDialog hands to the production runner.
        Find(dialog, "btn_addrselectfile_xlsimport")->Activate();
        for (int f = 0; f < kColumns; ++f)
            Find(dialog, kMappingCombos[f])->SetText(QChar(char16_t(u'A' + f)) + QStringLiteral("列"));
        // Confirming starts the row checks and the inserts, again under the busy dialog.
        Find(dialog, "btn_true")->Activate();
        // If confirming left the dialog open it is closed with 0; its result is returned either
        // way.
        if (dialog->isVisible())
            dialog->done(0);
        return dialog->result();
    }
    // Any combobox popup is shown, entry 0 of its list chosen when it has that list, and hidden
    // again.
    void RunPopup(QWidget* popup, const platform::ui::ModalRequest&) override
    {
        popup->show();
        if (platform::skin::SkinControl* list = benchskin::Find(popup, "combobox_popup_listbox"))
            list->Activate(0);
        popup->hide();
    }
    QAction* RunMenu(QMenu*, const platform::ui::ModalRequest&) override { return nullptr; }
    QString RunFileChooser(const platform::ui::ModalRequest&) override { return path; }
    int RunMessageBox(const platform::ui::ModalRequest&) override
    {
        ++otherDialogs;
        return 0;
    }
};

// The group's contact count from a new session, or -1 when no session opens.
qint64 CountContacts()
{
    shell::LocalDatabaseSession session;
    qint64 count = -1;
    if (session)
        shell::CountContacts(session.connection(), shell::GroupFilter(kGroupId), &count);
    return count;
}

void Ours(benchmark::State& state, const QString& path)
{
    // Files is built before the main window, so the shell's database path is already set when the
    // window is made.
    TheFiles();
    shell::CMainFrame* frame = benchab::FrameWithGroupSelected(kGroupId);
    if (!frame) {
        state.SkipWithError("main window or group tree not made");
        return;
    }
    ImportingUser user;
    user.path = path;
    // Installed for the whole loop and unset after it, before user is destroyed.
    platform::ui::SetModalRunner(&user);
    for (auto _ : state) {
        state.PauseTiming();
        // Each run starts from the empty database, restored outside the timed part.
        TheFiles().Fresh(TheFiles().db);
        state.ResumeTiming();
        // The timed part: the command drives the whole dialog through user before the count is
        // taken.
        frame->OnCommand(addressbook::ID_IMPORT_CONTACTS);
        state.PauseTiming();
        // The count is read untimed; a result other than kRows, or any counted message, stops the
        // benchmark.
        const qint64 imported = CountContacts();
        state.ResumeTiming();
        if (imported != kRows || user.otherDialogs != 0) {
            state.SkipWithError("the import stored another number of contacts, or said something");
            break;
        }
    }
    platform::ui::SetModalRunner(nullptr);
    // Items are rows, so the rate compares directly with the python peers' items.
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * kRows));
}

// The dialog's rules and the group command's inserts, in python: prints the stored count, the
// read time, the processor time (compare with our CPU column on a busy machine), then the whole
// time in seconds.
const char* kImportContacts = R"PY(
import sys, time, re, sqlite3, datetime
DATE = re.compile(r"^\s*(\d{4})\s*([-/.年])\s*(\d{1,2})\s*([-/.月])\s*(\d{1,2})\s*日?\s*$")
LEADING = re.compile(r"\s*([+-]?\d+)")
KEEP = [0, 0, 20, 10, 50, 18, 20, 50, 50, 100, 50, 20, 20, 200, 50, 50, 50, 50, 50]
def text(v):
    if v is None: return ""
    if isinstance(v, float) and v.is_integer(): return "%d" % v
    return str(v)
def birthday(t):
    if len(t) > 50: return t[:50]
    m = DATE.match(t)
    if m and (m[2] == m[4] or (m[2] == "年" and m[4] == "月")):
        try: return datetime.date(int(m[1]), int(m[3]), int(m[5])).strftime("%Y/%m/%d")
        except ValueError: pass
    return t
def integral(t):
    m = LEADING.match(t)
    return max(-2**31, min(2**31 - 1, int(m[1]))) if m else 0
def stored(t): return t.replace("'", "\u2019")
def contacts(rows, gid):
    out = []
    for row in rows:
        cells = [text(v).strip() for v in row[:19]] + [""] * (19 - len(row))
        mobile = cells[1]
        if len(mobile) != 11 or mobile[0] == "0": continue
        name = cells[0]
        if not name or len(name) > 20: name = "临时用户"
        f = [name, mobile] + [birthday(cells[i]) if i == 4 else cells[i][:KEEP[i]] for i in range(2, 19)]
        out.append(("", gid, stored(f[0]), stored(f[5]), stored(f[3]), f[1], stored(f[2]), stored(f[4]),
                    stored(f[6]), stored(f[7]), stored(f[8]), stored(f[9]), stored(f[10]), stored(f[11]),
                    integral(f[12]), stored(f[13]), stored(f[14]), stored(f[15]), stored(f[16]), stored(f[17]),
                    stored(f[18])))
    return out
def insert(path, rows):
    con = sqlite3.connect(path, isolation_level=None)
    con.execute("BEGIN")
    con.executemany("INSERT INTO Msg(UID, GID, M_Name, M_IDCard, M_Sex, M_Handset, M_CallName, M_Birthday, "
                    "M_Phone, M_Email, M_QQ, M_Addr, M_IncN, M_Job, M_Integral, M_Else, M_custom1, M_custom2, "
                    "M_custom3, M_custom4, M_custom5) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
                    "?, ?, ?, ?, ?)", rows)
    con.execute("COMMIT")
    con.close()
)PY";

// Appended to kImportContacts, so it can use sys, time, contacts() and insert(); openpyxl is
// imported before the clocks start, so module loading is not timed.
const char* kOpenpyxl = R"PY(
import openpyxl
start, cpu = time.perf_counter(), time.process_time()
wb = openpyxl.load_workbook(sys.argv[1], read_only=True)
rows = list(wb[wb.sheetnames[0]].iter_rows(values_only=True))
wb.close()
read = time.perf_counter() - start
found = contacts(rows, sys.argv[3])
insert(sys.argv[2], found)
print(len(found)); print("read_s", read); print("cpu_s", time.process_time() - cpu)
print(time.perf_counter() - start)
)PY";

// Rows with no cells are dropped before the rules run, and every value arrives as text.
const char* kCsvModule = R"PY(
import csv
start, cpu = time.perf_counter(), time.process_time()
with open(sys.argv[1], encoding="utf-8-sig", newline="") as f:
    rows = [r for r in csv.reader(f) if r]
read = time.perf_counter() - start
found = contacts(rows, sys.argv[3])
insert(sys.argv[2], found)
print(len(found)); print("read_s", read); print("cpu_s", time.process_time() - cpu)
print(time.perf_counter() - start)
)PY";

// python gets the source file as argv[1], peerDb as argv[2] and the group ID as argv[3]; peerDb is
// made empty again before each run, untimed.
void Python(benchmark::State& state, const char* code, const QString& path)
{
    Files& files = TheFiles();
    benchpy::RunTimedPython(state, QString::fromUtf8(kImportContacts) + QString::fromUtf8(code),
                            {path, files.peerDb, QString::number(kGroupId)}, kRows,
                            [&files] { files.Fresh(files.peerDb); });
}

// ---- the inserts alone --------------------------------------------------------------------------

const std::vector<shell::ContactColumns>& TheContacts()
{
    // The rows as values to store, built once from the same cells: the birthday's dashes become
    // slashes, so row 13 gives '1963/2/14', and the points become an int.
    static const std::vector<shell::ContactColumns> contacts = [] {
        std::vector<shell::ContactColumns> all(kRows);
        for (int r = 0; r < kRows; ++r) {
            shell::ContactColumns& c = all[size_t(r)];
            c.gid = QString::number(kGroupId);
            c.name = Cell(r, addressbook::kImportName);
            c.handset = Cell(r, addressbook::kImportMobile);
            c.callName = Cell(r, addressbook::kImportCallName);
            c.sex = Cell(r, addressbook::kImportSex);
            c.birthday = Cell(r, addressbook::kImportBirthday).replace(u'-', u'/');
            c.idCard = Cell(r, addressbook::kImportIdCard);
            c.phone = Cell(r, addressbook::kImportPhone);
            c.email = Cell(r, addressbook::kImportEmail);
            c.qq = Cell(r, addressbook::kImportQQ);
            c.address = Cell(r, addressbook::kImportAddress);
            c.company = Cell(r, addressbook::kImportCompany);
            c.job = Cell(r, addressbook::kImportJob);
            c.integral = Cell(r, addressbook::kImportIntegral).toInt();
            c.other = Cell(r, addressbook::kImportOther);
            for (int n = 0; n < 5; ++n)
                c.custom[size_t(n)] = Cell(r, addressbook::kImportCustom1 + n);
        }
        return all;
    }();
    return contacts;
}

void BM_Insert_Ours(benchmark::State& state)
{
    const std::vector<shell::ContactColumns>& contacts = TheContacts();
    for (auto _ : state) {
        state.PauseTiming();
        // Each run inserts into a fresh copy of the empty database, made untimed.
        TheFiles().Fresh(TheFiles().db);
        state.ResumeTiming();
        // Opening the session is inside the timed part, like the C loop's open.
        shell::LocalDatabaseSession session;
        // No session, or a false result from the inserts, stops the benchmark.
        if (!session || !shell::InsertContacts(session.connection(), contacts)) {
            state.SkipWithError("the inserts failed");
            break;
        }
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * kRows));
}

// The same rows as UTF-8, bound by a plain loop: prepare once, then bind, step and reset per row.
void CLoop(benchmark::State& state, int cacheKiB)
{
    // One contact's values as UTF-8: the 20 text columns in the statement's order, and the points
    // value.
    struct Row {
        std::string text[20];
        int integral = 0;
    };
    std::vector<Row> rows(kRows);
    for (size_t i = 0; i < rows.size(); ++i) {
        const shell::ContactColumns& c = TheContacts()[i];
        // Pointers into each contact in the INSERT's column order with M_Integral left out; the
        // conversion to std::string happens here, before the timed loop.
        const QString* texts[] = {&c.uid,   &c.gid,     &c.name,    &c.idCard, &c.sex,     &c.handset, &c.callName,
                                  &c.birthday, &c.phone, &c.email,   &c.qq,     &c.address, &c.company, &c.job,
                                  &c.other, &c.custom[0], &c.custom[1], &c.custom[2], &c.custom[3], &c.custom[4]};
        for (size_t t = 0; t < 20; ++t)
            rows[i].text[t] = texts[t]->toStdString();
        rows[i].integral = c.integral;
    }
    const std::string path = TheFiles().peerDb.toStdString();
    for (auto _ : state) {
        state.PauseTiming();
        TheFiles().Fresh(TheFiles().peerDb);
        state.ResumeTiming();
        sqlite3* db = nullptr;
        sqlite3_stmt* insert = nullptr;
        // Opened read-write without SQLITE_OPEN_CREATE, so it relies on the copy Fresh has just
        // made.
        bool ok = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK;
        if (ok && cacheKiB > 0)
            ok = sqlite3_exec(db, ("PRAGMA cache_size=-" + std::to_string(cacheKiB)).c_str(), nullptr, nullptr,
                              nullptr) == SQLITE_OK;
        // All rows go in one transaction, and the statement is prepared once per run.
        ok = ok && sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr) == SQLITE_OK
            && sqlite3_prepare_v2(db,
                                  "INSERT INTO Msg(UID, GID, M_Name, M_IDCard, M_Sex, M_Handset, M_CallName, "
                                  "M_Birthday, M_Phone, M_Email, M_QQ, M_Addr, M_IncN, M_Job, M_Integral, M_Else, "
                                  "M_custom1, M_custom2, M_custom3, M_custom4, M_custom5) VALUES (?, ?, ?, ?, ?, ?, "
                                  "?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                                  -1, &insert, nullptr) == SQLITE_OK;
        // The columns in the statement's order: texts 0-13, the integral, texts 14-19.
        for (size_t i = 0; ok && i < rows.size(); ++i) {
            const Row& row = rows[i];
            int at = 1;
            // The integral is bound just before text 14, so texts 0-13 take parameters 1-14, the
            // integral 15, and texts 14-19 parameters 16-21.
            for (size_t t = 0; t < 20; ++t) {
                if (t == 14)
                    sqlite3_bind_int(insert, at++, row.integral);
                // SQLITE_STATIC is enough because rows outlives every step of this run, so sqlite
                // need not copy the text.
                sqlite3_bind_text(insert, at++, row.text[t].data(), int(row.text[t].size()), SQLITE_STATIC);
            }
            // After the first failed step the loop stops and ok stays false.
            ok = sqlite3_step(insert) == SQLITE_DONE;
            // Reset readies the statement for the next row; the bindings are kept, but each row
            // replaces all of them.
            sqlite3_reset(insert);
        }
        sqlite3_finalize(insert);
        // COMMIT only follows a run where every step succeeded.
        ok = ok && sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
        sqlite3_close(db);
        if (!ok) {
            state.SkipWithError("the C loop failed");
            break;
        }
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * kRows));
}

// Ours and the python peers read the same two files.
void BM_XlsxImport_Ours(benchmark::State& state) { Ours(state, TheFiles().xlsx); }
void BM_XlsxImport_OpenpyxlReadOnly(benchmark::State& state) { Python(state, kOpenpyxl, TheFiles().xlsx); }
void BM_CsvImport_Ours(benchmark::State& state) { Ours(state, TheFiles().csv); }
void BM_CsvImport_PythonCsvModule(benchmark::State& state) { Python(state, kCsvModule, TheFiles().csv); }
void BM_Insert_CLoop(benchmark::State& state) { CLoop(state, 0); }
void BM_Insert_CLoop16MiBCache(benchmark::State& state) { CLoop(state, 16384); }

// The python runs report the time python printed (manual time) and ours report wall time; the
// openpyxl peer runs once.
BENCHMARK(BM_XlsxImport_Ours)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_XlsxImport_OpenpyxlReadOnly)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);
BENCHMARK(BM_CsvImport_Ours)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_CsvImport_PythonCsvModule)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
BENCHMARK(BM_Insert_Ours)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_Insert_CLoop)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_Insert_CLoop16MiBCache)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

} // namespace

// The offscreen application's main for all seven benchmarks.
QUILLET_QT_BENCHMARK_MAIN()
