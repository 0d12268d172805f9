// The send list's spreadsheet import dialog and the imports into the send pages, on files written
// by Debian's python (openpyxl, xlwt) and read back by the real readers, driven through the skin
// controls and the scripted modal runner.
#include "SendPagesTestSupport.h"

#include "messaging/import/CSmsExcelImportDlg.h"
#include "platform/sheet/SheetReader.h"
#include "shell/dialogs/FreeOffThread.h"
#include "shell/dialogs/ImportFileReads.h"
#include "service/ChildProcess.h"
#include "support/BuiltXlsReader.h"
#include "support/HeapInUse.h"
#include "support/HostileFifo.h"
#include "support/LogFolder.h"
#include "support/TestSupport.h"
#include "uisupport/BusyReads.h"
#include "uisupport/HeapDuringRead.h"
#include "uisupport/ImportSheetPicks.h"
#include "uisupport/PopupRows.h"
#include "core/util/FileChoice.h"

#include <QDir>
#include <QLocale>
#include <QPlainTextEdit>
#include <QTest>

#include <clocale>
#include <functional>
#include <optional>
#include <string_view>

#include <unistd.h>

namespace sendtest {
namespace {

using messaging::CSmsExcelImportDlg;
using messaging::ExcelImportRow;
using messaging::RecipientField;
using testsupport::HeapInUse;
using uitest::ModalContext;

RecipientField Col(int index)
{
    return RecipientField(int(RecipientField::ColA) + index);
}

const QString kNoNumberColumn = QStringLiteral("手机号需选择列名，请调整！");
const QString kNoNameColumn = QStringLiteral("姓名没有选择列名，将以“临时用户”代替，点击[否]取消！");
const QString kRefused = QStringLiteral("以下数据不合法，将被过虑，确定吗？");
const QString kNoNumberInRows = QStringLiteral("所选行中没有可导入的手机号码，请重新选择！");

// A read the user gave up is logged as given up, not as a failure; its line may come after the busy
// dialog closed (the read stops on its own thread).
QString GivenUpReadLogFault(const testsupport::ScopedLogFolder& logs)
{
    uitest::WaitUntil([&logs] {
        const QString log = logs.ClientLogText();
        return log.contains("given up by the user") || log.contains("[ERROR]");
    });
    if (!logs.ClientLogText().contains("given up by the user"))
        return QStringLiteral("no line says the read was given up: ") + logs.ClientLogText();
    if (logs.ClientLogText().contains("[ERROR]"))
        return QStringLiteral("the given-up read is logged as an error: ") + logs.ClientLogText();
    return {};
}

class ExcelImport : public SendPagesTest {
protected:
    void SetUp() override
    {
        SendPagesTest::SetUp();
        testsupport::UseBuiltXlsReader();
    }
    // .xls reads go to a reader that writes its process id to the file returned and never answers.
    QString UseHangingReader()
    {
        const QString reader = m_files.filePath("reader.sh");
        const QString pidFile = m_files.filePath("reader.pid");
        EXPECT_TRUE(testsupport::WriteHangingXlsReader(reader, pidFile));
        platform::sheet::SetXlsReaderProgram(reader);
        return pidFile;
    }
    // A fixture written by Debian's python with its path as sys.argv[1].
    QString Make(const QString& name, const QString& code)
    {
        const QString path = m_files.filePath(name);
        const auto result = testsupport::RunPython(code, {path});
        EXPECT_EQ(result.exitCode, 0) << result.err.constData();
        return path;
    }
    // A CSV file of `lines` (UTF-8, "\r\n" line ends).
    QString Csv(const QString& name, const QStringList& lines)
    {
        const QString path = m_files.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write((lines.join("\r\n") + "\r\n").toUtf8());
        return path;
    }

    // A CSV file of `rows` rows numbered from 1: row i holds Number(i) and "客户i".
    QString CustomersCsv(const QString& name, int rows)
    {
        QStringList lines;
        for (int i = 1; i <= rows; ++i)
            lines << Number(i) + ",客户" + QString::number(i);
        return Csv(name, lines);
    }

    // Inside the dialog: choose `path` with the file button.
    void Choose(ModalContext& m, const QString& path)
    {
        m_script.Then([path](ModalContext& c) { c.ChoosePath(path); });
        m.Click("btn_selectfile_xlsimport");
    }
    // Inside the dialog: pick entry `index` of the sheet popup.
    void PickSheet(ModalContext& m, int index = 0)
    {
        m_script.Then([index](ModalContext& c) { c.Pick("combobox_popup_listbox", index); });
        m.Click("combobox_selecttable_xlsimport");
    }
    // Inside the dialog: the file, its first sheet, the number and name columns.
    void Prepare(ModalContext& m, const QString& path, const QString& numberColumn = "A列",
                 const QString& nameColumn = "B列")
    {
        Choose(m, path);
        PickSheet(m);
        m.SetText("combobox_selectphone_xlsimport", numberColumn);
        m.SetText("combobox_selectname_xlsimport", nameColumn);
    }
    // The next message box gets this button.
    void ThenBox(const char* button)
    {
        m_script.Then([button](ModalContext& c) { c.Click(QString::fromLatin1(button)); });
    }
    // Runs the dialog with `drive` while it is shown; whatever it leaves open is cancelled.
    void Run(CSmsExcelImportDlg& dlg, const std::function<void(ModalContext&)>& drive)
    {
        m_script.Then([&](ModalContext& m) {
            drive(m);
            if (m.Window()->isVisible())
                m.Click("btn_closewin");
        });
        dlg.DoModal();
        EXPECT_EQ(m_script.Pending(), 0) << "a queued answer was not used";
    }
    // Runs the import menu `command` of the main window with `drive` in the dialog.
    void Import(int command, const std::function<void(ModalContext&)>& drive)
    {
        m_script.Then([&](ModalContext& m) {
            drive(m);
            if (m.Window()->isVisible())
                m.Click("btn_closewin");
        });
        m_frame->OnCommand(command);
        EXPECT_EQ(m_script.Pending(), 0) << "a queued answer was not used";
    }

    static QStringList Headers(const shell::CRSListCtrl& list)
    {
        QStringList headers;
        for (int c = 0; c < list.GetColumnCount(); ++c)
            headers << list.model()->headerData(c, Qt::Horizontal).toString();
        return headers;
    }
    static QStringList Row(const shell::CRSListCtrl& list, int row)
    {
        QStringList cells;
        for (int c = 0; c < list.GetColumnCount(); ++c)
            cells << list.GetItemText(row, c);
        return cells;
    }
    QStringList PopupItems() const
    {
        for (auto it = m_script.Shown().rbegin(); it != m_script.Shown().rend(); ++it)
            if (it->kind == platform::ui::ModalKind::PopupList)
                return it->items;
        return {};
    }
    static QStringList List(const std::vector<QString>& values) { return QStringList(values.begin(), values.end()); }
    // The rows of an open popup, as its list box holds them.
    static QStringList ListRows(const ModalContext& popup)
    {
        QStringList rows;
        platform::skin::SkinControl* list = popup.Control("combobox_popup_listbox");
        for (int i = 0; list && i < list->GetItemCount(); ++i)
            rows << list->GetItemText(i);
        return rows;
    }
    // A mouse click on the drop-down arrow of `combo` (a click in an editable combobox's text
    // puts the caret there instead).
    static void MouseClickArrow(const ModalContext& m, const char* combo)
    {
        uitest::MouseClickOn(m.Window()->findChild<QWidget*>(QString::fromLatin1(combo) + "_arrow"));
    }
    // Types `text` over what the row box `combo` shows: a click into it, Ctrl+A, Backspace, the
    // keys (none leaves the box empty).
    static void TypeOver(const ModalContext& m, const char* combo, const QString& text)
    {
        QWidget* edit = m.Control(QString::fromLatin1(combo))->GetEditHwnd();
        uitest::MouseClickOn(edit);
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(edit, Qt::Key_Backspace);
        QTest::keyClicks(edit, text);
    }

