// Tab 2 of the settings dialog: the order, visibility and names of the contact fields (table
// Custom_F). Every button writes its change at once; the list is reloaded from the table after a
// move and after any failed change, so it never shows what the table does not hold.
#include "accounts/settings/CChangeFieldShowNameDlg.h"
#include "accounts/settings/CSmsSystemSetDlg.h"
#include "accounts/settings/SettingsSupport.h"
#include "shell/controls/CRSListCtrl.h"
#include "shell/db/CustomFields.h"
#include "shell/db/LocalDatabase.h"

namespace accounts {

using platform::db::Status;
using platform::skin::SkinControl;

namespace {

// Column indexes of the list. The order column is created with width 0, so it only carries each
// row's C_ShowOrder text for MoveField.
constexpr int kColumnName = 0;
constexpr int kColumnShown = 1;
constexpr int kColumnOrder = 2;

// Only the five user-defined fields may be renamed.
bool IsRenamableField(qint32 cid)
{
    return cid >= 14 && cid <= 18;
}

// Runs one change in a fresh local database session; when the session fails to open, its status is
// returned and the change never runs, so callers test a single Status either way.
template <class Change>
Status WithLocalDatabase(Change change)
{
    shell::LocalDatabaseSession session;
    if (!session)
        return session.status();
    return change(session.connection());
}

} // namespace

// Creates the list inside the "listview_customField" placeholder and adds only its columns; rows
// come from FillCustomFieldList(false).
void CSmsSystemSetDlg::CreateCustomFieldList()
{
    SkinControl* holder = FindControl(QStringLiteral("listview_customField"));
    if (!GetSkinWindow() || !holder)
        return;
    auto* list = new shell::CRSListCtrl();
    list->Create(shell::WS_VISIBLE | shell::LVS_SINGLESEL, QRect(), GetHwnd(), kCustomFieldListId);
    list->SetExtendedStyle(list->GetExtendedStyle() | shell::LVS_EX_FULLROWSELECT);
    holder->AttachChild(list);
    m_listCustomField = list;
    FillCustomFieldList(true);
}

// With columnsOnly, adds the three columns and returns without reading the table; otherwise it
// reloads the rows and reports a read failure.
void CSmsSystemSetDlg::FillCustomFieldList(bool columnsOnly)
{
    if (!m_listCustomField)
        return;
    shell::CRSListCtrl& list = *m_listCustomField;
    if (columnsOnly) {
        list.InsertColumn(kColumnName, QStringLiteral("字段显示名称"), shell::LVCFMT_LEFT, 200);
        list.InsertColumn(kColumnShown, QStringLiteral("是否可见"), shell::LVCFMT_CENTER, 100);
        list.InsertColumn(kColumnOrder, QStringLiteral("显示顺序"), shell::LVCFMT_CENTER, 0);
        return;
    }
    if (!LoadCustomFieldRows())
        ShowSettingsMessage(QStringLiteral("字段设置读取失败，请重试！"));
}

// Clears the list before opening the database, so any failure leaves it empty rather than stale.
// Each row's item data is its C_ID, which every later change uses to address the table; callers
// check m_listCustomField first.
bool CSmsSystemSetDlg::LoadCustomFieldRows()
{
    shell::CRSListCtrl& list = *m_listCustomField;
    list.DeleteAllItems();
    shell::LocalDatabaseSession session;
    if (!session)
        return false;
    const platform::db::QueryResult fields = shell::SelectCustomFields(session.connection());
    if (!fields.status) {
        shell::LogDatabaseError("FillCustomFieldList", fields.status);
        return false;
    }
    // Starts after any existing rows (zero after DeleteAllItems); the position InsertItem returns
    // is kept, so the texts and C_ID go on the row actually inserted.
    int index = list.GetItemCount();
    for (int i = 0; i < fields.rows.size(); ++i, ++index) {
        index = list.InsertItem(index, fields.rows.text(i, u"C_Name"));
        list.SetItemText(index, kColumnShown, fields.rows.text(i, u"C_ShowFlag"));
        list.SetItemText(index, kColumnOrder, fields.rows.text(i, u"C_ShowOrder"));
        list.SetItemData(index, quintptr(fields.rows.integer(i, u"C_ID")));
    }
    return true;
}

// Returns the selected row's index. It returns -1 with a message when nothing is selected, and -1
// without a message when the list was never created.
int CSmsSystemSetDlg::SelectedFieldRow()
{
    if (!m_listCustomField)
        return -1;
    const int row = m_listCustomField->GetNextItem(-1, shell::LVNI_SELECTED);
    if (row < 0)
        ShowSettingsMessage(QStringLiteral("请选择操作行！"));
    return row;
}

// The reload's result is ignored, so a failed reload leaves an empty list under the save-failure
// message.
void CSmsSystemSetDlg::ReportFieldSaveFailure()
{
    ShowSettingsMessage(QStringLiteral("字段设置保存失败，请重试！"));
    if (m_listCustomField)
        LoadCustomFieldRows();
}

int CSmsSystemSetDlg::MoveFieldUp(SkinControl*, intptr_t, intptr_t)
{
    MoveField(-1);
    return 0;
}

int CSmsSystemSetDlg::MoveFieldDown(SkinControl*, intptr_t, intptr_t)
{
    MoveField(+1);
    return 0;
}

// Swaps the C_ShowOrder values of the selected row and its neighbour (direction -1 is up, +1 is
// down) in one database call, then reloads from the table. Example: the row at index 2 with order
// 3 moving up past index 1 with order 2 gives the selected id order 2 and the neighbour's id order
// 3.
void CSmsSystemSetDlg::MoveField(int direction)
{
    const int row = SelectedFieldRow();
    if (row < 0)
        return;
    shell::CRSListCtrl& list = *m_listCustomField;
    const int other = row + direction;
    // Moving the top row up or the bottom row down does nothing, and no message is shown.
    if (other < 0 || other >= list.GetItemCount())
        return;
    const auto selectedId = qint32(list.GetItemData(row));
    const auto otherId = qint32(list.GetItemData(other));
    // The orders are read back from the hidden column as text; a non-numeric cell reads as 0.
    const qint32 selectedOrder = list.GetItemText(row, kColumnOrder).toInt();
    const qint32 otherOrder = list.GetItemText(other, kColumnOrder).toInt();
    const Status saved = WithLocalDatabase([&](platform::db::Connection& db) {
        return shell::UpdateCustomFieldOrders(db, otherOrder, selectedId, selectedOrder, otherId);
    });
    if (!saved) {
        ReportFieldSaveFailure();
        return;
    }
    if (!LoadCustomFieldRows()) {
        ShowSettingsMessage(QStringLiteral("字段设置读取失败，请重试！"));
        return;
    }
    // The selection goes to the neighbour's index, the place the moved field is expected to take
    // after the swap and reload.
    list.SetItemState(other, shell::LVIS_SELECTED, shell::LVIS_SELECTED);
}

int CSmsSystemSetDlg::ToggleFieldVisible(SkinControl*, intptr_t, intptr_t)
{
    const int row = SelectedFieldRow();
    if (row < 0)
        return 0;
    shell::CRSListCtrl& list = *m_listCustomField;
    const auto cid = qint32(list.GetItemData(row));
    // Only a trimmed cell equal to kFieldHidden becomes shown; any other text, an empty cell
    // included, becomes hidden.
    const QString flag = list.GetItemText(row, kColumnShown).trimmed() == QString::fromUtf8(shell::kFieldHidden)
                             ? QString::fromUtf8(shell::kFieldShown)
                             : QString::fromUtf8(shell::kFieldHidden);
    const Status saved = WithLocalDatabase(
        [&](platform::db::Connection& db) { return shell::UpdateCustomFieldShowFlag(db, flag, cid); });
    if (!saved) {
        ReportFieldSaveFailure();
        return 0;
    }
    // After a successful write, only this cell changes; the list is not reloaded.
    list.SetItemText(row, kColumnShown, flag);
    return 0;
}

int CSmsSystemSetDlg::RenameCustomField(SkinControl*, intptr_t, intptr_t)
{
    const int row = SelectedFieldRow();
    if (row < 0)
        return 0;
    shell::CRSListCtrl& list = *m_listCustomField;
    const auto cid = qint32(list.GetItemData(row));
    // Checked before the rename dialog opens, so other fields never reach the prompt.
    if (!IsRenamableField(cid)) {
        ShowSettingsMessage(QStringLiteral("只允许对【自定义字段1】-【自定义字段5】进行修改！"));
        return 0;
    }
    CChangeFieldShowNameDlg rename(list.GetItemText(row, kColumnName).trimmed());
    rename.DoModal();
    // Only m_bChanged equal to 1 counts as confirmed; the new name is written exactly as the
    // dialog returns it.
    if (rename.m_bChanged != 1)
        return 0;
    const Status saved = WithLocalDatabase(
        [&](platform::db::Connection& db) { return shell::UpdateCustomFieldName(db, rename.m_strNewName, cid); });
    if (!saved) {
        ReportFieldSaveFailure();
        return 0;
    }
    list.SetItemText(row, kColumnName, rename.m_strNewName);
    return 0;
}

} // namespace accounts
