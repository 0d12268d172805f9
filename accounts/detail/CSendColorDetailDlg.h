#pragma once
// One sent colour-message batch, recipient by recipient, on the skin layout
// "AfterSendColorDetail_win": a page of recipients with the batch's title and update time (the
// reply's own, on every row) and each recipient's state, and the link to the service's number
// list. Opened by the sent-records page with the batch's SendId.
#include "accounts/detail/DetailDialogBase.h"

namespace accounts {

class CSendColorDetailDlg : public CDetailDialogBase {
    QUILLET_SKIN_EVENT_MAP(CSendColorDetailDlg)
public:
    static constexpr int kListId = 3016;

    explicit CSendColorDetailDlg(const QString& sendId, QWidget* parent = nullptr);

    int OpenMmsNumbersUrl(platform::skin::SkinControl* control, intptr_t first, intptr_t second);

protected:
    int OnCreate() override;

    QList<DetailColumn> Columns() const override;
    QStringList ItemFields() const override;
    QStringList RowCells(const DetailPage& page, const QStringList& values, qint64 number) const override;

private:
    bool CreateMmsDetailList();
    bool FetchMmsSendDetailPage(bool insertColumns, const QString& page);
};

} // namespace accounts
