// The group menu's import and exports in the main window on a real database file: spreadsheets
// made by Debian's python (openpyxl, xlwt), CSV files as their bytes, the workbook read back by
// xlrd, the number file by its bytes.
#include "AddressBookPageFixture.h"
#include "AddressBookTestSupport.h"

#include "addressbook/import/CAddrExcelImportDlg.h"
#include "platform/db/Connection.h"
#include "platform/sheet/SheetReader.h"
#include "shell/dialogs/FileChoosers.h"
#include "shell/dialogs/FreeOffThread.h"
#include "shell/dialogs/ImportFileReads.h"
#include "platform/sheet/XlsWorkbook.h"
#include "support/BuiltXlsReader.h"
#include "support/HeapInUse.h"
#include "support/HostileFifo.h"
#include "support/XlsRecordPatch.h"
#include "uisupport/BusyReads.h"
#include "uisupport/HeapDuringRead.h"
#include "uisupport/ImportSheetPicks.h"
#include "uisupport/ListTexts.h"
#include "uisupport/PaintedTexts.h"
#include "uisupport/PopupRows.h"
#include "uisupport/ScrollBarDrag.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QScrollBar>
#include <QStringEncoder>
#include <QTimer>
#include <QTreeView>

#include <cstdlib>
#include <functional>
#include <optional>

#include <unistd.h>

using abtest::AddressBookPageTest;
using uitest::ModalContext;

namespace {

// Writes rows of text cells into an .xlsx (every cell a string), one sheet per list.
void MakeXlsx(const QString& path, const QList<QPair<QString, QList<QStringList>>>& sheets)
{
    QJsonArray books;
    for (const auto& [name, rows] : sheets) {
        QJsonArray jrows;
        for (const QStringList& row : rows)
            jrows.append(QJsonArray::fromStringList(row));
        books.append(QJsonObject{{"name", name}, {"rows", jrows}});
    }
    const auto r = testsupport::RunPython(QStringLiteral(R"PY(
import sys, json, openpyxl
sheets = json.loads(sys.stdin.read())
wb = openpyxl.Workbook()
wb.remove(wb.active)
for s in sheets:
    ws = wb.create_sheet(s["name"])
    for r, row in enumerate(s["rows"], 1):
        for c, v in enumerate(row, 1):
            if v != "":
                ws.cell(row=r, column=c, value=v)
wb.save(sys.argv[1])
)PY"),
                                          {path}, QJsonDocument(books).toJson());
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
}

// An .xls workbook of one sheet "名单" whose first row is a name and a mobile number.
void MakeXlsContact(const QString& path, const QString& name, const QString& number)
{
    const auto made = testsupport::RunPython(QStringLiteral(R"PY(
import sys, xlwt
wb = xlwt.Workbook()
ws = wb.add_sheet("名单"); ws.write(0, 0, sys.argv[2]); ws.write(0, 1, sys.argv[3])
wb.save(sys.argv[1])
)PY"),
                                             {path, name, number});
    ASSERT_EQ(made.exitCode, 0) << made.err.toStdString();
}

// The cells of an .xls file's first sheet as xlrd reads them, and the sheet's name.
QList<QStringList> ReadXls(const QString& path, QString* sheetName)
{
    const auto r = testsupport::RunPython(QStringLiteral(R"PY(
import sys, json, xlrd
s = xlrd.open_workbook(sys.argv[1]).sheet_by_index(0)
print(json.dumps({"name": s.name, "rows": [[str(c.value) for c in s.row(i)] for i in range(s.nrows)]}))
)PY"),
                                          {path});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    const QJsonObject book = QJsonDocument::fromJson(r.out).object();
    *sheetName = book.value("name").toString();
    QList<QStringList> rows;
    for (const QJsonValue row : book.value("rows").toArray()) {
        QStringList cells;
        for (const QJsonValue cell : row.toArray())
            cells << cell.toString();
        rows << cells;
    }
    return rows;
}

// A second real connection to the database file holding its write lock, as another program's
// write would: an import waits at its first row until the lock is released.
class HeldWriteLock {
public:
    ~HeldWriteLock() { Release(); }
    bool Take(const QString& path)
    {
        m_held = m_db.Open(path) && m_db.Execute(QStringLiteral("BEGIN IMMEDIATE"));
        return m_held;
    }
    void Release()
    {
        if (m_held)
            m_db.Execute(QStringLiteral("ROLLBACK"));
        m_held = false;
        if (m_db.IsOpen())
            m_db.Close();
    }

private:
    platform::db::Connection m_db;
    bool m_held = false;
};

// What the window's thread saw while a confirmed import waited for a held write lock.
struct HeldImport {
    QString busyClass;
    int ticks = 0;                 // of a 20 ms timer of the window's thread, before the release
    bool importDialogGone = false; // the import dialog was no longer shown meanwhile
    bool busyWhileHeld = false;    // the busy dialog still showed after the ticks
    bool busyAfterClose = false;   // ... and after the window system's close
    bool closed = false;           // the busy dialog closed once the lock was released
};

class ContactTransferTest : public AddressBookPageTest {
protected:
    void SetUp() override
    {
        AddressBookPageTest::SetUp();
        testsupport::UseBuiltXlsReader();
        // Through a connection, not the sqlite3 shell: the thread tests here also run under
        // ThreadSanitizer, which a helper program started from the test's thread would blind.
        Write("INSERT INTO T_Group(ID, GroupName, GroupUID, G_UPID, G_Code) VALUES (1, '同事', 'u', 0, '100200300')");
    }
    void Write(const QString& sql) const
    {
        platform::db::Connection db;
        ASSERT_TRUE(db.Open(m_path));
        const platform::db::Status written = db.Execute(sql);
        db.Close();
        ASSERT_TRUE(written) << qPrintable(written.message);
    }
    // The rows of a query as the sqlite3 shell prints them, read through a connection of its own.
    QString Read(const QString& sql) const
    {
        platform::db::Connection db;
        if (!db.Open(m_path))
            return QStringLiteral("<error>");
        const platform::db::QueryResult result = db.Query(sql);
        db.Close();
        if (!result.status)
            return QStringLiteral("<error>") + result.status.message;
        QStringList lines;
        for (int r = 0; r < result.rows.size(); ++r) {
            QStringList cells;
            for (int c = 0; c < result.rows.columns().size(); ++c)
                cells << result.rows.value(r, c).toString();
            lines << cells.join(u'|');
        }
        return lines.join(u'\n');
    }
    // The busy dialog of an import or a read, waited out until its work closes it.
    static uitest::ModalScript::Responder WaitOutBusy()
    {
        return [](ModalContext& busy) {
            QWidget* window = busy.Window();
            EXPECT_TRUE(uitest::WaitUntil([window] { return !window->isVisible(); }));
        };
    }
    // The import dialog's user: chooses the CSV file `path` with the mouse (its one sheet is read
    // at once), maps columns A to D to name, mobile, birthday and points, takes `lock` (if any)
    // and clicks 确定 with the mouse; `busy` answers the import's busy dialog.
    uitest::ModalScript::Responder Confirm(const QString& path, QPointer<QWidget>& importDialog,
                                           uitest::ModalScript::Responder busy, HeldWriteLock* lock = nullptr)
    {
        return [=, this, &importDialog](ModalContext& m) {
            importDialog = m.Window();
            m_script.Then([path](ModalContext& chooser) { chooser.ChoosePath(path); });
            m.MouseClick("btn_addrselectfile_xlsimport");
            m.SetText("combobox_addrselectname_xlsimport", "A列");
            m.SetText("combobox_addrselectphone_xlsimport", "B列");
            m.SetText("combobox_selectbirth_xlsimport", "C列");
            m.SetText("combobox_selectint_xlsimport", "D列");
            if (lock) {
                ASSERT_TRUE(lock->Take(m_path));
            }
            m_script.Then(busy);
            m.MouseClick("btn_true");
        };
    }
    // The busy dialog of an import waiting for `lock`: three ticks of the window's timer pass,
    // `act` runs, the lock is released and the dialog is waited out.
    static uitest::ModalScript::Responder HoldImport(HeldWriteLock& lock, const QPointer<QWidget>& importDialog,
                                                     HeldImport& seen,
                                                     const std::function<void(ModalContext&)>& act = {})
    {
        return [&lock, &importDialog, &seen, act](ModalContext& busy) {
            seen.busyClass = busy.Request().className;
            QTimer tick;
            QObject::connect(&tick, &QTimer::timeout, [&seen] { ++seen.ticks; });
            tick.start(20);
            uitest::WaitUntil([&seen] { return seen.ticks >= 3; });
            tick.stop();
            seen.importDialogGone = !importDialog || !importDialog->isVisible();
            seen.busyWhileHeld = busy.Window()->isVisible();
            if (act) {
                act(busy);
                seen.busyAfterClose = busy.Window()->isVisible();
            }
            lock.Release();
            QWidget* window = busy.Window();
            seen.closed = uitest::WaitUntil([window] { return !window->isVisible(); });
        };
    }
    // Picks `command` from the group menu of `group`, then runs `responders` for what it opens.
    void Command(const QString& group, int command, std::vector<uitest::ModalScript::Responder> responders = {})
    {
        m_script.Then([command](ModalContext& m) { m.PickCommand(command); });
        for (auto& responder : responders)
            m_script.Then(std::move(responder));
        QTreeWidgetItem* item = TreeItem(group);
        ASSERT_NE(item, nullptr);
        RightClickTree(item);
        EXPECT_EQ(m_script.Pending(), 0);
    }
    // The import dialog's file and sheet chosen as a user does: the chooser, then the sheet popup.
    void ChooseSheet(ModalContext& m, const QString& path, int sheet = 0)
    {
        m_script.Then([path](ModalContext& chooser) { chooser.ChoosePath(path); });
        m.Click("btn_addrselectfile_xlsimport");
        m_script.Then([sheet](ModalContext& popup) { popup.Pick("combobox_popup_listbox", sheet); });
        m.Click("combobox_addrselecttable_xlsimport");
    }
    // The reader program made a stand-in that lists sheets and hangs on a sheet's rows, writing
    // its process id first; gives the file the id is written to.
    QString UseHangingReader(testsupport::ReaderHangs hangs = testsupport::ReaderHangs::OnSheetReads)
    {
        const QString reader = m_dir.filePath("reader.sh");
        const QString pidFile = m_dir.filePath("reader.pid");
        EXPECT_TRUE(testsupport::WriteHangingXlsReader(reader, pidFile, hangs));
        platform::sheet::SetXlsReaderProgram(reader);
        return pidFile;
    }
    // An import through the dialog: file, sheet, the mappings (combobox -> column title), OK.
    uitest::ModalScript::Responder Import(const QString& path, const QList<QPair<QString, QString>>& mappings,
                                           const std::function<void(ModalContext&)>& before = {})
    {
        return [=, this](ModalContext& m) {
            ChooseSheet(m, path);
            for (const auto& [combo, title] : mappings)
                m.SetText(combo, title);
            if (before)
                before(m);
            m.Click("btn_true");
        };
    }
    // The texts of the 19 mapping comboboxes, those left empty included.
    static QStringList MappingTexts(const ModalContext& m)
    {
        static const char* const kCombos[] = {
            "combobox_addrselectname_xlsimport", "combobox_addrselectphone_xlsimport",
            "combobox_selectcallname_xlsimport", "combobox_selectsex_xlsimport", "combobox_selectbirth_xlsimport",
            "combobox_selectidcard_xlsimport",   "combobox_selectfixtele_xlsimport", "combobox_selectemail_xlsimport",
            "combobox_selectqq_xlsimport",       "combobox_selectaddr_xlsimport",    "combobox_selectIncN_xlsimport",
            "combobox_selectjob_xlsimport",      "combobox_selectint_xlsimport",     "combobox_selectelse_xlsimport",
            "combobox_selectcustom1_xlsimport",  "combobox_selectcustom2_xlsimport", "combobox_selectcustom3_xlsimport",
            "combobox_selectcustom4_xlsimport",  "combobox_selectcustom5_xlsimport"};
        QStringList texts;
        for (const char* combo : kCombos)
            texts << m.Text(QString::fromLatin1(combo));
        return texts;
    }
    QString Rows(const QString& columns) const
    {
        return Query(QStringLiteral("SELECT %1 FROM Msg ORDER BY ID").arg(columns));
    }