    QTemporaryDir m_files;
};

// ---- sheets and previews -------------------------------------------------------------------------

TEST_F(ExcelImport, CsvIsOneSheetNamedAfterTheFileWithRowsNumberedFromOne)
{
    const std::string localeBefore = std::setlocale(LC_ALL, nullptr);
    const QString path = Csv("客户名单.csv", {"13800000001,张三,甲", "", "13800000002,李四"});
    CSmsExcelImportDlg dlg(0, 0);
    Run(dlg, [&](ModalContext& m) {
        ASSERT_NE(dlg.m_listPreview, nullptr);
        EXPECT_EQ(dlg.m_listPreview->GetDlgCtrlID(), 3091);
        EXPECT_EQ(Headers(*dlg.m_listPreview), QStringList({" "}));
        EXPECT_EQ(dlg.m_listPreview->GetColumnWidth(0), 100);
        EXPECT_FALSE(m.Control("combobox_selecttext_xlsimport")->IsVisible());
        Choose(m, path);
        EXPECT_EQ(m.Text("edit_filepath_xlsimport"), path);
        // The one sheet is picked at once; picking it again reads it again.
        EXPECT_EQ(m.Text("combobox_selecttable_xlsimport"), "客户名单");
        EXPECT_EQ(dlg.m_listPreview->GetItemCount(), 2);
        PickSheet(m);
        EXPECT_EQ(PopupItems(), QStringList({"客户名单"}));
        EXPECT_EQ(m.Text("combobox_selecttable_xlsimport"), "客户名单");
        EXPECT_EQ(Headers(*dlg.m_listPreview), QStringList({"序号", "A列", "B列", "C列"}));
        EXPECT_EQ(dlg.m_listPreview->GetColumnWidth(1), 85);
        ASSERT_EQ(dlg.m_listPreview->GetItemCount(), 2); // the empty line adds no row
        EXPECT_EQ(Row(*dlg.m_listPreview, 0), QStringList({"1", "13800000001", "张三", "甲"}));
        EXPECT_EQ(Row(*dlg.m_listPreview, 1), QStringList({"2", "13800000002", "李四", " "}));
        EXPECT_EQ(m.Text("combobox_selectphonebegin_xlsimport"), "1");
        EXPECT_EQ(m.Text("combobox_selectphoneend_xlsimport"), "2");
        // The column and row popups.
        m_script.Then([](ModalContext& c) { c.Pick("combobox_popup_listbox", 1); });
        m.Click("combobox_selectname_xlsimport");
        EXPECT_EQ(PopupItems(), QStringList({"A列", "B列", "C列"}));
        EXPECT_EQ(m.Text("combobox_selectname_xlsimport"), "B列");
        QStringList rowPopup;
        m_script.Then([&](ModalContext& c) {
            rowPopup = ListRows(c);
            c.Dismiss();
        });
        m.Click("combobox_selectphoneend_xlsimport");
        EXPECT_EQ(rowPopup, QStringList({"1", "2"}));
        // A chooser opened by mouse and cancelled leaves the file read before as it was.
        m.SetText("combobox_selectphone_xlsimport", "A列");
        m_script.Then([](ModalContext& c) { c.ChoosePath(QString()); });
        m.MouseClick("btn_selectfile_xlsimport");
        EXPECT_EQ(m.Text("edit_filepath_xlsimport"), path);
        EXPECT_EQ(dlg.m_vecSheetNames, QStringList({"客户名单"}));
        EXPECT_EQ(m.Text("combobox_selecttable_xlsimport"), "客户名单");
        EXPECT_EQ(m.Text("combobox_selectphone_xlsimport"), "A列");
        EXPECT_EQ(m.Text("combobox_selectname_xlsimport"), "B列");
        EXPECT_EQ(m.Text("combobox_selectphoneend_xlsimport"), "2");
        EXPECT_EQ(dlg.m_listPreview->GetItemCount(), 2);
        m.MouseClick("btn_true");
    });
    EXPECT_TRUE(dlg.m_bConfirmed);
    EXPECT_EQ(List(dlg.m_vecNumbers), QStringList({"13800000001", "13800000002"}));
    EXPECT_EQ(List(dlg.m_vecNames), QStringList({"张三", "李四"}));
    EXPECT_EQ(std::string(std::setlocale(LC_ALL, nullptr)), localeBefore);
    EXPECT_NE(Log().indexOf("strFilePath = " + path), -1);
    const platform::ui::FileChooserSpec& chooser = m_script.Shown().at(1).file;
    EXPECT_EQ(chooser.filter, "Excel文件(*.xls *.xlsx *.csv)");
    EXPECT_EQ(chooser.folder, QDir::currentPath());
}

TEST_F(ExcelImport, TheOnlySheetShowsWholeInItsChooser)
{
    const QString path = Csv("客户名单.csv", {"13800000001,张三"});
    CSmsExcelImportDlg dlg(0, 0);
    uitest::PopupRows rows;
    bool under = false;
    Run(dlg, [&](ModalContext& m) {
        Choose(m, path);
        m_script.Then([&](ModalContext& popup) {
            rows = uitest::MeasurePopupRows(popup.Window());
            under = uitest::OpensUnder(popup.Window(), m.Window(), "combobox_selecttable_xlsimport");
            popup.Pick("combobox_popup_listbox", 0);
        });
        uitest::MouseClick(m.Window(), "combobox_selecttable_xlsimport");
        EXPECT_EQ(m.Text("combobox_selecttable_xlsimport"), "客户名单");
    });
    EXPECT_EQ(uitest::WholeRowsFault(rows, 1), QString());
    EXPECT_TRUE(under);
}

TEST_F(ExcelImport, TheColumnPopupsShowTheirColumnsWithNoEmptyRowUnder)
{
    const QString path = Csv("五列.csv", {"13800000001,张三,甲,乙,丙"});
    CSmsExcelImportDlg dlg(0, 0);
    std::vector<uitest::PopupRows> measured;
    Run(dlg, [&](ModalContext& m) {
        Choose(m, path);
        PickSheet(m);
        for (const char* combo : {"combobox_selectphone_xlsimport", "combobox_selectname_xlsimport"}) {
            m_script.Then([&](ModalContext& popup) {
                measured.push_back(uitest::MeasurePopupRows(popup.Window()));
                popup.Pick("combobox_popup_listbox", 4);
            });
            uitest::MouseClick(m.Window(), QString::fromLatin1(combo));
            EXPECT_EQ(m.Text(QString::fromLatin1(combo)), "E列");
        }
    });
    ASSERT_EQ(measured.size(), 2u);
    for (const uitest::PopupRows& rows : measured)
        EXPECT_EQ(uitest::WholeRowsFault(rows, 5), QString());
}

TEST_F(ExcelImport, WorkbooksOfEveryKindPreviewTheirSheets)
{
    const QString xlsx = Make("名单.xlsx", R"(
import sys, openpyxl
wb = openpyxl.Workbook()
ws = wb.active; ws.title = "名单"
ws.append([13812345678, "王五"]); ws.append(["13800000002", None])
hidden = wb.create_sheet("隐藏"); hidden.sheet_state = "hidden"; hidden.append(["x"])
wb.save(sys.argv[1])
)");
    const QString xls = Make("old.xls", R"(
import sys, xlwt
wb = xlwt.Workbook(); ws = wb.add_sheet("Sheet1")
ws.write(0, 0, "13812345678"); ws.write(0, 1, "王五"); ws.write(1, 0, 13800000002)
wb.save(sys.argv[1])
)");
    const QString renamed = m_files.filePath("renamed.xls");
    ASSERT_TRUE(QFile::copy(xlsx, renamed));
    const QString garbage = Csv("garbage.xlsx", {"this is no workbook"});

    struct Case {
        QString path;
        QStringList sheets;
        QStringList row0, row1;
    };
    for (const Case& c : {Case{xlsx, {"名单$", "隐藏$"}, {"1", "13812345678", "王五"}, {"2", "13800000002", " "}},
                          Case{xls, {"Sheet1$"}, {"1", "13812345678", "王五"}, {"2", "13800000002", " "}},
                          Case{renamed, {"名单$", "隐藏$"}, {"1", "13812345678", "王五"}, {"2", "13800000002", " "}}}) {
        SCOPED_TRACE(qPrintable(c.path));
        CSmsExcelImportDlg dlg(0, 0);
        Run(dlg, [&](ModalContext& m) {
            Choose(m, c.path);
            PickSheet(m);
            EXPECT_EQ(PopupItems(), c.sheets);
            EXPECT_EQ(Headers(*dlg.m_listPreview), QStringList({"序号", "A列", "B列"}));
            ASSERT_EQ(dlg.m_listPreview->GetItemCount(), 2);
            EXPECT_EQ(Row(*dlg.m_listPreview, 0), c.row0);
            EXPECT_EQ(Row(*dlg.m_listPreview, 1), c.row1);
        });
    }
    CSmsExcelImportDlg dlg(0, 0);
    Run(dlg, [&](ModalContext& m) {
        Choose(m, garbage);
        EXPECT_EQ(BoxTexts().last(), platform::sheet::UnreadableWorkbookMessage());
        EXPECT_TRUE(dlg.m_vecSheetNames.isEmpty());
    });
}

// A workbook that crashes the reader program, and a reader that lists the sheets but then gives
// no answer in time: both end in the unreadable-workbook message, with nothing to preview.
TEST_F(ExcelImport, AReaderThatCrashesOrHangsEndsInTheUnreadableMessage)
{
    const QString segfaults = QStringLiteral(QUILLET_SOURCE_DIR "/tests/fixtures/xls/xls-reader-segfaults.xls");
    const QString book = Make("old.xls", R"(
import sys, xlwt
wb = xlwt.Workbook(); wb.add_sheet("Sheet1").write(0, 0, "13812345678"); wb.add_sheet("Sheet2")
wb.save(sys.argv[1])
)");
    const QString reader = m_files.filePath("reader.sh");
    ASSERT_TRUE(testsupport::WriteHangingXlsReader(reader));
    CSmsExcelImportDlg dlg(0, 0);
    Run(dlg, [&](ModalContext& m) {
        Choose(m, segfaults);
        EXPECT_EQ(BoxTexts().last(), platform::sheet::UnreadableWorkbookMessage());
        EXPECT_TRUE(dlg.m_vecSheetNames.isEmpty());

        platform::sheet::SetXlsReaderProgram(reader);
        Choose(m, book);
        platform::sheet::SetXlsReaderTimeout(300); // the sheets were listed in the usual time
        const qsizetype boxes = BoxTexts().size();
        PickSheet(m);
        platform::sheet::SetXlsReaderTimeout(0);
        ASSERT_EQ(BoxTexts().size(), boxes + 1);
        EXPECT_EQ(BoxTexts().last(), platform::sheet::UnreadableWorkbookMessage());
        EXPECT_EQ(dlg.m_listPreview->GetItemCount(), 0);
        EXPECT_EQ(m.Text("edit_filepath_xlsimport"), "");
        EXPECT_EQ(m.Text("combobox_selectphoneend_xlsimport"), "");
    });
}

// A workbook holding a cell of empty text (a shared text of no characters, which FreeXL gives the
// workbook up for) is refused with what could not be read and how to read it, not as too large;
// nothing of it is left to import.
TEST_F(ExcelImport, AWorkbookFreeXlGivesUpSaysWhatItCouldNotRead)
{
    const QString book = Make("empty-text.xls", R"(
import sys, xlwt
wb = xlwt.Workbook(); ws = wb.add_sheet("Sheet1")
ws.write(0, 0, "13812345678"); ws.write(0, 1, "甲"); ws.write(1, 0, "13812345679"); ws.row(1).set_cell_text(1, "")
wb.save(sys.argv[1])
)");
    SetNumbers({Number(99)});
    Import(messaging::ID_IMPORT_EXCEL, [&](ModalContext& m) {
        m_script.Then([&](ModalContext& chooser) { chooser.ChoosePath(book); });
        m.MouseClick("btn_selectfile_xlsimport");
        EXPECT_EQ(BoxTexts(), QStringList({platform::sheet::GivenUpWorkbookMessage()}));
        EXPECT_EQ(m.Text("combobox_selecttable_xlsimport"), "");
        EXPECT_EQ(m.Text("edit_filepath_xlsimport"), "") << "a file not listed is shown";
        m.MouseClick("btn_true");
        EXPECT_EQ(BoxTexts().last(), shell::NoRowsToImportMessage());
    });
    EXPECT_EQ(Numbers(), QStringList({Number(99)}));
}

// Another file, or one that cannot be read, leaves nothing of the file before: its sheets, rows
// and columns are gone, empty lists open no popup, and OK confirms nothing and says why. A file of
// one sheet is previewed at once.
TEST_F(ExcelImport, AnotherOrAnUnreadableFileLeavesNothingOfTheFileBeforeToImport)
{
    const QString csv = Csv("名单.csv", {"13800000011,甲", "13800000012,乙"});
    QByteArray noise;
    for (int i = 0; i < 4096; ++i)
        noise += char((i * 73 + 11) % 251);
    const QString broken = m_files.filePath("random.xls");
    ASSERT_TRUE(testsupport::WriteAll(broken, noise));
    const QString twoSheets = Make("two.xlsx", R"(
import sys, openpyxl
wb = openpyxl.Workbook(); wb.active.append(["13800000013", "丙"]); wb.create_sheet("二").append(["13800000014"])
wb.save(sys.argv[1])
)");
    const QString oneSheet = Make("one.xlsx", R"(
import sys, openpyxl
wb = openpyxl.Workbook(); ws = wb.active; ws.title = "名单"
ws.append(["13800000015", "丁"]); ws.append(["13800000016", "戊"])
wb.save(sys.argv[1])
)");
    CSmsExcelImportDlg dlg(0, 0);
    Run(dlg, [&](ModalContext& m) {
        Choose(m, csv);
        EXPECT_EQ(dlg.m_listPreview->GetItemCount(), 2);
        for (const QString& path : {broken, twoSheets}) {
            SCOPED_TRACE(qPrintable(path));
            m.SetText("combobox_selectphone_xlsimport", "A列");
            m.SetText("combobox_selectname_xlsimport", "B列");
            Choose(m, path);
            // A file that cannot be listed is not shown as the dialog's file.
            EXPECT_EQ(m.Text("edit_filepath_xlsimport"), path == broken ? QString() : path);
            EXPECT_EQ(m.Text("combobox_selecttable_xlsimport"), "");
            EXPECT_EQ(m.Text("combobox_selectphone_xlsimport"), "");
            EXPECT_EQ(m.Text("combobox_selectname_xlsimport"), "");
            EXPECT_EQ(dlg.m_listPreview->GetItemCount(), 0);
            EXPECT_EQ(Headers(*dlg.m_listPreview), QStringList({" "}));
            EXPECT_TRUE(dlg.m_vecColumnNames.isEmpty());
            EXPECT_EQ(dlg.m_vecSheetNames.size(), path == broken ? 0 : 2);
            // No columns, no rows and after the failed read no sheets: no popup opens.
            const int popups = m_script.Count(uitest::ModalKind::PopupList);
            for (const char* combo : {"combobox_selecttable_xlsimport", "combobox_selectphone_xlsimport",
                                      "combobox_selectphoneend_xlsimport"})
                if (path == broken || std::string_view(combo) != "combobox_selecttable_xlsimport")
                    MouseClickArrow(m, combo);
            EXPECT_EQ(m_script.Count(uitest::ModalKind::PopupList), popups);
            m.SetText("combobox_selectphone_xlsimport", "A列");
            uitest::MouseClick(m.Window(), "btn_true");
            EXPECT_EQ(BoxTexts().last(), shell::NoRowsToImportMessage());
            EXPECT_TRUE(m.Window()->isVisible());
        }
        // Another sheet keeps none of the columns chosen for the sheet before.
        PickSheet(m, 0);
        m.SetText("combobox_selectphone_xlsimport", "A列");
        m.SetText("combobox_selectname_xlsimport", "B列");
        PickSheet(m, 1);
        EXPECT_EQ(m.Text("combobox_selectphone_xlsimport"), "");
        EXPECT_EQ(m.Text("combobox_selectname_xlsimport"), "");
        m.SetText("combobox_selectname_xlsimport", "B列");
        Choose(m, oneSheet);
        EXPECT_EQ(m.Text("combobox_selecttable_xlsimport"), "名单$");
        EXPECT_EQ(m.Text("combobox_selectphoneend_xlsimport"), "2");
        EXPECT_EQ(m.Text("combobox_selectname_xlsimport"), "");
        m.SetText("combobox_selectphone_xlsimport", "A列");
        m.SetText("combobox_selectname_xlsimport", "B列");
        uitest::MouseClick(m.Window(), "btn_true");
    });
    EXPECT_TRUE(dlg.m_bConfirmed);
    EXPECT_EQ(List(dlg.m_vecNumbers), QStringList({"13800000015", "13800000016"}));
    EXPECT_EQ(List(dlg.m_vecNames), QStringList({"丁", "戊"}));
    EXPECT_EQ(BoxTexts(), QStringList({platform::sheet::UnreadableWorkbookMessage(), shell::NoRowsToImportMessage(),
                                       shell::NoRowsToImportMessage()}));
}

// A sheet of an .xls file is read while the busy dialog shows: the window's events go on being
// served (a timer fires) while the reader works, and 取消 ends the reader at once; a cancel
// says nothing and leaves nothing to import.
TEST_F(ExcelImport, AnXlsReadShowsTheBusyDialogWhoseCancelEndsTheReader)
{
    const QString book = Make("two.xls", R"(
import sys, xlwt
wb = xlwt.Workbook(); wb.add_sheet("Sheet1").write(0, 0, "13812345678"); wb.add_sheet("Sheet2")
wb.save(sys.argv[1])
)");
    const QString pidFile = UseHangingReader();
    const testsupport::ScopedLogFolder logs;
    uitest::CancelledRead cancelled;
    QString busyClass;
    CSmsExcelImportDlg dlg(0, 0);
    Run(dlg, [&](ModalContext& m) {
        Choose(m, book);
        m_script.Then([](ModalContext& popup) { popup.MouseClickRow("combobox_popup_listbox", 0); });
        m_script.Then([&](ModalContext& busy) {
            busyClass = busy.Request().className;
            cancelled = uitest::CancelHangingRead(busy, pidFile);
        });
        uitest::MouseClick(m.Window(), "combobox_selecttable_xlsimport");
        EXPECT_EQ(dlg.m_listPreview->GetItemCount(), 0);
        EXPECT_EQ(m.Text("combobox_selecttable_xlsimport"), "");
    });
    EXPECT_EQ(busyClass, "CProgressGifDlg");
    EXPECT_EQ(uitest::CancelledReadFault(cancelled), QString());
    EXPECT_TRUE(BoxTexts().isEmpty());
    EXPECT_EQ(GivenUpReadLogFault(logs), QString());
}

// An .xlsx file is read off the window's thread under the busy dialog: the window's timer ticks
// while a slow read (a sheet of 300,000 rows) runs, and 取消 leaves nothing of the file to import.
// The workbook is written by python started with posix_spawn, so that the test can run under
// ThreadSanitizer (see scripts/tsan-thread-tests).
TEST_F(ExcelImport, AnXlsxReadRunsOffTheWindowThreadAndItsCancelLeavesNothing)
{
    const QString path = m_files.filePath("big.xlsx");
    testsupport::ChildProcess python;
    QString error;
    ASSERT_TRUE(python.Start(QString::fromLatin1(testsupport::kPython), {"-c", R"PY(
import sys, zipfile
rows = "".join('<row r="%d"><c r="A%d"><v>138%08d</v></c><c r="B%d" t="inlineStr"><is><t>客户%d</t></is></c></row>'
               % (r, r, r, r, r) for r in range(1, 300001))
parts = {
    "[Content_Types].xml": '<?xml version="1.0"?><Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">'
        '<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>'
        '<Default Extension="xml" ContentType="application/xml"/>'
        '<Override PartName="/xl/workbook.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"/>'
        '<Override PartName="/xl/worksheets/sheet1.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/></Types>',
    "_rels/.rels": '<?xml version="1.0"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
        '<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="xl/workbook.xml"/></Relationships>',
    "xl/workbook.xml": '<?xml version="1.0"?><workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" '
        'xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"><sheets><sheet name="名单" sheetId="1" r:id="rId1"/></sheets></workbook>',
    "xl/_rels/workbook.xml.rels": '<?xml version="1.0"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
        '<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="worksheets/sheet1.xml"/></Relationships>',
    "xl/worksheets/sheet1.xml": '<?xml version="1.0"?><worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData>'
        + rows + '</sheetData></worksheet>',
}
with zipfile.ZipFile(sys.argv[1], "w", zipfile.ZIP_DEFLATED, compresslevel=1) as z:
    for name, text in parts.items():
        z.writestr(name, text.encode("utf-8"))
print("written", flush=True)
)PY", path}, &error)) << qPrintable(error);
    QByteArray written;
    ASSERT_TRUE(python.ReadLine(-1, &written)) << python.ErrorOutput().constData();
    ASSERT_EQ(written, "written");

    const testsupport::ScopedLogFolder logs;
    QString busyClass;
    uitest::CancelledRead read;
    Import(messaging::ID_IMPORT_EXCEL, [&](ModalContext& m) {
        m_script.Then([&](ModalContext& chooser) { chooser.ChoosePath(path); });
        m_script.Then([&](ModalContext& busy) {
            busyClass = busy.Request().className;
            read = uitest::CancelSlowRead(busy);
        });
        m.MouseClick("btn_selectfile_xlsimport");
        EXPECT_EQ(m.Text("combobox_selecttable_xlsimport"), "");
        EXPECT_EQ(m.Text("edit_filepath_xlsimport"), "");
        auto* preview = m.Window()->findChild<shell::CRSListCtrl*>();
        ASSERT_NE(preview, nullptr);
        EXPECT_EQ(preview->GetItemCount(), 0);
        EXPECT_EQ(m.Text("combobox_selectphoneend_xlsimport"), "");
        m.SetText("combobox_selectphone_xlsimport", "A列");
        m.MouseClick("btn_true");
        EXPECT_TRUE(m.Window()->isVisible());
    });
    EXPECT_EQ(busyClass, "CProgressGifDlg");
    EXPECT_GE(read.ticksWhileReading, 3) << "the window stood still while the file was read";
    EXPECT_TRUE(read.closed) << "the read ended before 取消, or the busy dialog stayed after it";
    EXPECT_EQ(BoxTexts(), QStringList({shell::NoRowsToImportMessage()}));
    EXPECT_TRUE(Numbers().isEmpty());
    EXPECT_EQ(GivenUpReadLogFault(logs), QString());
}

TEST_F(ExcelImport, RefusedPathsAndAFileGoneBeforeItsSheetIsPicked)
{
    const QString path = Csv("gone.csv", {"13800000001,张三"});
    const QString missing = m_files.filePath("missing.xlsx");
    const QString folder = m_files.path() + '/';
    const QString tooLong = folder + QString(200 - folder.size() - 4, 'b') + ".csv";
    const QString good = Csv("good.csv", {"13800000003,赵六"});
    CSmsExcelImportDlg dlg(0, 0);
    Run(dlg, [&](ModalContext& m) {
        Choose(m, missing);
        EXPECT_EQ(BoxTexts().last(), QStringLiteral("文件［%1］不存在，请重新选择！").arg(missing));
        Choose(m, tooLong);
        EXPECT_EQ(BoxTexts().last(), core::PathTooLongMessage(tooLong));
        EXPECT_EQ(m.Text("edit_filepath_xlsimport"), "");

        Choose(m, path);
        ASSERT_TRUE(QFile::remove(path));
        PickSheet(m);
        EXPECT_EQ(BoxTexts().last(), QStringLiteral("文件［%1］不存在，请重新选择！").arg(path));
        EXPECT_EQ(dlg.m_listPreview->GetItemCount(), 0);
        // No file is shown, nor rows to import from it.
        EXPECT_EQ(m.Text("edit_filepath_xlsimport"), "");
        EXPECT_EQ(m.Text("combobox_selectphonebegin_xlsimport"), "");
        EXPECT_EQ(m.Text("combobox_selectphoneend_xlsimport"), "");
        // Still usable.
        Prepare(m, good);
        m.Click("btn_true");
    });
    EXPECT_TRUE(dlg.m_bConfirmed);
    EXPECT_EQ(List(dlg.m_vecNumbers), QStringList({"13800000003"}));
}

// A sheet read given up, by 取消 and by the window system's close of the busy dialog, leaves the
// file with its sheets: none is picked, the sheets can be picked again, and the sheet then read
// is what 确定 imports, its rows counted from 1 to the last. By mouse.
TEST_F(ExcelImport, ACancelledSheetReadLeavesTheFileWithItsSheetsToPickAgain)
{
    const QString book = Make("two.xls", R"(
import sys, xlwt
wb = xlwt.Workbook(); ws = wb.add_sheet("Sheet1")
ws.write(0, 0, "13812345678"); ws.write(0, 1, "甲"); ws.write(1, 0, "13812345679"); ws.write(1, 1, "乙")
wb.add_sheet("Sheet2").write(0, 0, "13812345670")
wb.save(sys.argv[1])
)");
    const QString pidFile = UseHangingReader();
    std::vector<uitest::CancelledRead> cancelled;
    QList<QStringList> offered;
    Import(messaging::ID_IMPORT_EXCEL, [&](ModalContext& m) {
        const uitest::SheetControls controls{"edit_filepath_xlsimport", "combobox_selecttable_xlsimport"};
        m_script.Then([&](ModalContext& chooser) { chooser.ChoosePath(book); });
        m.MouseClick("btn_selectfile_xlsimport");
        cancelled = uitest::CancelSheetReadsBothWays(m, m_script, controls, pidFile, offered);
        testsupport::UseBuiltXlsReader();
        uitest::PickSheet(m, m_script, controls, 0, offered);
        EXPECT_EQ(m.Text("combobox_selecttable_xlsimport"), "Sheet1$");
        EXPECT_EQ(m.Text("combobox_selectphonebegin_xlsimport"), "1");
        EXPECT_EQ(m.Text("combobox_selectphoneend_xlsimport"), "2");
        uitest::PickFromPopups(m, m_script,
                               {{"combobox_selectphone_xlsimport", 0}, {"combobox_selectname_xlsimport", 1}});
        m.MouseClick("btn_true");
    });
    ASSERT_EQ(cancelled.size(), 2u);
    for (const uitest::CancelledRead& read : cancelled)
        EXPECT_EQ(uitest::CancelledReadFault(read), QString());
    EXPECT_EQ(offered, QList<QStringList>(3, {"Sheet1$", "Sheet2$"}));
    EXPECT_TRUE(BoxTexts().isEmpty());
    EXPECT_EQ(Numbers(), QStringList({"13812345678", "13812345679"}));
}

// A workbook on a network folder that stops answering once its sheets were listed: a sheet picked
// by mouse is read under the busy dialog (nothing of the file is looked at on the window's
// thread), and 取消 or the window system's close gives the read up, for an .xls and an .xlsx
// file. In a process of its own, which an alarm ends should the window's thread wait on the file.
TEST_F(ExcelImport, AWorkbookThatStopsAnsweringOnceListedIsGivenUpUnderTheBusyDialog)
{
    ASSERT_TRUE(QDir(m_files.path()).mkpath("xls") && QDir(m_files.path()).mkpath("xlsx"));
    const QString xls = Make("xls/book.xls", R"(
import sys, xlwt
wb = xlwt.Workbook(); wb.add_sheet("Sheet1").write(0, 0, "13812345678"); wb.add_sheet("Sheet2")
wb.save(sys.argv[1])
)");
    const QString xlsx = Make("xlsx/book.xlsx", R"(
import sys, openpyxl
wb = openpyxl.Workbook(); wb.active.title = "Sheet1"; wb.active["A1"] = "13812345678"; wb.create_sheet("Sheet2")
wb.save(sys.argv[1])
)");
    if (!testsupport::CanMountStalledFolder(m_files.filePath("xls")))
        GTEST_SKIP() << "no FUSE mount can be made on this machine";
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            ::alarm(testsupport::kTestTimeoutSeconds);
            QStringList faults;
            CSmsExcelImportDlg dlg(0, 0);
            Run(dlg, [&](ModalContext& m) {
                const uitest::SheetControls controls{"edit_filepath_xlsimport", "combobox_selecttable_xlsimport"};
                for (const QString& book : {xls, xlsx})
                    faults << uitest::GiveUpStalledSheetReads(m, m_script, controls, "btn_selectfile_xlsimport", book);
            });
            uitest::ExitWithFaults(faults);
        },
        ::testing::ExitedWithCode(0), "every read was given up");
}

// A workbook on a network folder that stopped answering before it was chosen: the choice by mouse
// shows the busy dialog at once (nothing of the file is looked at on the window's thread, not
// even whether it is there), and 取消 gives the read up and takes no file. In a process of its
// own, which an alarm ends should the window's thread wait on the file.
TEST_F(ExcelImport, AWorkbookOnAFolderThatStoppedAnsweringIsLookedAtOnlyUnderTheBusyDialog)
{
    const QString stalled = m_files.filePath("network");
    ASSERT_TRUE(QDir().mkpath(stalled));
    if (!testsupport::CanMountStalledFolder(stalled))
        GTEST_SKIP() << "no FUSE mount can be made on this machine";
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            ::alarm(testsupport::kTestTimeoutSeconds);
            if (!testsupport::MountStalledFolder(stalled))
                std::_Exit(2);
            const QString book = stalled + "/名单.xlsx";
            uitest::CancelledRead read;
            CSmsExcelImportDlg dlg(0, 0);
            Run(dlg, [&](ModalContext& m) {
                m_script.Then([&book](ModalContext& chooser) { chooser.ChoosePath(book); });
                m_script.Then([&read](ModalContext& busy) { read = uitest::CancelSlowRead(busy); });
                m.MouseClick("btn_selectfile_xlsimport");
                EXPECT_EQ(m.Text("edit_filepath_xlsimport"), "");
            });
            QStringList faults;
            if (read.ticksWhileReading < 3 || !read.closed)
                faults << QStringLiteral("the read was not given up under the busy dialog");
            uitest::ExitWithFaults(faults);
        },
        ::testing::ExitedWithCode(0), "every read was given up");
}

