// The recipient tools of both pages: typed numbers, clearing, repeats, the blacklist and deleting
// the selected rows.
#include "messaging/SendPages.h"

#include "core/log/Logger.h"
#include "core/util/TextRules.h"
#include "messaging/NumberBlocks.h"
#include "messaging/NumberKeys.h"
#include "platform/skin/SkinWindow.h"
#include "shell/db/ListStatements.h"
#include "shell/db/LocalDatabase.h"
#include "shell/dialogs/CShowMsgDlg.h"
#include "shell/dialogs/FreeOffThread.h"
#include "shell/frame/CMainFrame.h"

#include <QTimer>
#include <QLineEdit>

#include <algorithm>
#include <memory>
#include <new>

namespace messaging {

using platform::skin::SkinControl;
using platform::skin::SkinWindow;
using shell::CRSListCtrl;

namespace {

QString NumberEditName(RecipientPage page)
{
    return page == RecipientPage::Color ? QStringLiteral("edit_Number_Color") : QStringLiteral("edit_Number");
}

} // namespace

SendPages::SendPages(shell::CMainFrame& frame) : m_frame(frame) {}

SendPages::~SendPages() = default;

SkinWindow* SendPages::Window() const
{
    return m_frame.GetSkinWindow();
}

SkinControl* SendPages::FindControl(QStringView name) const
{
    SkinWindow* window = Window();
    return window ? window->FindControl(name.toString()) : nullptr;
}

CRSListCtrl* SendPages::List(RecipientPage page) const
{
    return page == RecipientPage::Color ? m_listColorRecipients.data() : m_listSmsRecipients.data();
}

CRSListCtrl* SendPages::CurrentList() const
{
    return List(m_nSendPageMode == kModeColor ? RecipientPage::Color : RecipientPage::Sms);
}

bool SendPages::AddsToList(RecipientPage page) const
{
    SkinWindow* window = Window();
    const QString name =
        page == RecipientPage::Color ? QStringLiteral("checkbox_AddToNumber_Color") : QStringLiteral("checkbox_AddToNumber");
    SkinControl* box = window ? window->FindControl(name) : nullptr;
    return !box || box->IsChecked();
}

void SendPages::ReplaceUnlessAdding(RecipientPage page)
{
    if (AddsToList(page))
        return;
    if (CRSListCtrl* list = List(page))
        list->DeleteAllItems();
    LetGoOffThread(m_vecRecipients);
}

namespace {

// Rows handed over to be freed: the memory their numbers' blocks leave free among blocks still
// held elsewhere goes back with them.
struct RowsLetGo {
    std::vector<RecipientRow> rows;
    ~RowsLetGo()
    {
        std::vector<RecipientRow>().swap(rows);
        GiveBackFreedBlocks();
    }
};

} // namespace

void SendPages::LetGoOffThread(std::vector<RecipientRow>& rows)
{
    // A list of millions of rows takes a while to free.
    if (rows.capacity() == 0)
        return;
    std::shared_ptr<RowsLetGo> held;
    try {
        held = std::make_shared<RowsLetGo>();
    } catch (const std::bad_alloc&) {
        // No memory to hand the list over: freed here, which needs none.
        const RowsLetGo here{std::move(rows)};
        return;
    }
    held->rows.swap(rows);
    shell::FreeOffThread(std::move(held));
}

void SendPages::ShowMessage(const QString& text) const
{
    shell::CShowMsgDlg box(text, true, m_frame.GetHwnd());
    box.DoModal();
}

// ---- typed numbers -------------------------------------------------------------------------------

int SendPages::AddTypedNumber(RecipientPage page)
{
    SkinWindow* window = Window();
    SkinControl* edit = window ? window->FindControl(NumberEditName(page)) : nullptr;
    if (!edit)
        return 0;
    const QString number = core::ToHalfWidth(edit->GetText().trimmed());
    // The number typed was added as its eleventh digit came: the button has nothing left to do.
    if (number.isEmpty() && m_numberEmptiedByAdd[size_t(page)])
        return 0;
    if (!core::IsMobileNumber(number)) {
        ShowMessage(QStringLiteral("手机号码输入不正确，请重新输入！"));
        return 0;
    }
    for (const RecipientRow& row : m_vecRecipients) {
        if (row.strMobile.compare(number, Qt::CaseInsensitive) == 0) {
            ShowMessage(QStringLiteral("手机号码已在列表中！"));
            return 0;
        }
    }
    m_vecRecipients.emplace_back(TemporaryUserName(), number, -1);
    if (CRSListCtrl* list = List(page))
        RefreshRecipientPage(*list);
    return 0;
}

void SendPages::NumberEditChanged(RecipientPage page)
{
    SkinWindow* window = Window();
    SkinControl* edit = window ? window->FindControl(NumberEditName(page)) : nullptr;
    if (!edit)
        return;
    const QString text = edit->GetText().trimmed();
    if (!text.isEmpty())
        m_numberEmptiedByAdd[size_t(page)] = false;
    if (text.size() != 11)
        return;
    AddTypedNumber(page);
    edit->SetText(QString());
    m_numberEmptiedByAdd[size_t(page)] = true;
}

void SendPages::ConnectNumberEdit(RecipientPage page)
{
    SkinWindow* window = Window();
    SkinControl* control = window ? window->FindControl(NumberEditName(page)) : nullptr;
    auto* edit = control ? qobject_cast<QLineEdit*>(control->GetEditHwnd()) : nullptr;
    if (!edit)
        return;
    edit->setProperty("controlId", page == RecipientPage::Color ? IDC_NUMBER_EDIT_COLOR : IDC_NUMBER_EDIT);
    QObject::connect(edit, &QLineEdit::textChanged, edit, [this, page] { NumberEditChanged(page); });
}

// ---- clearing ------------------------------------------------------------------------------------

int SendPages::ClearList(RecipientPage page)
{
    if (m_vecRecipients.empty())
        return 0;
    if (CRSListCtrl* list = List(page))
        list->DeleteAllItems();
    if (!Window())
        return 0;
    // Freed off the window's thread, its memory too: clear() would keep the list's block.
    LetGoOffThread(m_vecRecipients);
    m_nSmsListCurPage = 1;
    m_nSmsListTotalPage = 1;
    const bool color = page == RecipientPage::Color;
    WritePageBar(color ? m_frame.m_colorPaging : m_frame.m_smsPaging,
                 color ? m_frame.m_pSendListDealNoteColor : m_frame.m_pSendListDealNote);
    return 0;
}

// ---- repeats -------------------------------------------------------------------------------------

int SendPages::FilterRepeats(RecipientPage page)
{
    // The whole list counts, not the rows the page shows.
    if (m_vecRecipients.size() < 2)
        return 0;
    std::vector<uint32_t> kept;
    std::vector<RecipientRow> rows;
    try {
        kept = FirstRowOfEachNumber(m_vecRecipients);
        if (kept.size() < m_vecRecipients.size())
            rows.reserve(kept.size());
    } catch (const std::bad_alloc&) {
        // Nothing has moved yet: the list is as it was.
        QLOG_ERROR("the repeats cannot be found in the memory there is: the list is left as it was");
        ShowMessage(QStringLiteral("去除重复号码失败，内存不足！"));
        return 0;
    }
    if (kept.size() == m_vecRecipients.size())
        return 0; // nothing repeated: the rows keep their order
    for (size_t i = 0; i < kept.size(); ++i) {
        // The rows are taken in number order, from all over the list: fetch ahead.
        if (i + 8 < kept.size())
            __builtin_prefetch(&m_vecRecipients[kept[i + 8]]);
        rows.push_back(std::move(m_vecRecipients[kept[i]]));
    }
    m_vecRecipients = std::move(rows);
    if (CRSListCtrl* list = List(page))
        RefreshRecipientPage(*list);
    return 0;
}

// ---- blacklist -----------------------------------------------------------------------------------

bool SendPages::LoadLocalBlacklist(NumberSet& numbers)
{
    if (!shell::g_pConnection)
        return false;
    shell::LocalDatabaseSession session;
    if (!session)
        return false;
    const platform::db::Status status =
        shell::SelectBlacklistNumbers(session.connection(), [&numbers](const platform::db::RowCursor& row) {
            if (!row.isNull(0))
                numbers.InsertUtf8(row.utf8(0));
        });
    if (!status.ok) {
        shell::LogDatabaseError("LoadLocalBlacklist", status);
        return false;
    }
    return true;
}

BlacklistFilterResult SendPages::FilterBlackList(RecipientPage page)
{
    if (m_vecRecipients.empty())
        return BlacklistFilterResult::NothingToDo;
    NumberSet black;
    if (!LoadLocalBlacklist(black))
        return BlacklistFilterResult::Unreadable;
    return FilterBlackList(page, black);
}

BlacklistFilterResult SendPages::FilterBlackList(RecipientPage page, const NumberSet& black)
{
    if (m_vecRecipients.empty())
        return BlacklistFilterResult::NothingToDo;
    // The SMS twin records what this run removed, so a send's details never name the numbers an
    // earlier run removed: emptied as soon as the blacklist is read, also when it is empty.
    const bool record = page == RecipientPage::Sms;
    if (record)
        m_vecBlackFilteredNumbers.clear();
    if (black.empty())
        return BlacklistFilterResult::NothingToDo;
    // Exact, case-sensitive matches, untrimmed. The rows matched, and the numbers recorded, are
    // found first: all the memory the filter takes is had before the list changes. The numbers
    // recorded are copies of their own: the list's blocks go when the list goes.
    std::vector<size_t> matched;
    std::vector<QString> removed;
    NumberBlocks recorded;
    for (auto row = m_vecRecipients.begin(); row != m_vecRecipients.end(); ++row) {
        // The texts lie anywhere in memory, the table is large: fetch both ahead.
        if (m_vecRecipients.end() - row > 16)
            __builtin_prefetch(row[16].strMobile.constData());
        if (m_vecRecipients.end() - row > 8)
            black.Prefetch(row[8].strMobile);
        if (black.Contains(row->strMobile)) {
            matched.push_back(size_t(row - m_vecRecipients.begin()));
            if (record)
                removed.push_back(recorded.Take(QStringView(row->strMobile)));
        }
    }
    // The kept rows close up in place, in order: each run between two rows matched moves down.
    if (!matched.empty()) {
        auto kept = m_vecRecipients.begin() + std::ptrdiff_t(matched.front());
        for (size_t m = 0; m < matched.size(); ++m) {
            const auto from = m_vecRecipients.begin() + std::ptrdiff_t(matched[m] + 1);
            const auto to = m + 1 < matched.size() ? m_vecRecipients.begin() + std::ptrdiff_t(matched[m + 1])
                                                   : m_vecRecipients.end();
            kept = std::move(from, to, kept);
        }
        m_vecRecipients.erase(kept, m_vecRecipients.end());
    }
    if (record)
        m_vecBlackFilteredNumbers.swap(removed);
    if (CRSListCtrl* list = List(page))
        RefreshRecipientPage(*list);
    return BlacklistFilterResult::Filtered;
}

namespace {

// The filter's buttons: a blacklist that cannot be read, or a filter that runs out of memory
// (before the list changes), is told.
int FilterBlackListByButton(SendPages& pages, RecipientPage page)
{
    try {
        if (pages.FilterBlackList(page) == BlacklistFilterResult::Unreadable)
            pages.ShowMessage(QStringLiteral("读取本地黑名单失败！"));
    } catch (const std::bad_alloc&) {
        QLOG_ERROR("the blacklist filter does not fit in the memory there is: the list is left as it was");
        pages.ShowMessage(QStringLiteral("过滤黑名单失败，内存不足！"));
    }
    return 0;
}

} // namespace

int SendPages::OnFilterBlackList()
{
    return FilterBlackListByButton(*this, RecipientPage::Sms);
}

int SendPages::OnFilterBlackListColor()
{
    return FilterBlackListByButton(*this, RecipientPage::Color);
}

// ---- deleting selected rows ----------------------------------------------------------------------

void SendPages::DeleteSelected(RecipientPage page)
{
    CRSListCtrl* list = List(page);
    if (!list || list->GetSelectedCount() == 0)
        return;
    // Column 0 holds each row's 1-based position in the whole list.
    std::vector<char> remove(m_vecRecipients.size(), 0);
    for (int item = list->GetNextItem(-1, shell::LVNI_SELECTED); item != -1;
         item = list->GetNextItem(item, shell::LVNI_SELECTED)) {
        bool ok = false;
        const qlonglong position = list->GetItemText(item, 0).toLongLong(&ok, 10);
        if (ok && position >= 1 && size_t(position) <= remove.size())
            remove[size_t(position - 1)] = 1;
    }
    std::vector<RecipientRow> kept;
    kept.reserve(m_vecRecipients.size());
    for (size_t i = 0; i < m_vecRecipients.size(); ++i)
        if (!remove[i])
            kept.push_back(std::move(m_vecRecipients[i]));
    m_vecRecipients = std::move(kept);
    RefreshRecipientPage(*list);
}

} // namespace messaging