    const QString m_xlsx = m_dir.filePath("contacts.xlsx");
};

TEST_F(ContactTransferTest, ImportTableIntoAGroup)
{
    const QString name20 = QStringLiteral("一二三四五六七八九十一二三四五六七八九十");
    const QString long250 = QString(250, u'x');
    const QString long60 = QString(60, u'9');
    // A name, B mobile, C ID card, D other, E birthday, F integral, G custom 5, H address
    MakeXlsx(m_xlsx, {{"联系人", {
        {"姓名", "手机号", "身份证", "其他", "生日", "积分", "自定义5", "地址"},
        {"张三", " 13912345678 ", "110101198005070011XX", long250, "1980-5-7", "12abc", "c5", "a'b"},
        {"twelve", "139123456789"}, {"ten", "1391234567"}, {"zero", "01391234567"},
        {"letter", "1391234567a", "", "", "生日不详", "abc"},
        {name20 + "一", "13900000001", "", "", long60},
        {"", "13900000002"},
        {name20, "13900000003"},
        {"O'Brien", "13900000004", "", "x'); DROP TABLE Msg;--"},
    }}});
    ASSERT_NE(MakeAndOpen(), nullptr);
    Command("同事", addressbook::ID_IMPORT_CONTACTS,
            {Import(m_xlsx,
                    {{"combobox_addrselectname_xlsimport", "a列"}, {"combobox_addrselectphone_xlsimport", " B列 "},
                     {"combobox_selectidcard_xlsimport", "C列"}, {"combobox_selectelse_xlsimport", "D列"},
                     {"combobox_selectbirth_xlsimport", "E列"}, {"combobox_selectint_xlsimport", "F列"},
                     {"combobox_selectcustom5_xlsimport", "G列"}, {"combobox_selectaddr_xlsimport", "H列"}},
                    [](ModalContext& m) {
                        EXPECT_FALSE(uitest::SaveScreenshot(m.Window(), "addr_excelimport_win.png").isEmpty());
                    })});
    EXPECT_EQ(Rows("GID, M_Name, M_Handset, M_IDCard, length(M_Else), M_Birthday, M_Integral, M_custom5, M_Addr"),
              "1|张三|13912345678|110101198005070011|200|1980/05/07|12|c5|a’b\n"
              "1|letter|1391234567a||0|生日不详|0||\n"
              "1|临时用户|13900000001||0|" + QString(50, u'9') + "|0||\n"
              "1|临时用户|13900000002||0||0||\n"
              "1|" + name20 + "|13900000003||0||0||\n"
              "1|O’Brien|13900000004||22||0||");
    EXPECT_EQ(Query("SELECT M_Else FROM Msg WHERE M_Handset = '13900000004'"), "x’); DROP TABLE Msg;--");
    EXPECT_EQ(Query("SELECT DISTINCT UID FROM Msg"), "");
    // The page shows the group from page 1; no message was shown.
    EXPECT_EQ(Page()->m_strAddrFilter, shell::GroupFilter(1));
    EXPECT_EQ(List()->GetItemCount(), 6);
    EXPECT_TRUE(BoxTexts().isEmpty());
    EXPECT_TRUE(Log().contains("lvColumnInfo.pszText = H列"));
}

TEST_F(ContactTransferTest, CsvIntoTheRootTwiceInAnyEncodingAndStaleMappingsCountAsUnchosen)
{
    // GBK without a mark, and UTF-8 with one: the same rows; an empty line adds none; a field
    // past the first line's count is dropped.
    const QString text = QStringLiteral("王五,13900000011,备注\r\n\r\n赵六,13900000012,x,extra\r\n");
    const QString gbk = m_dir.filePath("gbk.csv");
    const QString utf8 = m_dir.filePath("utf8.csv");
    QStringEncoder encoder("GB18030");
    testsupport::WriteAll(gbk, QByteArray(encoder.encode(text)));
    testsupport::WriteAll(utf8, QByteArray("\xEF\xBB\xBF") + text.toUtf8());
    ASSERT_NE(MakeAndOpen(), nullptr);
    const QList<QPair<QString, QString>> mapping = {{"combobox_addrselectname_xlsimport", "A列"},
                                                    {"combobox_addrselectphone_xlsimport", "B列"},
                                                    {"combobox_selectelse_xlsimport", "C列"}};
    Command("所有联系人", addressbook::ID_IMPORT_CONTACTS, {Import(gbk, mapping)});
    Command("所有联系人", addressbook::ID_IMPORT_CONTACTS, {Import(utf8, mapping)});
    EXPECT_EQ(Rows("GID, M_Name, M_Handset, M_Else"), "-1|王五|13900000011|备注\n-1|赵六|13900000012|x\n"
                                                       "-1|王五|13900000011|备注\n-1|赵六|13900000012|x");
    EXPECT_EQ(Page()->m_strAddrFilter, shell::SqlFilter{});
    EXPECT_EQ(Page()->m_nAddrListCurPage, 1);
    EXPECT_EQ(List()->GetItemCount(), 4);

    // Another sheet keeps none of the mappings made for the sheet before: OK asks for the mobile
    // column; the sheet's own mapping imports it.
    MakeXlsx(m_xlsx, {{"一", {{"a", "13900000021", "c"}}}, {"二", {{"b", "13900000022"}}}});
    Command("所有联系人", addressbook::ID_IMPORT_CONTACTS, {[&](ModalContext& m) {
                ChooseSheet(m, m_xlsx, 0);
                for (const auto& [combo, title] : mapping)
                    m.SetText(combo, title);
                m_script.Then([](ModalContext& popup) { popup.MouseClickRow("combobox_popup_listbox", 1); });
                m.MouseClick("combobox_addrselecttable_xlsimport");
                EXPECT_EQ(MappingTexts(m), QStringList(19));
                abtest::AnswerBox(m_script);
                m.MouseClick("btn_true");
                EXPECT_TRUE(m.Window()->isVisible());
                m.SetText("combobox_addrselectname_xlsimport", "A列");
                m.SetText("combobox_addrselectphone_xlsimport", "B列");
                m.MouseClick("btn_true");
            }});
    EXPECT_EQ(BoxTexts(), QStringList({"手机号需选择列名，请调整！"}));
    EXPECT_EQ(Query("SELECT M_Name || '|' || M_Else FROM Msg WHERE M_Handset LIKE '1390000002_'"), "b|");
}

TEST_F(ContactTransferTest, TheOnlySheetShowsWholeInItsChooser)
{
    const QString csv = m_dir.filePath("一张表的通讯录.csv");
    testsupport::WriteAll(csv, QStringLiteral("王五,13900000011\r\n").toUtf8());
    ASSERT_NE(MakeAndOpen(), nullptr);
    uitest::PopupRows rows;
    bool under = false;
    Command("所有联系人", addressbook::ID_IMPORT_CONTACTS, {[&](ModalContext& m) {
                m_script.Then([&](ModalContext& chooser) { chooser.ChoosePath(csv); });
                m.Click("btn_addrselectfile_xlsimport");
                m_script.Then([&](ModalContext& popup) {
                    rows = uitest::MeasurePopupRows(popup.Window());
                    under = uitest::OpensUnder(popup.Window(), m.Window(), "combobox_addrselecttable_xlsimport");
                    popup.Pick("combobox_popup_listbox", 0);
                });
                uitest::MouseClick(m.Window(), "combobox_addrselecttable_xlsimport");
                EXPECT_EQ(m.Text("combobox_addrselecttable_xlsimport"), "一张表的通讯录");
                m.Click("btn_closewin");
            }});
    EXPECT_EQ(uitest::WholeRowsFault(rows, 1), QString());
    EXPECT_TRUE(under);
}

// The whole road with the mouse, as a user takes it: the group's menu, its import, then clicks at
// the dialog's controls and at the popups' rows; 1,000 contacts from a CSV.
TEST_F(ContactTransferTest, AThousandCsvContactsImportIntoAGroupByMouse)
{
    QByteArray csv = QStringLiteral("姓名,手机号\r\n").toUtf8();
    for (int i = 1; i <= 1000; ++i)
        csv += QStringLiteral("联系人%1,139%2\r\n").arg(i, 4, 10, QChar(u'0')).arg(i, 8, 10, QChar(u'0')).toUtf8();
    const QString path = m_dir.filePath("thousand.csv");
    testsupport::WriteAll(path, csv);
    ASSERT_NE(MakeAndOpen(), nullptr);

    int previewRows = -1;
    m_script.Then([](ModalContext& menu) { menu.PickCommand(addressbook::ID_IMPORT_CONTACTS); });
    m_script.Then([&](ModalContext& m) {
        m_script.Then([&](ModalContext& chooser) { chooser.ChoosePath(path); });
        m.MouseClick("btn_addrselectfile_xlsimport");
        EXPECT_EQ(m.Text("edit_filepath_xlsimport"), path);
        m_script.Then([](ModalContext& popup) { popup.MouseClickRow("combobox_popup_listbox", 0); });
        m.MouseClick("combobox_addrselecttable_xlsimport");
        EXPECT_FALSE(m.Text("combobox_addrselecttable_xlsimport").isEmpty());
        auto* preview = m.Window()->findChild<QTreeView*>();
        previewRows = preview && preview->model() ? preview->model()->rowCount() : -1;
        const QList<QPair<const char*, int>> mapping = {{"combobox_addrselectname_xlsimport", 0},
                                                        {"combobox_addrselectphone_xlsimport", 1}};
        for (const auto& [combo, row] : mapping) {
            m_script.Then([row](ModalContext& popup) { popup.MouseClickRow("combobox_popup_listbox", row); });
            m.MouseClick(combo);
        }
        EXPECT_EQ(m.Text("combobox_addrselectname_xlsimport"), "A列");
        EXPECT_EQ(m.Text("combobox_addrselectphone_xlsimport"), "B列");
        m.MouseClick("btn_true");
    });
    RightClickTree(TreeItem("同事"));
    EXPECT_EQ(m_script.Pending(), 0);
    EXPECT_TRUE(m_script.AllAnswered());

    EXPECT_GT(previewRows, 0);
    EXPECT_EQ(Query("SELECT count(*), count(DISTINCT M_Handset), min(M_Name), max(M_Name) FROM Msg WHERE GID = 1"),
              "1000|1000|联系人0001|联系人1000");
    EXPECT_EQ(Query("SELECT M_Handset FROM Msg WHERE M_Name = '联系人0500'"), "13900000500");
    EXPECT_EQ(Query("SELECT count(*) FROM Msg WHERE GID <> 1"), "0");
    EXPECT_EQ(Page()->m_strAddrFilter, shell::GroupFilter(1));
    EXPECT_GT(List()->GetItemCount(), 0);
    EXPECT_TRUE(BoxTexts().isEmpty());
}

TEST_F(ContactTransferTest, AnXlsWorkbookImportsLikeAnXlsx)
{
    const QString xls = m_dir.filePath("old.xls");
    const auto made = testsupport::RunPython(QStringLiteral(R"PY(
import sys, xlwt
wb = xlwt.Workbook()
ws = wb.add_sheet("名单")
for r, row in enumerate([["姓名", "手机"], ["甲", "13900000041"], ["乙", 13900000042]]):
    for c, v in enumerate(row):
        ws.write(r, c, v)
wb.save(sys.argv[1])
)PY"),
                                             {xls});
    ASSERT_EQ(made.exitCode, 0) << made.err.toStdString();
    ASSERT_NE(MakeAndOpen(), nullptr);
    // The mobile column is picked from the mapping combobox's popup as a user picks it.
    Command("同事", addressbook::ID_IMPORT_CONTACTS,
            {Import(xls, {{"combobox_addrselectname_xlsimport", "A列"}}, [this](ModalContext& m) {
                m_script.Then([](ModalContext& popup) {
                    EXPECT_EQ(popup.Kind(), uitest::ModalKind::PopupList);
                    popup.Pick("combobox_popup_listbox", 1);
                });
                m.Click("combobox_addrselectphone_xlsimport");
                EXPECT_EQ(m.Text("combobox_addrselectphone_xlsimport"), "B列");
            })});
    EXPECT_EQ(Rows("M_Name, M_Handset"), "甲|13900000041\n乙|13900000042");
}

// A sheet whose answer would pass the most a workbook of its size can need is refused as a workbook
// too large to read, as soon as the answer says so.
TEST_F(ContactTransferTest, ASheetPastWhatItsWorkbookCanNeedSaysTheWorkbookIsTooLarge)
{
    const QString path = QStringLiteral(QUILLET_SOURCE_DIR "/tests/fixtures/xls/xls-sheet-claims-4e9-rows.xls");
    // A full sheet of texts of a character each: 192 MiB, which an .xls sheet may hold.
    const quint32 cells = quint32(platform::sheet::kMaxSheetCells);
    ASSERT_GT(192 << 20, platform::sheet::XlsReaderAnswerCeiling(QFileInfo(path).size()));
    const QString reader = m_dir.filePath("reader.sh");
    ASSERT_TRUE(testsupport::WriteXlsReaderAnsweringRows(
        reader, testsupport::RowsAnswerHead({65536, cells, cells, cells * 2}), "exec sleep 300"));
    platform::sheet::SetXlsReaderProgram(reader);
    ASSERT_NE(MakeAndOpen(), nullptr);
    Command("同事", addressbook::ID_IMPORT_CONTACTS, {[&](ModalContext& m) {
                m_script.Then([path](ModalContext& chooser) { chooser.ChoosePath(path); });
                m.Click("btn_addrselectfile_xlsimport");
                m_script.Then([](ModalContext& popup) { popup.Pick("combobox_popup_listbox", 0); });
                m.MouseClick("combobox_addrselecttable_xlsimport");
                m.MouseClick("btn_closewin");
            }});
    EXPECT_EQ(BoxTexts(), QStringList({platform::sheet::TooLargeWorkbookMessage()}));
    EXPECT_EQ(Query("SELECT count(*) FROM Msg"), "0");
}

// A reader that lists the sheets but gives no rows in time is ended: the user is told the
// workbook cannot be read, and OK then says there is nothing to import.
TEST_F(ContactTransferTest, AReaderThatHangsOnASheetEndsInTheUnreadableMessage)
{
    const QString reader = m_dir.filePath("reader.sh");
    ASSERT_TRUE(testsupport::WriteHangingXlsReader(reader));
    platform::sheet::SetXlsReaderProgram(reader);
    ASSERT_NE(MakeAndOpen(), nullptr);
    Command("同事", addressbook::ID_IMPORT_CONTACTS, {[&](ModalContext& m) {
                const QString path = QStringLiteral(QUILLET_SOURCE_DIR "/tests/fixtures/xls/xls-sheet-claims-4e9-rows.xls");
                m_script.Then([path](ModalContext& chooser) { chooser.ChoosePath(path); });
                m.Click("btn_addrselectfile_xlsimport");
                platform::sheet::SetXlsReaderTimeout(300); // the sheets were listed in the usual time
                m_script.Then([](ModalContext& popup) { popup.Pick("combobox_popup_listbox", 0); });
                m.MouseClick("combobox_addrselecttable_xlsimport");
                m.MouseClick("btn_true");
                m.MouseClick("btn_closewin");
            }});
    platform::sheet::SetXlsReaderTimeout(0);
    EXPECT_EQ(BoxTexts(), QStringList({platform::sheet::UnreadableWorkbookMessage(), shell::NoRowsToImportMessage()}));
    EXPECT_EQ(Query("SELECT count(*) FROM Msg"), "0");
}

// Another file, or one that cannot be read, leaves nothing of the file before: its sheets, rows
// and columns are gone, the empty sheet list opens no popup, and OK imports nothing and says why.
// A file of one sheet is previewed at once. All by mouse, as a user does it.
TEST_F(ContactTransferTest, AnotherOrAnUnreadableFileLeavesNothingOfTheFileBeforeToImport)
{
    const QString csv = m_dir.filePath("联系人.csv");
    testsupport::WriteAll(csv, QStringLiteral("甲,13900000051\r\n乙,13900000052\r\n").toUtf8());
    QByteArray noise;
    for (int i = 0; i < 4096; ++i)
        noise += char((i * 73 + 11) % 251);
    const QString broken = m_dir.filePath("random.xls");
    testsupport::WriteAll(broken, noise);
    const QString twoSheets = m_dir.filePath("two.xlsx");
    MakeXlsx(twoSheets, {{"一", {{"丙", "13900000053"}}}, {"二", {{"丁", "13900000054"}}}});
    const QString oneSheet = m_dir.filePath("one.xlsx");
    MakeXlsx(oneSheet, {{"名单", {{"戊", "13900000055"}, {"己", "13900000056"}}}});
    ASSERT_NE(MakeAndOpen(), nullptr);

    Command("同事", addressbook::ID_IMPORT_CONTACTS, {[&](ModalContext& m) {
                const auto choose = [&](const QString& path) {
                    m_script.Then([path](ModalContext& chooser) { chooser.ChoosePath(path); });
                    m.MouseClick("btn_addrselectfile_xlsimport");
                };
                const auto previewRows = [&] {
                    auto* preview = m.Window()->findChild<QTreeView*>();
                    return preview && preview->model() ? preview->model()->rowCount() : -1;
                };
                const auto popups = [&] { return m_script.Count(uitest::ModalKind::PopupList); };
                choose(csv);
                EXPECT_EQ(m.Text("combobox_addrselecttable_xlsimport"), "联系人");
                EXPECT_EQ(previewRows(), 2);
                uitest::PickFromPopups(m, m_script,
                                       {{"combobox_addrselectname_xlsimport", 0},
                                        {"combobox_addrselectphone_xlsimport", 1}});

                for (const QString& path : {broken, twoSheets}) {
                    SCOPED_TRACE(qPrintable(path));
                    m.SetText("combobox_selectsex_xlsimport", "C列");
                    choose(path);
                    // A file that cannot be listed is not shown as the dialog's file.
                    EXPECT_EQ(m.Text("edit_filepath_xlsimport"), path == broken ? QString() : path);
                    EXPECT_EQ(m.Text("combobox_addrselecttable_xlsimport"), "");
                    EXPECT_EQ(MappingTexts(m), QStringList(19));
                    EXPECT_EQ(previewRows(), 0);
                    // No columns to map, and after the failed read no sheets to pick: no popup.
                    const int before = popups();
                    m.MouseClick("combobox_addrselectphone_xlsimport");
                    if (path == broken)
                        m.MouseClick("combobox_addrselecttable_xlsimport");
                    EXPECT_EQ(popups(), before);
                    m.MouseClick("btn_true");
                    EXPECT_TRUE(m.Window()->isVisible());
                }
                // The one sheet's rows, mapped anew, are what OK imports.
                choose(oneSheet);
                EXPECT_EQ(m.Text("combobox_addrselecttable_xlsimport"), "名单$");
                EXPECT_EQ(MappingTexts(m), QStringList(19));
                EXPECT_EQ(previewRows(), 2);
                uitest::PickFromPopups(m, m_script,
                                       {{"combobox_addrselectname_xlsimport", 0},
                                        {"combobox_addrselectphone_xlsimport", 1}});
                m.MouseClick("btn_true");
            }});
    EXPECT_EQ(BoxTexts(), QStringList({platform::sheet::UnreadableWorkbookMessage(), shell::NoRowsToImportMessage(),
                                       shell::NoRowsToImportMessage()}));
    EXPECT_EQ(Query("SELECT GID, M_Name, M_Handset FROM Msg ORDER BY ID"), "1|戊|13900000055\n1|己|13900000056");
}

// An .xls file is read while the busy dialog shows: the window's events go on being served (a
// timer fires) while the reader works, and 取消 ends the reader at once; a cancel says nothing
// and leaves nothing to import.
TEST_F(ContactTransferTest, AnXlsReadShowsTheBusyDialogWhoseCancelEndsTheReader)
{
    const QString xls = m_dir.filePath("one.xls");
    const auto made = testsupport::RunPython(QStringLiteral(R"PY(
import sys, xlwt
wb = xlwt.Workbook()
wb.add_sheet("名单").write(0, 0, "13900000061")
wb.save(sys.argv[1])
)PY"),
                                             {xls});
    ASSERT_EQ(made.exitCode, 0) << made.err.toStdString();
    const QString pidFile = UseHangingReader(testsupport::ReaderHangs::OnEveryRowsRead);
    ASSERT_NE(MakeAndOpen(), nullptr);

    uitest::CancelledRead cancelled;
    QString busyClass;
    Command("同事", addressbook::ID_IMPORT_CONTACTS, {[&](ModalContext& m) {
                m_script.Then([&](ModalContext& chooser) { chooser.ChoosePath(xls); });
                m_script.Then([&](ModalContext& busy) {
                    busyClass = busy.Request().className;
                    cancelled = uitest::CancelHangingRead(busy, pidFile);
                });
                m.MouseClick("btn_addrselectfile_xlsimport");
                EXPECT_EQ(m.Text("combobox_addrselecttable_xlsimport"), "");
                EXPECT_EQ(m.Text("edit_filepath_xlsimport"), "");
                m.MouseClick("btn_true");
                m.MouseClick("btn_closewin");
            }});
    EXPECT_EQ(busyClass, "CProgressGifDlg");
    EXPECT_EQ(uitest::CancelledReadFault(cancelled), QString());
    EXPECT_EQ(BoxTexts(), QStringList({shell::NoRowsToImportMessage()}));
    EXPECT_EQ(Query("SELECT count(*) FROM Msg"), "0");
}

// The preview draws column A as the other columns, from its edge, and an 11-digit number whole;
// columns past Z are titled AA列, AB列 … in the preview and in the mapping popups, and chosen so.
TEST_F(ContactTransferTest, ThePreviewShowsColumnAWholeAndTitlesColumnsPastZAsASpreadsheet)
{
    QStringList row{"13300000000", "张三"};
    for (int c = 3; c <= 30; ++c)
        row << QStringLiteral("c%1").arg(c);
    MakeXlsx(m_xlsx, {{"宽表", {row}}});
    ASSERT_NE(MakeAndOpen(), nullptr);
    QStringList titles, offered;
    std::vector<uitest::PaintedText> painted;
    Command("同事", addressbook::ID_IMPORT_CONTACTS, {[&](ModalContext& m) {
                m_script.Then([&](ModalContext& chooser) { chooser.ChoosePath(m_xlsx); });
                m.MouseClick("btn_addrselectfile_xlsimport");
                auto* preview = m.Window()->findChild<shell::CRSListCtrl*>();
                ASSERT_NE(preview, nullptr);
                titles = uitest::ColumnTitles(preview);
                painted = uitest::PaintedTexts(preview->viewport());
                m.SetText("combobox_addrselectphone_xlsimport", "A列");
                m_script.Then([&](ModalContext& popup) {
                    offered = popup.Request().items;
                    popup.Pick("combobox_popup_listbox", 29);
                });
                m.MouseClick("combobox_selectelse_xlsimport");
                EXPECT_EQ(m.Text("combobox_selectelse_xlsimport"), "AD列");
                m.MouseClick("btn_true");
            }});
    ASSERT_EQ(titles.size(), 30);
    EXPECT_EQ(titles.mid(24), QStringList({"Y列", "Z列", "AA列", "AB列", "AC列", "AD列"}));
    EXPECT_EQ(offered, titles);
    const auto number = std::find_if(painted.begin(), painted.end(),
                                     [](const uitest::PaintedText& t) { return t.text.startsWith("1330000"); });
    ASSERT_NE(number, painted.end());
    EXPECT_EQ(number->text, "13300000000");
    EXPECT_LT(number->at.x(), 4.0) << "column A's text begins further in than the other columns'";
    EXPECT_EQ(Query("SELECT M_Handset, M_Else FROM Msg"), "13300000000|c30");
}

// A close of the busy dialog as the window system sends it (Alt+F4) is its 取消: the reader is
// ended, nothing of that file is shown or said, and the file chosen next is what OK imports.
TEST_F(ContactTransferTest, ClosingTheBusyDialogAsTheWindowSystemDoesCancelsTheRead)
{
    const QString xls = m_dir.filePath("first.xls");
    MakeXlsContact(xls, "甲", "13900000071");
    const QString csv = m_dir.filePath("second.csv");
    testsupport::WriteAll(csv, QStringLiteral("乙,13900000072\r\n").toUtf8());
    const QString pidFile = UseHangingReader(testsupport::ReaderHangs::OnEveryRowsRead);
    ASSERT_NE(MakeAndOpen(), nullptr);

    uitest::CancelledRead cancelled;
    Command("同事", addressbook::ID_IMPORT_CONTACTS, {[&](ModalContext& m) {
                m_script.Then([&](ModalContext& chooser) { chooser.ChoosePath(xls); });
                m_script.Then([&](ModalContext& busy) {
                    cancelled = uitest::CancelHangingRead(busy, pidFile, uitest::CancelBy::WindowClose);
                });
                m.MouseClick("btn_addrselectfile_xlsimport");
                EXPECT_EQ(m.Text("combobox_addrselecttable_xlsimport"), "");
                EXPECT_EQ(m.Text("edit_filepath_xlsimport"), "");
                EXPECT_EQ(m.Window()->findChild<shell::CRSListCtrl*>()->GetItemCount(), 0);

                m_script.Then([&](ModalContext& chooser) { chooser.ChoosePath(csv); });
                m.MouseClick("btn_addrselectfile_xlsimport");
                EXPECT_EQ(m.Text("combobox_addrselecttable_xlsimport"), "second");
                m.SetText("combobox_addrselectname_xlsimport", "A列");
                m.SetText("combobox_addrselectphone_xlsimport", "B列");
                m.MouseClick("btn_true");
            }});
    EXPECT_EQ(uitest::CancelledReadFault(cancelled), QString());
    EXPECT_TRUE(BoxTexts().isEmpty());
    EXPECT_EQ(Query("SELECT GID, M_Name, M_Handset FROM Msg ORDER BY ID"), "1|乙|13900000072");
}

// A sheet read given up, by 取消 and by the window system's close of the busy dialog, leaves the
// file with its sheets: none is picked, the sheets can be picked again, and the sheet then read
// is what 确定 imports. By mouse.
TEST_F(ContactTransferTest, ACancelledSheetReadLeavesTheFileWithItsSheetsToPickAgain)
{
    const QString xls = m_dir.filePath("two.xls");
    const auto made = testsupport::RunPython(QStringLiteral(R"PY(
import sys, xlwt
wb = xlwt.Workbook(); ws = wb.add_sheet("名单")
ws.write(0, 0, "甲"); ws.write(0, 1, "13900000091"); ws.write(1, 0, "乙"); ws.write(1, 1, "13900000092")
wb.add_sheet("其他").write(0, 1, "13900000093")
wb.save(sys.argv[1])
)PY"),
                                             {xls});
    ASSERT_EQ(made.exitCode, 0) << made.err.toStdString();
    const QString pidFile = UseHangingReader();
    ASSERT_NE(MakeAndOpen(), nullptr);

    std::vector<uitest::CancelledRead> cancelled;
    QList<QStringList> offered;
    Command("同事", addressbook::ID_IMPORT_CONTACTS, {[&](ModalContext& m) {
                const uitest::SheetControls controls{"edit_filepath_xlsimport", "combobox_addrselecttable_xlsimport"};
                m_script.Then([&](ModalContext& chooser) { chooser.ChoosePath(xls); });
                m.MouseClick("btn_addrselectfile_xlsimport");
                cancelled = uitest::CancelSheetReadsBothWays(m, m_script, controls, pidFile, offered);
                testsupport::UseBuiltXlsReader();
                uitest::PickSheet(m, m_script, controls, 0, offered);
                EXPECT_EQ(m.Text("combobox_addrselecttable_xlsimport"), "名单$");
                uitest::PickFromPopups(m, m_script,
                                       {{"combobox_addrselectname_xlsimport", 0},
                                        {"combobox_addrselectphone_xlsimport", 1}});
                m.MouseClick("btn_true");
            }});
    ASSERT_EQ(cancelled.size(), 2u);
    for (const uitest::CancelledRead& read : cancelled)
        EXPECT_EQ(uitest::CancelledReadFault(read), QString());
    EXPECT_EQ(offered, QList<QStringList>(3, {"名单$", "其他$"}));
    EXPECT_TRUE(BoxTexts().isEmpty());
    EXPECT_EQ(Query("SELECT GID, M_Name, M_Handset FROM Msg ORDER BY ID"), "1|甲|13900000091\n1|乙|13900000092");
}

// A workbook on a network folder that stops answering once its sheets were listed: a sheet picked
// by mouse is read under the busy dialog (nothing of the file is looked at on the window's
// thread), and 取消 or the window system's close gives the read up, for an .xls and an .xlsx
// file. In a process of its own, which an alarm ends should the window's thread wait on the file.
TEST_F(ContactTransferTest, AWorkbookThatStopsAnsweringOnceListedIsGivenUpUnderTheBusyDialog)
{
    ASSERT_TRUE(QDir(m_dir.path()).mkpath("xls") && QDir(m_dir.path()).mkpath("xlsx"));
    const QString xls = m_dir.filePath("xls/two.xls");
    const auto made = testsupport::RunPython(QStringLiteral(R"PY(
import sys, xlwt
wb = xlwt.Workbook(); wb.add_sheet("名单").write(0, 1, "13900000091"); wb.add_sheet("其他")
wb.save(sys.argv[1])
)PY"),
                                             {xls});
    ASSERT_EQ(made.exitCode, 0) << made.err.toStdString();
    const QString xlsx = m_dir.filePath("xlsx/two.xlsx");
    MakeXlsx(xlsx, {{"名单", {{"甲", "13900000092"}}}, {"其他", {}}});
    if (!testsupport::CanMountStalledFolder(m_dir.filePath("xls")))
        GTEST_SKIP() << "no FUSE mount can be made on this machine";
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            ::alarm(testsupport::kTestTimeoutSeconds);
            if (!MakeAndOpen())
                std::_Exit(2);
            QStringList faults;
            Command("同事", addressbook::ID_IMPORT_CONTACTS, {[&](ModalContext& m) {
                        const uitest::SheetControls controls{"edit_filepath_xlsimport",
                                                             "combobox_addrselecttable_xlsimport"};
                        for (const QString& book : {xls, xlsx})
                            faults << uitest::GiveUpStalledSheetReads(m, m_script, controls,
                                                                      "btn_addrselectfile_xlsimport", book);
                        m.MouseClick("btn_closewin");
                    }});
            uitest::ExitWithFaults(faults);
        },
        ::testing::ExitedWithCode(0), "every read was given up");
}

