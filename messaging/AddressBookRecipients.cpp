// Recipients from the local address book: the pages' "通讯录" buttons, their group pickers, and
// the loads the address-book page's hand-overs share.
#include "messaging/GroupPickers.h"
#include "messaging/SendPages.h"

#include "core/util/Dates.h"
#include "core/util/TextRules.h"
#include "platform/skin/SkinControl.h"
#include "platform/skin/SkinWindow.h"
#include "shell/db/ContactStatements.h"
#include "shell/db/LocalDatabase.h"

#include <QPlainTextEdit>

namespace messaging {

using shell::CRSListCtrl;
using shell::SqlFilter;

namespace {

// The recipient columns in the order SelectRecipientContacts reads them.
enum Column { kId, kUid, kGid, kName, kHandset, kSex, kCallName, kCustom1, kDate = kCustom1 + 5 };

// Shown after a date-based load when the whole recipient list ends up empty.
const QString kNoMatchText = QStringLiteral("无符合条件记录！");

} // namespace

// Any list other than the colour page's list maps to the SMS page.
RecipientPage SendPages::PageOf(const CRSListCtrl& list) const
{
    return &list == m_listColorRecipients.data() ? RecipientPage::Color : RecipientPage::Sms;
}

// Maps the date field chosen in the picker to a contact column. The birthday label gives
// M_Birthday. Otherwise the result is the first of M_custom1 to M_custom5 whose definition carries
// this display name; both comparisons ignore case. No match gives an empty string, and the
// date-based load then takes no rows. Example: a field {C_Custom "m_CUSTOM3", C_Name
// "Anniversary"} and the name "anniversary" give "M_custom3".
QString SendPages::ReminderDateColumn(const QString& name, const std::vector<shell::CustomFieldDef>& fields)
{
    if (name.compare(QStringLiteral("生日"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("M_Birthday");
    for (int n = 1; n <= 5; ++n) {
        const QString key = QStringLiteral("M_custom%1").arg(n);
        for (const shell::CustomFieldDef& field : fields) {
            if (field.C_Custom.compare(key, Qt::CaseInsensitive) == 0 &&
                field.C_Name.compare(name, Qt::CaseInsensitive) == 0)
                return key;
        }
    }
    return {};
}

// Reads the filtered contacts through the Column indices into RecipientRows. The session ends with
// its block, before any error is logged or shown. A failed open leaves its status in result, so
// the one check below covers both a failed open and a failed query. Sex, call name and the five
// custom fields are copied only in reminder and personal modes. The date is copied only in
// reminder mode and only when a column is named.
bool SendPages::ReadContactRows(const SqlFilter& filter, const QString& dateColumn, std::vector<RecipientRow>& rows) const
{
    platform::db::QueryResult result;
    {
        shell::LocalDatabaseSession session;
        result.status = session.status();
        if (session)
            result = shell::SelectRecipientContacts(session.connection(), filter, dateColumn);
    }
    if (!result.status) {
        shell::LogDatabaseError("LoadContactsIntoRecipients", result.status);
        ShowMessage(shell::LocalDatabaseFailedText());
        return false;
    }
    const platform::db::RowSet& set = result.rows;
    const bool contactFields = m_nSendPageMode == kModeReminderSms || m_nSendPageMode == kModePersonalSms;
    const bool withDate = m_nSendPageMode == kModeReminderSms && !dateColumn.isEmpty();
    auto text = [&set](int row, int col) { return set.value(row, col).toString(); };
    rows.reserve(set.size());
    for (int r = 0; r < set.size(); ++r) {
        // The handset is trimmed, so an all-blank number is empty and is dropped by the loads
        // below.
        RecipientRow row(text(r, kName), text(r, kHandset).trimmed(), set.value(r, kId).toInt());
        if (contactFields) {
            row.SetField(RecipientField::Sex, text(r, kSex));
            row.SetField(RecipientField::CallName, text(r, kCallName));
            for (int n = 0; n < 5; ++n)
                row.SetField(RecipientField(int(RecipientField::Custom1) + n), text(r, kCustom1 + n));
        }
        if (withDate)
            row.SetDate(text(r, kDate));
        rows.push_back(std::move(row));
    }
    return true;
}

// A blank filter clause loads nothing but reports success. With no window the rows are read and
// true is returned. Only a database failure gives false, and OnAddrBook then skips its follow-up.
bool SendPages::LoadContactsIntoRecipients(CRSListCtrl& list, const SqlFilter& filter)
{
    if (filter.clause.trimmed().isEmpty())
        return true;
    std::vector<RecipientRow> rows;
    if (!ReadContactRows(filter, {}, rows))
        return false;
    if (!Window())
        return true;
    // Reached only after a successful read, so a failed read never changes the page's list.
    ReplaceUnlessAdding(PageOf(list));
    // A number already listed is listed again: the repeats tool removes repeats.
    for (RecipientRow& row : rows)
        if (!row.strMobile.isEmpty())
            m_vecRecipients.push_back(std::move(row));
    RefreshRecipientPage(list);
    return true;
}

// Both dates are turned into half-width characters before any comparison. A row is taken only if
// its date passes IsDateInRange for begin and end and also IsDateInDayWindow for
// kReminderWindowDays. With no date column no row is taken, so the refreshed list and the
// empty-list message follow.
bool SendPages::LoadBirthdayContactsIntoRecipients(CRSListCtrl& list, const SqlFilter& filter,
                                                   const QString& dateColumn, const QString& beginDate,
                                                   const QString& endDate)
{
    const QString begin = core::ToHalfWidth(beginDate);
    const QString end = core::ToHalfWidth(endDate);
    if (filter.clause.trimmed().isEmpty())
        return true;
    std::vector<RecipientRow> rows;
    if (!ReadContactRows(filter, dateColumn, rows))
        return false;
    if (!Window())
        return true;
    ReplaceUnlessAdding(PageOf(list));
    if (!dateColumn.isEmpty()) {
        for (RecipientRow& row : rows) {
            if (row.strMobile.isEmpty())
                continue;
            const QString& date = row.Date();
            if (core::IsDateInRange(date, begin, end) && core::IsDateInDayWindow(date, kReminderWindowDays))
                m_vecRecipients.push_back(std::move(row));
        }
    }
    // Also when nothing was taken: a replaced list shows that it is empty now.
    RefreshRecipientPage(list);
    // The test covers the whole list, so rows already held there suppress the message even when
    // this load took none.
    if (m_vecRecipients.empty())
        ShowMessage(kNoMatchText);
    return true;
}

// Reminder mode uses the date picker and the date-based load; every other mode uses the plain
// group picker. Cancelling, choosing no group or a missing SMS list returns 0 and changes nothing.
int SendPages::OnAddrBook()
{
    CRSListCtrl* list = m_listSmsRecipients.data();
    if (m_nSendPageMode == kModeReminderSms) {
        CSelectAddrInfoByTime picker;
        picker.DoModal();
        if (!picker.m_bConfirmed || picker.m_vecGroupIds.isEmpty() || !list)
            return 0;
        // The names the picker offered are the ones the user chose from.
        const QString dateColumn = ReminderDateColumn(picker.m_strDateColumn, picker.m_vecCustomFields);
        LoadBirthdayContactsIntoRecipients(*list, shell::GroupListFilter(picker.m_vecGroupIds), dateColumn,
                                           picker.m_strBeginDate, picker.m_strEndDate);
        return 0;
    }

    CSelectAddrInfo picker;
    picker.DoModal();
    if (!picker.m_bConfirmed || picker.m_vecGroupIds.isEmpty() || !list)
        return 0;
    if (!LoadContactsIntoRecipients(*list, shell::GroupListFilter(picker.m_vecGroupIds)))
        return 0;
    if (m_bPerSms) {
        // Address-book rows bring no content column: the message is typed again.
        if (m_editSmsContent)
            m_editSmsContent->setReadOnly(false);
        // The source goes back to 0 and the insert-column combo is emptied along with unlocking
        // the edit. -1 is returned only when the window is gone at this point.
        m_nRecipientSource = 0;
        platform::skin::SkinWindow* window = Window();
        if (!window)
            return -1;
        if (platform::skin::SkinControl* combo = window->FindControl(QStringLiteral("combobox_selinsertcol"))) {
            combo->SetText(QString());
            combo->Redraw();
        }
    }
    return 0;
}

// The colour page always uses the plain group picker, and the load's result is ignored.
int SendPages::OnAddrBookColor()
{
    CSelectAddrInfo picker;
    picker.DoModal();
    if (picker.m_bConfirmed && !picker.m_vecGroupIds.isEmpty() && m_listColorRecipients)
        LoadContactsIntoRecipients(*m_listColorRecipients, shell::GroupListFilter(picker.m_vecGroupIds));
    return 0;
}

} // namespace messaging
