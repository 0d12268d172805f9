/*
 * Shows one timed batch's recipients page by page on top of CDetailDialogBase. The constructor
 * fixes the GetWaitSendDetail request, the list id and the skin names. OnCreate then builds the
 * list, fetches page 1 with its columns, builds the row pane with the summary, selects and shows
 * row 0, and hooks the page-number edit last. While loading a page the base class calls back
 * Columns, ItemFields and RowCells; after a page change or a list click it calls AfterPageChange
 * and OnListClick. Both exports read what the list shows now, and the report also reads the
 * opener's counts through m_pCounts.
 */
#include "accounts/detail/CSendTimingDetailDlg.h"

#include "accounts/detail/DetailTexts.h"
#include "accounts/detail/TimedExports.h"
#include "core/net/ApiTypes.h"
#include "shell/controls/CRSListCtrl.h"
#include "shell/dialogs/CShowMsgDlg.h"
#include "shell/dialogs/FileChoosers.h"

namespace accounts {

using platform::skin::SkinControl;
using platform::ui::SKIN_EVENT_CLICK;

// Routes skin button names to handlers; the four page buttons go to the base class handlers, and
// the null row ends the table.
const platform::ui::SkinEventRow<CSendTimingDetailDlg> CSendTimingDetailDlg::kSkinEventMap[] = {
    {u"btn_closewin", SKIN_EVENT_CLICK, &CSendTimingDetailDlg::OnBtnCloseWin},
    {u"btn_numberout_sms", SKIN_EVENT_CLICK, &CSendTimingDetailDlg::ExportWaitSendNumbers},
    {u"btn_reportout_sms", SKIN_EVENT_CLICK, &CSendTimingDetailDlg::ExportWaitSendReport},
    {u"btn_AfterSendInfoDetail_first", SKIN_EVENT_CLICK, &CSendTimingDetailDlg::OnFirstPage},
    {u"btn_AfterSendInfoDetail_pre", SKIN_EVENT_CLICK, &CSendTimingDetailDlg::OnPrevPage},
    {u"btn_AfterSendInfoDetail_next", SKIN_EVENT_CLICK, &CSendTimingDetailDlg::OnNextPage},
    {u"btn_AfterSendInfoDetail_end", SKIN_EVENT_CLICK, &CSendTimingDetailDlg::OnLastPage},
    {nullptr, 0, nullptr},
};

namespace {
// Save filter for the report export only; the number export passes an empty filter to the chooser.
const QString kReportFilter = QStringLiteral("Excel文件(*.xls;)|*.xls;||");
} // namespace

CSendTimingDetailDlg::CSendTimingDetailDlg(const QString& sendId, const TimedBatchCounts* counts, QWidget* parent)
    : CDetailDialogBase(sendId,
                        Shape{core::ApiType::GetWaitSendDetail, kListId, u"listview_AfterSendInfoDetail",
                              u"static_AfterSendInfoDetail_bottom", u"edit_AfterSendInfoDetail_pageindex",
                              kPageEditId},
                        parent),
      m_pCounts(counts)
{
}

// Returns -1 only when the layout cannot be attached; a failed list creation or first fetch still
// goes on, leaving an empty list under the opening footer.
int CSendTimingDetailDlg::OnCreate()
{
    if (!AttachSkin(QStringLiteral("SendTimingInfoDetail_win")))
        return -1;
    CreateWaitSendDetailList();
    CreateRowPane(Summary());
    if (SelectFirstRow())
        ShowWaitSendDetailItem();
    ConnectPageEdit();
    return 0;
}

bool CSendTimingDetailDlg::CreateWaitSendDetailList()
{
    if (!CreateDetailList())
        return false;
    // Page "1" is loaded with the columns inserted; later page turns load with insertColumns
    // false, so the columns go in only once.
    return FetchWaitSendDetailPage(true, QStringLiteral("1"));
}

bool CSendTimingDetailDlg::FetchWaitSendDetailPage(bool insertColumns, const QString& page)
{
    return LoadPage(page, insertColumns);
}

QList<DetailColumn> CSendTimingDetailDlg::Columns() const
{
    return {
        {QStringLiteral("序号"), shell::LVCFMT_LEFT, 70},
        {QStringLiteral("发送号码"), shell::LVCFMT_CENTER, 100},
        {QStringLiteral("发送内容"), shell::LVCFMT_CENTER, 380},
        {QStringLiteral("待发送时间"), shell::LVCFMT_CENTER, shell::kDateTimeColumnWidth},
        {QStringLiteral("状态"), shell::LVCFMT_CENTER, 50},
    };
}

QStringList CSendTimingDetailDlg::ItemFields() const
{
    // The order each Batch child is read in: values[0] Sim, [1] SendTime, [2] Content, [3] Status.
    return {QStringLiteral("Sim"), QStringLiteral("SendTime"), QStringLiteral("Content"), QStringLiteral("Status")};
}

QStringList CSendTimingDetailDlg::RowCells(const DetailPage&, const QStringList& values, qint64 number) const
{
    // Reorders into column order (number, Sim, Content, SendTime, status), which puts text in
    // column 2 and time in column 3 where ShowSelectedRow reads them; Status "0" shows 完成 and
    // anything else 等待.
    return {QString::number(number), values.value(0), values.value(2), values.value(1),
            TimedStatusText(values.value(3))};
}

void CSendTimingDetailDlg::AfterPageChange(PageAction action)
{
    // After a page button the edits keep the row chosen before; only the go action shows row 0.
    if (action == PageAction::Go && SelectFirstRow())
        ShowWaitSendDetailItem();
}

void CSendTimingDetailDlg::OnListClick()
{
    ShowWaitSendDetailItem();
}

void CSendTimingDetailDlg::ShowWaitSendDetailItem()
{
    ShowSelectedRow();
}

// The member pointer picks one of the opener's counts; without counts every text is empty.
QString CSendTimingDetailDlg::CountText(const BatchCountText TimedBatchCounts::*field) const
{
    return m_pCounts ? BatchCountString(m_pCounts->*field) : QString();
}

QString CSendTimingDetailDlg::Summary() const
{
    // The three %s take sender, submitted and completed in turn; with null counts this gives
    // "【】成功提交条信息，已完成条信息".
    return FillPlaceholders(QStringLiteral("【%s】成功提交%s条信息，已完成%s条信息"),
                            {CountText(&TimedBatchCounts::sender), CountText(&TimedBatchCounts::submitted),
                             CountText(&TimedBatchCounts::completed)});
}

int CSendTimingDetailDlg::ExportWaitSendNumbers(SkinControl*, intptr_t, intptr_t)
{
    // Nothing happens with a missing or empty list, or when the user cancels the save chooser.
    if (!m_listDetail || m_listDetail->GetItemCount() == 0)
        return 0;
    QString path;
    if (!shell::ChooseSavePath(GetHwnd(), path, QString()))
        return 0;
    QStringList numbers;
    // Column 1 holds the number; only the rows of the page on show are exported.
    for (int row = 0; row < m_listDetail->GetItemCount(); ++row)
        numbers << m_listDetail->GetItemText(row, 1);
    // A failed write shows a modal box; the handler returns 0 either way.
    if (!WriteNumberList(path, numbers)) {
        shell::CShowMsgDlg box(QStringLiteral("号码导出失败！"), true);
        box.DoModal();
    }
    return 0;
}

int CSendTimingDetailDlg::ExportWaitSendReport(SkinControl*, intptr_t, intptr_t)
{
    if (!m_listDetail || m_listDetail->GetItemCount() == 0)
        return 0;
    QString path;
    if (!shell::ChooseSavePath(GetHwnd(), path, kReportFilter))
        return 0;
    TimedReport report;
    report.submitted = CountText(&TimedBatchCounts::submitted);
    report.completed = CountText(&TimedBatchCounts::completed);
    report.sender = CountText(&TimedBatchCounts::sender);
    // Each row gives at most five cells, fewer when the list has fewer columns.
    const int columns = m_listDetail->GetColumnCount();
    for (int row = 0; row < m_listDetail->GetItemCount(); ++row) {
        QStringList cells;
        for (int c = 0; c < 5 && c < columns; ++c)
            cells << m_listDetail->GetItemText(row, c);
        report.rows.push_back(cells);
    }
    if (!SaveTimedReport(path, report)) {
        shell::CShowMsgDlg box(QStringLiteral("报表导出失败！"), true);
        box.DoModal();
    }
    return 0;
}

} // namespace accounts
