// The group menu's transfers: contacts imported from a spreadsheet into the selected group, the
// group's contacts exported to an .xls workbook and its mobile numbers to a text file.
#include "addressbook/CustomFieldNames.h"
#include "addressbook/import/CAddrExcelImportDlg.h"
#include "addressbook/import/ContactImportRun.h"
#include "addressbook/import/ContactExportColumns.h"
#include "addressbook/page/AddressBookPage.h"

#include "core/log/Logger.h"
#include "core/util/AtomicFile.h"
#include "shell/db/ContactStatements.h"
#include "shell/db/GroupTree.h"
#include "shell/db/LocalDatabase.h"
#include "shell/dialogs/CShowMsgDlg.h"
#include "shell/dialogs/FileChoosers.h"
#include "shell/frame/CMainFrame.h"
#include "shell/login/LoginGlobals.h"
#include "workbook/XlsBook.h"

#include <QtEndian>

#include <cerrno>

namespace addressbook {

namespace {

// One .xls sheet holds 65,536 rows: the title row and this many contacts.
constexpr int kMaxExportedContacts = 65535;

QString SaveFailureReason(workbook::XlsError error)
{
    // Only a failed create and a row out of range get their own text; any other error is reported
    // as a write failure.
    switch (error) {
    case workbook::XlsError::kCannotCreate:
        return QStringLiteral("无法创建文件，请检查保存位置！");
    case workbook::XlsError::kCellOutOfRange:
        return QStringLiteral("联系人超出表格的行数！");
    default:
        return QStringLiteral("写入文件失败，请检查磁盘空间！");
    }
}

// The number file: the byte-order mark FF FE, then each number and "\r\n", in UTF-16LE.
QByteArray NumberListBytes(const QStringList& numbers)
{
    // U+FEFF comes first so the little-endian copy starts with FF FE: one 11-character number
    // gives 1 + 11 + 2 = 14 UTF-16 units, 28 bytes.
    QString text(QChar(0xFEFF));
    for (const QString& number : numbers)
        text += number + QStringLiteral("\r\n");
    // Two bytes for each UTF-16 unit; the buffer may stay uninitialized because qToLittleEndian
    // writes every unit.
    QByteArray bytes(text.size() * 2, Qt::Uninitialized);
    qToLittleEndian<quint16>(text.utf16(), text.size(), bytes.data());
    return bytes;
}

} // namespace

qint64 AddressBookPage::SelectedGroupId() const
{
    QTreeWidgetItem* item = SelectedGroupItem();
    // With no group selected, the root group is used.
    return item ? shell::GroupIdOf(item) : shell::kRootGroupId;
}

void AddressBookPage::ImportContactsIntoGroup()
{
    CAddrExcelImportDlg dialog;
    dialog.DoModal();
    // Only 1 goes on to the import; the field starts at 0.
    if (dialog.m_bImported != 1)
        return;
    // The dialog has closed: the import runs under the busy dialog while the window stays live.
    const qint64 groupId = SelectedGroupId();
    // The nickname is passed as the uid and the group id as text for the gid.
    const ContactImportOutcome outcome = RunContactImport(m_frame.GetHwnd(), dialog.m_sheet,
                                                          shell::g_strCpyNickname.Value(), QString::number(groupId));
    // Stopped (取消, or the program's exit): nothing was written and nothing is said.
    if (outcome.stopped || m_frame.IsClosing())
        return;
    if (!outcome.status) {
        shell::LogDatabaseError("ImportContactsIntoGroup", outcome.status);
        shell::ShowMessageAndWait(QStringLiteral("导入联系人失败，未导入任何联系人！"));
        return;
    }
    // The list is refreshed to the group so the imported contacts show.
    ShowFiltered(shell::GroupFilter(groupId));
}

void AddressBookPage::ExportContactsToXls()
{
    QString path;
    if (!shell::ChooseXlsSavePath(m_frame.GetHwnd(), path))
        return;
    platform::db::QueryResult contacts;
    {
        // The session lives only within these braces, so the connection is given back before the
        // workbook is built; a failed open carries its status into contacts.
        shell::LocalDatabaseSession session;
        contacts.status = session.status();
        if (session)
            contacts = shell::SelectContacts(session.connection(), shell::GroupFilter(SelectedGroupId()));
    }
    if (!contacts.status) {
        shell::LogDatabaseError("ExportContactsToXls", contacts.status);
        shell::ShowMessageAndWait(shell::LocalDatabaseFailedText());
        return;
    }
    const platform::db::RowSet& rows = contacts.rows;
    // An empty group writes no file and says nothing.
    if (rows.empty())
        return;
    // The title row and 65535 contacts fill the sheet's 65,536 rows.
    if (rows.size() > kMaxExportedContacts) {
        shell::ShowMessageAndWait(QStringLiteral("联系人超过65535个，无法导出到一个Excel文件！"));
        return;
    }
    workbook::XlsBook book;
    book.NewBook();
    book.RenameDefaultSheet(QStringLiteral("MyCommBook"));
    workbook::XlsSheet* sheet = book.FindSheet(QStringLiteral("MyCommBook"));
    // Without the renamed sheet, the export ends silently.
    if (!sheet)
        return;
    auto put = [&book, sheet](int row, int column, const QString& text) {
        // Empty texts make no cell.
        if (!text.isEmpty())
            workbook::SetCellWideString(book.GetCell(sheet, row, column), text);
    };
    // The 15 fixed titles fill columns 0 to 14, and the custom field names go on from column 15.
    int column = 0;
    for (const char16_t* title : kExportTitles)
        put(0, column++, QString::fromUtf16(title));
    for (const QString& title : CustomFieldNames(m_frame.m_vecCustomFields))
        put(0, column++, title);
    // from[c] is the result column for kExportColumns[c], which goes into workbook column c + 1.
    std::vector<int> from;
    for (const char16_t* name : kExportColumns)
        from.push_back(rows.column(name));
    const int integral = rows.column(u"M_Integral");
    for (int r = 0; r < rows.size(); ++r) {
        // Column 0 numbers the contacts from 1.
        put(r + 1, 0, QString::number(r + 1));
        for (size_t c = 0; c < from.size(); ++c) {
            const QVariant value = rows.value(r, from[c]);
            // Missing or null values leave the cell empty.
            if (!value.isValid() || value.isNull())
                continue;
            put(r + 1, static_cast<int>(c) + 1,
                from[c] == integral ? QString::number(platform::db::ToInt32(value)) : value.toString().trimmed());
        }
    }
    if (!book.SaveBookAs(path)) {
        shell::ShowMessageAndWait(QStringLiteral("联系人导出失败：") + SaveFailureReason(book.LastError()));
        return;
    }
    shell::ShowMessageAndWait(QStringLiteral("联系人导出完毕！"));
}

void AddressBookPage::ExportGroupNumbers()
{
    platform::db::QueryResult contacts;
    {
        shell::LocalDatabaseSession session;
        contacts.status = session.status();
        if (session)
            contacts = shell::SelectContactNumbers(session.connection(), shell::GroupFilter(SelectedGroupId()));
    }
    if (!contacts.status) {
        shell::LogDatabaseError("ExportGroupNumbers", contacts.status);
        shell::ShowMessageAndWait(shell::LocalDatabaseFailedText());
        return;
    }
    // Unlike the workbook export, an empty group is reported to the user.
    if (contacts.rows.empty()) {
        shell::ShowMessageAndWait(QStringLiteral("此分组内无联系人，无需导出！"));
        return;
    }
    QString path;
    // The save path is asked for only once there are rows to write.
    if (!shell::ChooseTextSavePath(m_frame.GetHwnd(), path))
        return;
    QStringList numbers;
    for (int r = 0; r < contacts.rows.size(); ++r) {
        const QString number = contacts.rows.text(r, u"M_Handset").trimmed();
        // Blank numbers are dropped; duplicates are kept.
        if (!number.isEmpty())
            numbers << number;
    }
    // The whole file or nothing: an older file stays as it was when the write fails.
    int error = 0;
    if (!core::WriteFileAtomically(path, NumberListBytes(numbers), &error)) {
        // The errno only picks the log text; the user sees the same message either way.
        if (error == EFBIG || error == ENOSPC || error == EIO || error == EDQUOT)
            QLOG_INFO("Export Phone Number Failed.");
        else
            QLOG_INFO("Export Phone Number CreateFile Failed.");
        shell::ShowMessageAndWait(QStringLiteral("号码导出失败！"));
        return;
    }
    shell::ShowMessageAndWait(QStringLiteral("号码导出完毕！"));
}

} // namespace addressbook
