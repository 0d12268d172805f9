/*
 * Fills the shared detail dialog with one SMS batch's recipients. The constructor gives the base
 * the request type, the list, the footer and the page edit. The base fetches pages and asks this
 * class for columns, reply fields and cells through the overrides. OnCreate loads page 1 with its
 * columns, sets the summary from the opener's counts, shows the first row if one can be selected,
 * and then connects the page edit. A page change or a list click shows the selected row again and
 * switches the summary to its second wording.
 */
#include "accounts/detail/CAfterSendDetailDlg.h"

#include "accounts/detail/BatchLinks.h"
#include "accounts/detail/DetailTexts.h"
#include "core/net/ApiTypes.h"
#include "platform/skin/SkinControl.h"
#include "platform/skin/SkinWindow.h"
#include "shell/controls/CRSListCtrl.h"
#include "shell/login/LoginGlobals.h"

namespace accounts {

using platform::skin::SkinControl;
using platform::ui::SKIN_EVENT_CLICK;

const platform::ui::SkinEventRow<CAfterSendDetailDlg> CAfterSendDetailDlg::kSkinEventMap[] = {
    {u"btn_closewin", SKIN_EVENT_CLICK, &CAfterSendDetailDlg::OnBtnCloseWin},
    {u"btn_numberout_sms", SKIN_EVENT_CLICK, &CAfterSendDetailDlg::OpenSendNumbersUrl},
    {u"btn_reportout_sms", SKIN_EVENT_CLICK, &CAfterSendDetailDlg::OpenSendReportUrl},
    {u"btn_AfterSendInfoDetail_first", SKIN_EVENT_CLICK, &CAfterSendDetailDlg::OnFirstPage},
    {u"btn_AfterSendInfoDetail_pre", SKIN_EVENT_CLICK, &CAfterSendDetailDlg::OnPrevPage},
    {u"btn_AfterSendInfoDetail_next", SKIN_EVENT_CLICK, &CAfterSendDetailDlg::OnNextPage},
    {u"btn_AfterSendInfoDetail_end", SKIN_EVENT_CLICK, &CAfterSendDetailDlg::OnLastPage},
    {nullptr, 0, nullptr},
};

namespace {

const QString kInfoNote = QStringLiteral("static_AfterSendInfoDetail_InfoNote");

} // namespace

// Read at each call; Columns, ItemFields and RowCells all depend on it.
bool ShowsReceiptColumn()
{
    return shell::g_strIsViewReceipt.Value() == QLatin1String("Y");
}

CAfterSendDetailDlg::CAfterSendDetailDlg(const QString& sendId, const SendBatchCounts* counts, QWidget* parent)
    : CDetailDialogBase(sendId,
                        Shape{core::ApiType::GetSendDetails, kListId, u"listview_AfterSendInfoDetail",
                              u"static_AfterSendInfoDetail_bottom", u"edit_AfterSendInfoDetail_pageindex",
                              kPageEditId},
                        parent),
      m_pCounts(counts)
{
}

int CAfterSendDetailDlg::OnCreate()
{
    // Without the skin the dialog returns -1, and no list or pane is made.
    if (!AttachSkin(QStringLiteral("AfterSendInfoDetail_win")))
        return -1;
    CreateSendDetailList();
    // The pane starts with the opening wording, before any row is shown.
    CreateRowPane(OpeningSummary());
    if (SelectFirstRow())
        ShowSendDetailItem();
    ConnectPageEdit();
    return 0;
}

bool CAfterSendDetailDlg::CreateSendDetailList()
{
    if (!CreateDetailList())
        return false;
    return FetchSendDetails(true, QStringLiteral("1"));
}

bool CAfterSendDetailDlg::FetchSendDetails(bool insertColumns, const QString& page)
{
    return LoadPage(page, insertColumns);
}

QList<DetailColumn> CAfterSendDetailDlg::Columns() const
{
    QList<DetailColumn> columns = {
        {QStringLiteral("序号"), shell::LVCFMT_LEFT, 50},
        {QStringLiteral("发送号码"), shell::LVCFMT_CENTER, 100},
        {QStringLiteral("发送内容"), shell::LVCFMT_CENTER, 360},
        {QStringLiteral("更新时间"), shell::LVCFMT_CENTER, shell::kDateTimeColumnWidth},
        {QStringLiteral("发送状态"), shell::LVCFMT_CENTER, 80},
    };
    // Adds the receive column after the five that are always shown.
    if (ShowsReceiptColumn())
        columns.append({QStringLiteral("接收状态"), shell::LVCFMT_CENTER, 80});
    return columns;
}

QStringList CAfterSendDetailDlg::ItemFields() const
{
    QStringList fields = {QStringLiteral("Sim"), QStringLiteral("SendTime"), QStringLiteral("Content"),
                          QStringLiteral("Status")};
    // Rev is read only while its column is shown.
    if (ShowsReceiptColumn())
        fields << QStringLiteral("Rev");
    return fields;
}

QStringList CAfterSendDetailDlg::RowCells(const DetailPage&, const QStringList& values, qint64 number) const
{
    // The reply fields come as Sim, SendTime, Content and Status, but the cells put Content before
    // SendTime to follow the column order.
    QStringList cells = {QString::number(number), values.value(0), values.value(2), values.value(1),
                         SendStatusText(values.value(3))};
    // A fifth value exists only when ItemFields asked for Rev, so this cell follows the same flag.
    if (values.size() > 4)
        cells << ReceiveStatusText(values.value(4));
    return cells;
}

void CAfterSendDetailDlg::AfterPageChange(PageAction)
{
    if (SelectFirstRow())
        ShowSendDetailItem();
}

void CAfterSendDetailDlg::OnListClick()
{
    ShowSendDetailItem();
}

void CAfterSendDetailDlg::ShowSendDetailItem()
{
    // The summary changes only when a row was actually shown.
    if (ShowSelectedRow())
        SetControlText(kInfoNote, RowSummary());
}

QString CAfterSendDetailDlg::Summary(const QString& format) const
{
    // Without counts the format is filled from an empty value list.
    if (!m_pCounts)
        return FillPlaceholders(format, {});
    // Five values in placeholder order: succeeded, mobile, unicom, telecom and failed; the
    // submitted count is not used.
    return FillPlaceholders(format, {BatchCountString(m_pCounts->succeeded), BatchCountString(m_pCounts->mobile),
                                     BatchCountString(m_pCounts->unicom), BatchCountString(m_pCounts->telecom),
                                     BatchCountString(m_pCounts->failed)});
}

QString CAfterSendDetailDlg::OpeningSummary() const
{
    // The two wordings differ only in the phrases around the mobile and unicom counts.
    return Summary(QStringLiteral("当前成功发送%s条信息，其中移动成功%s条，联通成功%s条，电信成功%s条；失败%s条"));
}

QString CAfterSendDetailDlg::RowSummary() const
{
    return Summary(QStringLiteral("当前成功发送%s条信息，其中移动号码%s条，联通号码%s条，电信成功%s条；失败%s条"));
}

int CAfterSendDetailDlg::OpenSendNumbersUrl(SkinControl*, intptr_t, intptr_t)
{
    // Both link buttons open a service page for this batch's SendId, and the token goes with it.
    OpenBatchPage(kSmsNumbersPage, m_strSendId);
    return 0;
}

int CAfterSendDetailDlg::OpenSendReportUrl(SkinControl*, intptr_t, intptr_t)
{
    OpenBatchPage(kSmsReportPage, m_strSendId);
    return 0;
}

} // namespace accounts
