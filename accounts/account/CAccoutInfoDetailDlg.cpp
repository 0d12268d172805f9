/*
 * Shows the balance records of one balance type for a month and a day range that the user picks.
 * OnCreate attaches the skin and makes the list, which loads day 1 of the current month through
 * today with its columns. It then presets the controls to that same range. The query button reads
 * the year-month and the two day edits, checks them with AcceptQueryDays, empties the list and
 * loads again without making columns. Each load blocks on FetchBalanceRecords and numbers its rows
 * from 1.
 */
#include "accounts/account/CAccoutInfoDetailDlg.h"

#include "accounts/account/BalanceRequests.h"
#include "accounts/records/MonthPickers.h"
#include "accounts/records/RecordDates.h"

#include "core/time/Clock.h"
#include "platform/ui/DigitsOnly.h"
#include "platform/ui/TypedTextLimit.h"
#include "shell/controls/CRSListCtrl.h"

namespace accounts {

using platform::skin::SkinControl;
using platform::ui::SKIN_EVENT_CLICK;
using platform::ui::SKIN_EVENT_SELECT;

// Skin events matched by control name; the null row ends the table.
const platform::ui::SkinEventRow<CAccoutInfoDetailDlg> CAccoutInfoDetailDlg::kSkinEventMap[] = {
    {u"btn_AccoutInfoDetail_check", SKIN_EVENT_CLICK, &CAccoutInfoDetailDlg::OnQueryPayDetails},
    {u"btn_closewin", SKIN_EVENT_CLICK, &CAccoutInfoDetailDlg::OnBtnCloseWin},
    {u"combobox_AccoutInfoDetail_sendyear", SKIN_EVENT_SELECT, &CAccoutInfoDetailDlg::ShowYearMonthPicker},
    {u"combobox_AccoutInfoDetail_sendmonth", SKIN_EVENT_SELECT, &CAccoutInfoDetailDlg::ShowMonthPicker},
    {nullptr, 0, nullptr},
};

namespace {

// The day edits take at most two typed characters.
constexpr int kDayLimit = 2;

// Gives empty text when the control is missing.
QString ControlText(const platform::ui::SkinDialog& dialog, const char* name)
{
    SkinControl* control = dialog.FindControl(QString::fromLatin1(name));
    return control ? control->GetText() : QString();
}

} // namespace

CAccoutInfoDetailDlg::CAccoutInfoDetailDlg(const QString& balanceType, QWidget* parent)
    : SkinDialog(parent), m_strBalanceType(balanceType)
{
}

int CAccoutInfoDetailDlg::OnCreate()
{
    AttachSkin(QStringLiteral("AccoutInfoDetail_win"));
    CreatePayDetailList();
    PresetQueryControls();
    return 0;
}

void CAccoutInfoDetailDlg::CreatePayDetailList()
{
    SkinControl* holder = FindControl(QStringLiteral("listview_AccoutInfoDetail"));
    if (!holder)
        return;
    auto* list = new shell::CRSListCtrl;
    list->Create(shell::LVS_SINGLESEL, QRect(), GetHwnd(), kPayDetailListId);
    list->SetExtendedStyle(list->GetExtendedStyle() | shell::LVS_EX_FULLROWSELECT);
    if (!holder->AttachChild(list)) {
        delete list;
        return;
    }
    // Stored only after the attach succeeds; with no holder or a failed attach, m_listPayDetail
    // stays null and every later load returns at once.
    m_listPayDetail = list;
    // The month so far, asked before the window shows.
    const QDate today = core::CurrentClock().Today();
    // On the 15th of a month, for example, this asks for that month's day 1 through day 15.
    FetchPayDetails(true, today.toString(QStringLiteral("yyyy-MM")) + QStringLiteral("-01"),
                    today.toString(QStringLiteral("yyyy-MM-dd")));
}

void CAccoutInfoDetailDlg::PresetQueryControls()
{
    // Without a skin window no control can be found, so nothing is preset.
    if (!GetSkinWindow())
        return;
    const QDate today = core::CurrentClock().Today();
    if (SkinControl* yearMonth = FindControl(QStringLiteral("combobox_AccoutInfoDetail_sendyear")))
        yearMonth->SetText(today.toString(QStringLiteral("yyyy-MM")));
    if (SkinControl* month = FindControl(QStringLiteral("combobox_AccoutInfoDetail_sendmonth")))
        month->SetText(QString::number(today.month()));
    const std::pair<const char*, QString> days[] = {
        {"edit_AccoutInfoDetail_sendBday", QStringLiteral("1")},
        {"edit_AccoutInfoDetail_sendEday", QString::number(today.day())},
    };
    // Both day edits accept digits only; the end day starts at today's day, so the controls match
    // the load made at creation.
    for (const auto& [name, text] : days) {
        SkinControl* day = FindControl(QString::fromLatin1(name));
        if (!day)
            continue;
        platform::ui::AcceptDigitsOnly(day->GetEditHwnd());
        platform::ui::LimitTypedText(day->GetEditHwnd(), kDayLimit);
        day->SetText(text);
    }
}

void CAccoutInfoDetailDlg::FetchPayDetails(bool createColumns, const QString& beginDate, const QString& endDate)
{
    shell::CRSListCtrl* list = m_listPayDetail;
    if (!list)
        return;
    // Columns are made only on the first load; later queries keep them and only clear the items.
    if (createColumns) {
        list->InsertColumn(0, QStringLiteral("序号"), shell::LVCFMT_LEFT, 100);
        list->InsertColumn(1, QStringLiteral("发送时间"), shell::LVCFMT_CENTER, shell::kDateTimeColumnWidth);
        list->InsertColumn(2, QStringLiteral("操作类型"), shell::LVCFMT_CENTER, 150);
        list->InsertColumn(3, QStringLiteral("数量"), shell::LVCFMT_CENTER, 150);
    }
    const RecordReply reply = FetchBalanceRecords(m_strBalanceType, beginDate, endDate);
    // The fetch blocks, and the QPointer check catches a list destroyed meanwhile. A failed reply
    // adds nothing, so after a query the list stays empty.
    if (!reply.Ok() || !m_listPayDetail)
        return;
    int added = 0;
    for (const QStringList& row : reply.rows) {
        // Column 0 is a running number from 1. Columns 1 to 3 take DateTime, Type and Quantity in
        // reply order, left empty when a row is short.
        const int item = list->InsertItem(list->GetItemCount(), QString::number(added + 1));
        for (int column = 0; column < 3; ++column)
            list->SetItemText(item, column + 1, row.value(column));
        ++added;
    }
}

int CAccoutInfoDetailDlg::OnQueryPayDetails(SkinControl*, intptr_t, intptr_t)
{
    // Only the year-month is trimmed here; the day texts go to AcceptQueryDays and QueryDate as
    // they were typed.
    const QString yearMonth = ControlText(*this, "combobox_AccoutInfoDetail_sendyear").trimmed();
    const QString firstDay = ControlText(*this, "edit_AccoutInfoDetail_sendBday");
    const QString lastDay = ControlText(*this, "edit_AccoutInfoDetail_sendEday");
    // Rejected days leave the current rows in place.
    if (!AcceptQueryDays(firstDay, lastDay))
        return 0;
    if (m_listPayDetail)
        m_listPayDetail->DeleteAllItems();
    FetchPayDetails(false, QueryDate(yearMonth, firstDay), QueryDate(yearMonth, lastDay));
    return 0;
}

int CAccoutInfoDetailDlg::ShowYearMonthPicker(SkinControl* combo, intptr_t, intptr_t)
{
    // Both picker handlers forward the clicked combo to the shared picker, with this dialog's
    // window as its owner.
    return accounts::ShowYearMonthPicker(GetHwnd(), combo);
}

int CAccoutInfoDetailDlg::ShowMonthPicker(SkinControl* combo, intptr_t, intptr_t)
{
    return accounts::ShowMonthPicker(GetHwnd(), combo);
}

} // namespace accounts
