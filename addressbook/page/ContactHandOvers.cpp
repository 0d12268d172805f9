// The address-book page hands contacts to the SMS send pages: every row of the page (the
// buttons) or the selected rows (the contact menu).
#include "addressbook/page/AddressBookPage.h"

#include "messaging/SendPages.h"
#include "platform/skin/SkinControl.h"
#include "platform/skin/SkinWindow.h"
#include "shell/frame/CMainFrame.h"

namespace addressbook {

namespace {

// Opens a send page through its tab, as a click on the tab does.
void SelectSendTab(shell::CMainFrame& frame, const QString& tab)
{
    if (platform::skin::SkinWindow* window = frame.GetSkinWindow())
        if (platform::skin::SkinControl* button = window->FindControl(tab))
            button->Select(1);
}

} // namespace

void AddressBookPage::HandToSmsPage(bool selectedOnly)
{
    SelectSendTab(m_frame, QStringLiteral("SendBusiSms_btn"));
    messaging::SendPages& pages = messaging::SendPagesOf(m_frame);
    pages.m_vecRecipients.clear();
    const std::vector<HandOverRow> rows = HandOverRows(selectedOnly);
    // The menu command with nothing selected only opens the page.
    if (selectedOnly && rows.empty())
        return;
    pages.m_vecRecipients.reserve(rows.size());
    for (const HandOverRow& row : rows)
        pages.m_vecRecipients.emplace_back(row.name, row.mobile, static_cast<int>(row.id));
    if (pages.m_listSmsRecipients)
        pages.RefreshRecipientPage(*pages.m_listSmsRecipients);
}

void AddressBookPage::HandToPerSmsPage(bool selectedOnly)
{
    SelectSendTab(m_frame, QStringLiteral("SendPerSms_btn"));
    messaging::SendPages& pages = messaging::SendPagesOf(m_frame);
    pages.m_nRecipientSource = 0; // rows from the address book
    const std::vector<HandOverRow> rows = HandOverRows(selectedOnly);
    if (!pages.m_listSmsRecipients)
        return;
    if (rows.empty()) {
        if (!selectedOnly)
            pages.RefreshRecipientPage(*pages.m_listSmsRecipients);
        return;
    }
    QList<qint64> ids;
    ids.reserve(static_cast<qsizetype>(rows.size()));
    for (const HandOverRow& row : rows)
        ids << row.id;
    // The page's own load: full contact fields, replace or add as its check box says.
    pages.LoadContactsIntoRecipients(*pages.m_listSmsRecipients, shell::ContactIdFilter(ids));
}

} // namespace addressbook
