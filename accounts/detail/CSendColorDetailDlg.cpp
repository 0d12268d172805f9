/*
 * Fills the shared detail dialog with one MMS batch's recipients. It gives the base no page edit
 * (a null name and id 0), so it has only the four page buttons. Each item supplies just its number
 * and status. Title and time come from the page's root and repeat on every row. Opening loads page
 * 1 with its columns and does nothing more.
 */
#include "accounts/detail/CSendColorDetailDlg.h"

#include "accounts/detail/BatchLinks.h"
#include "accounts/detail/DetailTexts.h"
#include "core/net/ApiTypes.h"
#include "shell/controls/ListCtrlTypes.h"

namespace accounts {

using platform::skin::SkinControl;
using platform::ui::SKIN_EVENT_CLICK;

// Only the number list is linked here; there is no report button.
const platform::ui::SkinEventRow<CSendColorDetailDlg> CSendColorDetailDlg::kSkinEventMap[] = {
    {u"btn_numberout", SKIN_EVENT_CLICK, &CSendColorDetailDlg::OpenMmsNumbersUrl},
    {u"btn_closewin", SKIN_EVENT_CLICK, &CSendColorDetailDlg::OnBtnCloseWin},
    {u"btn_AfterSendColorDetail_first", SKIN_EVENT_CLICK, &CSendColorDetailDlg::OnFirstPage},
    {u"btn_AfterSendColorDetail_pre", SKIN_EVENT_CLICK, &CSendColorDetailDlg::OnPrevPage},
    {u"btn_AfterSendColorDetail_next", SKIN_EVENT_CLICK, &CSendColorDetailDlg::OnNextPage},
    {u"btn_AfterSendColorDetail_end", SKIN_EVENT_CLICK, &CSendColorDetailDlg::OnLastPage},
    {nullptr, 0, nullptr},
};

CSendColorDetailDlg::CSendColorDetailDlg(const QString& sendId, QWidget* parent)
    : CDetailDialogBase(sendId,
                        Shape{core::ApiType::GetSendMmsDetails, kListId, u"listview_AfterSendColorDetail",
                              u"static_AfterSendColorDetail_bottom", nullptr, 0},
                        parent)
{
}

int CSendColorDetailDlg::OnCreate()
{
    if (!AttachSkin(QStringLiteral("AfterSendColorDetail_win")))
        return -1;
    // The footer keeps the layout's text until the first page change; no row is selected.
    CreateMmsDetailList();
    return 0;
}

bool CSendColorDetailDlg::CreateMmsDetailList()
{
    // A failed list still leaves the dialog open, because OnCreate returns 0 either way.
    if (!CreateDetailList())
        return false;
    return FetchMmsSendDetailPage(true, QStringLiteral("1"));
}

bool CSendColorDetailDlg::FetchMmsSendDetailPage(bool insertColumns, const QString& page)
{
    return LoadPage(page, insertColumns);
}

QList<DetailColumn> CSendColorDetailDlg::Columns() const
{
    return {
        {QStringLiteral("序号"), shell::LVCFMT_LEFT, 70},
        {QStringLiteral("发送号码"), shell::LVCFMT_CENTER, 100},
        {QStringLiteral("彩信标题"), shell::LVCFMT_CENTER, 380},
        {QStringLiteral("更新时间"), shell::LVCFMT_CENTER, shell::kDateTimeColumnWidth},
        {QStringLiteral("状态"), shell::LVCFMT_CENTER, 50},
    };
}

QStringList CSendColorDetailDlg::ItemFields() const
{
    // Two fields per item, which RowCells reads at positions 0 and 1.
    return {QStringLiteral("Sim"), QStringLiteral("Status")};
}

QStringList CSendColorDetailDlg::RowCells(const DetailPage& page, const QStringList& values, qint64 number) const
{
    // Title and time are the batch's, from the reply's root.
    return {QString::number(number), values.value(0), page.subject, page.sendTime, MmsStatusText(values.value(1))};
}

int CSendColorDetailDlg::OpenMmsNumbersUrl(SkinControl*, intptr_t, intptr_t)
{
    // Opens the MMS number list for this batch's SendId, with the current token.
    OpenBatchPage(kMmsNumbersPage, m_strSendId);
    return 0;
}

} // namespace accounts
