// The address-book page of the real main window (offscreen, shipped skin) on 100,000 contacts:
// opening it, page 51, one group and the search for "王", each filled and its list painted; and
// the send page's load of the root's contacts (every group ticked in the picker) into the
// recipient list, refresh and paint included. Peers in the same run: the sqlite3 shell running
// the same SQL on the same file (processor time; compare with the CPU column), and for the
// page a plain QTreeView over a QStandardItemModel filled with the same 1000 x 20 texts.
#include "BenchMainFrame.h"
#include "QtBenchMain.h"
#include "ContactBenchData.h"

#include "addressbook/AddressBookFrame.h"
#include "addressbook/page/AddressBookPage.h"
#include "messaging/SendPages.h"
#include "platform/skin/SkinStyle.h"
#include "platform/ui/CurrentSkin.h"
#include "shell/frame/CMainFrame.h"
#include "shell/login/LoginGlobals.h"

#include <QApplication>
#include <QPixmap>
#include <QStandardItemModel>
#include <QTreeView>

#include <benchmark/benchmark.h>

namespace {

constexpr int kShellRepeats = 10;
const QString kSearchText = QStringLiteral("王");
constexpr int kGroupId = 17;

QPixmap& Canvas()
{
    static QPixmap canvas(1000, 600);
    return canvas;
}

// The main window with the address book's and the send pages' parts, made once.
shell::CMainFrame* Frame()
{
    static shell::CMainFrame* frame = benchdata::MakeMainFrame([] {
        shell::g_bIsAdmin = 1;
        addressbook::RegisterFramePages();
        messaging::RegisterFramePages();
    });
    return frame;
}

addressbook::AddressBookPage* Page()
{
    shell::CMainFrame* frame = Frame();
    if (!frame)
        return nullptr;
    if (auto* page = frame->Part<addressbook::AddressBookPage>())
        return page;
    return nullptr;
}

void Paint(QWidget* list)
{
    if (list->width() < 100)
        list->resize(1000, 600);
    list->render(&Canvas());
}

// One fill of the page as a command does it (the filter and page set, the list emptied and
// filled), then painted.
void FillAndPaint(benchmark::State& state, const shell::SqlFilter& filter, int page)
{
    addressbook::AddressBookPage* book = Page();
    if (!book || !book->m_listAddr) {
        state.SkipWithError("no address-book page");
        return;
    }
    for (auto _ : state) {
        book->m_strAddrFilter = filter;
        book->m_nAddrListCurPage = page;
        book->Reload();
        Paint(book->m_listAddr);
    }
    state.counters["rows"] = book->m_listAddr->GetItemCount();
    state.counters["pages"] = book->m_nAddrListTotalPage;
}

void BM_Page_Open(benchmark::State& s) { FillAndPaint(s, {}, 1); }
void BM_Page_Page51(benchmark::State& s) { FillAndPaint(s, {}, 51); }
void BM_Page_Group(benchmark::State& s) { FillAndPaint(s, shell::GroupFilter(kGroupId), 1); }
void BM_Page_Search(benchmark::State& s) { FillAndPaint(s, shell::QuickSearchFilter(kSearchText), 1); }
BENCHMARK(BM_Page_Open)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Page_Page51)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Page_Group)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Page_Search)->Unit(benchmark::kMillisecond);

// ---- the shell on the same SQL ----------------------------------------------------------------

const QString kPageColumns = QStringLiteral(
    "ID, UID, GID, M_Name, M_IDCard, M_Sex, M_Handset, M_CallName, M_Birthday, M_Phone, M_Email, M_QQ, M_Addr, "
    "M_IncN, M_Job, M_Integral, M_Else, M_custom1, M_custom2, M_custom3, M_custom4, M_custom5");

void ShellRun(benchmark::State& state, const QString& sql)
{
    benchdata::Contacts();
    for (auto _ : state) {
        const double seconds = benchdata::ShellSecondsPerRun(sql, kShellRepeats);
        if (seconds < 0) {
            state.SkipWithError("sqlite3 failed");
            break;
        }
        state.SetIterationTime(seconds);
    }
}

QString PageSql(const QString& where, int page)
{
    return QStringLiteral("SELECT COUNT(*) FROM Msg %1;\nSELECT %2 FROM Msg %1 order by M_Name LIMIT 1000 OFFSET %3;\n")
        .arg(where, kPageColumns)
        .arg((page - 1) * 1000);
}