// A FIFO or a missing file where the user picks a spreadsheet is refused when it is chosen,
// whatever its name, by a look under the busy dialog (nothing of the file is looked at on the
// window's thread): the dialog closes by itself and nothing waits on the FIFO. As after any file
// whose read fails, the file chosen before is not imported; chosen again, it is.
TEST_F(ContactTransferTest, AFifoOrAMissingFileIsRefusedWhenChosenAndNothingWaitsOnIt)
{
    const QString csv = m_dir.filePath("联系人.csv");
    testsupport::WriteAll(csv, QStringLiteral("甲,13900000095\r\n").toUtf8());
    ASSERT_NE(MakeAndOpen(), nullptr);
    Command("同事", addressbook::ID_IMPORT_CONTACTS, {[&](ModalContext& m) {
                m_script.Then([&](ModalContext& chooser) { chooser.ChoosePath(csv); });
                m.MouseClick("btn_addrselectfile_xlsimport");
                // A name of a kind the dialog does not read (.txt) is looked at all the same, and a
                // missing one is said to be gone.
                for (const auto& c : uitest::RefusedChoices()) {
                    SCOPED_TRACE(c.name);
                    const QString path = m_dir.filePath(QString::fromUtf8(c.name));
                    const testsupport::NoPlainFileAt file(path, c.kind);
                    ASSERT_TRUE(file.Made());
                    bool busyClosedByItself = false;
                    m_script.Then([&](ModalContext& chooser) { chooser.ChoosePath(path); });
                    m_script.Then([&](ModalContext& busy) { busyClosedByItself = uitest::BusyClosedByItself(busy); });
                    m.MouseClick("btn_addrselectfile_xlsimport");
                    EXPECT_TRUE(busyClosedByItself);
                    EXPECT_EQ(LastBox(), file.Refusal());
                    EXPECT_EQ(m.Text("combobox_addrselecttable_xlsimport"), "");
                }
                m_script.Then([&](ModalContext& chooser) { chooser.ChoosePath(csv); });
                m.MouseClick("btn_addrselectfile_xlsimport");
                m.SetText("combobox_addrselectname_xlsimport", "A列");
                m.SetText("combobox_addrselectphone_xlsimport", "B列");
                m.MouseClick("btn_true");
            }});
    EXPECT_EQ(Query("SELECT GID, M_Name, M_Handset FROM Msg"), "1|甲|13900000095");
}

