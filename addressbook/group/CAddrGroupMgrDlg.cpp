/*
 * Asks for a group name in one of three modes fixed at construction. OnCreate titles the window by
 * the mode and, when renaming, fills the edit with the current name. CheckGroupName runs from the
 * yes button or from Enter through OnOK. It trims and converts the typed name, then closes with
 * m_bOk set only when GroupNameExists finds no group of that name under m_nParentId. The cancel
 * button closes with m_bOk 0.
 */
#include "addressbook/group/CAddrGroupMgrDlg.h"

#include "core/log/Logger.h"
#include "shell/db/GroupStatements.h"
#include "shell/db/LocalDatabase.h"
#include "shell/db/SqlFilter.h"
#include "shell/dialogs/CShowMsgDlg.h"

namespace addressbook {

using platform::skin::SkinControl;
using platform::ui::SKIN_EVENT_CLICK;

const platform::ui::SkinEventRow<CAddrGroupMgrDlg> CAddrGroupMgrDlg::kSkinEventMap[] = {
    {u"btn_yes", SKIN_EVENT_CLICK, &CAddrGroupMgrDlg::CheckGroupName},
    {u"btn_no", SKIN_EVENT_CLICK, &CAddrGroupMgrDlg::OnGroupNameCancel},
    {nullptr, 0, nullptr},
};

CAddrGroupMgrDlg::CAddrGroupMgrDlg(int nMode, qint64 nParentId)
    : SkinDialog(nullptr), m_nMode(nMode), m_nParentId(nParentId)
{
}

CAddrGroupMgrDlg::CAddrGroupMgrDlg(const QString& strName, qint64 nParentId)
    : SkinDialog(nullptr), m_nMode(kRename), m_strGroupName(strName), m_nParentId(nParentId)
{
}

int CAddrGroupMgrDlg::OnCreate()
{
    if (!AttachSkin(QStringLiteral("addrgroupmgr_win")))
        return 0;
    // Any mode other than 1 or 2 gets the rename title.
    const QString title = m_nMode == kAddSubGroup       ? QStringLiteral("添加子组")
                          : m_nMode == kAddSiblingGroup ? QStringLiteral("添加同级组")
                                                        : QStringLiteral("组重命名");
    GetSkinWindow()->SetTitle(title);
    if (m_nMode == kRename)
        if (SkinControl* edit = FindControl(QStringLiteral("edit_group_name")))
            edit->SetText(m_strGroupName);
    return 0;
}

int CAddrGroupMgrDlg::CheckGroupName(SkinControl*, intptr_t, intptr_t)
{
    SkinControl* edit = FindControl(QStringLiteral("edit_group_name"));
    const QString typed = edit ? edit->GetText().trimmed() : QString();
    auto tell = [this](const QString& text) {
        shell::CShowMsgDlg box(text, true, GetHwnd());
        box.DoModal();
    };
    if (typed.isEmpty()) {
        tell(QStringLiteral("请输入组名称！"));
        return 0;
    }
    const QString name = shell::ToStoredText(typed);
    // An unchanged rename closes without a database query and with m_bOk 0, so the opener writes
    // nothing.
    if (m_nMode == kRename && name == m_strGroupName) {
        m_bOk = 0;
        CloseSkinWindow();
        return 0;
    }
    const std::optional<bool> exists = GroupNameExists(name, m_nParentId);
    // On a database failure the dialog stays open after the message, so the user can try again or
    // cancel.
    if (!exists) {
        tell(shell::LocalDatabaseFailedText());
        return 0;
    }
    if (*exists) {
        tell(QStringLiteral("此组名已存在，请调整组名称！"));
        return 0;
    }
    m_bOk = 1;
    m_strGroupName = name;
    CloseSkinWindow();
    return 0;
}

int CAddrGroupMgrDlg::OnGroupNameCancel(SkinControl*, intptr_t, intptr_t)
{
    CloseSkinWindow();
    m_bOk = 0;
    return 0;
}

std::optional<bool> GroupNameExists(const QString& strName, qint64 nParentId)
{
    platform::db::QueryResult found;
    {
        // The session closes at the end of this block, before logging. If it could not open, its
        // own status stands as the result's status.
        shell::LocalDatabaseSession session;
        found.status = session.status();
        if (session)
            found = shell::SelectGroupsByNameUnder(session.connection(), strName, nParentId);
    }
    if (!found.status) {
        shell::LogDatabaseError("GroupNameExists", found.status);
        return std::nullopt;
    }
    QLOG_INFO("strSelectSql is %s; nGroupCount = %d", shell::kGroupsByNameUnderSql, found.rows.size());
    return found.rows.size() != 0;
}

} // namespace addressbook
