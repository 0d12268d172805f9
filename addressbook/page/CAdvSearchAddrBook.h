#pragma once
// The advanced contact search on the skin layout "advancesearch_win": a group and five text
// fields become one filter over table Msg, which the address-book page then shows. The dialog
// only reads table T_Group.
#include "platform/ui/SkinDialog.h"
#include "shell/db/SqlFilter.h"
#include "shell/dialogs/PopupPlacement.h"

namespace addressbook {

class CAdvSearchAddrBook : public platform::ui::SkinDialog {
    QUILLET_SKIN_EVENT_MAP(CAdvSearchAddrBook)
public:
    static constexpr int kTextLimit = 30;
    static constexpr int kMobileLimit = 11;

    explicit CAdvSearchAddrBook(QWidget* parent = nullptr);

    shell::SqlFilter m_strWhere; // empty: every contact
    int m_bSearchDone = 0;       // 1 once the search closed the dialog

    int BuildContactSearch(platform::skin::SkinControl* control, intptr_t first, intptr_t second);
    int ClearContactSearch(platform::skin::SkinControl* control, intptr_t first, intptr_t second);
    int ShowSearchGroupList(platform::skin::SkinControl* control, intptr_t first, intptr_t second);
    int OnStopCheck(platform::skin::SkinControl*, intptr_t, intptr_t) { return 0; }

    // Popup height for n groups: six whole rows at most, the rest scrolls.
    static int GroupListHeight(int groups) { return shell::PopupListHeight(groups, 6); }

protected:
    int OnCreate() override;
    // Enter searches; Esc does nothing.
    void OnOK() override;
};

} // namespace addressbook
