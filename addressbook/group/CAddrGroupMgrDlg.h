#pragma once
// The group name dialog of the group menu ("addrgroupmgr_win"): the name of a new subgroup, a
// new sibling group, or a group's new name. It refuses an empty name and a name another group
// under the same parent already has. The opener reads m_bOk and m_strGroupName afterwards.
#include "platform/ui/SkinDialog.h"

#include <QString>

#include <optional>

namespace addressbook {

class CAddrGroupMgrDlg : public platform::ui::SkinDialog {
    QUILLET_SKIN_EVENT_MAP(CAddrGroupMgrDlg)
public:
    enum Mode { kAddSubGroup = 1, kAddSiblingGroup = 2, kRename = 3 };

    // Modes 1 and 2: a new name under `nParentId` (0: top level).
    CAddrGroupMgrDlg(int nMode, qint64 nParentId);
    // Mode 3: a new name for the group now called `strName`.
    CAddrGroupMgrDlg(const QString& strName, qint64 nParentId);

    int m_nMode = kAddSubGroup;
    int m_bOk = 0;
    QString m_strGroupName;   // in: the current name (rename); out: the accepted name, ' as ’
    qint64 m_nParentId = 0;

    int CheckGroupName(platform::skin::SkinControl* control, intptr_t first, intptr_t second);
    int OnGroupNameCancel(platform::skin::SkinControl* control, intptr_t first, intptr_t second);


protected:
    int OnCreate() override;
    void OnOK() override { CheckGroupName(nullptr, 0, 0); }
};

// Whether a group of this name (compared as the database compares text) exists under
// `nParentId`; no value when the database could not be read (logged).
std::optional<bool> GroupNameExists(const QString& strName, qint64 nParentId);

} // namespace addressbook
