// The group menu's contact export of 65,535 contacts (every field filled) in the real main
// window: the save path chosen, the group's contacts queried, the .xls workbook built and saved,
// the done message. Beside it, in the same run, the same query and libxlsxwriter writing the same
// cells (titles, rows numbered from 1, trimmed non-empty texts) as .xlsx, with its shared string
// table (default) and in its constant-memory mode.
#include "QtBenchMain.h"
#include "AddressBookWindow.h"

#include "addressbook/CustomFieldNames.h"
#include "addressbook/import/ContactExportColumns.h"
#include "platform/ui/ModalRunner.h"
#include "shell/db/ContactStatements.h"
#include "shell/db/DbSchema.h"
#include "shell/db/LocalDatabase.h"

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <xlsxwriter.h>

#include <string>

namespace {

// The group's contact count; with the title row the sheet holds kContacts + 1 = 65,536 rows.
constexpr int kContacts = 65535;
// The group the fill script creates with ID 1, whose contacts both exports query.
constexpr qint64 kGroupId = 1;

// The database: kContacts contacts with all 20 fields in group 1, and a few in no group.
struct Files {
    // Holds the database and both outputs, and is removed with the Files object, which as a static
    // lives until the program exits.
    QTemporaryDir dir;
    QString db = dir.filePath("sms.dll");
    QString xls = dir.filePath("contacts.xls");
    QString xlsx = dir.filePath("contacts.xlsx");
    Files()
    {
        // A failure ends the program, since no benchmark can run without this file.
        if (!shell::CreateLocalDatabase(db))
            qFatal("cannot make %s", qPrintable(db));
        platform::db::Connection connection;
        // The recursive CTE counts x from 1 up to the bound passed through arg, and rows whose x
        // is a multiple of 1000 get GID '0': with the bound 65535 + 65535 / 999 = 65600, the 65
        // multiples fall outside, leaving 65535 in group 1. Renaming the first custom field gives
        // the export a custom title, and M_Else gets a space on each side so the trimming shows in
        // the cells.
        const QString fill = QStringLiteral(
            "INSERT INTO T_Group(ID, GroupName, GroupUID, G_UPID, G_Code) VALUES (1, '客户', '', 0, '100200300');"
            "UPDATE Custom_F SET C_Name = '部门' WHERE C_Custom = 'M_custom1';"
            "WITH RECURSIVE s(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM s WHERE x < %1) "
            "INSERT INTO Msg(UID, GID, M_Name, M_IDCard, M_Sex, M_Handset, M_CallName, M_Birthday, M_Phone, "
            "M_Email, M_QQ, M_Addr, M_IncN, M_Job, M_Integral, M_Else, M_custom1, M_custom2, M_custom3, "
            "M_custom4, M_custom5) SELECT 'acme', CASE WHEN x % 1000 = 0 THEN '0' ELSE '1' END, "
            "printf('王%06d', (x * 7919) % 1000000), printf('110101%012d', x), "
            "CASE x % 2 WHEN 0 THEN '女' ELSE '男' END, printf('138%08d', x), '先生', "
            "printf('%04d/%02d/%02d', 1950 + x % 50, 1 + x % 12, 1 + x % 28), printf('010-%08d', x), "
            "printf('user%d@example.com', x), printf('%d', 10000 + x), printf('北京市海淀区中关村大街%d号', x % 500), "
            "printf('示例科技有限公司%d', x % 300), '工程师', x % 1000, printf(' 备注%d ', x), "
            "printf('部门%d', x % 20), 'c2', 'c3', 'c4', 'c5' FROM s;");
        // A thousandth of the rows are outside the group, so the group holds exactly kContacts.
        if (!connection.Open(db) || !connection.ExecuteScript(fill.arg(kContacts + kContacts / 999)))
            qFatal("cannot fill %s", qPrintable(db));
        // This connection is closed before the shell makes its own connection and is pointed at
        // the same file.
        connection.Close();
        shell::CreateDatabaseConnection();
        shell::g_strDbFilePath = db;
    }
};

// Built on the first call, which each benchmark makes before its timed loop, and shared by all
// three benchmarks.
Files& TheFiles()
{
    static Files files;
    return files;
}

// The user of the export: names the file, closes the message after it (which must be the done
// message).
class ExportingUser : public platform::ui::ModalRunner {
public:
    // Handed back as the save path whenever the export opens its file chooser.
    QString path;
    int doneMessages = 0;
    int otherMessages = 0;
    int RunDialog(QDialog*, const platform::ui::ModalRequest& request) override
    {
        // Each dialog is answered 0 at once; its text only picks which counter grows, so a single
        // failure message makes the check after the loop fail.
        ++(request.text == QStringLiteral("联系人导出完毕！") ? doneMessages : otherMessages);
        return 0;
    }
    void RunPopup(QWidget*, const platform::ui::ModalRequest&) override {}
    QAction* RunMenu(QMenu*, const platform::ui::ModalRequest&) override { return nullptr; }
    QString RunFileChooser(const platform::ui::ModalRequest&) override { return path; }
    // Any message box counts as a failure, since the done message is expected as a dialog.
    int RunMessageBox(const platform::ui::ModalRequest&) override
    {
        ++otherMessages;
        return 0;
    }
};

void BM_Export_Ours(benchmark::State& state)
{
    Files& files = TheFiles();
    // The main window with group 1 selected in the tree, so the group menu's export acts on that
    // group.
    shell::CMainFrame* frame = benchab::FrameWithGroupSelected(kGroupId);
    if (!frame) {
        state.SkipWithError("main window or group tree not made");
        return;
    }
    ExportingUser user;
    user.path = files.xls;
    // From here every dialog, file chooser and message box of the export goes to user instead of
    // waiting for a person; it is unset after the loop, before user goes out of scope.
    platform::ui::SetModalRunner(&user);
    for (auto _ : state) {
        // The previous run's file is deleted outside the timed part, so each run writes a new file
        // and the check after the loop sees one only if an export wrote it.
        state.PauseTiming();
        QFile::remove(files.xls);
        state.ResumeTiming();
        frame->OnCommand(addressbook::ID_EXPORT_CONTACTS);
    }
    platform::ui::SetModalRunner(nullptr);
    // Over five runs the export must show the done message exactly five times, show nothing else,
    // and leave the file.
    if (user.otherMessages != 0 || user.doneMessages != state.iterations() || !QFile::exists(files.xls))
        state.SkipWithError("the export failed");
    // The size of the file the last run wrote, in MiB.
    state.counters["file_MiB"] = double(QFile(files.xls).size()) / (1024.0 * 1024.0);
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * kContacts));
}

