#pragma once
// The balance records of one kind of message (skin window "AccoutInfoDetail_win"): a month and a
// range of its days, and the records the service gives for them, numbered from 1. Opened from
// the account page with the row's kind; it loads the month so far before it shows. Enter and Esc
// do nothing; the close box ends it. Everything runs on the UI thread.
#include "platform/ui/SkinDialog.h"

#include "shell/controls/CRSListCtrl.h"

#include <QPointer>
#include <QString>

namespace accounts {

class CAccoutInfoDetailDlg : public platform::ui::SkinDialog {
    QUILLET_SKIN_EVENT_MAP(CAccoutInfoDetailDlg)
public:
    static constexpr int kPayDetailListId = 3012;

    explicit CAccoutInfoDetailDlg(const QString& balanceType, QWidget* parent = nullptr);


    int OnQueryPayDetails(platform::skin::SkinControl* control, intptr_t first, intptr_t second);
    int ShowYearMonthPicker(platform::skin::SkinControl* control, intptr_t first, intptr_t second);
    int ShowMonthPicker(platform::skin::SkinControl* control, intptr_t first, intptr_t second);

    shell::CRSListCtrl* List() const { return m_listPayDetail; }

    QString m_strBalanceType;

protected:
    int OnCreate() override;

private:
    void CreatePayDetailList();
    void PresetQueryControls();
    // Loads the records of the range into the list (`createColumns` first makes its columns).
    void FetchPayDetails(bool createColumns, const QString& beginDate, const QString& endDate);

    QPointer<shell::CRSListCtrl> m_listPayDetail;
};

} // namespace accounts
