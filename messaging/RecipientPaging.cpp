// The recipient lists, one page of 1000 rows at a time, and the page bars' buttons.
#include "messaging/SendPages.h"

#include "core/log/Logger.h"
#include "shell/frame/CMainFrame.h"

namespace messaging {

using shell::CRSListCtrl;

namespace {

// What the reminder page shows of a date: the text after its first '-' (all of it without one).
QString ShownDate(const QString& date)
{
    // "a-b-c" gives "b-c"; a dash in the first position leaves everything after it.
    const qsizetype dash = date.indexOf(u'-');
    return dash < 0 ? date : date.mid(dash + 1);
}

} // namespace

void SendPages::RefreshRecipientPage(CRSListCtrl& list)
{
    const qsizetype rows = qsizetype(m_vecRecipients.size());
    QLOG_INFO("nSmsRecordCount = %ld", long(rows));

    const bool color = m_nSendPageMode == kModeColor;
    // The colour mode has its own page bar and note; every other mode shares the SMS ones.
    const shell::PagingControls& bar = color ? m_frame.m_colorPaging : m_frame.m_smsPaging;
    if (platform::skin::SkinControl* note = color ? m_frame.m_pSendListDealNoteColor : m_frame.m_pSendListDealNote) {
        note->SetText(QStringLiteral("当前%1个发送对象").arg(rows));
        note->Redraw();
    }

    // Ceiling division with 1000 rows a page: 2001 rows give 2 + 1 = 3 pages, and 0 rows give 0,
    // which is raised to 1 below.
    m_nSmsListTotalPage = int(rows / kRecipientPageSize + (rows % kRecipientPageSize ? 1 : 0));
    QLOG_INFO("m_nSmsListTotalPage = %d", m_nSmsListTotalPage);
    if (m_nSmsListTotalPage == 0)
        m_nSmsListTotalPage = 1;
    // The page is clamped after the total is known, so a list that shrank shows its new last page
    // instead of running past the end.
    if (m_nSmsListCurPage > m_nSmsListTotalPage)
        m_nSmsListCurPage = m_nSmsListTotalPage;
    if (m_nSmsListCurPage < 1)
        m_nSmsListCurPage = 1;
    if (bar.curPage) {
        bar.curPage->SetText(QString::number(m_nSmsListCurPage));
        bar.curPage->Redraw();
    }
    if (bar.behindNote) {
        bar.behindNote->SetText(QStringLiteral("页/%1页").arg(m_nSmsListTotalPage));
        bar.behindNote->Redraw();
    }

    // The rows of this page, handed to the list in one go.
    const qsizetype first = qsizetype(m_nSmsListCurPage - 1) * kRecipientPageSize;
    // With 2500 rows on page 3, first is 2000 and count is 500. An empty list gives first 0 and
    // count 0, so the loop adds nothing.
    const qsizetype count = qMin<qsizetype>(kRecipientPageSize, rows - first);
    // Reminder pages add a content column and a date column, personal pages add only the content,
    // and all other modes show position, name and number.
    const int columns = m_nSendPageMode == kModeReminderSms ? 5 : m_nSendPageMode == kModePersonalSms ? 4 : 3;
    std::vector<shell::ListRow> page;
    page.reserve(size_t(qMax<qsizetype>(count, 0)));
    for (qsizetype i = 0; i < count; ++i) {
        const RecipientRow& row = m_vecRecipients[size_t(first + i)];
        shell::ListRow item;
        item.texts.reserve(size_t(columns));
        // Column 0 is the 1-based position in the whole list, not in the page; DeleteSelected
        // parses it back to find the row.
        item.texts.push_back(QString::number(first + i + 1));
        item.texts.push_back(row.strName.isEmpty() ? TemporaryUserName() : row.strName);
        item.texts.push_back(row.strMobile);
        if (columns >= 4)
            item.texts.push_back(row.Content());
        if (columns == 5)
            item.texts.push_back(ShownDate(row.Date()));
        // A row whose nItemData is 0 is stored with the same item data as a row without a contact
        // (-1). The value goes through intptr_t so that -1 keeps its sign before it becomes
        // unsigned.
        item.data = quintptr(intptr_t(row.nItemData == 0 ? -1 : row.nItemData));
        page.push_back(std::move(item));
    }
    list.SetRows(std::move(page));
}

namespace {

// The page edit's text as a page number (0 when it is none).
int TypedPage(platform::skin::SkinControl* edit)
{
    if (!edit)
        return 0;
    bool ok = false;
    // The text is trimmed before parsing; anything that is not a base-10 integer gives 0, and
    // OnListGoPage rejects that as below 1.
    const int page = edit->GetText().trimmed().toInt(&ok, 10);
    return ok ? page : 0;
}

} // namespace

void SendPages::ShowPage(int page)
{
    // The page is stored unchecked; RefreshRecipientPage clamps it into 1..total.
    m_nSmsListCurPage = page;
    if (CRSListCtrl* list = CurrentList()) {
        list->DeleteAllItems();
        RefreshRecipientPage(*list);
    }
}

int SendPages::OnListFirstPage()
{
    // Each page button does nothing when it is already on its target page, and it returns 0 in
    // every case.
    if (m_nSmsListCurPage != 1)
        ShowPage(1);
    return 0;
}

int SendPages::OnListPrePage()
{
    if (m_nSmsListCurPage > 1)
        ShowPage(m_nSmsListCurPage - 1);
    return 0;
}

int SendPages::OnListNextPage()
{
    if (m_nSmsListCurPage < m_nSmsListTotalPage)
        ShowPage(m_nSmsListCurPage + 1);
    return 0;
}

int SendPages::OnListEndPage()
{
    if (m_nSmsListCurPage != m_nSmsListTotalPage)
        ShowPage(m_nSmsListTotalPage);
    return 0;
}

int SendPages::OnListGoPage()
{
    const shell::PagingControls& bar = m_nSendPageMode == kModeColor ? m_frame.m_colorPaging : m_frame.m_smsPaging;
    const int page = TypedPage(bar.curPage);
    // A page outside 1..total, or text that is not a number, is ignored: the page stays as it is
    // and the edit keeps what was typed.
    if (page >= 1 && page <= m_nSmsListTotalPage)
        ShowPage(page);
    return 0;
}

} // namespace messaging
