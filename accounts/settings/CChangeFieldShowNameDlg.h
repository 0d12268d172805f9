#pragma once
// The field-rename dialog on the skin layout "changeFieldShowName_win": one edit holding the
// field's display name. The opener reads m_bChanged and m_strNewName afterwards.
#include "platform/ui/SkinDialog.h"

#include <QString>

namespace accounts {

class CChangeFieldShowNameDlg : public platform::ui::SkinDialog {
    QUILLET_SKIN_EVENT_MAP(CChangeFieldShowNameDlg)
public:
    static constexpr int kMaxNameLength = 15;

    explicit CChangeFieldShowNameDlg(const QString& oldName, QWidget* parent = nullptr);

    int ConfirmFieldName(platform::skin::SkinControl* control, intptr_t first, intptr_t second);

    QString m_strOldName;
    QString m_strNewName; // empty until confirmed
    int m_bChanged = 0;   // 1 when the typed name is to be saved

protected:
    int OnCreate() override;
};

} // namespace accounts
