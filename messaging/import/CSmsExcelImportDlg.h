#pragma once
// The send list's spreadsheet import dialog on the skin layout "sendsms_excelimport_win": the
// user chooses a .xls, .xlsx or .csv file and a sheet, looks at a preview of its rows, names the
// columns holding the number, the name and (personalised page) the per-row content, and the
// first and last row (typed, or picked from a popup that makes only the numbers it shows).
// Confirming checks every number of the range and hands back parallel lists of numbers, names,
// contents and whole rows; the send pages turn them into recipients. Row boxes that name no row
// of the sheet, an empty one among them, are refused with a word why and the dialog stays open;
// so are rows that give no number to import. Another file, or a failed read, leaves nothing of
// the file before to import (no rows, no column choices), nor does another sheet leave its column
// choices; a cancelled file chooser leaves the file read before; a cancelled sheet read leaves the
// file with its sheets, none picked; a file of one sheet is previewed at once. The rows shown
// before go (freed off the window's thread) before another file or sheet is read.
#include "platform/sheet/SheetRows.h"
#include "platform/ui/SkinDialog.h"
#include "shell/controls/CRSListCtrl.h"
#include "shell/dialogs/CNoActiveWnd.h"
#include "shell/dialogs/ImportFileReads.h"
#include "shell/dialogs/MsgDlgEnvironment.h"
#include "shell/dialogs/SheetPreviewRows.h"

#include <QPointer>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

namespace messaging {

// One accepted spreadsheet row kept for the personalised page: the trimmed cells of columns A to
// Z (empty past the sheet's last column) and the row's number after the half-width conversion.
struct ExcelImportRow {
    QString strColA, strColB, strColC, strColD, strColE, strColF, strColG, strColH, strColI;
    QString strColJ, strColK, strColL, strColM, strColN, strColO, strColP, strColQ, strColR;
    QString strColS, strColT, strColU, strColV, strColW, strColX, strColY, strColZ;
    QString strMobile;
    int nItemData = -1;

    static constexpr int kColumns = 26;
    // Column `index` (0 = A … 25 = Z).
    QString& Col(int index);
    const QString& Col(int index) const;
};

class CSmsExcelImportDlg : public platform::ui::SkinDialog, public shell::PopupListPickSink {
    QUILLET_SKIN_EVENT_MAP(CSmsExcelImportDlg)
public:
    static constexpr int kPreviewListId = 3091;
    // Preview headers counted in m_nColumnCount: "序号" and the columns A to Z.
    static constexpr int kMaxColumnCount = 27;
    static constexpr int kMaxContentChars = 500;

    CSmsExcelImportDlg(int personalised, int withContent, QWidget* owner = shell::MainWindow());
    ~CSmsExcelImportDlg() override;

    // Skin events (the select event of the buttons and comboboxes).
    int ChooseImportFile(platform::skin::SkinControl* control, intptr_t first, intptr_t second);
    int ConfirmExcelImport(platform::skin::SkinControl* control, intptr_t first, intptr_t second);
    int CancelExcelImport(platform::skin::SkinControl* control, intptr_t first, intptr_t second);
    int ShowSheetPopup(platform::skin::SkinControl* control, intptr_t first, intptr_t second);
    int ShowColumnPopup(platform::skin::SkinControl* control, intptr_t first, intptr_t second);
    int ShowRowNumberPopup(platform::skin::SkinControl* control, intptr_t first, intptr_t second);
    // A pick in one of the popup lists (the combobox already shows it): a new sheet is previewed.
    void OnImportPopupPick(platform::skin::SkinControl* combo);
    void OnPopupListPick(platform::skin::SkinControl* combo) override { OnImportPopupPick(combo); }

    QPointer<shell::CRSListCtrl> m_listPreview;
    QStringList m_vecSheetNames;
    QStringList m_vecColumnNames; // "序号", "A列", "B列", …
    std::vector<QString> m_vecNames;
    std::vector<QString> m_vecNumbers;
    std::vector<QString> m_vecContents;
    std::vector<QString> m_vecBadNumbers;
    std::vector<ExcelImportRow> m_vecRows;
    int m_nColumnCount = 0;
    int m_bConfirmed = 0;
    int m_bPersonalised = 0;
    int m_bWithContent = 0;
    int m_nRowCount = 0;

protected:
    int OnCreate() override;
    void OnDestroy() override;

private:
    void CreateImportPreviewList();
    // Empties the sheet list, the sheet, column and row-range choices, the preview and the
    // column titles.
    void ForgetFile();
    // Empties the number, name and content columns and the row range.
    void ForgetSheetChoices();
    // The rows the row boxes offer (their popups and the numbers they take).
    void SetRowCount(int rows);
    // A sheet's rows into the preview and the row range; a failed read forgets the file and
    // says why.
    void ShowSheetRows(shell::ImportSheetRows sheet);
    // Replaces the preview's columns and rows with `rows` (kept for the confirmation).
    void ShowPreview(platform::sheet::SheetRows rows);
    QString ComboText(const char* name) const;
    void SetComboText(const char* name, const QString& text) const;
    void ShowPopup(platform::skin::SkinControl* combo, const QStringList& items, int height);
    // The trimmed cell of preview row `row` in preview column `column` (0 = "序号"); rows and
    // columns outside the preview read as empty.
    QString Cell(qsizetype row, int column) const;
    void ClearResults();

    // The rows the preview shows, as read: the list serves them from here and the confirmation
    // reads them, not the list's cells. Null while nothing is previewed.
    std::shared_ptr<const shell::SheetPreviewRows> m_preview;
};

} // namespace messaging
