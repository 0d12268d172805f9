#pragma once
// The system settings dialog on the skin layout "smssystemset_win": seven tabs (company details,
// password, contact fields, start-up, branding, safety reminders, number transfer), "btn_true"
// applying the active tab and "btn_closewin" closing. The main window opens it modally on the
// password tab (1) or the company tab (0); everything it saves is saved by the apply or button
// that does it, never by closing.
//
// Files: this one and CSmsSystemSetDlg.cpp hold the window (creation, events, apply dispatch,
// keys, colours); CompanyInfoTab.cpp and PasswordTab.cpp tabs 0 and 1 with their focus chains;
// CustomFieldTab.cpp tab 2; StartSetTab.cpp tab 3; OemTab.cpp tab 4; RemindTab.cpp tabs 5 and 6.
#include "accounts/settings/RemindSetting.h"
#include "platform/ui/SkinDialog.h"

#include <QFont>
#include <QPointer>
#include <QString>

#include <array>
#include <memory>

class QLineEdit;
class QPlainTextEdit;
class QWidget;

namespace shell {
class CRSListCtrl;
}

namespace accounts {

class CSmsSystemSetDlg : public platform::ui::SkinDialog {
    QUILLET_SKIN_EVENT_MAP(CSmsSystemSetDlg)
public:
    // Tabs, as m_nCurTab counts them.
    enum Tab { kTabBaseInfo = 0, kTabChangePwd, kTabCustomField, kTabStartSet, kTabOem, kTabRemind, kTabSetTransNum };
    static constexpr int kCpyInfoEditId = 2005;
    static constexpr int kCustomFieldListId = 3026;

    // Keeps the initial tab only: no window, request or file is touched here.
    explicit CSmsSystemSetDlg(int initialTab, QWidget* parent = nullptr);
    ~CSmsSystemSetDlg() override;

    // Event handlers (the class's SkinEventMap).
    int ApplySettingsTab(platform::skin::SkinControl* control, intptr_t first, intptr_t second);
    int OnTabBaseInfo(platform::skin::SkinControl* control, intptr_t first, intptr_t second);
    int OnTabChangePwd(platform::skin::SkinControl* control, intptr_t first, intptr_t second);
    int OnTabCustomField(platform::skin::SkinControl* control, intptr_t first, intptr_t second);
    int OnTabStartSet(platform::skin::SkinControl* control, intptr_t first, intptr_t second);
    int OnTabRemind(platform::skin::SkinControl* control, intptr_t first, intptr_t second);
    int OnTabOem(platform::skin::SkinControl* control, intptr_t first, intptr_t second);
    int OnTabSetTransNum(platform::skin::SkinControl* control, intptr_t first, intptr_t second);
    int ShowProvinceList(platform::skin::SkinControl* control, intptr_t first, intptr_t second);
    int MoveFieldUp(platform::skin::SkinControl* control, intptr_t first, intptr_t second);
    int MoveFieldDown(platform::skin::SkinControl* control, intptr_t first, intptr_t second);
    int ToggleFieldVisible(platform::skin::SkinControl* control, intptr_t first, intptr_t second);
    int RenameCustomField(platform::skin::SkinControl* control, intptr_t first, intptr_t second);
    int SelectBusiPicFile(platform::skin::SkinControl* control, intptr_t first, intptr_t second);
    int OnBusiPicCheck(platform::skin::SkinControl* control, intptr_t first, intptr_t second);
    int SelectLoginPicFile(platform::skin::SkinControl* control, intptr_t first, intptr_t second);
    int OnLoginPicCheck(platform::skin::SkinControl* control, intptr_t first, intptr_t second);
    int OnMailVerifyLink(platform::skin::SkinControl* control, intptr_t first, intptr_t second);
    int OnPhoneVerifyLink(platform::skin::SkinControl* control, intptr_t first, intptr_t second);
    int ShowExcessNumList(platform::skin::SkinControl* control, intptr_t first, intptr_t second);
    int OnTabRemindClick(platform::skin::SkinControl* control, intptr_t first, intptr_t second);