// A FIFO or a missing file where the user picks a spreadsheet is refused when it is chosen,
// whatever its name, by a look under the busy dialog (nothing of the file is looked at on the
// window's thread): the dialog closes by itself, nothing waits on the FIFO, and no file is taken.
TEST_F(ExcelImport, AFifoOrAMissingFileIsRefusedWhenChosenAndNothingWaitsOnIt)
{
    // A name of a kind the dialog does not read (.txt) is looked at all the same, and a missing
    // one is said to be gone.
    for (const auto& c : uitest::RefusedChoices()) {
        SCOPED_TRACE(c.name);
        const QString path = m_files.filePath(QString::fromUtf8(c.name));
        const testsupport::NoPlainFileAt file(path, c.kind);
        ASSERT_TRUE(file.Made());
        bool busyClosedByItself = false;
        CSmsExcelImportDlg dlg(0, 0);
        Run(dlg, [&](ModalContext& m) {
            m_script.Then([path](ModalContext& chooser) { chooser.ChoosePath(path); });
            m_script.Then([&](ModalContext& busy) { busyClosedByItself = uitest::BusyClosedByItself(busy); });
            m.MouseClick("btn_selectfile_xlsimport");
            EXPECT_TRUE(dlg.m_vecSheetNames.isEmpty());
        });
        EXPECT_TRUE(busyClosedByItself);
        EXPECT_EQ(LastBox(), file.Refusal());
    }
}

