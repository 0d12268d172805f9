// The send pages' spreadsheet imports: the import dialog's rows become recipients.
#include "messaging/SendPages.h"
#include "messaging/import/CSmsExcelImportDlg.h"

#include "platform/skin/SkinControl.h"
#include "platform/skin/SkinWindow.h"
#include "shell/frame/CMainFrame.h"

#include <QPlainTextEdit>

namespace messaging {

// Returns true only when the dialog was confirmed, returned names and numbers, and the page has a
// window; the column count is stored as soon as the dialog is confirmed, even if an empty result
// then returns false.
bool SendPages::ImportRecipientsFromExcel(bool withContent)
{
    // The readers decode every file by themselves: the process locale stays as it is.
    CSmsExcelImportDlg dlg(m_bPerSms, withContent ? 1 : 0, m_frame.GetHwnd());
    dlg.DoModal();
    if (!dlg.m_bConfirmed)
        return false;
    m_nImportColumnCount = dlg.m_nColumnCount;
    platform::skin::SkinWindow* window = Window();
    // Names are indexed by the same position as the numbers below, so the dialog's lists are used
    // as parallel lists.
    if (dlg.m_vecNames.empty() || dlg.m_vecNumbers.empty() || !window)
        return false;
    // The insert-column combobox is emptied and redrawn so that it shows no choice left over from
    // before this import.
    if (platform::skin::SkinControl* insertColumn = window->FindControl(QStringLiteral("combobox_selinsertcol"))) {
        insertColumn->SetText(QString());
        insertColumn->Redraw();
    }
    ReplaceUnlessAdding(RecipientPage::Sms);

    // For example, with m_bPerSms set, withContent true attaches each row's content and
    // withContent false attaches the non-empty columns A to Z as fields; without m_bPerSms,
    // neither is attached.
    const bool withContents = m_bPerSms && withContent;
    const bool withColumns = m_bPerSms && !withContent;
    m_vecRecipients.reserve(m_vecRecipients.size() + dlg.m_vecNumbers.size());
    for (size_t i = 0; i < dlg.m_vecNumbers.size(); ++i) {
        // The dialog's strings are moved out, since the dialog is discarded on return.
        RecipientRow& row = m_vecRecipients.emplace_back(std::move(dlg.m_vecNames[i]), std::move(dlg.m_vecNumbers[i]), -1);
        if (withContents && i < dlg.m_vecContents.size())
            row.SetContent(dlg.m_vecContents[i].trimmed());
        if (withColumns && i < dlg.m_vecRows.size()) {
            const ExcelImportRow& cells = dlg.m_vecRows[i];
            for (int column = 0; column < ExcelImportRow::kColumns; ++column)
                if (!cells.Col(column).isEmpty())
                    row.SetField(RecipientField(int(RecipientField::ColA) + column), cells.Col(column));
        }
    }
    // The page goes back to its first page so that the refreshed list starts at the top.
    m_nSmsListCurPage = 1;
    if (shell::CRSListCtrl* list = List(RecipientPage::Sms))
        RefreshRecipientPage(*list);
    return true;
}

// The color page takes only names and numbers; no content or column fields are attached, even when
// m_bPerSms is set.
bool SendPages::ImportRecipientsFromExcelColor()
{
    CSmsExcelImportDlg dlg(m_bPerSms, 0, m_frame.GetHwnd());
    dlg.DoModal();
    if (!dlg.m_bConfirmed || dlg.m_vecNames.empty() || dlg.m_vecNumbers.empty() || !Window())
        return false;
    ReplaceUnlessAdding(RecipientPage::Color);
    m_vecRecipients.reserve(m_vecRecipients.size() + dlg.m_vecNumbers.size());
    for (size_t i = 0; i < dlg.m_vecNumbers.size(); ++i)
        m_vecRecipients.emplace_back(std::move(dlg.m_vecNames[i]), std::move(dlg.m_vecNumbers[i]), -1);
    m_nSmsListCurPage = 1;
    if (shell::CRSListCtrl* list = List(RecipientPage::Color))
        RefreshRecipientPage(*list);
    return true;
}

void SendPages::OnExcelImport()
{
    ImportRecipientsFromExcel(false);
}

void SendPages::OnExcelImportWithContent()
{
    if (!ImportRecipientsFromExcel(true))
        return;
    // Each row brings its own text.
    m_nRecipientSource = 1;
    // Since each row brings its own text, the shared text box becomes read-only.
    if (m_editSmsContent)
        m_editSmsContent->setReadOnly(true);
}

void SendPages::OnExcelImportPersonal()
{
    if (!ImportRecipientsFromExcel(false))
        return;
    m_nRecipientSource = 2;
    // The personalised import keeps the shared text editable; each recipient carries its columns
    // as fields.
    if (m_editSmsContent)
        m_editSmsContent->setReadOnly(false);
}

} // namespace messaging
