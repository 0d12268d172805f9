// The timed-send detail dialog against the scripted double: what it shows, how its paging differs,
// and its two exports of the page on show, read back by real readers.
#include "DetailTestSupport.h"

#include "accounts/detail/CSendTimingDetailDlg.h"
#include "core/util/FileChoice.h"
#include "support/FileSizeLimit.h"
#include "support/LogFolder.h"
#include "support/TestSupport.h"
#include "uisupport/TimeColumns.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <optional>

using namespace accounts;
using namespace accounts_test;
using uitest::ModalContext;
using uitest::ModalKind;
using uitest::ModalScript;

namespace {

const QString kTimed = QStringLiteral("GetWaitSendDetail");

QList<BatchFields> TimedItems(int count, qint64 firstSim = 13500000000LL)
{
    QList<BatchFields> items;
    for (int i = 0; i < count; ++i) {
        items.append({{QStringLiteral("Sim"), QString::number(firstSim + i)},
                      {QStringLiteral("SendTime"), QStringLiteral("2026-12-15 09:%1:00").arg(i % 60, 2, 10, QLatin1Char('0'))},
                      {QStringLiteral("Content"), QStringLiteral(" 提醒%1 ").arg(i + 1)},
                      {QStringLiteral("Status"), QString::number(i % 3)}});
    }
    return items;
}

QString ContentText(ModalContext& m)
{
    auto* edit = m.Control(QStringLiteral("edit_AfterSendInfoDetail_SmsInfo"))->Widget()->findChild<QPlainTextEdit*>();
    return edit ? edit->toPlainText() : QStringLiteral("<no content edit>");
}

// The cells of an .xls file's first sheet as xlrd reads them ("" for an empty cell).
QList<QStringList> ReadXls(const QString& path, QString* sheetName)
{
    const auto result = testsupport::RunProcess(QString::fromLatin1(testsupport::kPython),
                                                {testsupport::SourceDir() + QStringLiteral("/tests/workbook/xls_dump.py"), path});
    EXPECT_EQ(result.exitCode, 0) << result.err.toStdString();
    const QJsonObject sheet =
        QJsonDocument::fromJson(result.out).object().value(QStringLiteral("sheets")).toArray().at(0).toObject();
    *sheetName = sheet.value(QStringLiteral("name")).toString();
    QList<QStringList> rows;
    for (const QJsonValue row : sheet.value(QStringLiteral("cells")).toArray()) {
        QStringList cells;
        for (const QJsonValue cell : row.toArray())
            cells << cell.toArray().at(1).toString();
        rows << cells;
    }
    return rows;
}

class TimingDetailTest : public DetailSuite {
protected:
    void SetUp() override
    {
        DetailSuite::SetUp();
        ASSERT_TRUE(m_dir.isValid());
    }
    // Opens the dialog on a page of `rows` numbers, runs `act` inside it, and closes it.
    void WithDialog(int rows, const std::function<void(ModalContext&, CSendTimingDetailDlg&)>& act,
                    ModalScript& script)
    {
        s_double->Script(kTimed, PageReply("1", "2", "20", TimedItems(rows)));
        CSendTimingDetailDlg dlg(QStringLiteral("300001"), &counts);
        script.Then([&](ModalContext& m) {
            act(m, dlg);
            m.Click(QStringLiteral("btn_closewin"));
        });
        dlg.DoModal();
    }
    QString PathOfLength(int length) const
    {
        const QString folder = m_dir.path() + u'/';
        return folder + QString(length - folder.size() - 4, u'n') + QStringLiteral(".txt");
    }

    TimedBatchCounts counts = MakeTimedBatchCounts(QStringLiteral("张三"), QStringLiteral("50"), QStringLiteral("200"));
    QTemporaryDir m_dir;
};

} // namespace