// A file that goes after it was chosen is said to be gone when its sheet is read, in every
// format; one that became a FIFO is refused as unreadable without waiting on it.
TEST_F(ExcelImport, AFileGoneOrMadeAFifoAfterItWasChosenSaysSo)
{
    const auto cases = uitest::FilesChangedAfterChoosing();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString name = QString::fromLatin1(c.name);
        QString path;
        if (name.endsWith(".csv"))
            path = Csv(name, {"13800000001,张三"});
        else if (name.endsWith(".xlsx"))
            path = Make(name, "import sys, openpyxl\nwb = openpyxl.Workbook(); wb.active.title = 'S'\n"
                              "wb.active['A1'] = '13800000001'; wb.save(sys.argv[1])\n");
        else
            path = Make(name, "import sys, xlwt\nwb = xlwt.Workbook(); wb.add_sheet('S').write(0, 0, '13800000001')\n"
                              "wb.save(sys.argv[1])\n");
        CSmsExcelImportDlg dlg(0, 0);
        Run(dlg, [&](ModalContext& m) {
            Choose(m, path);
            EXPECT_EQ(dlg.m_listPreview->GetItemCount(), 1);
            ASSERT_TRUE(QFile::remove(path));
            std::optional<testsupport::HostileFifo> fifo;
            if (c.fifo)
                fifo.emplace(path);
            PickSheet(m);
            EXPECT_EQ(LastBox(), c.said(path));
            EXPECT_EQ(dlg.m_listPreview->GetItemCount(), 0);
            EXPECT_EQ(m.Text("edit_filepath_xlsimport"), "");
            EXPECT_EQ(m.Text("combobox_selectphonebegin_xlsimport"), "");
            EXPECT_EQ(m.Text("combobox_selectphoneend_xlsimport"), "");
            m.MouseClick("btn_true");
            EXPECT_EQ(LastBox(), shell::NoRowsToImportMessage());
        });
        EXPECT_FALSE(dlg.m_bConfirmed);
    }
}

