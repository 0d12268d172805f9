#pragma once
// One sent SMS batch, recipient by recipient, on the skin layout "AfterSendInfoDetail_win": a
// page of recipients with their text, update time, send state and (for accounts that see
// receipts) receive state; the chosen row's time and text; a summary of the batch's counts; and
// links to the service's detail report and number list. Opened by the sent-records page with the
// batch's SendId and counts; every page is fetched on the UI thread while the dialog waits.
#include "accounts/detail/BatchCounts.h"
#include "accounts/detail/DetailDialogBase.h"

namespace accounts {

class CAfterSendDetailDlg : public CDetailDialogBase {
    QUILLET_SKIN_EVENT_MAP(CAfterSendDetailDlg)
public:
    static constexpr int kListId = 3015;
    static constexpr int kPageEditId = 1100;

    // `counts` belongs to the opener and must outlive the modal run; the dialog only reads it.
    CAfterSendDetailDlg(const QString& sendId, const SendBatchCounts* counts, QWidget* parent = nullptr);

    int OpenSendNumbersUrl(platform::skin::SkinControl* control, intptr_t first, intptr_t second);
    int OpenSendReportUrl(platform::skin::SkinControl* control, intptr_t first, intptr_t second);

    // The first selected row's time and text into the edits, and the summary in its second wording.
    void ShowSendDetailItem();

    // Summary wordings: when the dialog opens, and once a row has been shown.
    QString OpeningSummary() const;
    QString RowSummary() const;

    const SendBatchCounts* m_pCounts;

protected:
    int OnCreate() override;

    QList<DetailColumn> Columns() const override;
    QStringList ItemFields() const override;
    QStringList RowCells(const DetailPage& page, const QStringList& values, qint64 number) const override;
    void AfterPageChange(PageAction action) override;
    void OnListClick() override;

private:
    bool CreateSendDetailList();
    bool FetchSendDetails(bool insertColumns, const QString& page);
    QString Summary(const QString& format) const;
};

// The receipt column shows only while the login said IsViewReceipt "Y" (exactly).
bool ShowsReceiptColumn();

} // namespace accounts
