#pragma once
// What the three detail dialogs of the record pages share: a skinned dialog with a report list
// in a placeholder, the batch's SendId and the page state of the paging model, the four page
// buttons and (where the layout has it) the page-number edit. Each dialog says which request it
// sends, which fields it reads, how a reply's row looks, and what follows a page change.
#include "accounts/detail/DetailFetch.h"
#include "accounts/detail/DetailPaging.h"
#include "platform/ui/SkinDialog.h"
#include "shell/controls/CRSListCtrl.h"

#include <QFont>
#include <QPointer>
#include <QString>
#include <QStringList>

class QPlainTextEdit;

namespace accounts {

// One column of a detail list: title, alignment (LVCFMT_*) and width in pixels.
struct DetailColumn {
    QString title;
    int format;
    int width;
};

class CDetailDialogBase : public platform::ui::SkinDialog {
public:
    static constexpr int kContentEditId = 2006;

    ~CDetailDialogBase() override;

    const QString& SendId() const { return m_strSendId; }
    const DetailPageState& PageState() const { return m_page; }
    shell::CRSListCtrl* DetailList() const { return m_listDetail.data(); }

    // The page buttons: first, previous, next, last (the paging model's table).
    int OnFirstPage(platform::skin::SkinControl* control, intptr_t first, intptr_t second);
    int OnPrevPage(platform::skin::SkinControl* control, intptr_t first, intptr_t second);
    int OnNextPage(platform::skin::SkinControl* control, intptr_t first, intptr_t second);
    int OnLastPage(platform::skin::SkinControl* control, intptr_t first, intptr_t second);

protected:
    // Where a dialog's pieces are.
    struct Shape {
        const char16_t* apiType;
        int listId;
        const char16_t* listPlaceholder;
        const char16_t* footer;
        const char16_t* pageEdit; // null: the dialog has no page-number edit
        int pageEditId;
    };
    CDetailDialogBase(const QString& sendId, const Shape& shape, QWidget* parent);

    // The list in its placeholder (report view, one selected row, full-row select); false and no
    // list when the skin window or the placeholder is missing.
    bool CreateDetailList();
    // Fetches `page` with the dialog's page size; with `insertColumns` the columns go in first.
    // When the service answered, its page texts are taken and its rows replace the list's; a
    // failure keeps the rows and page texts on show and says why. True when the page came.
    bool LoadPage(const QString& page, bool insertColumns);
    // Hears typing in the page-number edit (its text changes) when the layout has one.
    void ConnectPageEdit();
    // Selects row 0 when there is one; true when it did.
    bool SelectFirstRow();
    // The page footer "<size>条/页 页次：<cur>/<total>".
    void ShowDetailPageFooter();
    // Sets a skin control's text and redraws it (nothing when the control is missing).
    void SetControlText(const QString& name, const QString& text);

    // The dialogs that show the chosen row's text and time (columns 2 and 3), creation steps 4
    // to 6: the content font (shell::MakeContentFont); the content edit in
    // "edit_AfterSendInfoDetail_SmsInfo" (id 2006, 6-pixel margins, (80,80,80) on white; none
    // when the placeholder is missing); then, with a skin window, the time edit and the content
    // edit made read-only, `summary` into "static_AfterSendInfoDetail_InfoNote" and the opening
    // footer "20条/页 页次：1/<total>".
    void CreateRowPane(const QString& summary);
    // The first selected row's time into "edit_AfterSendInfoDetail_SendTime" and its text into
    // the content edit; false (nothing changed) without a selected row or skin window.
    bool ShowSelectedRow();

    // What each dialog supplies.
    virtual QList<DetailColumn> Columns() const = 0;
    virtual QStringList ItemFields() const = 0;
    virtual QStringList RowCells(const DetailPage& page, const QStringList& values, qint64 number) const = 0;
    // After a page change (the footer is rewritten); `action` is the one that changed it.
    virtual void AfterPageChange(PageAction action) { Q_UNUSED(action); }
    // A click on the list.
    virtual void OnListClick() {}

    QPointer<shell::CRSListCtrl> m_listDetail;
    QString m_strSendId;
    DetailPageState m_page;
    QPointer<QPlainTextEdit> m_editContent; // the dialogs with a content edit
    QFont m_fontContent;

private:
    void CreateDetailContentEdit();
    void ChangePage(PageAction action, platform::skin::SkinControl* clicked);
    void GoToTypedPage();
    void TurnTo(PageAction action, const QString& page);
    void OnListNotify(const shell::ListNotify& notify);

    Shape m_shape;
};

} // namespace accounts