TEST_F(TimingDetailTest, OpensWithSummaryStatesAndFirstRow)
{
    s_double->Script(kTimed, PageReply("1", "2", "20", TimedItems(20)));
    ModalScript script;
    QList<QStringList> rows;
    QStringList titles;
    QString summary, footer, time, content;
    CSendTimingDetailDlg dlg(QStringLiteral("300001"), &counts);
    script.Then([&](ModalContext& m) {
        for (int r = 0; r < 3; ++r)
            rows << RowTexts(dlg.DetailList(), r);
        titles = ColumnTitles(dlg.DetailList());
        EXPECT_EQ(uitest::CutTimeColumns(dlg.DetailList()), QStringList());
        summary = m.Text(QStringLiteral("static_AfterSendInfoDetail_InfoNote"));
        footer = m.Text(QStringLiteral("static_AfterSendInfoDetail_bottom"));
        time = m.Text(QStringLiteral("edit_AfterSendInfoDetail_SendTime"));
        content = ContentText(m);
        EXPECT_EQ(dlg.DetailList()->GetDlgCtrlID(), CSendTimingDetailDlg::kListId);
        EXPECT_EQ(platform::skin::ControlIdOf(m.Control(QStringLiteral("edit_AfterSendInfoDetail_pageindex"))->GetEditHwnd()), 1105);
        m.Click(QStringLiteral("btn_closewin"));
    });
    dlg.DoModal();

    const auto requests = RequestsOf(kTimed);
    ASSERT_EQ(requests.size(), 1);
    EXPECT_EQ(requests[0].text,
              QStringLiteral("<Request><accessToken>5c0ffee7d00d4a11</accessToken><APIType>GetWaitSendDetail</APIType>"
                             "<LoginedUid>10001</LoginedUid><SendId>300001</SendId><CurPage>1</CurPage>"
                             "<PageSize>20</PageSize></Request>\r\n"));
    EXPECT_EQ(titles, (QStringList{"序号", "发送号码", "发送内容", "待发送时间", "状态"}));
    EXPECT_EQ(rows.value(0), (QStringList{"1", "13500000000", "提醒1", "2026-12-15 09:00:00", "完成"}));
    EXPECT_EQ(rows.value(1).value(4), QStringLiteral("等待"));
    EXPECT_EQ(rows.value(2).value(4), QStringLiteral("等待"));
    EXPECT_EQ(summary, QStringLiteral("【张三】成功提交200条信息，已完成50条信息"));
    EXPECT_EQ(footer, QStringLiteral("20条/页 页次：1/2"));
    EXPECT_EQ(time, QStringLiteral("2026-12-15 09:00:00"));
    EXPECT_EQ(content, QStringLiteral("提醒1"));
}

TEST_F(TimingDetailTest, PageButtonsKeepTheChosenRowOnlyTheGoActionShowsRowZero)
{
    ModalScript script;
    WithDialog(20, [&](ModalContext& m, CSendTimingDetailDlg& dlg) {
        shell::CRSListCtrl* list = dlg.DetailList();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->GetItemRect(4).center());
        EXPECT_EQ(ContentText(m), QStringLiteral("提醒5"));

        s_double->Script(kTimed, PageReply("2", "2", "20", TimedItems(3, 13600000000LL)));
        m.Click(QStringLiteral("btn_AfterSendInfoDetail_next"));
        EXPECT_EQ(list->GetItemText(0, 1), QStringLiteral("13600000000"));
        EXPECT_EQ(list->GetSelectedCount(), 0);
        EXPECT_EQ(ContentText(m), QStringLiteral("提醒5"));
        EXPECT_EQ(m.Text(QStringLiteral("edit_AfterSendInfoDetail_SendTime")), QStringLiteral("2026-12-15 09:04:00"));
        EXPECT_EQ(m.Text(QStringLiteral("static_AfterSendInfoDetail_bottom")), QStringLiteral("20条/页 页次：2/2"));

        s_double->Script(kTimed, PageReply("1", "2", "20", TimedItems(20, 13700000000LL)));
        m.Type(QStringLiteral("edit_AfterSendInfoDetail_pageindex"), QStringLiteral("1"));
        EXPECT_EQ(list->GetNextItem(-1, shell::LVNI_SELECTED), 0);
        EXPECT_EQ(ContentText(m), QStringLiteral("提醒1"));
        EXPECT_EQ(m.Text(QStringLiteral("edit_AfterSendInfoDetail_SendTime")), QStringLiteral("2026-12-15 09:00:00"));
        // The summary stays the opening one.
        EXPECT_EQ(m.Text(QStringLiteral("static_AfterSendInfoDetail_InfoNote")),
                  QStringLiteral("【张三】成功提交200条信息，已完成50条信息"));
    }, script);
    EXPECT_EQ(PagesAsked(kTimed), (QStringList{"1", "2", "1"}));
}