// A file that goes after it was chosen is said to be gone when its sheet is read, in every
// format; one that became a FIFO is refused as unreadable without waiting on it.
TEST_F(ContactTransferTest, AFileGoneOrMadeAFifoAfterItWasChosenSaysSo)
{
    const auto cases = uitest::FilesChangedAfterChoosing();
    ASSERT_NE(MakeAndOpen(), nullptr);
    Command("同事", addressbook::ID_IMPORT_CONTACTS, {[&](ModalContext& m) {
                for (const auto& c : cases) {
                    SCOPED_TRACE(c.name);
                    const QString path = m_dir.filePath(QString::fromLatin1(c.name));
                    if (path.endsWith(".csv"))
                        testsupport::WriteAll(path, QStringLiteral("甲,13900000097\r\n").toUtf8());
                    else if (path.endsWith(".xlsx"))
                        MakeXlsx(path, {{"名单", {{"甲", "13900000097"}}}});
                    else
                        MakeXlsContact(path, "甲", "13900000097");
                    ChooseSheet(m, path);
                    auto* preview = m.Window()->findChild<shell::CRSListCtrl*>();
                    EXPECT_EQ(preview->GetItemCount(), 1);
                    ASSERT_TRUE(QFile::remove(path));
                    std::optional<testsupport::HostileFifo> fifo;
                    if (c.fifo)
                        fifo.emplace(path);
                    m_script.Then([](ModalContext& popup) { popup.Pick("combobox_popup_listbox", 0); });
                    m.MouseClick("combobox_addrselecttable_xlsimport");
                    EXPECT_EQ(LastBox(), c.said(path));
                    EXPECT_EQ(preview->GetItemCount(), 0);
                    EXPECT_EQ(m.Text("edit_filepath_xlsimport"), ""); // no file is shown
                }
                m.SetText("combobox_addrselectname_xlsimport", "A列");
                m.SetText("combobox_addrselectphone_xlsimport", "B列");
                m.MouseClick("btn_true");
                EXPECT_EQ(LastBox(), shell::NoRowsToImportMessage());
                m.MouseClick("btn_closewin");
            }});
    EXPECT_EQ(Query("SELECT count(*) FROM Msg"), "0");
}

