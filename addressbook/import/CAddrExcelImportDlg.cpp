#include "addressbook/import/CAddrExcelImportDlg.h"

#include "addressbook/CustomFieldNames.h"
#include "core/log/Logger.h"
#include "shell/dialogs/CShowMsgDlg.h"
#include "shell/dialogs/FileChoosers.h"
#include "shell/dialogs/FreeOffThread.h"
#include "shell/dialogs/ImportColumnTitle.h"
#include "shell/dialogs/ImportFileReads.h"
#include "shell/dialogs/PopupPlacement.h"
#include "shell/dialogs/SheetPreviewRows.h"
#include "shell/db/LocalDatabase.h"

#include <QFileInfo>
#include <QLineEdit>

#include <utility>

namespace addressbook {

using platform::skin::SkinControl;
using platform::ui::SKIN_EVENT_CLICK;
using platform::ui::SKIN_EVENT_SELECT;

namespace {

const QString kSheetCombo = QStringLiteral("combobox_addrselecttable_xlsimport");
const QString kPathEdit = QStringLiteral("edit_filepath_xlsimport");
constexpr int kFileColumnWidth = 85;
constexpr int kPlaceholderColumnWidth = 100;

// The mapping comboboxes in the order of the imported fields.
struct Mapping {
    const char16_t* combo;
};
constexpr Mapping kMappings[kImportFieldCount] = {
    {u"combobox_addrselectname_xlsimport"},   {u"combobox_addrselectphone_xlsimport"},
    {u"combobox_selectcallname_xlsimport"},   {u"combobox_selectsex_xlsimport"},
    {u"combobox_selectbirth_xlsimport"},      {u"combobox_selectidcard_xlsimport"},
    {u"combobox_selectfixtele_xlsimport"},    {u"combobox_selectemail_xlsimport"},
    {u"combobox_selectqq_xlsimport"},         {u"combobox_selectaddr_xlsimport"},
    {u"combobox_selectIncN_xlsimport"},       {u"combobox_selectjob_xlsimport"},
    {u"combobox_selectint_xlsimport"},        {u"combobox_selectelse_xlsimport"},
    {u"combobox_selectcustom1_xlsimport"},    {u"combobox_selectcustom2_xlsimport"},
    {u"combobox_selectcustom3_xlsimport"},    {u"combobox_selectcustom4_xlsimport"},
    {u"combobox_selectcustom5_xlsimport"},
};

enum class SheetKind { Csv, Workbook, Other };

SheetKind KindOf(const QString& path)
{
    const QString extension = path.mid(path.lastIndexOf(u'.') + 1);
    if (extension.compare(QStringLiteral("csv"), Qt::CaseInsensitive) == 0)
        return SheetKind::Csv;
    if (extension.compare(QStringLiteral("xlsx"), Qt::CaseInsensitive) == 0
        || extension.compare(QStringLiteral("xls"), Qt::CaseInsensitive) == 0)
        return SheetKind::Workbook;
    return SheetKind::Other;
}

// How the preview shows an empty cell: a workbook's as one blank.
QString EmptyCell(SheetKind kind)
{
    return kind == SheetKind::Csv ? QString() : QStringLiteral(" ");
}

} // namespace

QString CAddrExcelImportDlg::NoValidMobileMessage()
{
    return QStringLiteral("手机号列中没有有效的手机号（11位，不以0开头），未导入任何联系人！请调整手机号列。");
}

const platform::ui::SkinEventRow<CAddrExcelImportDlg> CAddrExcelImportDlg::kSkinEventMap[] = {
    {u"btn_addrselectfile_xlsimport", SKIN_EVENT_CLICK, &CAddrExcelImportDlg::SelectImportFile},
    {u"btn_true", SKIN_EVENT_CLICK, &CAddrExcelImportDlg::ImportContacts},
    {u"btn_closewin", SKIN_EVENT_CLICK, &CAddrExcelImportDlg::OnCloseWin},
    {u"combobox_addrselecttable_xlsimport", SKIN_EVENT_SELECT, &CAddrExcelImportDlg::ShowSheetList},
    {u"combobox_addrselectname_xlsimport", SKIN_EVENT_SELECT, &CAddrExcelImportDlg::ShowColumnList},
    {u"combobox_addrselectphone_xlsimport", SKIN_EVENT_SELECT, &CAddrExcelImportDlg::ShowColumnList},
    {u"combobox_selectcallname_xlsimport", SKIN_EVENT_SELECT, &CAddrExcelImportDlg::ShowColumnList},
    {u"combobox_selectsex_xlsimport", SKIN_EVENT_SELECT, &CAddrExcelImportDlg::ShowColumnList},
    {u"combobox_selectbirth_xlsimport", SKIN_EVENT_SELECT, &CAddrExcelImportDlg::ShowColumnList},
    {u"combobox_selectidcard_xlsimport", SKIN_EVENT_SELECT, &CAddrExcelImportDlg::ShowColumnList},
    {u"combobox_selectfixtele_xlsimport", SKIN_EVENT_SELECT, &CAddrExcelImportDlg::ShowColumnList},
    {u"combobox_selectemail_xlsimport", SKIN_EVENT_SELECT, &CAddrExcelImportDlg::ShowColumnList},
    {u"combobox_selectqq_xlsimport", SKIN_EVENT_SELECT, &CAddrExcelImportDlg::ShowColumnList},
    {u"combobox_selectaddr_xlsimport", SKIN_EVENT_SELECT, &CAddrExcelImportDlg::ShowColumnList},
    {u"combobox_selectIncN_xlsimport", SKIN_EVENT_SELECT, &CAddrExcelImportDlg::ShowColumnList},
    {u"combobox_selectjob_xlsimport", SKIN_EVENT_SELECT, &CAddrExcelImportDlg::ShowColumnList},
    {u"combobox_selectint_xlsimport", SKIN_EVENT_SELECT, &CAddrExcelImportDlg::ShowColumnList},
    {u"combobox_selectelse_xlsimport", SKIN_EVENT_SELECT, &CAddrExcelImportDlg::ShowColumnList},
    {u"combobox_selectcustom1_xlsimport", SKIN_EVENT_SELECT, &CAddrExcelImportDlg::ShowColumnList},
    {u"combobox_selectcustom2_xlsimport", SKIN_EVENT_SELECT, &CAddrExcelImportDlg::ShowColumnList},
    {u"combobox_selectcustom3_xlsimport", SKIN_EVENT_SELECT, &CAddrExcelImportDlg::ShowColumnList},
    {u"combobox_selectcustom4_xlsimport", SKIN_EVENT_SELECT, &CAddrExcelImportDlg::ShowColumnList},
    {u"combobox_selectcustom5_xlsimport", SKIN_EVENT_SELECT, &CAddrExcelImportDlg::ShowColumnList},
    {nullptr, 0, nullptr},
};

CAddrExcelImportDlg::CAddrExcelImportDlg() : SkinDialog(nullptr) {}

CAddrExcelImportDlg::~CAddrExcelImportDlg() = default;

int CAddrExcelImportDlg::OnCreate()
{
    if (!AttachSkin(QStringLiteral("addr_excelimport_win")))
        return 0;
    shell::SetPopupListPickSink(GetHwnd(), this);
    if (SkinControl* holder = FindControl(QStringLiteral("addrxlsimport_listview"))) {
        auto* list = new shell::CRSListCtrl;
        list->Create(0, QRect(), GetHwnd(), kPreviewListId);
        list->SetExtendedStyle(list->GetExtendedStyle() | shell::LVS_EX_FULLROWSELECT);
        // Column A is a column of the file like the others: its 11-digit numbers show whole.
        list->SetFirstColumnIndented(false);
        if (holder->AttachChild(list)) {
            m_listPreview = list;
            list->InsertColumn(0, QStringLiteral(" "), shell::LVCFMT_LEFT, kPlaceholderColumnWidth);
        } else {
            delete list;
        }
    }
    if (SkinControl* path = FindControl(kPathEdit))
        if (auto* edit = qobject_cast<QLineEdit*>(path->GetEditHwnd()))
            edit->setReadOnly(true);

    const platform::db::Status fields = shell::LoadCustomFields(m_vecCustomFields);
    if (!fields)
        shell::LogDatabaseError("CAddrExcelImportDlg::OnCreate", fields);
    const std::array<QString, 5> names = CustomFieldNames(m_vecCustomFields);
    for (int i = 0; i < 5; ++i) {
        if (SkinControl* label = FindControl(QStringLiteral("static_selectcustom%1_xlsimport").arg(i + 1))) {
            label->SetText(names[size_t(i)] + QStringLiteral("列:"));
            label->Redraw();
        }
    }
    return 0;
}

void CAddrExcelImportDlg::OnDestroy()
{
    shell::SetPopupListPickSink(GetHwnd(), nullptr);
    // The preview's rows are of no more use here (what 确定 took shares them still): freed off
    // the window's thread when nothing else holds them.
    if (m_listPreview)
        m_listPreview->DeleteAllItems();
    shell::FreeOffThread(std::move(m_previewRows));
    SkinDialog::OnDestroy();
}

void CAddrExcelImportDlg::ShowMessage(const QString& text)
{
    shell::CShowMsgDlg box(text, true, GetHwnd());
    box.DoModal();
}

int CAddrExcelImportDlg::SelectImportFile(SkinControl*, intptr_t, intptr_t)
{
    QString path;
    if (!shell::ChooseImportFile(GetHwnd(), QStringLiteral("Excel文件(*.xls;*.xlsx;*.csv)|*.xls;*.xlsx;*.csv||"), path))
        return 0;
    if (SkinControl* edit = FindControl(kPathEdit))
        edit->SetText(path);
    // Nothing of the file chosen before stays to be imported.
    ForgetFile();
    const SheetKind kind = KindOf(path);
    if (kind == SheetKind::Other) {
        // Not read, only looked at: a missing file, or one that is no plain file, is said so.
        const shell::ImportRead looked = shell::LookAtImportFile(GetHwnd(), path);
        if (looked.cancelled && ShownPath() == path)
            if (SkinControl* edit = FindControl(kPathEdit))
                edit->SetText(QString());
        if (!looked.message.isEmpty())
            ShowMessage(looked.message);
        return 0;
    }
    shell::ImportFileSheets file = shell::ListImportFile(GetHwnd(), path);
    if (ShownPath() != path)
        return 0;  // another file was chosen meanwhile: this read is no longer wanted
    if (!file.listed.ok) {
        // Given up or failed: nothing of the file is read, so it is not shown as the dialog's file
        // either, as after a sheet read that fails.
        if (SkinControl* edit = FindControl(kPathEdit))
            edit->SetText(QString());
        if (!file.listed.message.isEmpty())
            ShowMessage(file.listed.message);
        return 0;
    }
    m_vecSheetNames = file.sheets;
    if (file.onlySheetRead) {
        SetSheetText(m_vecSheetNames.constFirst());
        ShowSheetRows(std::move(file.onlySheet), EmptyCell(kind));
    }
    return 0;
}

void CAddrExcelImportDlg::ForgetFile()
{
    m_vecSheetNames.clear();
    SetSheetText(QString());
    ForgetMappings();
    ShowRows(platform::sheet::SheetRows());
}

void CAddrExcelImportDlg::ForgetMappings()
{
    for (const Mapping& mapping : kMappings) {
        if (SkinControl* combo = FindControl(QString::fromUtf16(mapping.combo))) {
            combo->SetText(QString());
            combo->Redraw();
        }
    }
}

QString CAddrExcelImportDlg::ShownPath() const
{
    SkinControl* edit = FindControl(kPathEdit);
    return edit ? edit->GetText() : QString();
}

void CAddrExcelImportDlg::SetSheetText(const QString& sheet)
{
    if (SkinControl* combo = FindControl(kSheetCombo)) {
        combo->SetText(sheet);
        combo->Redraw();
    }
}

void CAddrExcelImportDlg::ShowPopupUnder(SkinControl* combo, const QStringList& entries)
{
    shell::ShowPopupListUnder(combo, entries, PopupListHeight(static_cast<int>(entries.size())));
}

int CAddrExcelImportDlg::ShowSheetList(SkinControl* control, intptr_t, intptr_t)
{
    ShowPopupUnder(control, m_vecSheetNames);
    return 0;
}

int CAddrExcelImportDlg::ShowColumnList(SkinControl* control, intptr_t, intptr_t)
{
    ShowPopupUnder(control, m_vecColumnNames);
    return 0;
}

void CAddrExcelImportDlg::OnPopupListPick(SkinControl* combo)
{
    if (!combo || combo->GetName() != kSheetCombo)
        return;
    // Columns mapped for another sheet are no columns of this one.
    ForgetMappings();
    const QString sheet = combo->GetText();
    const QString path = ShownPath();
    const SheetKind kind = KindOf(path);
    if (sheet.isEmpty() || path.isEmpty() || kind == SheetKind::Other)
        return;
    // The rows shown before go before this read fills its own: two sheets' rows are never held
    // at once. A read given up or failed shows none anyway.
    ShowRows(platform::sheet::SheetRows());
    shell::ImportSheetRows rows = shell::ReadImportSheet(GetHwnd(), path, sheet);
    if (ShownPath() != path || combo->GetText() != sheet)
        return;  // another file or sheet was chosen meanwhile: this read is no longer wanted
    if (rows.read.cancelled) {
        // Given up: the file stays with its sheets to pick from, none of them picked.
        SetSheetText(QString());
        ShowRows(platform::sheet::SheetRows());
        return;
    }
    ShowSheetRows(std::move(rows), EmptyCell(kind));
}

void CAddrExcelImportDlg::ShowSheetRows(shell::ImportSheetRows sheet, const QString& emptyCell)
{
    if (!sheet.read.ok) {
        // Rows read before a failure are no rows of the file: nothing is left to import, and the
        // dialog shows no file, as after a listing given up.
        ForgetFile();
        if (SkinControl* edit = FindControl(kPathEdit))
            edit->SetText(QString());
        if (!sheet.read.message.isEmpty())
            ShowMessage(sheet.read.message);
        return;
    }
    ShowRows(std::move(sheet.rows), emptyCell);
}

void CAddrExcelImportDlg::ShowRows(platform::sheet::SheetRows rows, const QString& emptyCell)
{
    if (!m_listPreview)
        return;
    // The rows shown before go once the list lets them go too, freed off the window's thread.
    std::shared_ptr<const platform::sheet::SheetRows> before = std::move(m_previewRows);
    m_previewRows = std::make_shared<const platform::sheet::SheetRows>(std::move(rows));
    const int columnCount = m_previewRows->columnCount;
    m_vecColumnNames.clear();
    for (int c = 0; c < columnCount; ++c)
        m_vecColumnNames << shell::ImportColumnTitle(c);
    m_listPreview->DeleteAllItems();
    shell::FreeOffThread(std::move(before));
    for (int c = m_listPreview->GetColumnCount() - 1; c >= 0; --c)
        m_listPreview->DeleteColumn(c);
    for (int c = 0; c < columnCount; ++c)
        m_listPreview->InsertColumn(c, m_vecColumnNames[c], shell::LVCFMT_LEFT, kFileColumnWidth);
    if (columnCount == 0)
        m_listPreview->InsertColumn(0, QStringLiteral(" "), shell::LVCFMT_LEFT, kPlaceholderColumnWidth);
    // Every row at once, its texts made as the list draws them: a sheet may hold 65,536 rows of
    // 256 columns, or a CSV file a million rows.
    m_listPreview->SetRowSource(std::make_shared<const shell::SheetPreviewRows>(m_previewRows, emptyCell));
}

int CAddrExcelImportDlg::ImportContacts(SkinControl*, intptr_t, intptr_t)
{
    if (!m_listPreview || m_listPreview->GetItemCount() == 0) {
        ShowMessage(shell::NoRowsToImportMessage());
        return 0;
    }
    QString mapped[kImportFieldCount];
    for (int f = 0; f < kImportFieldCount; ++f)
        if (SkinControl* combo = FindControl(QString::fromUtf16(kMappings[f].combo)))
            mapped[f] = combo->GetText().trimmed();
    if (mapped[kImportMobile].isEmpty()) {
        ShowMessage(QStringLiteral("手机号需选择列名，请调整！"));
        return 0;
    }
    // Each chosen field's column: the last column whose title matches, ignoring case.
    ContactSheet sheet;
    sheet.rows = m_previewRows;
    sheet.columns.fill(-1);
    for (int c = 0; c < m_listPreview->GetColumnCount(); ++c) {
        const QString title = m_listPreview->model()->headerData(c, Qt::Horizontal).toString().left(260);
        QLOG_INFO("lvColumnInfo.pszText = %s", qUtf8Printable(title));
        for (int f = 0; f < kImportFieldCount; ++f)
            if (!mapped[f].isEmpty() && title.compare(mapped[f], Qt::CaseInsensitive) == 0)
                sheet.columns[size_t(f)] = c;
    }
    // Only the check for a valid number runs here; the contacts are built and written by the
    // import that follows, off the window's thread.
    if (!HasImportedMobile(sheet)) {
        ShowMessage(NoValidMobileMessage());
        return 0;
    }
    m_sheet = std::move(sheet);
    m_bImported = 1;
    CloseSkinWindow();
    return 0;
}

int CAddrExcelImportDlg::OnCloseWin(SkinControl*, intptr_t, intptr_t)
{
    m_bImported = 0;
    CloseSkinWindow();
    return 0;
}

} // namespace addressbook
