#include "messaging/import/CSmsExcelImportDlg.h"

#include "core/log/Logger.h"
#include "core/util/FileChoice.h"
#include "core/util/TextRules.h"
#include "platform/skin/SkinControl.h"
#include "platform/ui/ModalRunner.h"
#include "messaging/MessageBoxes.h"
#include "shell/dialogs/FreeOffThread.h"
#include "shell/dialogs/ImportColumnTitle.h"
#include "shell/dialogs/ImportFileReads.h"
#include "shell/dialogs/PopupPlacement.h"
#include "shell/dialogs/SheetPreviewRows.h"

#include <QDir>
#include <QFileInfo>
#include <QIntValidator>
#include <QLineEdit>
#include <QLocale>

#include <algorithm>
#include <array>
#include <utility>

namespace messaging {

using platform::skin::SkinControl;
using platform::ui::SKIN_EVENT_SELECT;
using shell::CRSListCtrl;

const platform::ui::SkinEventRow<CSmsExcelImportDlg> CSmsExcelImportDlg::kSkinEventMap[] = {
    {u"btn_selectfile_xlsimport", SKIN_EVENT_SELECT, &CSmsExcelImportDlg::ChooseImportFile},
    {u"btn_true", SKIN_EVENT_SELECT, &CSmsExcelImportDlg::ConfirmExcelImport},
    {u"btn_closewin", SKIN_EVENT_SELECT, &CSmsExcelImportDlg::CancelExcelImport},
    {u"combobox_selecttable_xlsimport", SKIN_EVENT_SELECT, &CSmsExcelImportDlg::ShowSheetPopup},
    {u"combobox_selectphone_xlsimport", SKIN_EVENT_SELECT, &CSmsExcelImportDlg::ShowColumnPopup},
    {u"combobox_selectname_xlsimport", SKIN_EVENT_SELECT, &CSmsExcelImportDlg::ShowColumnPopup},
    {u"combobox_selecttext_xlsimport", SKIN_EVENT_SELECT, &CSmsExcelImportDlg::ShowColumnPopup},
    {u"combobox_selectphonebegin_xlsimport", SKIN_EVENT_SELECT, &CSmsExcelImportDlg::ShowRowNumberPopup},
    {u"combobox_selectphoneend_xlsimport", SKIN_EVENT_SELECT, &CSmsExcelImportDlg::ShowRowNumberPopup},
    {nullptr, 0, nullptr},
};

namespace {

constexpr const char16_t* kImportFilter = u"Excel文件(*.xls;*.xlsx;*.csv)|*.xls;*.xlsx;*.csv||";
constexpr const char* kSheetCombo = "combobox_selecttable_xlsimport";
constexpr const char* kNumberCombo = "combobox_selectphone_xlsimport";
constexpr const char* kNameCombo = "combobox_selectname_xlsimport";
constexpr const char* kContentCombo = "combobox_selecttext_xlsimport";
constexpr const char* kFirstRowCombo = "combobox_selectphonebegin_xlsimport";
constexpr const char* kLastRowCombo = "combobox_selectphoneend_xlsimport";
constexpr const char* kPathEdit = "edit_filepath_xlsimport";
constexpr int kPreviewColumnWidth = 85;
constexpr int kPlaceholderColumnWidth = 100;
constexpr int kMaxHeaderChars = 260;
// Said by a 确定 whose rows give no number to import (their number cells empty or refused).
constexpr const char16_t* kNoNumberInRows = u"所选行中没有可导入的手机号码，请重新选择！";



enum class ImportFileKind { Csv, Workbook, Other };

// By the name's extension, as the dialog chooses its reader (the workbook reader then tells .xls
// from .xlsx by content).
ImportFileKind KindOfPath(const QString& path)
{
    const qsizetype dot = path.lastIndexOf(u'.');
    const QString ext = dot < 0 ? QString() : path.mid(dot + 1);
    if (ext.compare(u"csv", Qt::CaseInsensitive) == 0)
        return ImportFileKind::Csv;
    if (ext.compare(u"xlsx", Qt::CaseInsensitive) == 0 || ext.compare(u"xls", Qt::CaseInsensitive) == 0)
        return ImportFileKind::Workbook;
    return ImportFileKind::Other;
}

// A popup's height: one row per entry plus the border, capped at `maxRows` rows' worth.
int PopupHeight(qsizetype rows, qsizetype maxRows)
{
    return shell::PopupListHeight(rows, maxRows);
}

// The sheet's rows (0-based, `from` to `to`) that the row boxes name, or why they name none.
struct NamedRows {
    qsizetype from = 0;
    qsizetype to = -1;
    QString refusal;
};

// Both boxes must hold a row number. A reversed range is turned round; the part of it off the
// sheet is cut away (rows count from 1, so a typed 0 is off the sheet too), and a range left
// with no row is refused rather than importing nothing.
NamedRows RowsNamedByBoxes(const QString& firstText, const QString& lastText, qsizetype sheetRows)
{
    bool firstTyped = false;
    bool lastTyped = false;
    qlonglong first = firstText.toLongLong(&firstTyped);
    qlonglong last = lastText.toLongLong(&lastTyped);
    if (!firstTyped || !lastTyped)
        return {0, -1, QStringLiteral("请填写起始行和结束行！")};
    if (first > last)
        std::swap(first, last);
    const qlonglong from = std::max<qlonglong>(first, 1);
    const qlonglong to = std::min<qlonglong>(last, sheetRows);
    if (from > to)
        return {0, -1, QStringLiteral("起始行到结束行之间没有数据行（数据共%1行），请重新填写！").arg(sheetRows)};
    return {qsizetype(from - 1), qsizetype(to - 1), QString()};
}

} // namespace

// ---- ExcelImportRow ------------------------------------------------------------------------------

namespace {
using ColumnMember = QString ExcelImportRow::*;
constexpr std::array<ColumnMember, ExcelImportRow::kColumns> kColumnMembers = {
    &ExcelImportRow::strColA, &ExcelImportRow::strColB, &ExcelImportRow::strColC, &ExcelImportRow::strColD,
    &ExcelImportRow::strColE, &ExcelImportRow::strColF, &ExcelImportRow::strColG, &ExcelImportRow::strColH,
    &ExcelImportRow::strColI, &ExcelImportRow::strColJ, &ExcelImportRow::strColK, &ExcelImportRow::strColL,
    &ExcelImportRow::strColM, &ExcelImportRow::strColN, &ExcelImportRow::strColO, &ExcelImportRow::strColP,
    &ExcelImportRow::strColQ, &ExcelImportRow::strColR, &ExcelImportRow::strColS, &ExcelImportRow::strColT,
    &ExcelImportRow::strColU, &ExcelImportRow::strColV, &ExcelImportRow::strColW, &ExcelImportRow::strColX,
    &ExcelImportRow::strColY, &ExcelImportRow::strColZ,
};
} // namespace

QString& ExcelImportRow::Col(int index)
{
    return this->*kColumnMembers.at(size_t(index));
}

const QString& ExcelImportRow::Col(int index) const
{
    return this->*kColumnMembers.at(size_t(index));
}

// ---- the dialog ----------------------------------------------------------------------------------

CSmsExcelImportDlg::CSmsExcelImportDlg(int personalised, int withContent, QWidget* owner)
    : SkinDialog(owner), m_bPersonalised(personalised), m_bWithContent(withContent)
{
}

CSmsExcelImportDlg::~CSmsExcelImportDlg() = default;

int CSmsExcelImportDlg::OnCreate()
{
    if (!AttachSkin(QStringLiteral("sendsms_excelimport_win")))
        return 0;
    shell::SetPopupListPickSink(GetHwnd(), this);
    CreateImportPreviewList();
    if (m_listPreview)
        m_listPreview->InsertColumn(0, QStringLiteral(" "), shell::LVCFMT_LEFT, kPlaceholderColumnWidth);
    if (SkinControl* edit = FindControl(QString::fromLatin1(kPathEdit)))
        if (auto* line = qobject_cast<QLineEdit*>(edit->GetEditHwnd()))
            line->setReadOnly(true);
    // The row boxes take a typed row number as well as one picked from their popup: plain digits,
    // as 确定 reads them (toLongLong), whatever the default locale. A locale's group separator
    // ("1,000" in zh_CN) would pass the box and then read as no number.
    QLocale plainDigits = QLocale::c();
    plainDigits.setNumberOptions(QLocale::OmitGroupSeparator | QLocale::RejectGroupSeparator);
    for (const char* name : {kFirstRowCombo, kLastRowCombo})
        if (SkinControl* combo = FindControl(QString::fromLatin1(name)))
            if (auto* line = qobject_cast<QLineEdit*>(combo->GetEditHwnd())) {
                auto* rows = new QIntValidator(1, 1, line);
                rows->setLocale(plainDigits);
                line->setValidator(rows);
            }
    if (m_bPersonalised && m_bWithContent) {
        for (const char* name : {"static_selecttext_xlsimport", kContentCombo})
            if (SkinControl* control = FindControl(QString::fromLatin1(name)))
                control->Show(true);
    }
    return 0;
}

void CSmsExcelImportDlg::OnDestroy()
{
    shell::SetPopupListPickSink(GetHwnd(), nullptr);
    // The results are taken by now; an empty list leaves the skin without laying out every
    // previewed row again when it hands the list back.
    if (m_listPreview)
        m_listPreview->DeleteAllItems();
    // The rows are of no more use here: freed off the window's thread (the results may still
    // share their text).
    shell::FreeOffThread(std::move(m_preview));
    SkinDialog::OnDestroy();
}

void CSmsExcelImportDlg::CreateImportPreviewList()
{
    SkinControl* holder = FindControl(QStringLiteral("smsxlsimport_listview"));
    if (!holder)
        return;
    auto* list = new CRSListCtrl();
    list->Create(0, QRect(), GetHwnd(), kPreviewListId);
    list->SetExtendedStyle(list->GetExtendedStyle() | shell::LVS_EX_FULLROWSELECT);
    holder->AttachChild(list);
    list->show();
    m_listPreview = list;
}

QString CSmsExcelImportDlg::ComboText(const char* name) const
{
    SkinControl* control = FindControl(QString::fromLatin1(name));
    return control ? control->GetText().trimmed() : QString();
}

void CSmsExcelImportDlg::SetComboText(const char* name, const QString& text) const
{
    if (SkinControl* control = FindControl(QString::fromLatin1(name))) {
        control->SetText(text);
        control->Redraw();
    }
}

void CSmsExcelImportDlg::ForgetFile()
{
    m_vecSheetNames.clear();
    SetComboText(kSheetCombo, QString());
    ForgetSheetChoices();
    ShowPreview(platform::sheet::SheetRows());
}

void CSmsExcelImportDlg::ForgetSheetChoices()
{
    SetRowCount(0);
    for (const char* name : {kNumberCombo, kNameCombo, kContentCombo, kFirstRowCombo, kLastRowCombo})
        SetComboText(name, QString());
}

void CSmsExcelImportDlg::SetRowCount(int rows)
{
    m_nRowCount = rows;
    // Digits only, no more of them than the last row's number has; the confirmation turns a
    // reversed range round and keeps it to the sheet's rows, typed or picked.
    for (const char* name : {kFirstRowCombo, kLastRowCombo})
        if (SkinControl* combo = FindControl(QString::fromLatin1(name)))
            if (auto* line = qobject_cast<QLineEdit*>(combo->GetEditHwnd()))
                if (auto* limit = line->findChild<QIntValidator*>())
                    limit->setTop(std::max(rows, 1));
}

int CSmsExcelImportDlg::ChooseImportFile(SkinControl*, intptr_t, intptr_t)
{
    platform::ui::FileChooserSpec spec;
    spec.folder = QDir::currentPath();
    spec.filter = core::NameFiltersFromPipeFilter(QString::fromUtf16(kImportFilter)).join(QStringLiteral(";;"));
    spec.owner = GetHwnd();
    const QString chosen = platform::ui::ChooseFile(spec);
    if (chosen.isEmpty())
        return 0;  // cancelled: the file read before stays
    // Nothing of the file chosen before stays to be imported.
    ForgetFile();
    SetComboText(kPathEdit, QString());
    // Logs the path; refuses one of 200 characters or more.
    const core::ChosenPathCheck check = core::CheckChosenPaths({chosen});
    if (!check.message.isEmpty())
        ShowOneButtonMessage(GetHwnd(), check.message);
    if (!check.accepted)
        return 0;
    const QString path = check.path;
    SetComboText(kPathEdit, path);
    if (KindOfPath(path) == ImportFileKind::Other) {
        // Not read, only looked at: a missing file, or one that is no plain file, is said so.
        const shell::ImportRead looked = shell::LookAtImportFile(GetHwnd(), path);
        if (looked.cancelled && ComboText(kPathEdit) == path)
            SetComboText(kPathEdit, QString());
        if (!looked.message.isEmpty())
            ShowOneButtonMessage(GetHwnd(), looked.message);
        return 0;
    }
    shell::ImportFileSheets file = shell::ListImportFile(GetHwnd(), path);
    if (ComboText(kPathEdit) != path)
        return 0;  // another file was chosen meanwhile: this read is no longer wanted
    if (!file.listed.ok) {
        // Given up or failed: nothing of the file is read, so it is not shown as the dialog's file
        // either, as after a sheet read that fails.
        SetComboText(kPathEdit, QString());
        if (!file.listed.message.isEmpty())
            ShowOneButtonMessage(GetHwnd(), file.listed.message);
        return 0;
    }
    m_vecSheetNames = file.sheets;
    if (file.onlySheetRead) {
        SetComboText(kSheetCombo, m_vecSheetNames.constFirst());
        ShowSheetRows(std::move(file.onlySheet));
    }
    return 0;
}

void CSmsExcelImportDlg::ShowPopup(SkinControl* combo, const QStringList& items, int height)
{
    shell::ShowPopupListUnder(combo, items, height);
}

int CSmsExcelImportDlg::ShowSheetPopup(SkinControl* control, intptr_t, intptr_t)
{
    ShowPopup(control, m_vecSheetNames, PopupHeight(m_vecSheetNames.size(), 6));
    return 0;
}

int CSmsExcelImportDlg::ShowColumnPopup(SkinControl* control, intptr_t, intptr_t)
{
    // "序号" is no column to choose: the popup is as high as the columns offered.
    const QStringList columns = m_vecColumnNames.mid(1);
    ShowPopup(control, columns, PopupHeight(columns.size(), 6));
    return 0;
}

int CSmsExcelImportDlg::ShowRowNumberPopup(SkinControl* control, intptr_t, intptr_t)
{
    // Every row can be picked, but only the numbers shown are made: a sheet of a million rows
    // opens its popup as fast as one of ten.
    shell::ShowPopupListUnder(control, m_nRowCount, [](int row) { return QString::number(row + 1); },
                              PopupHeight(m_nRowCount, 10));
    return 0;
}

void CSmsExcelImportDlg::OnImportPopupPick(SkinControl* combo)
{
    if (!combo || combo->GetName().trimmed().compare(QLatin1String(kSheetCombo), Qt::CaseInsensitive) != 0)
        return;
    // Columns and rows chosen for another sheet are none of this one.
    ForgetSheetChoices();
    const QString sheet = combo->GetText().trimmed();
    const QString path = ComboText(kPathEdit);
    if (sheet.isEmpty() || path.isEmpty() || KindOfPath(path) == ImportFileKind::Other)
        return;
    // The rows shown before go before this read fills its own: two sheets' rows are never held
    // at once. A read given up or failed shows none anyway.
    ShowPreview(platform::sheet::SheetRows());
    shell::ImportSheetRows rows = shell::ReadImportSheet(GetHwnd(), path, sheet);
    if (ComboText(kPathEdit) != path || combo->GetText().trimmed() != sheet)
        return;  // another file or sheet was chosen meanwhile: this read is no longer wanted
    if (rows.read.cancelled) {
        // Given up: the file stays with its sheets to pick from, none of them picked.
        SetComboText(kSheetCombo, QString());
        ShowPreview(platform::sheet::SheetRows());
        return;
    }
    ShowSheetRows(std::move(rows));
}

void CSmsExcelImportDlg::ShowSheetRows(shell::ImportSheetRows sheet)
{
    if (!sheet.read.ok) {
        // Rows read before a failure are no rows of the file: nothing is left to import, and the
        // dialog shows no file, its row boxes empty, as after a listing given up.
        ForgetFile();
        SetComboText(kPathEdit, QString());
        if (!sheet.read.message.isEmpty())
            ShowOneButtonMessage(GetHwnd(), sheet.read.message);
        return;
    }
    ShowPreview(std::move(sheet.rows));
    SetRowCount(m_listPreview ? m_listPreview->GetItemCount() : 0);
    SetComboText(kFirstRowCombo, m_nRowCount > 0 ? QStringLiteral("1") : QStringLiteral("0"));
    SetComboText(kLastRowCombo, QString::number(m_nRowCount));
}

void CSmsExcelImportDlg::ShowPreview(platform::sheet::SheetRows rows)
{
    // An empty sheet has no columns to offer.
    m_vecColumnNames.clear();
    if (!rows.Empty()) {
        m_vecColumnNames.reserve(rows.columnCount + 1);
        m_vecColumnNames << QStringLiteral("序号");
        for (int column = 0; column < rows.columnCount; ++column)
            m_vecColumnNames << shell::ImportColumnTitle(column);
    }
    // The rows shown before go once the list lets them go too, freed off the window's thread.
    std::shared_ptr<const shell::SheetPreviewRows> before = std::move(m_preview);
    // The preview counts the rows ("序号") before the cells and shows an empty cell as " ".
    m_preview = std::make_shared<const shell::SheetPreviewRows>(
        std::make_shared<const platform::sheet::SheetRows>(std::move(rows)), QStringLiteral(" "), true);
    if (m_listPreview)
        m_listPreview->DeleteAllItems();
    shell::FreeOffThread(std::move(before));
    if (!m_listPreview)
        return;
    CRSListCtrl& list = *m_listPreview;
    while (list.GetColumnCount() > 0)
        list.DeleteColumn(0);
    for (int column = 0; column < m_vecColumnNames.size(); ++column)
        list.InsertColumn(column, m_vecColumnNames.at(column), shell::LVCFMT_LEFT, kPreviewColumnWidth);
    if (m_vecColumnNames.isEmpty())
        list.InsertColumn(0, QStringLiteral(" "), shell::LVCFMT_LEFT, kPlaceholderColumnWidth);
    // Every row at once, served from the rows as read.
    list.SetRowSource(m_preview);
}

QString CSmsExcelImportDlg::Cell(qsizetype row, int column) const
{
    if (!m_preview || row < 0 || size_t(row) >= m_preview->Rows().RowCount() || column < 0)
        return QString();
    if (column == 0)
        return QString::number(row + 1);
    if (column > m_preview->Rows().columnCount)
        return QString();
    // Most cells need no trimming: they are handed out as the rows give them (SheetRows::Cell).
    const QStringView cell = m_preview->Rows().CellView(size_t(row), column - 1);
    const QStringView trimmed = cell.trimmed();
    return trimmed.size() == cell.size() ? m_preview->Rows().Cell(size_t(row), column - 1) : trimmed.toString();
}

void CSmsExcelImportDlg::ClearResults()
{
    m_vecNumbers.clear();
    m_vecNames.clear();
    m_vecContents.clear();
    m_vecRows.clear();
    m_vecBadNumbers.clear();
}

int CSmsExcelImportDlg::ConfirmExcelImport(SkinControl*, intptr_t, intptr_t)
{
    if (!m_listPreview || m_listPreview->GetItemCount() == 0) {
        ShowOneButtonMessage(GetHwnd(), shell::NoRowsToImportMessage());
        return 0;
    }
    const QString numberText = ComboText(kNumberCombo);
    const QString nameText = ComboText(kNameCombo);
    const QString contentText = ComboText(kContentCombo);
    if (numberText.isEmpty()) {
        ShowOneButtonMessage(GetHwnd(), QStringLiteral("手机号需选择列名，请调整！"));
        return 0;
    }
    // Only the preview's rows can give anything.
    const qsizetype previewRows = m_preview ? qsizetype(m_preview->Rows().RowCount()) : 0;
    const NamedRows rows = RowsNamedByBoxes(ComboText(kFirstRowCombo), ComboText(kLastRowCombo), previewRows);
    if (!rows.refusal.isEmpty()) {
        ShowOneButtonMessage(GetHwnd(), rows.refusal);
        return 0;
    }
    if (nameText.isEmpty() && !AskYesNo(GetHwnd(), QStringLiteral("姓名没有选择列名，将以“临时用户”代替，点击[否]取消！")))
        return 0;

    const bool keepContent = m_bPersonalised && m_bWithContent;
    const int previewColumns = m_listPreview->GetColumnCount();
    m_nColumnCount = std::min(previewColumns, kMaxColumnCount);
    // The chosen columns by their exact header; one that matches none reads as empty cells.
    int numberColumn = -1;
    int nameColumn = -1;
    int contentColumn = -1;
    for (int column = 0; column < previewColumns; ++column) {
        const QString header =
            m_listPreview->model()->headerData(column, Qt::Horizontal).toString().left(kMaxHeaderChars);
        QLOG_INFO("lvColumnInfo.pszText = %s", qUtf8Printable(header));
        if (header == numberText)
            numberColumn = column;
        if (header == nameText)
            nameColumn = column;
        if (keepContent && header == contentText)
            contentColumn = column;
    }

    ClearResults();
    const size_t range = size_t(rows.to - rows.from + 1);
    m_vecNumbers.reserve(range);
    m_vecNames.reserve(range);
    if (keepContent)
        m_vecContents.reserve(range);
    if (m_bPersonalised)
        m_vecRows.reserve(range);
    const QString temporaryUser = QStringLiteral("临时用户");
    QString refused;
    for (qsizetype row = rows.from; row <= rows.to; ++row) {
        QString number = core::ToHalfWidth(Cell(row, numberColumn));
        if (!core::IsMobileNumber(number)) {
            if (!number.isEmpty())
                refused += u'"' + number + QStringLiteral("\",");
            m_vecBadNumbers.push_back(std::move(number));
            continue;
        }
        QString name = Cell(row, nameColumn);
        m_vecNames.push_back(name.isEmpty() ? temporaryUser : std::move(name));
        if (keepContent)
            m_vecContents.push_back(Cell(row, contentColumn).left(kMaxContentChars));
        if (m_bPersonalised) {
            ExcelImportRow& kept = m_vecRows.emplace_back();
            kept.strMobile = number;
            for (int column = 1; column < m_nColumnCount; ++column)
                kept.Col(column - 1) = Cell(row, column);
        }
        m_vecNumbers.push_back(std::move(number));
    }
    // Rows whose number cells are all empty or refused would import nothing: said at once (no
    // question whose 是 imports nothing), and the dialog stays open for other rows or another
    // column.
    if (m_vecNumbers.empty()) {
        ClearResults();
        ShowOneButtonMessage(GetHwnd(), QString::fromUtf16(kNoNumberInRows));
        return 0;
    }
    if (!refused.isEmpty() && !AskYesNo(GetHwnd(), QStringLiteral("以下数据不合法，将被过虑，确定吗？") + refused)) {
        ClearResults();
        return 0;
    }
    m_bConfirmed = 1;
    CloseSkinWindow();
    return 0;
}

int CSmsExcelImportDlg::CancelExcelImport(SkinControl*, intptr_t, intptr_t)
{
    m_bConfirmed = 0;
    CloseSkinWindow();
    return 0;
}

} // namespace messaging