// A workbook FreeXL gives up (more different texts than it holds, or a cell of empty text, which
// spreadsheet programs write as a text of no characters) is refused with what could not be read
// and the way to read it: saved as .xlsx or CSV. Not as a workbook too large.
TEST_F(ContactTransferTest, AWorkbookFreeXlGivesUpSaysToSaveItAsXlsxOrCsv)
{
    const QString texts = m_dir.filePath("texts.xls");
    MakeXlsContact(texts, "甲", "13900000081");
    // The shared-string table declares one text more than the reader holds.
    const QString count = QString::number(platform::sheet::kMaxXlsSharedTexts + 1);
    QString error;
    ASSERT_TRUE(testsupport::PatchXlsRecord(texts, {"0xFC", "4", "<II", count, count}, &error)) << qPrintable(error);
    const QString emptyText = m_dir.filePath("empty-text.xls");
    const auto made = testsupport::RunPython(QStringLiteral(R"PY(
import sys, xlwt
wb = xlwt.Workbook()
ws = wb.add_sheet("名单"); ws.write(0, 0, "甲"); ws.write(0, 1, "13900000082")
ws.row(1).set_cell_text(0, ""); ws.write(1, 1, "13900000083")
wb.save(sys.argv[1])
)PY"),
                                             {emptyText});
    ASSERT_EQ(made.exitCode, 0) << made.err.toStdString();
    ASSERT_NE(MakeAndOpen(), nullptr);
    for (const QString& xls : {texts, emptyText}) {
        SCOPED_TRACE(qPrintable(xls));
        const qsizetype before = BoxTexts().size();
        Command("同事", addressbook::ID_IMPORT_CONTACTS, {[&](ModalContext& m) {
                    m_script.Then([&](ModalContext& chooser) { chooser.ChoosePath(xls); });
                    m.MouseClick("btn_addrselectfile_xlsimport");
                    EXPECT_EQ(m.Text("combobox_addrselecttable_xlsimport"), "");
                    EXPECT_EQ(m.Text("edit_filepath_xlsimport"), "") << "a file not listed is shown";
                    m.MouseClick("btn_closewin");
                }});
        ASSERT_EQ(BoxTexts().mid(before), QStringList({platform::sheet::GivenUpWorkbookMessage()}));
        EXPECT_FALSE(BoxTexts().constLast().contains("太大"));
        EXPECT_TRUE(BoxTexts().constLast().contains(".xlsx"));
        EXPECT_TRUE(BoxTexts().constLast().contains("CSV"));
    }
    EXPECT_EQ(Query("SELECT count(*) FROM Msg"), "0");
}

