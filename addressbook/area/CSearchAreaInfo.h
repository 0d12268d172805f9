#pragma once
// The number area look-up on the skin layout "searchareabyphone_win": the first seven digits of a
// mobile number are looked up in table mobileSegment, and its area code, province and city shown.
// Opened modally from the tools menu without a parent; it only reads the database.
#include "platform/ui/SkinDialog.h"

namespace addressbook {

class CSearchAreaInfo : public platform::ui::SkinDialog {
    QUILLET_SKIN_EVENT_MAP(CSearchAreaInfo)
public:
    static constexpr int kNumberLimit = 11;
    static constexpr int kSegmentLength = 7;

    explicit CSearchAreaInfo(QWidget* parent = nullptr);

    int LookupNumberArea(platform::skin::SkinControl* control, intptr_t first, intptr_t second);

protected:
    int OnCreate() override;
    // Enter looks up.
    void OnOK() override;

private:
    void ShowArea(const QString& areaCode, const QString& province, const QString& city);
};

} // namespace addressbook
