#pragma once
// One timed batch, recipient by recipient, on the skin layout "SendTimingInfoDetail_win": a page
// of recipients with their text, planned time and state; the chosen row's time and text; a
// summary with the sender and counts; and exports of the page on show (its numbers to a text
// file, a small report to an .xls workbook). Opened by the timed-send page with the batch's
// SendId and three texts of its row.
#include "accounts/detail/BatchCounts.h"
#include "accounts/detail/DetailDialogBase.h"

namespace accounts {

class CSendTimingDetailDlg : public CDetailDialogBase {
    QUILLET_SKIN_EVENT_MAP(CSendTimingDetailDlg)
public:
    static constexpr int kListId = 3017;
    static constexpr int kPageEditId = 1105;

    // `counts` belongs to the opener and must outlive the modal run; the dialog only reads it.
    CSendTimingDetailDlg(const QString& sendId, const TimedBatchCounts* counts, QWidget* parent = nullptr);

    int ExportWaitSendNumbers(platform::skin::SkinControl* control, intptr_t first, intptr_t second);
    int ExportWaitSendReport(platform::skin::SkinControl* control, intptr_t first, intptr_t second);

    // The first selected row's planned time and text into the edits.
    void ShowWaitSendDetailItem();
    QString Summary() const;

    const TimedBatchCounts* m_pCounts;

protected:
    int OnCreate() override;

    QList<DetailColumn> Columns() const override;
    QStringList ItemFields() const override;
    QStringList RowCells(const DetailPage& page, const QStringList& values, qint64 number) const override;
    void AfterPageChange(PageAction action) override;
    void OnListClick() override;

private:
    bool CreateWaitSendDetailList();
    bool FetchWaitSendDetailPage(bool insertColumns, const QString& page);
    QString CountText(const BatchCountText TimedBatchCounts::*field) const;
};

} // namespace accounts