// ---- confirmation --------------------------------------------------------------------------------

TEST_F(ExcelImport, ThirtyColumnsShowThirtyHeadersAndRowsKeepAToZ)
{
    const QString path = Make("wide.xlsx", R"(
import sys, openpyxl
wb = openpyxl.Workbook(); ws = wb.active
ws.append(["13800000001"] + ["c%d" % i for i in range(2, 31)])
ws.append(["13800000002"] + ["d%d" % i for i in range(2, 31)])
wb.save(sys.argv[1])
)");
    CSmsExcelImportDlg dlg(1, 0);
    QStringList headers;
    Run(dlg, [&](ModalContext& m) {
        Prepare(m, path, "A列", "");
        headers = Headers(*dlg.m_listPreview);
        ASSERT_EQ(headers.size(), 31);
        EXPECT_EQ(headers.mid(26), QStringList({"Z列", "AA列", "AB列", "AC列", "AD列"}));
        ThenBox("btn_yes"); // no name column: "临时用户"
        m.Click("btn_true");
    });
    ASSERT_TRUE(dlg.m_bConfirmed);
    EXPECT_EQ(dlg.m_nColumnCount, 27);
    EXPECT_EQ(BoxTexts(), QStringList({kNoNameColumn}));
    EXPECT_EQ(List(dlg.m_vecNames), QStringList({"临时用户", "临时用户"}));
    ASSERT_EQ(dlg.m_vecRows.size(), 2u);
    const ExcelImportRow& second = dlg.m_vecRows[1];
    EXPECT_EQ(second.strMobile, "13800000002");
    EXPECT_EQ(second.strColA, "13800000002");
    EXPECT_EQ(second.strColB, "d2");
    EXPECT_EQ(second.strColZ, "d26");
    EXPECT_EQ(second.nItemData, -1);
    EXPECT_TRUE(dlg.m_vecContents.empty()); // no content without both flags
    for (int c = 0; c < 31; ++c)
        EXPECT_NE(Log().indexOf("lvColumnInfo.pszText = " + headers.value(c)), -1) << c;

    // A column past Z is offered and chosen by its title.
    CSmsExcelImportDlg named(0, 0);
    Run(named, [&](ModalContext& m) {
        Prepare(m, path, "A列", "");
        m_script.Then([](ModalContext& popup) { popup.Pick("combobox_popup_listbox", 29); });
        m.MouseClick("combobox_selectname_xlsimport");
        EXPECT_EQ(PopupItems().mid(25), QStringList({"Z列", "AA列", "AB列", "AC列", "AD列"}));
        EXPECT_EQ(m.Text("combobox_selectname_xlsimport"), "AD列");
        m.MouseClick("btn_true");
    });
    EXPECT_EQ(List(named.m_vecNames), QStringList({"c30", "d30"}));
}

