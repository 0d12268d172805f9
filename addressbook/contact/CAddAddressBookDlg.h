#pragma once
// The contact form on the skin layout "addaddress_win": one row of table Msg typed in or
// changed. Opened empty (the page's add button), empty in a chosen group (the group menu) or
// filled with a stored contact (the contact menu's details). The opener runs DoModal and then
// reads m_bSaved; m_nGroupId tells it the group of the last saved contact.
#include "platform/ui/DatePicker.h"
#include "platform/ui/SkinDialog.h"
#include "shell/db/ContactStatements.h"
#include "shell/db/CustomFields.h"

#include <QFont>
#include <QPointer>
#include <QString>

#include <vector>

class QLineEdit;
class QPlainTextEdit;

namespace addressbook {

class CAddAddressBookDlg : public platform::ui::SkinDialog {
    QUILLET_SKIN_EVENT_MAP(CAddAddressBookDlg)
public:
    static constexpr int kNoteEditId = 2008;
    static constexpr int kAddressEditId = 1603;
    static constexpr int kCompanyEditId = 1604;
    static constexpr int kBirthdayPickerId = 8011;
    static constexpr int kIdCardEditId = 1609;

    // A new contact without a group.
    CAddAddressBookDlg();
    // A new contact in the given group (-1: the root "所有联系人").
    CAddAddressBookDlg(const QString& strGroupName, int nGroupId, QWidget* pParent);
    // The stored contact with this Msg.ID, to change.
    explicit CAddAddressBookDlg(qint64 nContactId);

    int m_bSaved = 0;
    QPointer<QPlainTextEdit> m_editNote;
    QString m_strGroupName;
    int m_nGroupId = 0;
    platform::ui::DatePicker m_dtBirthday;
    int m_bModify = 0;
    qint64 m_nContactId = 0;
    std::vector<shell::CustomFieldDef> m_vecCustomFields;
    QFont m_font;
    QPointer<QLineEdit> m_editAddress;
    QPointer<QLineEdit> m_editCompany;
    // The skin controls, found when the window is built.
    platform::skin::SkinControl* m_pGroup = nullptr;
    platform::skin::SkinControl* m_pPhone = nullptr;
    platform::skin::SkinControl* m_pName = nullptr;
    platform::skin::SkinControl* m_pIdCard = nullptr;
    platform::skin::SkinControl* m_pSex = nullptr;
    platform::skin::SkinControl* m_pFixedPhone = nullptr;
    platform::skin::SkinControl* m_pEmail = nullptr;
    platform::skin::SkinControl* m_pQQ = nullptr;
    platform::skin::SkinControl* m_pJob = nullptr;
    platform::skin::SkinControl* m_pCallName = nullptr;
    platform::skin::SkinControl* m_pPoints = nullptr;
    platform::skin::SkinControl* m_pCustom[5] = {};
    platform::skin::SkinControl* m_pTabPerInfo = nullptr;
    platform::skin::SkinControl* m_pTabCustomInfo = nullptr;
    platform::skin::SkinControl* m_pBtnSave = nullptr;
    platform::skin::SkinControl* m_pBtnClose = nullptr;

    int SaveContact(platform::skin::SkinControl* control, intptr_t first, intptr_t second);
    int OnSexDropDown(platform::skin::SkinControl* control, intptr_t first, intptr_t second);
    int OnGroupDropDown(platform::skin::SkinControl* control, intptr_t first, intptr_t second);
    void OnIdCardChanged();
    // Fills the form from the stored contact; false when the database could not be read.
    bool LoadContactForEdit(qint64 nContactId);


protected:
    int OnCreate() override;
    bool PreTranslateKey(QKeyEvent* event) override;

private:
    void CreateNativeEdits();
    void FindControls();
    // The Tab key's step along the form's ring of fields.
    void MoveFocusAlongRing();
    // The birthday as stored: the picker's date, else a stored text that is no date, else "".
    QString BirthdayText() const;
    bool CheckInput(const QString& name, QString& phone, const QString& idCard);

    // A stored birthday the picker cannot show ("生日不详" ...): kept until a date is set.
    QString m_strKeptBirthday;
};

// The ID-card rule of the form: empty, or 15 to 19 characters (the first 19 judged) that are all
// ASCII letters and digits.
bool IsAcceptableIdCard(const QString& idCard);

} // namespace addressbook