// The same query, then the same cells through libxlsxwriter.
void LibXlsxWriter(benchmark::State& state, bool constantMemory)
{
    Files& files = TheFiles();
    const std::string path = files.xlsx.toStdString();
    // Custom field names are read once, outside the timed loop, for the custom columns' titles.
    std::vector<shell::CustomFieldDef> fields;
    shell::LoadCustomFields(fields);
    for (auto _ : state) {
        platform::db::QueryResult contacts;
        {
            // The session's scope ends before the workbook is written, so only the query runs
            // under it.
            shell::LocalDatabaseSession session;
            if (session)
                contacts = shell::SelectContacts(session.connection(), shell::GroupFilter(kGroupId));
        }
        // A failed query, or any row count but kContacts, stops the benchmark.
        if (!contacts.status || contacts.rows.size() != kContacts) {
            state.SkipWithError("the query failed");
            break;
        }
        lxw_workbook_options options{};
        // In constant-memory mode libxlsxwriter flushes each row to a temporary file once the next
        // row starts and writes strings inline instead of through the shared string table; that
        // suits this loop, which writes rows in increasing order.
        options.constant_memory = constantMemory ? LXW_TRUE : LXW_FALSE;
        lxw_workbook* book = workbook_new_opt(path.c_str(), &options);
        lxw_worksheet* sheet = workbook_add_worksheet(book, "MyCommBook");
        // Empty texts are not written, so those cells stay blank instead of holding empty strings.
        auto put = [sheet](int row, int column, const QString& text) {
            if (!text.isEmpty())
                worksheet_write_string(sheet, lxw_row_t(row), lxw_col_t(column), text.toUtf8().constData(), nullptr);
        };
        // Titles fill row 0: the fixed export titles first, then each custom field's name in the
        // columns after them.
        int column = 0;
        for (const char16_t* title : addressbook::kExportTitles)
            put(0, column++, QString::fromUtf16(title));
        for (const QString& title : addressbook::CustomFieldNames(fields))
            put(0, column++, title);
        const platform::db::RowSet& rows = contacts.rows;
        std::vector<int> from;
        // from[c] is the result column for sheet column c + 1, because sheet column 0 holds the
        // row number.
        for (const char16_t* name : addressbook::kExportColumns)
            from.push_back(rows.column(name));
        // The points column is written as an integer's text; every other value is trimmed, so the
        // M_Else value ' 备注7 ' lands as '备注7'.
        const int integral = rows.column(u"M_Integral");
        for (int r = 0; r < rows.size(); ++r) {
            // Data rows start at sheet row 1 and are numbered from 1: result row 0 becomes sheet
            // row 1 with the number 1.
            put(r + 1, 0, QString::number(r + 1));
            for (size_t c = 0; c < from.size(); ++c) {
                const QVariant value = rows.value(r, from[c]);
                if (value.isNull())
                    continue;
                put(r + 1, int(c) + 1,
                    from[c] == integral ? QString::number(value.toInt()) : value.toString().trimmed());
            }
        }
        // workbook_close writes the .xlsx; a failure stops the benchmark.
        if (workbook_close(book) != LXW_NO_ERROR) {
            state.SkipWithError("libxlsxwriter failed");
            break;
        }
    }
    state.counters["file_MiB"] = double(QFile(files.xlsx).size()) / (1024.0 * 1024.0);
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * kContacts));
}

// One body, two workbook modes: the shared string table, then constant memory.
void BM_Export_LibXlsxWriter(benchmark::State& state) { LibXlsxWriter(state, false); }
void BM_Export_LibXlsxWriterConstantMemory(benchmark::State& state) { LibXlsxWriter(state, true); }

// Fixed iteration counts keep these long runs few, and UseRealTime reports wall time instead of
// the main thread's processor time.
BENCHMARK(BM_Export_Ours)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_Export_LibXlsxWriter)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_Export_LibXlsxWriterConstantMemory)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

} // namespace

// Expands to the offscreen application's main, which runs the three benchmarks above.
QUILLET_QT_BENCHMARK_MAIN()