TEST_F(ExcelImport, RowRangesHalfWidthDigitsAndContentCuts)
{
    const QString longText = QString(600, u'字');
    const QString path = Csv("rows.csv", {"13800000001,a,x", "13800000002,b, y ", "１３８０００００００３,c," + longText,
                                          "13800000004,d,", "13800000005,e,z", "13800000006,f,w"});
    struct Case {
        const char* first;
        const char* last;
        QStringList numbers;
    };
    for (const Case& c : {Case{"5", "2", {"13800000002", "13800000003", "13800000004", "13800000005"}},
                          Case{"1", "1", {"13800000001"}}, Case{"0", "1", {"13800000001"}}}) {
        SCOPED_TRACE(c.first);
        CSmsExcelImportDlg dlg(1, 1);
        Run(dlg, [&](ModalContext& m) {
            EXPECT_TRUE(m.Control("combobox_selecttext_xlsimport")->IsVisible());
            EXPECT_TRUE(m.Control("static_selecttext_xlsimport")->IsVisible());
            Prepare(m, path);
            m.SetText("combobox_selecttext_xlsimport", "C列");
            m.SetText("combobox_selectphonebegin_xlsimport", c.first);
            m.SetText("combobox_selectphoneend_xlsimport", c.last);
            m.Click("btn_true");
        });
        EXPECT_TRUE(dlg.m_bConfirmed);
        EXPECT_EQ(List(dlg.m_vecNumbers), c.numbers);
        if (c.numbers.size() == 4) {
            EXPECT_EQ(List(dlg.m_vecNames), QStringList({"b", "c", "d", "e"}));
            EXPECT_EQ(List(dlg.m_vecContents), QStringList({"y", longText.left(500), "", "z"}));
            EXPECT_EQ(dlg.m_vecRows.at(1).strColC, longText); // whole rows are not cut
        }
    }
}

TEST_F(ExcelImport, RefusalsAndQuestions)
{
    const QString path = Csv("bad.csv", {"123,a", "13800000001,b", ",c", "abc,d", "１２,e"});
    const QString allBad = Csv("allbad.csv", {"123,a", "456,b"});
    CSmsExcelImportDlg dlg(1, 1);
    Run(dlg, [&](ModalContext& m) {
        // An empty preview says so: checked below with its own dialog.
        Choose(m, path);
        PickSheet(m);
        m.Click("btn_true");
        EXPECT_EQ(BoxTexts().last(), kNoNumberColumn);
        m.SetText("combobox_selectphone_xlsimport", "A列");
        ThenBox("btn_no");
        m.Click("btn_true");
        EXPECT_EQ(BoxTexts().last(), kNoNameColumn);
        EXPECT_TRUE(m.Window()->isVisible());
        // Refused numbers in row order, blanks left out; "no" empties the results.
        m.SetText("combobox_selectname_xlsimport", "B列");
        ThenBox("btn_no");
        m.Click("btn_true");
        EXPECT_EQ(BoxTexts().last(), kRefused + "\"123\",\"abc\",\"12\",");
        EXPECT_TRUE(m.Window()->isVisible());
        EXPECT_TRUE(dlg.m_vecNumbers.empty());
        EXPECT_TRUE(dlg.m_vecNames.empty());
        EXPECT_TRUE(dlg.m_vecContents.empty());
        EXPECT_TRUE(dlg.m_vecRows.empty());
        EXPECT_TRUE(dlg.m_vecBadNumbers.empty());
        EXPECT_FALSE(dlg.m_bConfirmed);
        ThenBox("btn_yes");
        m.Click("btn_true");
    });
    EXPECT_TRUE(dlg.m_bConfirmed);
    EXPECT_EQ(List(dlg.m_vecNumbers), QStringList({"13800000001"}));
    EXPECT_EQ(List(dlg.m_vecContents), QStringList({""})); // no content column chosen

    CSmsExcelImportDlg empty(0, 0);
    Run(empty, [&](ModalContext& m) {
        uitest::MouseClick(m.Window(), "btn_true");
        EXPECT_EQ(BoxTexts().last(), shell::NoRowsToImportMessage());
        EXPECT_TRUE(m.Window()->isVisible());
    });
    EXPECT_FALSE(empty.m_bConfirmed);

    // All refused: nothing is left to import, which is said at once, with no question whose 是
    // would import nothing; the dialog stays open and the page keeps its list.
    SetNumbers({"13900000001"});
    Import(messaging::ID_IMPORT_EXCEL, [&](ModalContext& m) {
        Prepare(m, allBad);
        const qsizetype boxes = BoxTexts().size();
        m.MouseClick("btn_true");
        EXPECT_EQ(BoxTexts().mid(boxes), QStringList({kNoNumberInRows}));
        EXPECT_TRUE(m.Window()->isVisible());
    });
    EXPECT_EQ(Numbers(), QStringList({"13900000001"}));
}

// ---- into the pages ------------------------------------------------------------------------------

TEST_F(ExcelImport, RowsReplaceOrJoinTheListFromPageOne)
{
    const QString path = CustomersCsv("many.csv", 2500);
    ASSERT_FALSE(uitest::IsChecked(Hwnd(), "checkbox_AddToNumber")); // replace
    Fill(10);
    Import(messaging::ID_IMPORT_EXCEL, [&](ModalContext& m) { Prepare(m, path); m.Click("btn_true"); });
    EXPECT_EQ(Pages().m_vecRecipients.size(), 2500u);
    EXPECT_EQ(Text("SendListDealNote"), "当前2500个发送对象");
    EXPECT_EQ(Text("static_listPageNum_BehindNote_Sms"), "页/3页");
    EXPECT_EQ(Text("edit_listPageNum_CurPage_Sms"), "1");
    EXPECT_EQ(SmsList().GetItemText(0, 1), "客户1");
    EXPECT_EQ(SmsList().GetItemText(0, 2), Number(1));
    EXPECT_NE(Log().indexOf("nSmsRecordCount = 2500"), -1);
    EXPECT_NE(Log().indexOf("m_nSmsListTotalPage = 3"), -1);

    // Ticked: added behind, shown from page 1.
    Click("checkbox_AddToNumber");
    ASSERT_TRUE(uitest::IsChecked(Hwnd(), "checkbox_AddToNumber"));
    Click("btn_ListEndPage_Sms");
    ASSERT_EQ(Pages().m_nSmsListCurPage, 3);
    Import(messaging::ID_IMPORT_EXCEL, [&](ModalContext& m) { Prepare(m, path); m.Click("btn_true"); });
    EXPECT_EQ(Pages().m_vecRecipients.size(), 5000u);
    EXPECT_EQ(Pages().m_nSmsListCurPage, 1);
    EXPECT_EQ(Text("SendListDealNote"), "当前5000个发送对象");

    // A cancelled import changes nothing.
    Import(messaging::ID_IMPORT_EXCEL, [&](ModalContext& m) { Prepare(m, path); });
    EXPECT_EQ(Pages().m_vecRecipients.size(), 5000u);
}

// The main road with the mouse: clicks at the dialog's controls and at the popups' rows, each
// found by the window's own hit test as on screen.
TEST_F(ExcelImport, TheMainRoadByMouse)
{
    const QString path = CustomersCsv("mouse.csv", 30);
    Import(messaging::ID_IMPORT_EXCEL, [&](ModalContext& m) {
        m_script.Then([path](ModalContext& c) { c.ChoosePath(path); });
        m.MouseClick("btn_selectfile_xlsimport");
        EXPECT_EQ(m.Text("edit_filepath_xlsimport"), path);
        const QList<QPair<const char*, int>> picks = {{"combobox_selecttable_xlsimport", 0},
                                                      {"combobox_selectphone_xlsimport", 0},
                                                      {"combobox_selectname_xlsimport", 1},
                                                      {"combobox_selectphonebegin_xlsimport", 4},
                                                      {"combobox_selectphoneend_xlsimport", 9}};
        for (const auto& [combo, row] : picks) {
            m_script.Then([row](ModalContext& c) { c.MouseClickRow("combobox_popup_listbox", row); });
            MouseClickArrow(m, combo);
        }
        EXPECT_EQ(m.Text("combobox_selectphone_xlsimport"), "A列");
        EXPECT_EQ(m.Text("combobox_selectname_xlsimport"), "B列");
        EXPECT_EQ(m.Text("combobox_selectphonebegin_xlsimport"), "5");
        EXPECT_EQ(m.Text("combobox_selectphoneend_xlsimport"), "10");
        m.MouseClick("btn_true");
    });
    ASSERT_EQ(Pages().m_vecRecipients.size(), 6u);
    EXPECT_EQ(SmsList().GetItemText(0, 1), "客户5");
    EXPECT_EQ(SmsList().GetItemText(0, 2), Number(5));
    EXPECT_EQ(Text("SendListDealNote"), "当前6个发送对象");
}

