#pragma once
// The blacklist manager on the skin layout "blackaddrbook_win": adds numbers to table BlackSim,
// searches it and deletes entries from its list (control 3081 in "black_listview"). Opened
// modally by the main window's navigation pane; nothing is read back.
#include "shell/controls/CRSListCtrl.h"
#include "shell/db/SqlFilter.h"
#include "shell/dialogs/MsgDlgEnvironment.h"

#include "platform/db/Status.h"
#include "platform/ui/SkinDialog.h"

#include <QList>
#include <QPointer>

namespace addressbook {

class CAddrBlackMgrDlg : public platform::ui::SkinDialog {
    QUILLET_SKIN_EVENT_MAP(CAddrBlackMgrDlg)
public:
    static constexpr int kListId = 3081;
    static constexpr int kMenuId = 141;
    static constexpr int ID_BLACKLIST_DELETE = 32860;
    static constexpr int kNumberLimit = 11;

    explicit CAddrBlackMgrDlg(QWidget* parent = shell::MainWindow());

    // Skin events.
    int AddBlacklistNumber(platform::skin::SkinControl* control, intptr_t first, intptr_t second);
    int SearchBlacklist(platform::skin::SkinControl* control, intptr_t first, intptr_t second);

    // The list's right click: the context menu, only over a row.
    void ShowBlacklistMenu(const shell::ListNotify& notify);
    // Menu commands by id.
    void OnCommand(int id);
    void DeleteSelectedBlacklist();

    // With `createColumns` only inserts the two columns; otherwise refills the list from BlackSim
    // under `filter`, on the connection the caller holds open. A failed query leaves the list as
    // it was and returns false.
    static bool FillBlacklist(shell::CRSListCtrl& list, bool createColumns, const shell::SqlFilter& filter = {});
    // Deletes the entries with these IDs in one go; logs a failure.
    platform::db::Status DeleteAddrItemFromDB(const QList<qint64>& ids);
    void RenumberBlacklist();

    QPointer<shell::CRSListCtrl> m_listBlack;

protected:
    int OnCreate() override;
    // Enter: adds when the add edit holds a number, else searches.
    void OnOK() override;

private:
    void CreateBlacklistList();
    // Refills the list under `filter` with the connection opened here; tells the user when the
    // database cannot be read.
    bool RefillList(const shell::SqlFilter& filter, bool reportFailure = true);
    QString EditText(const char* name) const;

    // The filter the list's rows were filled under (a failed delete refills with it).
    shell::SqlFilter m_shownFilter;
};

} // namespace addressbook
