// The recipient tools of both pages: typed numbers, clearing, repeats, the blacklist and deleting
// the selected rows.
#include "messaging/SendPages.h"

#include "core/log/Logger.h"
#include "core/util/TextRules.h"
#include "platform/skin/SkinWindow.h"
#include "shell/db/ListStatements.h"
#include "shell/db/LocalDatabase.h"
#include "shell/dialogs/CShowMsgDlg.h"
#include "shell/frame/CMainFrame.h"

#include <QLineEdit>

#include <algorithm>
#include <numeric>
#include <unordered_set>

namespace messaging {

using platform::skin::SkinControl;
using platform::skin::SkinWindow;
using shell::CRSListCtrl;

namespace {

QString NumberEditName(RecipientPage page)
{
    return page == RecipientPage::Color ? QStringLiteral("edit_Number_Color") : QStringLiteral("edit_Number");
}

struct QStringHash {
    size_t operator()(const QString& s) const noexcept { return qHash(s); }
};

} // namespace

SendPages::SendPages(shell::CMainFrame& frame) : m_frame(frame) {}

SendPages::~SendPages() = default;

SkinWindow* SendPages::Window() const
{
    return m_frame.GetSkinWindow();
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
    m_vecRecipients.clear();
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
    if (!edit || edit->GetText().trimmed().size() != 11)
        return;
    AddTypedNumber(page);
    edit->SetText(QString());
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
    m_vecRecipients.clear();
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
    // A stable sort of positions by number: the first row of each number stays.
    std::vector<uint32_t> order(m_vecRecipients.size());
    std::iota(order.begin(), order.end(), 0u);
    std::stable_sort(order.begin(), order.end(), [this](uint32_t a, uint32_t b) {
        return RecipientNumberLess()(m_vecRecipients[a], m_vecRecipients[b]);
    });
    std::vector<uint32_t> kept;
    kept.reserve(order.size());
    for (uint32_t index : order)
        if (kept.empty() || m_vecRecipients[kept.back()].strMobile != m_vecRecipients[index].strMobile)
            kept.push_back(index);
    if (kept.size() == m_vecRecipients.size())
        return 0; // nothing repeated: the rows keep their order
    std::vector<RecipientRow> rows;
    rows.reserve(kept.size());
    for (uint32_t index : kept)
        rows.push_back(std::move(m_vecRecipients[index]));
    m_vecRecipients = std::move(rows);
    if (CRSListCtrl* list = List(page))
        RefreshRecipientPage(*list);
    return 0;
}

// ---- blacklist -----------------------------------------------------------------------------------

bool SendPages::LoadLocalBlacklist(std::vector<QString>& numbers)
{
    if (!shell::g_pConnection)
        return false;
    shell::LocalDatabaseSession session;
    if (!session)
        return false;
    const platform::db::QueryResult result = shell::SelectBlacklist(session.connection());
    if (!result.status.ok) {
        shell::LogDatabaseError("LoadLocalBlacklist", result.status);
        return false;
    }
    const platform::db::RowSet& rows = result.rows;
    for (int r = 0; r < rows.size(); ++r)
        if (!rows.isNull(r, u"BlackSim"))
            numbers.push_back(rows.text(r, u"BlackSim"));
    return true;
}

BlacklistFilterResult SendPages::FilterBlackList(RecipientPage page)
{
    if (m_vecRecipients.empty())
        return BlacklistFilterResult::NothingToDo;
    std::vector<QString> blacklist;
    if (!LoadLocalBlacklist(blacklist))
        return BlacklistFilterResult::Unreadable;
    if (blacklist.empty())
        return BlacklistFilterResult::NothingToDo;
    const bool record = page == RecipientPage::Sms;
    if (record)
        m_vecBlackFilteredNumbers.clear();
    // Exact, case-sensitive matches, untrimmed.
    const std::unordered_set<QString, QStringHash> black(blacklist.begin(), blacklist.end());
    std::vector<RecipientRow> kept;
    kept.reserve(m_vecRecipients.size());
    for (RecipientRow& row : m_vecRecipients) {
        if (black.count(row.strMobile)) {
            if (record)
                m_vecBlackFilteredNumbers.push_back(row.strMobile);
        } else {
            kept.push_back(std::move(row));
        }
    }
    m_vecRecipients = std::move(kept);
    if (CRSListCtrl* list = List(page))
        RefreshRecipientPage(*list);
    return BlacklistFilterResult::Filtered;
}

int SendPages::OnFilterBlackList()
{
    if (FilterBlackList(RecipientPage::Sms) == BlacklistFilterResult::Unreadable)
        ShowMessage(QStringLiteral("读取本地黑名单失败！"));
    return 0;
}

int SendPages::OnFilterBlackListColor()
{
    if (FilterBlackList(RecipientPage::Color) == BlacklistFilterResult::Unreadable)
        ShowMessage(QStringLiteral("读取本地黑名单失败！"));
    return 0;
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
