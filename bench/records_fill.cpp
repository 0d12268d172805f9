// The sent-records page's reply of 1,000 SendRecord items: read into rows the way the page's task
// reads it, then (on its own and together) put into list 3006 and painted once offscreen, beside
// pugixml parsing and walking the same reply in the same run.
// The received page: 1,000 Records whose senders are looked up in a 100,000-contact address book,
// read, named, put into list 3008 of the real main window and painted; the look-ups alone beside
// the sqlite3 shell running the same look-ups on the same file (processor time: compare with the
// CPU column).
#include "BenchMainFrame.h"
#include "ContactBenchData.h"

#include "accounts/AccountsFrame.h"
#include "accounts/records/ReceivedSmsPage.h"
#include "QtBenchMain.h"
#include "accounts/records/RecordFetch.h"
#include "accounts/records/RecordLists.h"
#include "accounts/records/SentRecordsPage.h"
#include "core/net/ApiReply.h"
#include "platform/skin/SkinStyle.h"
#include "platform/ui/CurrentSkin.h"
#include "shell/controls/CRSListCtrl.h"
#include "shell/frame/CMainFrame.h"

#include <QApplication>
#include <QPixmap>

#include <benchmark/benchmark.h>
#include <pugixml.hpp>

namespace {

constexpr int kRecords = 1000;

QString MakeReply()
{
    QString xml = QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?><Response><Code>0</Code><errorDesc></errorDesc>");
    for (int i = 0; i < kRecords; ++i) {
        xml += QStringLiteral("<SendRecord><SendId>%1</SendId><SmsKindName>普通短信</SmsKindName>"
                              "<Context>尊敬的客户，您的订单 %1 已发货 &amp; 请注意查收。回复TD退订</Context>"
                              "<SendNum>%2</SendNum><SuccNum>%3</SuccNum><FailNum>%4</FailNum><State>发送完成</State>"
                              "<SendTime>2013-02-%5 10:%6:00</SendTime><UpdateTime>2013-02-%5 10:%6:30</UpdateTime>"
                              "<MobiNum>%2</MobiNum><UnicNum>0</UnicNum><CdmaNum>0</CdmaNum>"
                              "<SenderName>zhangsan</SenderName></SendRecord>")
                   .arg(100000 + i)
                   .arg(i % 500 + 1)
                   .arg(i % 500)
                   .arg(1)
                   .arg(i % 28 + 1, 2, 10, QLatin1Char('0'))
                   .arg(i % 60, 2, 10, QLatin1Char('0'));
    }
    return xml + QStringLiteral("</Response>");
}

const QString& Reply()
{
    static const QString reply = MakeReply();
    return reply;
}

accounts::RecordReply ReadReply()
{
    return accounts::ReadRecords(core::ReadApiReply(Reply(), true), QStringLiteral("SendRecord"),
                                 accounts::SentRecordFields(accounts::SentKind::Sms));
}

void BM_OurReadIntoRows(benchmark::State& state)
{
    for (auto _ : state) {
        const accounts::RecordReply reply = ReadReply();
        if (reply.rows.size() != kRecords)
            state.SkipWithError("wrong row count");
        benchmark::DoNotOptimize(reply.rows.data());
    }
}

// pugixml on the same UTF-16 text, walking every field of every record into strings.
void BM_PugixmlReadIntoRows(benchmark::State& state)
{
    const QString& text = Reply();
    for (auto _ : state) {
        pugi::xml_document doc;
        if (!doc.load_buffer(text.utf16(), static_cast<size_t>(text.size()) * 2, pugi::parse_default,
                             pugi::encoding_utf16_le))
            state.SkipWithError("parse failed");
        std::vector<QStringList> rows;
        for (const pugi::xml_node record : doc.child("Response").children("SendRecord")) {
            QStringList row;
            for (const QString& field : accounts::SentRecordFields(accounts::SentKind::Sms))
                row << QString::fromUtf8(record.child(field.toUtf8().constData()).child_value()).trimmed();
            rows.push_back(std::move(row));
        }
        if (rows.size() != kRecords)
            state.SkipWithError("wrong row count");
        benchmark::DoNotOptimize(rows.data());
    }
}

// The list of the sent page, as big as the page shows it.
struct Page {
    QWidget window;
    shell::CRSListCtrl* list = new shell::CRSListCtrl;
    Page()
    {
        list->Create(shell::LVS_SINGLESEL, QRect(), &window, accounts::kSentReportListId);
        list->setParent(&window);
        list->setGeometry(0, 0, 744, 434);
        window.resize(744, 434);
        window.show();
        accounts::ResetSentReportColumns(*list, shell::TYPE_COMMON_SMS);
    }
};

void BM_FillAndPaint(benchmark::State& state)
{
    Page page;
    const accounts::RecordReply reply = ReadReply();
    for (auto _ : state) {
        std::vector<QStringList> rows = reply.rows;
        page.list->SetRows(accounts::SentRows(accounts::SentKind::Sms, rows));
        benchmark::DoNotOptimize(page.window.grab());
    }
}

// The whole way of a reply on the page: read, fill, paint.
void BM_ReadFillAndPaint(benchmark::State& state)
{
    Page page;
    for (auto _ : state) {
        accounts::RecordReply reply = ReadReply();
        page.list->SetRows(accounts::SentRows(accounts::SentKind::Sms, reply.rows));
        benchmark::DoNotOptimize(page.window.grab());
    }
}

// ---- the received page -------------------------------------------------------------------------

// Three senders in four are in the address book, the fourth is not.
QString SenderOf(int i)
{
    if (i % 4 == 3)
        return QStringLiteral("159%1").arg(i, 8, 10, QLatin1Char('0'));
    return QStringLiteral("13%1").arg((i * 97) % benchdata::kContacts, 9, 10, QLatin1Char('0'));
}

QString MakeReceivedReply()
{
    QString xml = QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?><Response><Code>0</Code><errorDesc></errorDesc>");
    for (int i = 0; i < kRecords; ++i) {
        xml += QStringLiteral("<Record><Id>%1</Id><Context>收到，谢谢。订单 %1 已确认 &amp; 明天上午送到</Context>"
                              "<Sim>%2</Sim><MoTime>2013-02-%3 10:%4:00</MoTime><ReadFlag>0</ReadFlag></Record>")
                   .arg(i + 1)
                   .arg(SenderOf(i))
                   .arg(i % 28 + 1, 2, 10, QLatin1Char('0'))
                   .arg(i % 60, 2, 10, QLatin1Char('0'));
    }
    return xml + QStringLiteral("</Response>");
}

const QString& ReceivedReply()
{
    static const QString reply = MakeReceivedReply();
    return reply;
}

accounts::RecordReply ReadReceived()
{
    return accounts::ReadRecords(core::ReadApiReply(ReceivedReply(), true), QStringLiteral("Record"),
                                 accounts::ReceivedRecordFields());
}

// The main window with the accounts' pages, on the benchmark's address book, made once.
shell::CMainFrame* Frame()
{
    static shell::CMainFrame* frame = benchdata::MakeMainFrame([] { accounts::RegisterFramePages(); });
    return frame;
}

void BM_Received_LookUps(benchmark::State& state)
{
    benchdata::Contacts();
    const accounts::RecordReply reply = ReadReceived();
    int named = 0;
    for (auto _ : state) {
        std::vector<shell::ListRow> rows;
        if (!accounts::NameSenders(reply.rows, rows))
            state.SkipWithError("address book unreadable");
        named = static_cast<int>(std::count_if(rows.begin(), rows.end(), [](const shell::ListRow& r) {
            return r.texts[2] != QString::fromUtf16(accounts::kUnknownSender);
        }));
    }
    state.counters["named"] = named;
}

void BM_Shell_LookUps(benchmark::State& state)
{
    benchdata::Contacts();
    QString sql;
    for (int i = 0; i < kRecords; ++i)
        sql += QStringLiteral("SELECT ID, M_Name, M_IDCard, M_Handset FROM Msg WHERE M_Handset = '%1';\n").arg(SenderOf(i));
    for (auto _ : state) {
        const double seconds = benchdata::ShellSecondsPerRun(sql, 5);
        if (seconds < 0) {
            state.SkipWithError("sqlite3 failed");
            break;
        }
        state.SetIterationTime(seconds);
    }
}

// The page as its task fills it: the reply read, the senders named, the rows into list 3008, the
// list painted.
void BM_Received_Page(benchmark::State& state)
{
    shell::CMainFrame* frame = Frame();
    shell::CRSListCtrl* list = frame ? accounts::RecordListsOf(*frame).received.data() : nullptr;
    if (!list) {
        state.SkipWithError("no received list");
        return;
    }
    list->resize(744, 434);
    QPixmap canvas(list->size());
    for (auto _ : state) {
        const accounts::RecordReply reply = ReadReceived();
        std::vector<shell::ListRow> rows;
        accounts::NameSenders(reply.rows, rows);
        list->SetRows(std::move(rows));
        list->render(&canvas);
    }
    state.counters["rows"] = list->GetItemCount();
}

BENCHMARK(BM_Received_LookUps)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Shell_LookUps)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
BENCHMARK(BM_Received_Page)->Unit(benchmark::kMillisecond);

BENCHMARK(BM_OurReadIntoRows)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PugixmlReadIntoRows)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FillAndPaint)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadFillAndPaint)->Unit(benchmark::kMillisecond);

} // namespace

QUILLET_QT_BENCHMARK_MAIN()
