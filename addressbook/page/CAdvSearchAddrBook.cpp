/*
 * Runs the advanced contact search dialog. On creation the group box shows a cue, and the five
 * edits get length limits, with the mobile edit taking digits only. The search button or Enter
 * reads the fields, resolves the chosen group name to its T_Group ID and builds m_strWhere through
 * AdvancedSearchFilter. It then sets m_bSearchDone and closes, leaving the caller to read those
 * two members. Selecting the group combobox opens a popup of the group names below it. A database
 * failure shows a message and keeps the dialog open.
 */
#include "addressbook/page/CAdvSearchAddrBook.h"

#include "core/log/Logger.h"
#include "platform/ui/DigitsOnly.h"
#include "platform/ui/TypedTextLimit.h"
#include "shell/db/GroupStatements.h"
#include "shell/db/LocalDatabase.h"
#include "shell/dialogs/CNoActiveWnd.h"
#include "shell/dialogs/CShowMsgDlg.h"

namespace addressbook {

using platform::skin::SkinControl;
using platform::ui::SKIN_EVENT_CLICK;
using platform::ui::SKIN_EVENT_SELECT;

namespace {

// Text equal to this cue counts as no group chosen.
const QString kGroupCue = QStringLiteral("选择分组");
constexpr const char* kTextEdits[] = {
    "edit_advancesearch_name", "edit_advancesearch_hometele", "edit_advancesearch_mail",
    "edit_advancesearch_mobile", "edit_advancesearch_contaddr",
};

} // namespace

// Each row ties a control name and event to a handler, and the null row ends the map. The stop
// button's handler does nothing.
const platform::ui::SkinEventRow<CAdvSearchAddrBook> CAdvSearchAddrBook::kSkinEventMap[] = {
    {u"btn_begincheck", SKIN_EVENT_CLICK, &CAdvSearchAddrBook::BuildContactSearch},
    {u"btn_stopcheck", SKIN_EVENT_CLICK, &CAdvSearchAddrBook::OnStopCheck},
    {u"btn_clearcheck", SKIN_EVENT_CLICK, &CAdvSearchAddrBook::ClearContactSearch},
    {u"btn_closewin", SKIN_EVENT_CLICK, &CAdvSearchAddrBook::OnBtnCloseWin},
    {u"combobox_advancesearch_selgroup", SKIN_EVENT_SELECT, &CAdvSearchAddrBook::ShowSearchGroupList},
    {nullptr, 0, nullptr},
};

CAdvSearchAddrBook::CAdvSearchAddrBook(QWidget* parent) : SkinDialog(parent) {}

int CAdvSearchAddrBook::OnCreate()
{
    // When the skin cannot be attached, no control is set up.
    if (!AttachSkin(QStringLiteral("advancesearch_win")))
        return 0;
    if (SkinControl* group = FindControl(QStringLiteral("combobox_advancesearch_selgroup")))
        group->SetText(kGroupCue);
    for (const char* name : kTextEdits) {
        SkinControl* edit = FindControl(QString::fromLatin1(name));
        if (!edit)
            continue;
        // The mobile edit takes digits only, up to kMobileLimit. The other edits take up to
        // kTextLimit characters.
        const bool mobile = qstrcmp(name, "edit_advancesearch_mobile") == 0;
        if (mobile)
            platform::ui::AcceptDigitsOnly(edit->GetEditHwnd());
        platform::ui::LimitTypedText(edit->GetEditHwnd(), mobile ? kMobileLimit : kTextLimit);
    }
    return 0;
}

void CAdvSearchAddrBook::OnOK()
{
    BuildContactSearch(nullptr, 0, 0);
}

int CAdvSearchAddrBook::BuildContactSearch(SkinControl*, intptr_t, intptr_t)
{
    shell::AdvancedSearchFields fields;
    // Without a skin window every field stays empty, yet the filter is still built and the dialog
    // closed.
    if (GetSkinWindow()) {
        auto text = [this](const char* name) {
            SkinControl* control = FindControl(QString::fromLatin1(name));
            return control ? control->GetText() : QString();
        };
        const QString group = text("combobox_advancesearch_selgroup");
        if (!group.isEmpty() && group != kGroupCue) {
            platform::db::QueryResult found;
            {
                shell::LocalDatabaseSession session;
                found.status = session.status();
                if (session)
                    found = shell::SelectGroupsByName(session.connection(), group);
            }
            if (!found.status) {
                // The dialog stays open: the user may try again or close it.
                shell::LogDatabaseError("BuildContactSearch", found.status);
                shell::CShowMsgDlg box(shell::LocalDatabaseFailedText(), true, GetHwnd());
                box.DoModal();
                return 0;
            }
            // A name matching no group gives an empty group ID. A name matching several groups
            // uses the first row's ID.
            fields.groupId = found.rows.empty() ? QString() : found.rows.text(0, u"ID");
        }
        fields.name = text("edit_advancesearch_name");
        fields.phone = text("edit_advancesearch_hometele");
        fields.email = text("edit_advancesearch_mail");
        // Only the mobile and the address are trimmed; the name, phone and mail are taken exactly
        // as typed.
        fields.mobile = text("edit_advancesearch_mobile").trimmed();
        fields.address = text("edit_advancesearch_contaddr").trimmed();
    }
    m_strWhere = shell::AdvancedSearchFilter(fields);
    m_bSearchDone = 1;
    QLOG_INFO(" sql is %s ", qUtf8Printable(m_strWhere.clause));
    CloseSkinWindow();
    return 0;
}

int CAdvSearchAddrBook::ClearContactSearch(SkinControl*, intptr_t, intptr_t)
{
    if (SkinControl* group = FindControl(QStringLiteral("combobox_advancesearch_selgroup")))
        group->SetText(kGroupCue);
    for (const char* name : kTextEdits)
        if (SkinControl* edit = FindControl(QString::fromLatin1(name)))
            edit->SetText(QString());
    return 0;
}

int CAdvSearchAddrBook::ShowSearchGroupList(SkinControl* control, intptr_t, intptr_t)
{
    // Nothing opens without a control or a window to place the popup over.
    if (!control || !GetHwnd())
        return 0;
    platform::db::QueryResult groups;
    {
        shell::LocalDatabaseSession session;
        groups.status = session.status();
        if (session)
            groups = shell::SelectGroupsById(session.connection());
    }
    if (!groups.status) {
        shell::LogDatabaseError("ShowSearchGroupList", groups.status);
        shell::CShowMsgDlg box(shell::LocalDatabaseFailedText(), true, GetHwnd());
        box.DoModal();
        return 0;
    }
    shell::CNoActiveWnd popup;
    for (int i = 0; i < groups.rows.size(); ++i)
        popup.m_listItems << groups.rows.text(i, u"GroupName");
    const QRect rect = control->GetRect();
    // The popup sits one pixel below the combobox's bottom-left corner, in global coordinates, and
    // is as wide as the combobox.
    const QPoint below = GetHwnd()->mapToGlobal(rect.bottomLeft() + QPoint(0, 1));
    popup.ShowPopupList(GetHwnd(), below.x(), below.y(), rect.width(), GroupListHeight(groups.rows.size()), control);
    return 0;
}

} // namespace addressbook