TEST_F(TimingDetailTest, NumberExportWritesThePageAsUtf16)
{
    const QString path = m_dir.filePath(QStringLiteral("numbers.txt"));
    ModalScript script;
    WithDialog(20, [&](ModalContext& m, CSendTimingDetailDlg&) {
        script.Then([&](ModalContext& chooser) { chooser.ChoosePath(path); });
        m.Click(QStringLiteral("btn_numberout_sms"));
    }, script);
    ASSERT_EQ(script.Count(ModalKind::FileChooser), 1);
    const auto& chooser = script.Shown()[1].file;
    EXPECT_TRUE(chooser.save);
    EXPECT_EQ(chooser.defaultSuffix, QStringLiteral("xls"));
    EXPECT_TRUE(chooser.filter.contains(QStringLiteral("*.txt")));
    const QByteArray bytes = testsupport::ReadAll(path);
    EXPECT_EQ(bytes.size(), 522);
    QString expected;
    for (int i = 0; i < 20; ++i)
        expected += QString::number(13500000000LL + i) + QStringLiteral("\r\n");
    EXPECT_EQ(bytes, QByteArray("\xFF\xFE", 2) + QByteArray(reinterpret_cast<const char*>(expected.utf16()), expected.size() * 2));
    EXPECT_EQ(script.Count(ModalKind::Dialog), 1); // success is silent
}

TEST_F(TimingDetailTest, ExportsOfAnEmptyListOpenNoChooser)
{
    ModalScript script;
    WithDialog(0, [&](ModalContext& m, CSendTimingDetailDlg&) {
        m.Click(QStringLiteral("btn_numberout_sms"));
        m.Click(QStringLiteral("btn_reportout_sms"));
    }, script);
    EXPECT_EQ(script.Shown().size(), 1u);
}

TEST_F(TimingDetailTest, PathsOf199And200Characters)
{
    const QString fits = PathOfLength(199);
    const QString tooLong = PathOfLength(200);
    ASSERT_EQ(fits.size(), 199);
    ModalScript script;
    WithDialog(3, [&](ModalContext& m, CSendTimingDetailDlg&) {
        script.Then([&](ModalContext& chooser) { chooser.ChoosePath(fits); });
        m.Click(QStringLiteral("btn_numberout_sms"));
        script.Then([&](ModalContext& chooser) { chooser.ChoosePath(tooLong); });
        script.Then([&](ModalContext& box) { box.Answer(platform::ui::IDOK); });
        m.Click(QStringLiteral("btn_numberout_sms"));
    }, script);
    EXPECT_EQ(testsupport::ReadAll(fits).size(), 2 + 3 * 26);
    EXPECT_FALSE(QFile::exists(tooLong));
    ASSERT_EQ(script.Count(ModalKind::MessageBox), 1);
    EXPECT_EQ(script.Shown().back().box.text, core::PathTooLongMessage(tooLong));
    EXPECT_EQ(script.Count(ModalKind::Dialog), 1); // no message of ours
}

