#pragma once
// The group picker that drops down under a group combobox ("addAddrGetGroup_win"): the group
// tree, filled anew each time, root unfolded. A click selects; a double click on a group, or the
// OK button with a group selected, takes it and closes; the close box and the system close close
// without taking anything.
#include "shell/dialogs/CPickerDialog.h"

#include <QPointer>
#include <QRect>
#include <QString>

class QTreeWidget;
class QTreeWidgetItem;

namespace addressbook {

class CAddAddrGetGroupDlg : public shell::CPickerDialog {
    QUILLET_SKIN_EVENT_MAP(CAddAddrGetGroupDlg)
public:
    static constexpr int kTreeId = 6026;

    // Where the picker goes, in screen coordinates.
    CAddAddrGetGroupDlg(int left, int top, int right, int bottom);

    int m_bPicked = 0;
    QPointer<QTreeWidget> m_tree;
    int m_nGroupId = 0;      // -1: the root "所有联系人"
    QString m_strGroupName;
    QRect m_rcPlace;

    void OnTreeClick(const QPoint& viewportPos);
    void OnTreeDblClick(const QPoint& viewportPos);
    int TakeSelectedGroup(platform::skin::SkinControl* control, intptr_t first, intptr_t second);


protected:
    int OnCreate() override;
    void TakeGroup(QTreeWidgetItem* item);
    int& PickerResult() override { return m_bPicked; }
};

} // namespace addressbook