QString SearchWhere()
{
    QStringList terms;
    for (const char* c : {"M_Name", "M_Sex", "M_Handset", "M_IDCard", "M_Phone", "M_Email", "M_QQ"})
        terms << QStringLiteral("%1 like '%%2%'").arg(QLatin1String(c), kSearchText);
    return QStringLiteral("where ") + terms.join(QStringLiteral(" or "));
}

void BM_Shell_Open(benchmark::State& s) { ShellRun(s, PageSql({}, 1)); }
void BM_Shell_Page51(benchmark::State& s) { ShellRun(s, PageSql({}, 51)); }
void BM_Shell_Group(benchmark::State& s) { ShellRun(s, PageSql(QStringLiteral("where GID = '%1'").arg(kGroupId), 1)); }
void BM_Shell_Search(benchmark::State& s) { ShellRun(s, PageSql(SearchWhere(), 1)); }
BENCHMARK(BM_Shell_Open)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
BENCHMARK(BM_Shell_Page51)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
BENCHMARK(BM_Shell_Group)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
BENCHMARK(BM_Shell_Search)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

// ---- a plain view of the same page ------------------------------------------------------------

void BM_PlainView_Page(benchmark::State& state)
{
    addressbook::AddressBookPage* book = Page();
    if (!book || !book->m_listAddr) {
        state.SkipWithError("no address-book page");
        return;
    }
    // The texts page 51 shows, copied out of the list once.
    book->m_strAddrFilter = {};
    book->m_nAddrListCurPage = 51;
    book->Reload();
    shell::CRSListCtrl& list = *book->m_listAddr;
    const int rows = list.GetItemCount();
    const int columns = std::min(20, list.GetColumnCount());
    std::vector<QString> texts;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c)
            texts.push_back(list.GetItemText(r, c));
    QStandardItemModel model;
    QTreeView view;
    view.setModel(&model);
    view.setUniformRowHeights(true);
    view.setRootIsDecorated(false);
    view.resize(1000, 600);
    view.show();
    for (auto _ : state) {
        model.clear();
        model.setColumnCount(columns);
        for (int r = 0; r < rows; ++r) {
            QList<QStandardItem*> items;
            for (int c = 0; c < columns; ++c)
                items << new QStandardItem(texts[size_t(r * columns + c)]);
            model.appendRow(items);
        }
        view.render(&Canvas());
    }
    state.counters["rows"] = rows;
    state.counters["columns"] = columns;
}
BENCHMARK(BM_PlainView_Page)->Unit(benchmark::kMillisecond);

// ---- the root's contacts into the send page's recipient list -----------------------------------

QStringList RootGroupIds()
{
    QStringList ids{QStringLiteral("-1"), QStringLiteral("0")};
    for (int g = 1; g <= benchdata::kGroups; ++g)
        ids << QString::number(g);
    return ids;
}

void BM_Recipients_LoadRoot(benchmark::State& state)
{
    shell::CMainFrame* frame = Frame();
    if (!frame) {
        state.SkipWithError("no main window");
        return;
    }
    messaging::SendPages& pages = messaging::SendPagesOf(*frame);
    if (!pages.m_listSmsRecipients) {
        state.SkipWithError("no recipient list");
        return;
    }
    const shell::SqlFilter filter = shell::GroupListFilter(RootGroupIds());
    for (auto _ : state) {
        // The page's box is not ticked: each load replaces the rows.
        pages.LoadContactsIntoRecipients(*pages.m_listSmsRecipients, filter);
        Paint(pages.m_listSmsRecipients);
    }
    state.counters["rows"] = double(pages.m_vecRecipients.size());
}
BENCHMARK(BM_Recipients_LoadRoot)->Unit(benchmark::kMillisecond);

void BM_Shell_LoadRoot(benchmark::State& s)
{
    QStringList terms;
    for (const QString& id : RootGroupIds())
        terms << QStringLiteral("GID = '%1'").arg(id);
    ShellRun(s, QStringLiteral("SELECT ID, UID, GID, M_Name, M_Handset, M_Sex, M_CallName, M_custom1, M_custom2, "
                               "M_custom3, M_custom4, M_custom5 FROM Msg WHERE (%1) order by M_Name;\n")
                    .arg(terms.join(QStringLiteral(" or "))));
}
BENCHMARK(BM_Shell_LoadRoot)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

} // namespace

QUILLET_QT_BENCHMARK_MAIN()