TEST_F(TimingDetailTest, AFailedNumberWriteSaysSoAndKeepsTheOldFile)
{
    // A folder that is a file: the file cannot be made.
    ASSERT_TRUE(testsupport::WriteAll(m_dir.filePath(QStringLiteral("plain")), "x"));
    const QString underFile = m_dir.filePath(QStringLiteral("plain/numbers.txt"));
    // A file-size limit below the list's size: writing fails; the old file must stay.
    const QString old = m_dir.filePath(QStringLiteral("old.txt"));
    const QByteArray oldBytes("old numbers\r\n");
    ASSERT_TRUE(testsupport::WriteAll(old, oldBytes));

    ModalScript script;
    // A small log of its own from here on, so the limit leaves the log writable.
    std::optional<testsupport::ScopedLogFolder> logs;
    // 60 rows make a list of 1,562 bytes, well past the log's few lines.
    WithDialog(60, [&](ModalContext& m, CSendTimingDetailDlg&) {
        logs.emplace();
        script.Then([&](ModalContext& chooser) { chooser.ChoosePath(underFile); });
        script.Then([&](ModalContext& box) { box.Click(QStringLiteral("btn_no")); });
        m.Click(QStringLiteral("btn_numberout_sms"));

        script.Then([&](ModalContext& chooser) { chooser.ChoosePath(old); });
        script.Then([&](ModalContext& box) { box.Click(QStringLiteral("btn_no")); });
        testsupport::ScopedFileSizeLimit limit(1500);
        ASSERT_TRUE(limit.Ok());
        m.Click(QStringLiteral("btn_numberout_sms"));
    }, script);

    QStringList messages;
    for (const auto& shown : script.Shown()) {
        if (shown.className == QLatin1String("CShowMsgDlg"))
            messages << shown.text;
    }
    EXPECT_EQ(messages, (QStringList{"号码导出失败！", "号码导出失败！"}));
    EXPECT_EQ(testsupport::ReadAll(old), oldBytes);
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden), (QStringList{"old.txt", "plain"}));
    const QString log = logs->ClientLogText();
    EXPECT_TRUE(log.contains(QStringLiteral("Export Phone Number CreateFile Failed."))) << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("Export Phone Number Failed."))) << log.toStdString();
}

TEST_F(TimingDetailTest, ReportReadBackByXlrd)
{
    const struct {
        const char* completed;
        const char* submitted;
        const char* rate;
    } cases[] = {{"50", "200", "25.00%"}, {"200", "200", "100.00%"}, {"3", "0", ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rate);
        counts = MakeTimedBatchCounts(QStringLiteral("张三"), QString::fromLatin1(c.completed), QString::fromLatin1(c.submitted));
        const QString path = m_dir.filePath(QStringLiteral("report-%1.xls").arg(c.submitted));
        ModalScript script;
        WithDialog(3, [&](ModalContext& m, CSendTimingDetailDlg&) {
            script.Then([&](ModalContext& chooser) {
                EXPECT_TRUE(chooser.Request().file.filter.contains(QStringLiteral("*.xls")));
                chooser.ChoosePath(path);
            });
            m.Click(QStringLiteral("btn_reportout_sms"));
        }, script);
        EXPECT_EQ(script.Count(ModalKind::Dialog), 1); // success is silent
        QString sheet;
        const QList<QStringList> rows = ReadXls(path, &sheet);
        EXPECT_EQ(sheet, QStringLiteral("MyReportBook"));
        ASSERT_EQ(rows.size(), 9);
        EXPECT_EQ(rows[0], (QStringList{"总提交条数", "完成条数", "完成率", "发送人", "成功率"}));
        EXPECT_EQ(rows[1], (QStringList{QString::fromLatin1(c.submitted), QString::fromLatin1(c.completed),
                                        QString::fromLatin1(c.rate), "张三", ""}));
        EXPECT_EQ(rows[2], (QStringList{"", "", "", "", ""}));
        EXPECT_EQ(rows[3].value(0), QStringLiteral("以下是详细记录"));
        EXPECT_EQ(rows[5], (QStringList{"序号", "手机号码", "内容", "待发送时间", "状态"}));
        EXPECT_EQ(rows[6], (QStringList{"1", "13500000000", "提醒1", "2026-12-15 09:00:00", "完成"}));
        EXPECT_EQ(rows[8], (QStringList{"3", "13500000002", "提醒3", "2026-12-15 09:02:00", "等待"}));
    }
}

TEST_F(TimingDetailTest, AFailedReportSaveSaysSo)
{
    ASSERT_TRUE(testsupport::WriteAll(m_dir.filePath(QStringLiteral("plain")), "x"));
    ModalScript script;
    WithDialog(3, [&](ModalContext& m, CSendTimingDetailDlg&) {
        script.Then([&](ModalContext& chooser) { chooser.ChoosePath(m_dir.filePath(QStringLiteral("plain/r.xls"))); });
        script.Then([&](ModalContext& box) { box.Click(QStringLiteral("btn_no")); });
        m.Click(QStringLiteral("btn_reportout_sms"));
    }, script);
    ASSERT_EQ(script.Shown().size(), 3u);
    EXPECT_EQ(script.Shown()[2].text, QStringLiteral("报表导出失败！"));
}
