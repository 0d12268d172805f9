#pragma once
// Quota assignment on the skin layout "childaccoutAssign_win": for one sub-account, add to it
// from the administrator's count of a message kind, or deduct from its own. The counts are
// fetched before the window shows; a success closes the form silently and the opener shows
// m_strResultText. The opener reads m_bSaved, m_strResultText and m_bMayHaveChanged afterwards.
#include "platform/ui/SkinDialog.h"

#include <QString>
#include <QStringList>

namespace accounts {

class CAssignChildAccoutDlg : public platform::ui::SkinDialog {
    QUILLET_SKIN_EVENT_MAP(CAssignChildAccoutDlg)
public:
    explicit CAssignChildAccoutDlg(const QString& subLoginName);

    int AssignSubAccountQuota(platform::skin::SkinControl* control, intptr_t first, intptr_t second);
    int ShowQuotaKindPicker(platform::skin::SkinControl* control, intptr_t first, intptr_t second);

    QString m_strSubLoginName;
    int m_bSaved = 0;
    QStringList m_vecAddKinds;    // "<SmsKindName>(<AdminLeftNum>)", in reply order
    QStringList m_vecDeductKinds; // "<SmsKindName>(<LeftNum>)"
    QStringList m_vecKindCodes;   // SmsKind
    QStringList m_vecKindNames;   // SmsKindName
    QString m_strResultText;      // "充值成功" or "扣量成功" after a success
    bool m_bMayHaveChanged = false; // an unreadable answer: the list must be fetched again

    // The popup's items for one direction's entries: those whose count is not "0", in order.
    static QStringList PickableKinds(const QStringList& entries);
    // Its height: 18 per item + 2, 92 past four items (the list scrolls).
    static int PickerHeight(int items);

protected:
    int OnCreate() override;
    bool PreTranslateKey(QKeyEvent* event) override;

private:
    void FetchSubAccountQuota(const QString& loginName);
    bool Adding() const;
    // The position in the lists of the kind the combobox text stands for, -1 for none.
    qsizetype KindPosition(const QString& kindText) const;

    int m_nPickedKind = -1;   // the list position of the last pick from the popup
    QString m_strPickedText;  // and the text that pick wrote into the combobox

    platform::skin::SkinControl* m_pLoginName = nullptr;
    platform::skin::SkinControl* m_pHandNum = nullptr;
    platform::skin::SkinControl* m_pRemark = nullptr;
    platform::skin::SkinControl* m_pKind = nullptr;
    platform::skin::SkinControl* m_pIncrease = nullptr;
    platform::skin::SkinControl* m_pReduce = nullptr;
    platform::skin::SkinControl* m_pBtnTrue = nullptr;
    platform::skin::SkinControl* m_pBtnCloseWin = nullptr;
};

} // namespace accounts
