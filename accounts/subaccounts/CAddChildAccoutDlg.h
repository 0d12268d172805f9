#pragma once
// The sub-account form on the skin layout "addchildaccout_win": create mode, or modify mode
// filled from the selected row of the sub-account page (login name read-only, an empty password
// keeps the old one). It checks the input, sends CreateCpyUser or UpdateCpyUser and closes only
// after a success's message. The opener reads m_bSaved (and m_bMayHaveChanged) afterwards.
#include "platform/ui/SkinDialog.h"

#include <QString>

namespace accounts {

struct ChildAccountFields;

// The cells of the selected row that modify mode starts from, as the list shows them.
struct ChildAccountRow {
    QString UserName;
    QString LoginName;
    QString Department;
    QString UserTel;
    QString SubNumber;
};

// The rule of login names: 3 to 12 ASCII letters and digits, not digits only (only the first 12
// characters are looked at, as the edit takes no more).
bool IsValidLoginName(const QString& loginName);

class CAddChildAccoutDlg : public platform::ui::SkinDialog {
    QUILLET_SKIN_EVENT_MAP(CAddChildAccoutDlg)
public:
    // Create mode without a row; modify mode with the selected row (owned by the opener).
    explicit CAddChildAccoutDlg(const ChildAccountRow* modifyRow = nullptr);

    int SaveChildAccount(platform::skin::SkinControl* control, intptr_t first, intptr_t second);

    int m_bSaved = 0;   // 1 after the service accepted the form
    int m_bModify = 0;
    const ChildAccountRow* m_pRow = nullptr;
    // The service's answer could not be read: the change may have been made, the list must be
    // fetched again even though the form did not save.
    bool m_bMayHaveChanged = false;

protected:
    int OnCreate() override;
    bool PreTranslateKey(QKeyEvent* event) override;

private:
    // Steps 2 to 4 of the save: the message for the first rule the input breaks, else empty.
    QString CheckInput(const ChildAccountFields& fields, const QString& confirmation) const;
    void CycleFocus();

    platform::skin::SkinControl* m_pName = nullptr;
    platform::skin::SkinControl* m_pLoginName = nullptr;
    platform::skin::SkinControl* m_pDepartment = nullptr;
    platform::skin::SkinControl* m_pPhone = nullptr;
    platform::skin::SkinControl* m_pUserPwd = nullptr;
    platform::skin::SkinControl* m_pTwoPwd = nullptr;
    platform::skin::SkinControl* m_pChildNum = nullptr;
    platform::skin::SkinControl* m_pBtnTrue = nullptr;
    platform::skin::SkinControl* m_pBtnCloseWin = nullptr;
};

} // namespace accounts
