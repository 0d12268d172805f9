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

#include <QTimer>
#include <QLineEdit>
#include <QSet>

#include <algorithm>

namespace messaging {

using platform::skin::SkinControl;
using platform::skin::SkinWindow;
using shell::CRSListCtrl;

namespace {

QString NumberEditName(RecipientPage page)
{
    return page == RecipientPage::Color ? QStringLiteral("edit_Number_Color") : QStringLiteral("edit_Number");
}

// A number as a sort key: its first 12 UTF-16 units packed high to low into three integers, so
// that comparing keys compares the units in order (a number is 11 to 14 units long). Longer
// texts fall back to a full comparison.
struct NumberKey {
    uint64_t units[3] = {};
    uint32_t length = 0;
    uint32_t row = 0;
};
constexpr qsizetype kPackedUnits = 12;

NumberKey MakeKey(const QString& number, uint32_t row)
{
    NumberKey key;
    key.length = uint32_t(number.size());
    key.row = row;
    const qsizetype packed = qMin(number.size(), kPackedUnits);
    for (qsizetype i = 0; i < packed; ++i)
        key.units[i / 4] |= uint64_t(number.at(i).unicode()) << (48 - 16 * (i % 4));
    return key;
}

// -1, 0, 1 as the two numbers compare unit by unit (an ordinal comparison).
int CompareNumbers(const NumberKey& a, const NumberKey& b, const std::vector<RecipientRow>& rows)
{
    for (int i = 0; i < 3; ++i)
        if (a.units[i] != b.units[i])
            return a.units[i] < b.units[i] ? -1 : 1;
    if (a.length <= kPackedUnits && b.length <= kPackedUnits)
        return a.length == b.length ? 0 : a.length < b.length ? -1 : 1;
    const int full = QStringView(rows[a.row].strMobile).compare(QStringView(rows[b.row].strMobile));
    return full < 0 ? -1 : full > 0 ? 1 : 0;
}

// The rows in ascending number order, the first row of each number only (a stable sort keeps
// the earliest of equal numbers first).
std::vector<uint32_t> FirstRowOfEachNumber(const std::vector<RecipientRow>& rows)
{
    std::vector<NumberKey> keys;
    keys.reserve(rows.size());
    for (size_t i = 0; i < rows.size(); ++i)
        keys.push_back(MakeKey(rows[i].strMobile, uint32_t(i)));
    std::stable_sort(keys.begin(), keys.end(),
                     [&rows](const NumberKey& a, const NumberKey& b) { return CompareNumbers(a, b, rows) < 0; });
    std::vector<uint32_t> kept;
    kept.reserve(keys.size());
    for (size_t i = 0; i < keys.size(); ++i)
        if (i == 0 || CompareNumbers(keys[i - 1], keys[i], rows) != 0)
            kept.push_back(keys[i].row);
    return kept;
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
    const std::vector<uint32_t> kept = FirstRowOfEachNumber(m_vecRecipients);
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
    QSet<QString> black;
    black.reserve(qsizetype(blacklist.size()));
    for (QString& number : blacklist)
        black.insert(std::move(number));
    std::vector<RecipientRow> kept;
    kept.reserve(m_vecRecipients.size());
    for (RecipientRow& row : m_vecRecipients) {
        if (black.contains(row.strMobile)) {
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