TEST_F(ContactTransferTest, NothingIsImportedWithoutAMobileColumnAnEmptyPreviewOrAClose)
{
    MakeXlsx(m_xlsx, {{"s", {{"a", "13900000031"}}}});
    ASSERT_NE(MakeAndOpen(), nullptr);
    Command("同事", addressbook::ID_IMPORT_CONTACTS, {[&](ModalContext& m) {
                // OK on the empty preview says why it imports nothing and stays.
                abtest::AnswerBox(m_script);
                m.MouseClick("btn_true");
                EXPECT_TRUE(m.Window()->isVisible());
                m.MouseClick("btn_closewin");
            }});
    Command("同事", addressbook::ID_IMPORT_CONTACTS, {[&](ModalContext& m) {
                ChooseSheet(m, m_xlsx);
                abtest::AnswerBox(m_script);
                m.MouseClick("btn_true");
                EXPECT_TRUE(m.Window()->isVisible());
                // A mobile column without one valid number says so and stays open.
                m.SetText("combobox_addrselectphone_xlsimport", "A列");
                abtest::AnswerBox(m_script);
                m.MouseClick("btn_true");
                EXPECT_TRUE(m.Window()->isVisible());
                m.SetText("combobox_addrselectphone_xlsimport", "B列");
                m.MouseClick("btn_closewin");
            }});
    EXPECT_EQ(BoxTexts(), QStringList({shell::NoRowsToImportMessage(), "手机号需选择列名，请调整！",
                                       addressbook::CAddrExcelImportDlg::NoValidMobileMessage()}));
    EXPECT_EQ(Query("SELECT count(*) FROM Msg"), "0");
}

TEST_F(ContactTransferTest, AFailingLateRowInsertsNothing)
{
    QList<QStringList> rows;
    for (int i = 0; i < 50; ++i)
        rows << QStringList{QStringLiteral("n%1").arg(i), QStringLiteral("139000001%1").arg(i, 2, 10, QChar(u'0'))};
    rows << QStringList{"marked", "13900000199"};
    MakeXlsx(m_xlsx, {{"s", rows}});
    Sql("CREATE TRIGGER refuse_marked BEFORE INSERT ON Msg WHEN new.M_Name = 'marked' BEGIN SELECT RAISE(ABORT, 'no'); END");
    ASSERT_NE(MakeAndOpen(), nullptr);
    Command("同事", addressbook::ID_IMPORT_CONTACTS,
            {Import(m_xlsx, {{"combobox_addrselectname_xlsimport", "A列"}, {"combobox_addrselectphone_xlsimport", "B列"}},
                    [this](ModalContext&) {
                        m_script.Then(WaitOutBusy());
                        abtest::AnswerBox(m_script);
                    })});
    EXPECT_EQ(BoxTexts(), QStringList({"导入联系人失败，未导入任何联系人！"}));
    EXPECT_EQ(Query("SELECT count(*) FROM Msg"), "0");
}

// A CSV file of `count` contacts after a title row: every 50th number starts with 0 (not
// imported), every 100th name is too long (the stand-in name), birthdays to be written as dates,
// points after text. Gives the rows an import writes, as "name|mobile|birthday|points".
QStringList WriteContactsCsv(const QString& path, int count)
{
    QByteArray csv = QStringLiteral("姓名,手机号,生日,积分\r\n").toUtf8();
    QStringList imported;
    for (int i = 1; i <= count; ++i) {
        const QString name = i % 100 == 0 ? QString(21, u'名') : QStringLiteral("联系人%1").arg(i, 4, 10, QChar(u'0'));
        const QString mobile = (i % 50 == 0 ? QStringLiteral("0") : QStringLiteral("1")) + QStringLiteral("39%1").arg(i, 8, 10, QChar(u'0'));
        const int month = i % 12 + 1;
        const int day = i % 28 + 1;
        csv += QStringLiteral("%1, %2 ,1990-%3-%4,%5分\r\n").arg(name, mobile).arg(month).arg(day).arg(i).toUtf8();
        if (i % 50 != 0)
            imported << QStringLiteral("%1|%2|1990/%3/%4|%5")
                            .arg(i % 100 == 0 ? QStringLiteral("临时用户") : name, mobile)
                            .arg(month, 2, 10, QChar(u'0'))
                            .arg(day, 2, 10, QChar(u'0'))
                            .arg(i);
    }
    testsupport::WriteAll(path, csv);
    return imported;
}

// A sheet picked again lets the rows shown go before it is read: the preview is empty while the
// sheet is read, and the heap the read takes at its highest, and what its rows then keep, stay
// about what the first read of the sheet took, not that on top of the rows before. By mouse.
TEST_F(ContactTransferTest, ASheetPickedAgainLetsTheRowsShownGoBeforeItIsRead)
{
    constexpr int kContacts = 300000;
    const QString csv = m_dir.filePath("big.csv");
    WriteContactsCsv(csv, kContacts);
    ASSERT_NE(MakeAndOpen(), nullptr);
    size_t firstPeak = 0, firstKept = 0, secondPeak = 0, secondKept = 0;
    int shownDuringSecondRead = -1;
    QList<QStringList> offered;
    Command("同事", addressbook::ID_IMPORT_CONTACTS, {[&](ModalContext& m) {
                auto* preview = m.Window()->findChild<shell::CRSListCtrl*>();
                ASSERT_NE(preview, nullptr);
                uitest::ProcessEvents();
                const size_t base = testsupport::HeapInUse();
                m_script.Then([&](ModalContext& chooser) { chooser.ChoosePath(csv); });
                m_script.Then([&](ModalContext& busy) { firstPeak = uitest::HeapPeakWhileReading(busy, base); });
                m.MouseClick("btn_addrselectfile_xlsimport");
                ASSERT_EQ(preview->GetItemCount(), kContacts + 1);
                uitest::ProcessEvents();
                firstKept = uitest::HeapGrowth(base);

                const uitest::SheetControls controls{"edit_filepath_xlsimport", "combobox_addrselecttable_xlsimport"};
                uitest::PickSheet(m, m_script, controls, 0, offered, [&](ModalContext& busy) {
                    shownDuringSecondRead = preview->GetItemCount();
                    // The rows let go are dropped on a thread of their own, as slowly as a busy
                    // machine runs it; rows still held would stay.
                    shell::JoinFreeingThreads();
                    secondPeak = uitest::HeapPeakWhileReading(busy, base);
                });
                ASSERT_EQ(preview->GetItemCount(), kContacts + 1);
                uitest::ProcessEvents();
                shell::JoinFreeingThreads();
                secondKept = uitest::HeapGrowth(base);
                m.MouseClick("btn_closewin");
            }});
    EXPECT_EQ(offered, QList<QStringList>({{"big"}}));
    EXPECT_EQ(shownDuringSecondRead, 0) << "the rows before were still shown while the sheet was read";
    uitest::ExpectSecondReadAboutTheFirst(firstPeak, firstKept, secondPeak, secondKept);
}

