#pragma once
// The contact import dialog on the skin layout "addr_excelimport_win": the user picks a
// spreadsheet (.xls, .xlsx or .csv), one of its sheets, sees it in a preview, maps sheet columns
// to up to 19 contact fields and presses OK. The previewed rows and the mapped columns come back
// in m_sheet (ImportedContacts.h turns them into contacts); OK closes the dialog only when a row
// has a valid mobile number, and the dialog writes nothing itself. Another file, or a failed
// read, leaves nothing of the file before to import (no rows, no column mappings), nor does another
// sheet leave its mappings; a cancelled sheet read leaves the file with its sheets, none picked; a
// file of one sheet is previewed at once. The rows shown before go (freed off the window's thread)
// before another file or sheet is read.
#include "addressbook/import/ImportedContacts.h"
#include "platform/ui/SkinDialog.h"
#include "shell/controls/CRSListCtrl.h"
#include "shell/db/CustomFields.h"
#include "platform/sheet/SheetRows.h"
#include "shell/dialogs/CNoActiveWnd.h"
#include "shell/dialogs/ImportFileReads.h"
#include "shell/dialogs/PopupPlacement.h"

#include <QPointer>
#include <QStringList>

#include <array>
#include <vector>

namespace addressbook {

class CAddrExcelImportDlg : public platform::ui::SkinDialog, public shell::PopupListPickSink {
    QUILLET_SKIN_EVENT_MAP(CAddrExcelImportDlg)
public:
    static constexpr int kPreviewListId = 3092;
    // Names longer than this, empty or unmapped become "临时用户".
    static constexpr int kMaxNameLength = kMaxImportedNameLength;

    CAddrExcelImportDlg();
    ~CAddrExcelImportDlg() override;

    QPointer<shell::CRSListCtrl> m_listPreview;
    QStringList m_vecSheetNames;
    QStringList m_vecColumnNames;
    // What OK confirmed: the previewed rows and each field's column.
    ContactSheet m_sheet;
    int m_bImported = 0;
    std::vector<shell::CustomFieldDef> m_vecCustomFields;

    int SelectImportFile(platform::skin::SkinControl* control, intptr_t first, intptr_t second);
    int ImportContacts(platform::skin::SkinControl* control, intptr_t first, intptr_t second);
    int OnCloseWin(platform::skin::SkinControl* control, intptr_t first, intptr_t second);
    int ShowSheetList(platform::skin::SkinControl* control, intptr_t first, intptr_t second);
    int ShowColumnList(platform::skin::SkinControl* control, intptr_t first, intptr_t second);
    void OnPopupListPick(platform::skin::SkinControl* combo) override;

    // Said when OK finds no valid mobile number in the mapped column; the dialog stays open.
    static QString NoValidMobileMessage();

    // Popup height for n entries: eight whole rows at most, the rest scrolls.
    static int PopupListHeight(int entries) { return shell::PopupListHeight(entries, 8); }

protected:
    int OnCreate() override;
    void OnDestroy() override;

private:
    // Empties the sheet list and its combobox, the mapping comboboxes, the preview and the column
    // titles.
    void ForgetFile();
    void ForgetMappings();
    QString ShownPath() const;
    void SetSheetText(const QString& sheet);
    void ShowPopupUnder(platform::skin::SkinControl* combo, const QStringList& entries);
    // A sheet's rows into the preview; a failed read forgets the file and says why.
    void ShowSheetRows(shell::ImportSheetRows sheet, const QString& emptyCell);
    // Shows `rows` in the preview, which makes a row's texts only when it draws the row;
    // `emptyCell` stands for an empty cell (a workbook's show as one blank).
    void ShowRows(platform::sheet::SheetRows rows, const QString& emptyCell = QString());
    void ShowMessage(const QString& text);

    // The rows the preview shows, shared with what OK confirms.
    std::shared_ptr<const platform::sheet::SheetRows> m_previewRows;
};

} // namespace addressbook