// A sheet of many rows: any row is picked from the row popup by mouse, which makes only the rows
// it shows (the heap grows by far less than an entry per row while it is open), or typed.
TEST_F(ExcelImport, AnyRowOfABigSheetIsPickedFromItsPopupOrTyped)
{
    constexpr int kRows = 100000;
    const QString path = m_files.filePath("big.csv");
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        QByteArray text;
        for (int i = 1; i <= kRows; ++i)
            text += Number(i).toLatin1() + ",c" + QByteArray::number(i) + "\r\n";
        file.write(text);
    }
    size_t heapGrowth = 0;
    int popupRows = 0;
    Import(messaging::ID_IMPORT_EXCEL, [&](ModalContext& m) {
        Choose(m, path);
        ASSERT_EQ(m.Text("combobox_selectphoneend_xlsimport"), QString::number(kRows));
        m.SetText("combobox_selectphone_xlsimport", "A列");
        m.SetText("combobox_selectname_xlsimport", "B列");
        uitest::ProcessEvents(); // the preview lays its rows out
        const size_t heapBefore = HeapInUse();
        m_script.Then([&](ModalContext& popup) {
            const size_t heapNow = HeapInUse();
            heapGrowth = heapNow > heapBefore ? heapNow - heapBefore : 0;
            popupRows = popup.Control("combobox_popup_listbox")->GetItemCount();
            popup.MouseClickRow("combobox_popup_listbox", 76542);
        });
        MouseClickArrow(m, "combobox_selectphonebegin_xlsimport");
        EXPECT_EQ(m.Text("combobox_selectphonebegin_xlsimport"), "76543");
        TypeOver(m, "combobox_selectphoneend_xlsimport", "76560");
        EXPECT_EQ(m.Text("combobox_selectphoneend_xlsimport"), "76560");
        m.MouseClick("btn_true");
    });
    EXPECT_EQ(popupRows, kRows);
    // The view keeps a position per row; an entry per row (its text and item) is several times more.
    EXPECT_LT(heapGrowth, size_t(kRows) * 40) << "the row popup grew the heap by " << heapGrowth << " bytes";
    ASSERT_EQ(Pages().m_vecRecipients.size(), 18u);
    EXPECT_EQ(Pages().m_vecRecipients.front().strMobile, Number(76543));
    EXPECT_EQ(Pages().m_vecRecipients.back().strMobile, Number(76560));
    EXPECT_EQ(Pages().m_vecRecipients.back().strName, "c76560");
}

// Typed row numbers: digits only and no more of them than the last row's; a reversed range
// imports its rows as a picked one does, a range past the sheet its rows on the sheet, and a
// new file empties the boxes and takes typing again.
TEST_F(ExcelImport, TypedRowRangesImportTheirRows)
{
    const QString path = CustomersCsv("typed.csv", 30);
    const QString other = Csv("other.csv", {Number(91) + ",甲", Number(92) + ",乙", Number(93) + ",丙"});
    struct Case {
        const char* first;
        const char* last;
        const char* firstShown;
        const char* lastShown;
        int from, to;
    };
    for (const Case& c : {Case{"25", "5", "25", "5", 5, 25}, Case{"7x", "12", "7", "12", 7, 12},
                          Case{"3", "300", "3", "30", 3, 30}, Case{"28", "35", "28", "35", 28, 30},
                          Case{"30", "30", "30", "30", 30, 30}, Case{"0", "2", "0", "2", 1, 2}}) {
        SCOPED_TRACE(c.first);
        Import(messaging::ID_IMPORT_EXCEL, [&](ModalContext& m) {
            Choose(m, path);
            m.SetText("combobox_selectphone_xlsimport", "A列");
            m.SetText("combobox_selectname_xlsimport", "B列");
            TypeOver(m, "combobox_selectphonebegin_xlsimport", QString::fromLatin1(c.first));
            TypeOver(m, "combobox_selectphoneend_xlsimport", QString::fromLatin1(c.last));
            EXPECT_EQ(m.Text("combobox_selectphonebegin_xlsimport"), c.firstShown);
            EXPECT_EQ(m.Text("combobox_selectphoneend_xlsimport"), c.lastShown);
            m.MouseClick("btn_true");
        });
        QStringList expected;
        for (int i = c.from; i <= c.to; ++i)
            expected << Number(i);
        EXPECT_EQ(Numbers(), expected);
    }
    // Another file: its own rows and limits.
    Import(messaging::ID_IMPORT_EXCEL, [&](ModalContext& m) {
        Choose(m, path);
        TypeOver(m, "combobox_selectphonebegin_xlsimport", "20");
        Choose(m, other);
        EXPECT_EQ(m.Text("combobox_selectphonebegin_xlsimport"), "1");
        EXPECT_EQ(m.Text("combobox_selectphoneend_xlsimport"), "3");
        TypeOver(m, "combobox_selectphonebegin_xlsimport", "29");
        EXPECT_EQ(m.Text("combobox_selectphonebegin_xlsimport"), "2");
        m.SetText("combobox_selectphone_xlsimport", "A列");
        m.SetText("combobox_selectname_xlsimport", "B列");
        m.MouseClick("btn_true");
    });
    EXPECT_EQ(Numbers(), QStringList({Number(92), Number(93)}));
}

// Typed row boxes that name no row of the sheet, an empty one among them, are refused by 确定 with
// a word why; the dialog stays open with what was typed, and the range put right then imports
// exactly its rows.
TEST_F(ExcelImport, TypedRowRangesWithoutARowOfTheSheetSayWhyAndStayOpen)
{
    const QString path = CustomersCsv("typed.csv", 30);
    const QString fillIn = QStringLiteral("请填写起始行和结束行！");
    const QString noRows = QStringLiteral("起始行到结束行之间没有数据行（数据共30行），请重新填写！");
    struct Case {
        const char* first;
        const char* last;
        QString said;
    };
    for (const Case& c : {Case{"", "", fillIn}, Case{"3", "", fillIn}, Case{"", "5", fillIn},
                          Case{"0", "0", noRows}, Case{"31", "40", noRows}, Case{"40", "31", noRows}}) {
        SCOPED_TRACE(std::string(c.first) + "-" + c.last);
        SetNumbers({Number(99)});
        Import(messaging::ID_IMPORT_EXCEL, [&](ModalContext& m) {
            Prepare(m, path);
            TypeOver(m, "combobox_selectphonebegin_xlsimport", QString::fromLatin1(c.first));
            TypeOver(m, "combobox_selectphoneend_xlsimport", QString::fromLatin1(c.last));
            const qsizetype boxes = BoxTexts().size();
            m.MouseClick("btn_true");
            ASSERT_TRUE(m.Window()->isVisible()) << "closed with nothing said";
            ASSERT_EQ(BoxTexts().size(), boxes + 1);
            EXPECT_EQ(BoxTexts().last(), c.said);
            EXPECT_EQ(m.Text("combobox_selectphonebegin_xlsimport"), c.first);
            EXPECT_EQ(m.Text("combobox_selectphoneend_xlsimport"), c.last);
            EXPECT_EQ(Numbers(), QStringList({Number(99)}));
            TypeOver(m, "combobox_selectphonebegin_xlsimport", "6");
            TypeOver(m, "combobox_selectphoneend_xlsimport", "4");
            m.MouseClick("btn_true");
            EXPECT_FALSE(m.Window()->isVisible());
            EXPECT_EQ(BoxTexts().size(), boxes + 1);
        });
        EXPECT_EQ(Numbers(), QStringList({Number(4), Number(5), Number(6)}));
    }
}

// 确定 on rows that give no number to import (their number cells empty, the title row refused, or
// a number column empty in those rows) says so at once, with no question whose 是 would import
// nothing, and keeps the dialog open with nothing imported; rows with numbers then import. Typed by keyboard, clicked
// by mouse.
TEST_F(ExcelImport, RowsGivingNoNumberSaySoAndStayOpen)
{
    QStringList lines = {"手机号,姓名,备注"};
    for (int i = 2; i <= 30; ++i)
        lines << (i <= 10 ? QString() : Number(i)) + ",客户" + QString::number(i);
    const QString path = Csv("titled.csv", lines);
    struct Case {
        const char* first;
        const char* last;
        const char* numberColumn;
        QStringList said; // the boxes 确定 shows
    };
    for (const Case& c : {Case{"2", "10", "A列", {kNoNumberInRows}},
                          Case{"1", "1", "A列", {kNoNumberInRows}},
                          Case{"11", "30", "C列", {kNoNumberInRows}}}) {
        SCOPED_TRACE(std::string(c.first) + "-" + c.last + " " + c.numberColumn);
        SetNumbers({Number(99)});
        Import(messaging::ID_IMPORT_EXCEL, [&](ModalContext& m) {
            Choose(m, path);
            m.SetText("combobox_selectphone_xlsimport", QString::fromUtf8(c.numberColumn));
            m.SetText("combobox_selectname_xlsimport", "B列");
            TypeOver(m, "combobox_selectphonebegin_xlsimport", QString::fromLatin1(c.first));
            TypeOver(m, "combobox_selectphoneend_xlsimport", QString::fromLatin1(c.last));
            const qsizetype boxes = BoxTexts().size();
            m.MouseClick("btn_true");
            ASSERT_TRUE(m.Window()->isVisible()) << "closed having imported nothing";
            EXPECT_EQ(BoxTexts().mid(boxes), c.said);
            // Rows with numbers, chosen then, import.
            m.SetText("combobox_selectphone_xlsimport", "A列");
            TypeOver(m, "combobox_selectphonebegin_xlsimport", "11");
            TypeOver(m, "combobox_selectphoneend_xlsimport", "12");
            m.MouseClick("btn_true");
            EXPECT_FALSE(m.Window()->isVisible());
        });
        EXPECT_EQ(Numbers(), QStringList({Number(11), Number(12)}));
    }
}