constexpr int kLockedImportRows = 3000;

// 确定 closes the import dialog and the contacts are written on a thread of their own under the
// busy dialog: while the import waits for a write lock another connection holds, the window's
// timer ticks, the import dialog is gone and the busy dialog shows; once the lock is released the
// import closes the busy dialog, and the database and the group's page hold what the import's
// rules give, without a word.
TEST_F(ContactTransferTest, AConfirmedImportRunsOffTheWindowThreadUnderTheBusyDialog)
{
    const QString csv = m_dir.filePath("locked.csv");
    const QStringList expected = WriteContactsCsv(csv, kLockedImportRows);
    ASSERT_NE(MakeAndOpen(), nullptr);
    HeldWriteLock lock;
    QPointer<QWidget> importDialog;
    HeldImport seen;
    Command("同事", addressbook::ID_IMPORT_CONTACTS,
            {Confirm(csv, importDialog, HoldImport(lock, importDialog, seen), &lock)});
    EXPECT_EQ(seen.busyClass, "CProgressGifDlg");
    EXPECT_GE(seen.ticks, 3) << "the window stood still while the import ran";
    EXPECT_TRUE(seen.importDialogGone) << "the import dialog stayed on screen while its contacts were written";
    EXPECT_TRUE(seen.busyWhileHeld) << "the import ended, or its busy dialog closed, before it could write";
    EXPECT_TRUE(seen.closed) << "the busy dialog stayed after the import";
    EXPECT_EQ(Read("SELECT M_Name, M_Handset, M_Birthday, M_Integral FROM Msg WHERE GID = '1' ORDER BY ID"),
              expected.join(u'\n'));
    EXPECT_EQ(Read("SELECT count(*) FROM Msg WHERE GID <> '1'"), "0");
    EXPECT_EQ(Page()->m_strAddrFilter, shell::GroupFilter(1));
    EXPECT_EQ(List()->GetItemCount(), addressbook::kContactsPerPage);
    EXPECT_TRUE(BoxTexts().isEmpty());
}

// A close of the busy dialog from the window system while the import runs is its 取消: the
// dialog stays until the import is undone, and the database holds what it held before, whole;
// nothing is said. The next import of the same file writes every contact.
TEST_F(ContactTransferTest, ClosingTheImportsBusyDialogAsTheWindowSystemDoesLeavesTheDatabaseAsItWas)
{
    const QString csv = m_dir.filePath("closed.csv");
    const QStringList expected = WriteContactsCsv(csv, kLockedImportRows);
    Write("INSERT INTO Msg(UID, GID, M_Name, M_Handset) VALUES ('u', '1', '老朋友', '13700000001')");
    ASSERT_NE(MakeAndOpen(), nullptr);
    HeldWriteLock lock;
    QPointer<QWidget> importDialog;
    HeldImport seen;
    Command("同事", addressbook::ID_IMPORT_CONTACTS,
            {Confirm(csv, importDialog, HoldImport(lock, importDialog, seen, [](ModalContext& busy) {
                         uitest::WindowSystemClose(busy.Window());
                     }), &lock)});
    EXPECT_EQ(seen.busyClass, "CProgressGifDlg");
    EXPECT_TRUE(seen.busyWhileHeld);
    EXPECT_TRUE(seen.busyAfterClose) << "the busy dialog closed before the import was undone";
    EXPECT_TRUE(seen.closed);
    EXPECT_EQ(Read("SELECT GID, M_Name, M_Handset FROM Msg ORDER BY ID"), "1|老朋友|13700000001");
    EXPECT_TRUE(BoxTexts().isEmpty());
    EXPECT_TRUE(Log().contains("the contact import was stopped"));

    Command("同事", addressbook::ID_IMPORT_CONTACTS, {Confirm(csv, importDialog, WaitOutBusy())});
    EXPECT_EQ(Read("SELECT count(*) FROM Msg"), QString::number(expected.size() + 1));
    EXPECT_EQ(List()->GetItemCount(), addressbook::kContactsPerPage);
}

// The main window closed as 安全退出 closes it while the import waits for the database: the exit
// waits for the import to end, and it ends undone -- the database holds what it held before.
TEST_F(ContactTransferTest, TheProgramsExitDuringAnImportLeavesTheDatabaseAsItWas)
{
    const QString csv = m_dir.filePath("exit.csv");
    WriteContactsCsv(csv, kLockedImportRows);
    Write("INSERT INTO Msg(UID, GID, M_Name, M_Handset) VALUES ('u', '1', '老朋友', '13700000001')");
    ASSERT_NE(MakeAndOpen(), nullptr);
    HeldWriteLock lock;
    QPointer<QWidget> importDialog;
    bool busyWhileHeld = false;
    bool busyEndedByExit = false;
    Command("同事", addressbook::ID_IMPORT_CONTACTS,
            {Confirm(csv, importDialog, [&](ModalContext& busy) {
                QTimer tick;
                int ticks = 0;
                QObject::connect(&tick, &QTimer::timeout, [&ticks] { ++ticks; });
                tick.start(20);
                uitest::WaitUntil([&ticks] { return ticks >= 3; });
                tick.stop();
                busyWhileHeld = busy.Window()->isVisible();
                // What 安全退出 does once confirmed; then the lock goes, with no event served in
                // between (the window is on its way out).
                m_frame->CloseSkinWindow();
                busyEndedByExit = !busy.Window()->isVisible();
                lock.Release();
            }, &lock)});
    uitest::ProcessEvents();
    EXPECT_EQ(shell::MainFrameObject(), nullptr);
    m_frame = nullptr;
    EXPECT_TRUE(busyWhileHeld);
    EXPECT_TRUE(busyEndedByExit);
    EXPECT_EQ(Read("SELECT GID, M_Name, M_Handset FROM Msg ORDER BY ID"), "1|老朋友|13700000001");
    EXPECT_TRUE(BoxTexts().isEmpty());
    EXPECT_TRUE(Log().contains("the contact import was stopped"));
}

// An .xls sheet of two cells, "张三" in A1 and a mobile number in IV65536: 65,536 rows of 256
// columns in a few kilobytes (xlwt writes only the cells given).
void MakeSparseXls(const QString& path)
{
    const auto made = testsupport::RunPython(QStringLiteral(R"PY(
import sys, xlwt
wb = xlwt.Workbook()
ws = wb.add_sheet("稀疏"); ws.write(0, 0, "张三"); ws.write(65535, 255, "13900065536")
wb.save(sys.argv[1])
)PY"),
                                             {path});
    ASSERT_EQ(made.exitCode, 0) << made.err.toStdString();
}

// Whether `text` was painted: a cell's text may be drawn in runs (Chinese and digits apart), one
// after another.
bool Painted(const std::vector<uitest::PaintedText>& painted, const QString& text)
{
    QString all;
    for (const uitest::PaintedText& t : painted)
        all += t.text;
    return all.contains(text);
}