    // Members, in the order the window keeps them.
    QPointer<shell::CRSListCtrl> m_listCustomField; // in "listview_customField"
    // Tab 0.
    platform::skin::SkinControl* m_pCpyMobile = nullptr;
    platform::skin::SkinControl* m_pIDCard = nullptr;
    platform::skin::SkinControl* m_pUserId = nullptr;
    platform::skin::SkinControl* m_pCpyMail = nullptr;
    platform::skin::SkinControl* m_pCpyNickName = nullptr; // holds the contact person (CpyLinkman)
    platform::skin::SkinControl* m_pCpyTel = nullptr;
    platform::skin::SkinControl* m_pCpyIm = nullptr;
    platform::skin::SkinControl* m_pCpyProvince = nullptr;
    platform::skin::SkinControl* m_pCpyAddress = nullptr;
    platform::skin::SkinControl* m_pVocation = nullptr;
    platform::skin::SkinControl* m_pCpyName = nullptr;
    platform::skin::SkinControl* m_pCpySignName = nullptr;
    QPointer<QPlainTextEdit> m_editCpyInfo; // in "edit_baseInfo_CpyInfo"
    // Further controls.
    platform::skin::SkinControl* m_pPwdOld = nullptr;
    platform::skin::SkinControl* m_pPwdNew = nullptr;
    platform::skin::SkinControl* m_pPwdNewTrue = nullptr;
    platform::skin::SkinControl* m_pBtnTrue = nullptr;
    platform::skin::SkinControl* m_pBtnCloseWin = nullptr;
    platform::skin::SkinControl* m_pTransToPhone = nullptr;
    platform::skin::SkinControl* m_pAutoStart = nullptr;
    platform::skin::SkinControl* m_pMinOnTray = nullptr;
    platform::skin::SkinControl* m_pOemMainTitle = nullptr;
    platform::skin::SkinControl* m_pOemCopyRight = nullptr;
    platform::skin::SkinControl* m_pOemServiceTele = nullptr;
    platform::skin::SkinControl* m_pOemBusiPic = nullptr;
    platform::skin::SkinControl* m_pSelectBusiPic = nullptr;
    platform::skin::SkinControl* m_pOemLoginPic = nullptr;
    platform::skin::SkinControl* m_pSelectLoginPic = nullptr;
    // Native edits of the branding tab (made by its page).
    QPointer<QLineEdit> m_editBusiPicPath;
    QPointer<QLineEdit> m_editLoginPicPath;
    QPointer<QLineEdit> m_editFreeRegUrl;
    QPointer<QLineEdit> m_editActiveUrl;
    QPointer<QLineEdit> m_editFindPwdUrl;
    QPointer<QLineEdit> m_editManualUrl;
    int m_nCurTab = kTabBaseInfo;
    std::unique_ptr<QFont> m_pFont; // the native edits' font, made at creation
    std::array<RemindSetting, 6> m_remind; // Balance, Expiration, InChange, DiffLogin, Subscripe, Excess
    QString m_strAuthmailURL;
    QString m_strUserPhoneURL;

    // True once this dialog's GetCpyInfo answered Code "0": only then does the company apply
    // send the fields (an unread tab would wipe the company's details with empty ones).
    bool m_bCompanyInfoRead = false;
    // True once this dialog's GetCpyRemind answered Code "0": only then does the reminder apply
    // send the boxes.
    bool m_bRemindRead = false;

    // The business picture at the top of the main window (needs no window of this dialog).
    void SetBusinessPicture(const QString& path);

protected:
    int OnCreate() override;
    bool PreTranslateKey(QKeyEvent* event) override;

private:
    // Creation.
    enum class EditKind { Plain, ReadOnly, Digits, DigitsReadOnly, Password };
    void FindControls();
    void SetUpNativeEdit(platform::skin::SkinControl* control, int limit, EditKind kind = EditKind::Plain);
    void ShowForOemType(platform::skin::SkinControl* control);
    void OnCtlColor();

    // Tab 0 (CompanyInfoTab.cpp).
    void CreateCpyInfoEdit();
    void FetchCompanyInfo();
    void ApplyCompanyInfo();
    bool CycleBaseInfoFocus();

    // Tab 1 (PasswordTab.cpp).
    void ApplyPassword();
    bool CyclePasswordFocus();

    // Tab 2 (CustomFieldTab.cpp).
    void CreateCustomFieldList();
    void FillCustomFieldList(bool columnsOnly);
    bool LoadCustomFieldRows(); // false when the table could not be read
    void MoveField(int direction);
    int SelectedFieldRow();
    void ReportFieldSaveFailure();

    // Tab 3 (StartSetTab.cpp).
    void LoadStartSet();
    void ApplyStartSet();

    // Tab 4 (OemTab.cpp).
    void CreateOemEdits();
    QString ImageFolder() const; // the skin's Image folder, ending in '/'
    void LoadOem();
    void ApplyOem();
    void ChoosePicture(platform::skin::SkinControl* box, QLineEdit* pathEdit);
    void FollowPictureBox(platform::skin::SkinControl* box, platform::skin::SkinControl* chooseButton);

    // Tabs 5 and 6 (RemindTab.cpp).
    void LoadReminders();
    void FetchRemindSettings();
    void ShowRemindSettings();
    void CollectRemindSettings();
    bool SaveRemindSettings();
    void ApplyRemind();
    void ApplyTransNum();
};

} // namespace accounts