// Under a Chinese desktop's locale, whose numbers group their thousands ("1,000"), a row number
// typed with the separator is the row the box shows: the box takes it only as a number 确定
// reads as that row.
TEST_F(ExcelImport, ARowNumberTypedWithAGroupSeparatorIsTheRowTheBoxShows)
{
    const QString path = CustomersCsv("thousand.csv", 1200);
    struct DefaultLocale {
        QLocale before;
        ~DefaultLocale() { QLocale::setDefault(before); }
    } restore;
    QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
    ASSERT_EQ(QLocale().groupSeparator(), ",");
    QString firstShown, lastShown;
    Import(messaging::ID_IMPORT_EXCEL, [&](ModalContext& m) {
        Choose(m, path);
        m.SetText("combobox_selectphone_xlsimport", "A列");
        m.SetText("combobox_selectname_xlsimport", "B列");
        TypeOver(m, "combobox_selectphonebegin_xlsimport", "1,000");
        TypeOver(m, "combobox_selectphoneend_xlsimport", "1,002");
        firstShown = m.Text("combobox_selectphonebegin_xlsimport");
        lastShown = m.Text("combobox_selectphoneend_xlsimport");
        m.MouseClick("btn_true");
        EXPECT_FALSE(m.Window()->isVisible()) << "确定 said: " << qUtf8Printable(LastBox());
    });
    EXPECT_EQ(firstShown.remove(u','), "1000");
    EXPECT_EQ(lastShown.remove(u','), "1002");
    EXPECT_EQ(Numbers(), QStringList({Number(1000), Number(1001), Number(1002)}));
}

// A sheet picked again lets the rows shown go before it is read: the heap the read takes at its
// highest, and what its rows keep, stay about what the first read of the sheet took, not that on
// top of the rows before.
TEST_F(ExcelImport, ASheetPickedAgainLetsTheRowsShownGoBeforeItIsRead)
{
    constexpr int kRows = 300000;
    const QString path = m_files.filePath("big.csv");
    {
        QByteArray text;
        for (int i = 1; i <= kRows; ++i)
            text += (Number(i) + QStringLiteral(",客户%1,尊敬的客户您好\r\n").arg(i)).toUtf8();
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }
    size_t firstPeak = 0, firstKept = 0, secondPeak = 0, secondKept = 0;
    int shownDuringSecondRead = -1;
    CSmsExcelImportDlg dlg(0, 0);
    Run(dlg, [&](ModalContext& m) {
        uitest::ProcessEvents();
        const size_t base = HeapInUse();
        m_script.Then([&](ModalContext& chooser) { chooser.ChoosePath(path); });
        m_script.Then([&](ModalContext& busy) { firstPeak = uitest::HeapPeakWhileReading(busy, base); });
        m.MouseClick("btn_selectfile_xlsimport");
        ASSERT_EQ(dlg.m_listPreview->GetItemCount(), kRows);
        uitest::ProcessEvents();
        firstKept = uitest::HeapGrowth(base);

        m_script.Then([](ModalContext& popup) { popup.MouseClickRow("combobox_popup_listbox", 0); });
        m_script.Then([&](ModalContext& busy) {
            shownDuringSecondRead = dlg.m_listPreview->GetItemCount();
            // The rows let go are dropped on a thread of their own, as slowly as a busy machine
            // runs it; rows still held would stay.
            shell::JoinFreeingThreads();
            secondPeak = uitest::HeapPeakWhileReading(busy, base);
        });
        uitest::MouseClick(m.Window(), "combobox_selecttable_xlsimport");
        ASSERT_EQ(dlg.m_listPreview->GetItemCount(), kRows);
        uitest::ProcessEvents();
        shell::JoinFreeingThreads();
        secondKept = uitest::HeapGrowth(base);
    });
    EXPECT_EQ(shownDuringSecondRead, 0) << "the rows before were still shown while the sheet was read";
    uitest::ExpectSecondReadAboutTheFirst(firstPeak, firstKept, secondPeak, secondKept);
}

TEST_F(ExcelImport, PersonalisedImportsSetTheSourceAndTheEdit)
{
    const QString path = Csv("personal.csv", {"13800000001,张三,您好 ,30", "13800000002,李四,再见,40"});
    Tab("SendPerSms_btn");
    ASSERT_EQ(Pages().m_bPerSms, 1);
    Import(messaging::ID_IMPORT_EXCEL_WITH_CONTENT, [&](ModalContext& m) {
        Prepare(m, path);
        m.SetText("combobox_selecttext_xlsimport", "C列");
        m.Click("btn_true");
    });
    EXPECT_EQ(Pages().m_nRecipientSource, 1);
    EXPECT_TRUE(Pages().m_editSmsContent->isReadOnly());
    ASSERT_EQ(Pages().m_vecRecipients.size(), 2u);
    EXPECT_EQ(Pages().m_vecRecipients[0].Content(), "您好");
    EXPECT_EQ(Pages().m_vecRecipients[0].strName, "张三");
    EXPECT_TRUE(Pages().m_vecRecipients[0].Field(Col(1)).isEmpty());

    // A cancelled import leaves source and edit alone.
    Import(messaging::ID_IMPORT_EXCEL_PERSONAL, [&](ModalContext&) {});
    EXPECT_EQ(Pages().m_nRecipientSource, 1);
    EXPECT_TRUE(Pages().m_editSmsContent->isReadOnly());

    ASSERT_FALSE(uitest::IsChecked(Hwnd(), "checkbox_AddToNumber")); // replace
    Import(messaging::ID_IMPORT_EXCEL_PERSONAL, [&](ModalContext& m) {
        EXPECT_FALSE(m.Control("combobox_selecttext_xlsimport")->IsVisible());
        Prepare(m, path);
        m.Click("btn_true");
    });
    EXPECT_EQ(Pages().m_nRecipientSource, 2);
    EXPECT_FALSE(Pages().m_editSmsContent->isReadOnly());
    EXPECT_EQ(Pages().m_nImportColumnCount, 5);
    ASSERT_EQ(Pages().m_vecRecipients.size(), 2u);
    const RecipientRow& row = Pages().m_vecRecipients[1];
    EXPECT_EQ(row.Field(RecipientField::ColA), "13800000002");
    EXPECT_EQ(row.Field(Col(1)), "李四");
    EXPECT_EQ(row.Field(Col(3)), "40");
    EXPECT_TRUE(row.Content().isEmpty());
}

TEST_F(ExcelImport, ColourPageTakesNamesAndNumbersOnly)
{
    const QString path = Csv("color.csv", {"13800000001,张三,您好"});
    Tab("SendColorSms_btn");
    Click("checkbox_AddToNumber_Color"); // add
    Fill(3);
    Import(messaging::ID_IMPORT_EXCEL_COLOR, [&](ModalContext& m) {
        EXPECT_FALSE(m.Control("combobox_selecttext_xlsimport")->IsVisible());
        Prepare(m, path);
        m.Click("btn_true");
    });
    ASSERT_EQ(Pages().m_vecRecipients.size(), 4u);
    EXPECT_EQ(Text("SendListDealNote_Color"), "当前4个发送对象");
    const RecipientRow& row = Pages().m_vecRecipients.back();
    EXPECT_EQ(row.strName, "张三");
    EXPECT_TRUE(row.Content().isEmpty());
    EXPECT_TRUE(row.Field(RecipientField::ColA).isEmpty());
    EXPECT_EQ(Pages().m_nImportColumnCount, 0);

    Click("checkbox_AddToNumber_Color"); // untick: replace
    Import(messaging::ID_IMPORT_EXCEL_COLOR, [&](ModalContext& m) { Prepare(m, path); m.Click("btn_true"); });
    EXPECT_EQ(Numbers(), QStringList({"13800000001"}));
}

TEST_F(ExcelImport, DialogWithAPreviewScreenshot)
{
    QStringList lines;
    for (int i = 0; i < 40; ++i)
        lines << Number(i + 1) + QStringLiteral(",客户%1,尊敬的客户您好,%2").arg(i + 1).arg(100 + i);
    const QString path = Csv("客户名单.csv", lines);
    CSmsExcelImportDlg dlg(1, 1);
    Run(dlg, [&](ModalContext& m) {
        Prepare(m, path);
        m.SetText("combobox_selecttext_xlsimport", "C列");
        const QString shot = uitest::SaveScreenshot(m.Window(), "sendsms_excelimport_win.png");
        EXPECT_FALSE(QImage(shot).isNull());
    });
}

} // namespace
} // namespace sendtest