// A big sheet's preview makes the texts of the rows it draws, not a text per cell: it shows the
// sheet's first row on opening and its last row and columns once both scroll bars are dragged to
// their ends, while the heap it keeps grows by about what the sheet's rows hold (the read alone
// of the same file) and a few bytes per row; 确定 then imports exactly the sheet's contacts.
TEST_F(ContactTransferTest, ABigSheetsPreviewMakesTheTextsOfTheRowsItDrawsOnly)
{
    const QString xls = m_dir.filePath("sparse.xls");
    MakeSparseXls(xls);
    const QString csv = m_dir.filePath("big.csv");
    constexpr int kCsvContacts = 99999;
    const QStringList csvImported = WriteContactsCsv(csv, kCsvContacts);
    struct Case {
        QString path;
        QString sheet;
        int rows;
        QStringList titlesAtEnd;              // the last column titles
        QStringList firstRow;                 // the preview's first row, cell by cell
        QStringList farEnd;                   // painted at the last row and columns
        QList<QPair<QString, QString>> mapping;
        QString stored;                       // the contacts in the database after 确定
    };
    const Case cases[] = {
        {xls, "稀疏$", 65536, {"IU列", "IV列"}, QStringList{"张三"} + QStringList(255, " "), {"13900065536"},
         {{"combobox_addrselectname_xlsimport", "A列"}, {"combobox_addrselectphone_xlsimport", "IV列"}},
         "临时用户|13900065536||0"},
        {csv, "big", kCsvContacts + 1, {"C列", "D列"}, {"姓名", "手机号", "生日", "积分"},
         {QStringLiteral("联系人%1").arg(kCsvContacts), QStringLiteral("%1分").arg(kCsvContacts)},
         {{"combobox_addrselectname_xlsimport", "A列"},
          {"combobox_addrselectphone_xlsimport", "B列"},
          {"combobox_selectbirth_xlsimport", "C列"},
          {"combobox_selectint_xlsimport", "D列"}},
         csvImported.join(u'\n')},
    };
    ASSERT_NE(MakeAndOpen(), nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        Write("DELETE FROM Msg");
        // What the sheet's rows hold, read alone.
        size_t rowsHeld = 0;
        {
            const size_t before = testsupport::HeapInUse();
            platform::sheet::SheetRows rows;
            ASSERT_TRUE(platform::sheet::ReadSheetRows(c.path, c.sheet, rows));
            ASSERT_EQ(rows.RowCount(), size_t(c.rows));
            const size_t after = testsupport::HeapInUse();
            rowsHeld = after > before ? after - before : 0;
        }
        int previewRows = -1;
        QStringList titles, firstRow;
        std::vector<uitest::PaintedText> opened, scrolled;
        size_t heapGrowth = 0;
        Command("同事", addressbook::ID_IMPORT_CONTACTS, {[&](ModalContext& m) {
                    const size_t before = testsupport::HeapInUse();
                    m_script.Then([&](ModalContext& chooser) { chooser.ChoosePath(c.path); });
                    m_script.Then(WaitOutBusy());
                    m.MouseClick("btn_addrselectfile_xlsimport");
                    auto* preview = m.Window()->findChild<shell::CRSListCtrl*>();
                    ASSERT_NE(preview, nullptr);
                    uitest::ProcessEvents();
                    previewRows = preview->GetItemCount();
                    titles = uitest::ColumnTitles(preview);
                    firstRow = uitest::RowTexts(preview, 0);
                    opened = uitest::PaintedTexts(preview->viewport());
                    uitest::DragScrollBarToEnd(preview->verticalScrollBar());
                    if (preview->horizontalScrollBar()->maximum() > 0)
                        uitest::DragScrollBarToEnd(preview->horizontalScrollBar());
                    scrolled = uitest::PaintedTexts(preview->viewport());
                    const size_t after = testsupport::HeapInUse();
                    heapGrowth = after > before ? after - before : 0;
                    for (const auto& [combo, title] : c.mapping)
                        m.SetText(combo, title);
                    m_script.Then(WaitOutBusy());
                    m.MouseClick("btn_true");
                }});
        EXPECT_EQ(previewRows, c.rows);
        EXPECT_EQ(titles.size(), c.firstRow.size());
        EXPECT_EQ(titles.mid(titles.size() - 2), c.titlesAtEnd);
        EXPECT_EQ(firstRow, c.firstRow);
        EXPECT_TRUE(Painted(opened, c.firstRow.first())) << "the first row is not drawn on opening";
        for (const QString& text : c.farEnd)
            EXPECT_TRUE(Painted(scrolled, text)) << qUtf8Printable(text) << " is not drawn at the sheet's far end";
        // The view keeps a position per row (some 40 bytes); a text per cell is 24 bytes a cell more.
        EXPECT_LT(heapGrowth, rowsHeld + size_t(c.rows) * 96 + (2u << 20))
            << "the preview grew the heap by " << heapGrowth << " bytes; its rows alone hold " << rowsHeld;
        EXPECT_EQ(Read("SELECT M_Name, M_Handset, M_Birthday, M_Integral FROM Msg WHERE GID = '1' ORDER BY ID"),
                  c.stored);
        EXPECT_EQ(Read("SELECT count(*) FROM Msg WHERE GID <> '1'"), "0");
        EXPECT_TRUE(BoxTexts().isEmpty());
    }
}

TEST_F(ContactTransferTest, ContactExportWritesTitlesAndRowsByName)
{
    Sql("UPDATE Custom_F SET C_Name = '部门' WHERE C_Custom = 'M_custom1';"
        "INSERT INTO Msg(UID, GID, M_Name, M_Handset, M_Email, M_Integral, M_custom1) VALUES "
        "('u', '1', 'b', '13900000002', '', 0, 'IT'), ('u', '1', 'a', ' 13900000001 ', 'a@b.c', 7, NULL), "
        "('u', '1', 'c', '13900000003', NULL, NULL, 'HR'), ('u', '0', 'z', '13900000009', NULL, 1, NULL)");
    ASSERT_NE(MakeAndOpen(), nullptr);
    const QString path = m_dir.filePath("out.xls");
    Command("同事", addressbook::ID_EXPORT_CONTACTS, {[&](ModalContext& m) {
                EXPECT_EQ(m.Kind(), uitest::ModalKind::FileChooser);
                EXPECT_TRUE(m.Request().file.save);
                m.ChoosePath(path);
            },
                                                    [](ModalContext& m) { m.Click("btn_yes"); }});
    EXPECT_EQ(BoxTexts(), QStringList({"联系人导出完毕！"}));
    QString sheet;
    const QList<QStringList> rows = ReadXls(path, &sheet);
    EXPECT_EQ(sheet, "MyCommBook");
    ASSERT_EQ(rows.size(), 4);
    EXPECT_EQ(rows[0].mid(0, 4), QStringList({"编号", "姓名", "性别", "手机号"}));
    EXPECT_EQ(rows[0].mid(13, 3), QStringList({"积分", "其他", "部门"}));
    EXPECT_EQ(rows[1].mid(0, 4), QStringList({"1", "a", "", "13900000001"}));
    EXPECT_EQ(rows[1][8], "a@b.c");
    EXPECT_EQ(rows[2][8], "");
    EXPECT_EQ(rows[2][13], "0");
    EXPECT_EQ(rows[2][15], "IT");
    EXPECT_EQ(rows[3].mid(0, 2), QStringList({"3", "c"}));
}

TEST_F(ContactTransferTest, ExportsOfAnEmptyGroupAndNumberFileBytes)
{
    ASSERT_NE(MakeAndOpen(), nullptr);
    const QString xls = m_dir.filePath("empty.xls");
    Command("同事", addressbook::ID_EXPORT_CONTACTS, {[&](ModalContext& m) { m.ChoosePath(xls); }});
    EXPECT_FALSE(QFile::exists(xls));
    Command("同事", addressbook::ID_EXPORT_NUMBERS, {[](ModalContext& m) { m.Click("btn_yes"); }});
    EXPECT_EQ(BoxTexts(), QStringList({"此分组内无联系人，无需导出！"}));
    EXPECT_EQ(m_script.Count(uitest::ModalKind::FileChooser), 1);

    Sql("INSERT INTO Msg(UID, GID, M_Name, M_Handset) VALUES ('u', '1', 'a', ' 13900000001 '), ('u', '1', 'b', '')");
    const QString txt = m_dir.filePath("numbers.txt");
    Command("同事", addressbook::ID_EXPORT_NUMBERS, {[&](ModalContext& m) {
                EXPECT_EQ(m.Request().file.defaultSuffix, "txt");
                m.ChoosePath(txt);
            },
                                                   [](ModalContext& m) { m.Click("btn_yes"); }});
    EXPECT_EQ(testsupport::ReadAll(txt), QByteArray("\xFF\xFE", 2) + QByteArray("1\0003\0009\0000\0000\0000\0000\0000\0000\0000\0001\0\r\0\n\0", 26));
    EXPECT_EQ(BoxTexts().last(), "号码导出完毕！");

    // A folder as the target: the failure is told and the done message is not.
    const QString folder = m_dir.filePath("folder.txt");
    ASSERT_TRUE(QDir().mkpath(folder));
    Command("同事", addressbook::ID_EXPORT_NUMBERS,
            {[&](ModalContext& m) { m.ChoosePath(folder); }, [](ModalContext& m) { m.Click("btn_yes"); }});
    EXPECT_EQ(BoxTexts().last(), "号码导出失败！");
    const QString xlsFolder = m_dir.filePath("folder.xls");
    ASSERT_TRUE(QDir().mkpath(xlsFolder));
    Command("同事", addressbook::ID_EXPORT_CONTACTS,
            {[&](ModalContext& m) { m.ChoosePath(xlsFolder); }, [](ModalContext& m) { m.Click("btn_yes"); }});
    EXPECT_TRUE(BoxTexts().last().startsWith("联系人导出失败："));
}

TEST_F(ContactTransferTest, SavePathsOf199AreTakenAnd200Refused)
{
    uitest::EnsureApp();
    for (const int length : {199, 200}) {
        SCOPED_TRACE(length);
        const QString path = QStringLiteral("/tmp/") + QString(length - 9, u'x') + QStringLiteral(".xls");
        ASSERT_EQ(path.size(), length);
        m_script.Then([&](ModalContext& m) { m.ChoosePath(path); });
        if (length == 200)
            m_script.Then([](ModalContext& m) { m.Click("btn_yes"); });
        QString chosen;
        EXPECT_EQ(shell::ChooseXlsSavePath(nullptr, chosen), length == 199);
        EXPECT_EQ(chosen, length == 199 ? path : QString());
    }
    EXPECT_EQ(BoxTexts().size(), 1);
    EXPECT_TRUE(BoxTexts().value(0).contains("的路径长度超出有效路径长度200"));
}

TEST_F(ContactTransferTest, MoreContactsThanOneSheetHoldsAreRefusedBeforeAnyFile)
{
    Sql("WITH RECURSIVE s(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM s WHERE x < 65536) "
        "INSERT INTO Msg(UID, GID, M_Name, M_Handset) SELECT 'u', '1', printf('c%05d', x), '139' FROM s");
    ASSERT_NE(MakeAndOpen(), nullptr);
    const QString path = m_dir.filePath("big.xls");
    Command("同事", addressbook::ID_EXPORT_CONTACTS,
            {[&](ModalContext& m) { m.ChoosePath(path); }, [](ModalContext& m) { m.Click("btn_yes"); }});
    EXPECT_EQ(BoxTexts(), QStringList({"联系人超过65535个，无法导出到一个Excel文件！"}));
    EXPECT_FALSE(QFile::exists(path));
}

} // namespace
