/*
 * Builds the contact records an import inserts from a ContactSheet, whose rows hold the previewed
 * cells and whose columns give each import field's sheet column, with a negative column meaning
 * unmapped. IsImportedMobile is the one test of a usable row: HasImportedMobile asks whether any
 * row passes it, and ImportedContacts keeps only the rows that do. Cells are trimmed, cut to each
 * field's kept length and filled into shell::ContactColumns with the caller's uid and gid. The
 * optional stopped callback can end the build early, and then nothing is returned.
 */
#include "addressbook/import/ImportedContacts.h"

#include "core/util/Dates.h"

namespace addressbook {

namespace {

const QString kStandInName = QStringLiteral("临时用户");

// How much of a cell each field keeps (0: the field has a rule of its own).
constexpr int kKeptLength[kImportFieldCount] = {0, 0, 20, 10, 50, 18, 20, 50, 50, 100, 50, 20, 20, 200, 50, 50, 50, 50, 50};

// How often the build asks whether to stop.
constexpr size_t kRowsBetweenStopChecks = 4096;

// A birthday cell: a date of up to 50 characters becomes yyyy/MM/dd, other text stays; a
// longer text is cut to 50 characters as it is.
QString ImportedBirthday(const QString& text)
{
    // A long text is cut without trying it as a date.
    if (text.size() > 50)
        return text.left(50);
    QString date;
    // FormatDateSlash fills date only when it succeeds; otherwise the trimmed text is kept.
    return core::FormatDateSlash(text, date) ? date : text;
}

} // namespace

bool IsImportedMobile(QStringView mobile)
{
    // Only the length and the first character are tested, not whether every character is a digit:
    // "01234567890" fails, while any 11 characters not starting with '0' pass.
    return mobile.size() == 11 && mobile.front() != u'0';
}

bool HasImportedMobile(const ContactSheet& sheet)
{
    const int column = sheet.columns[kImportMobile];
    // Without rows or a mapped mobile column, no row can have a mobile.
    if (!sheet.rows || column < 0)
        return false;
    for (size_t row = 0; row < sheet.rows->RowCount(); ++row)
        if (IsImportedMobile(sheet.rows->CellView(row, column).trimmed()))
            return true;
    return false;
}

bool ImportedContacts(const ContactSheet& sheet, const QString& uid, const QString& gid,
                      std::vector<shell::ContactColumns>& contacts, const std::function<bool()>& stopped)
{
    contacts.clear();
    // No rows or no mobile mapping gives an empty list but still true, because the build was not
    // stopped.
    if (!sheet.rows || sheet.columns[kImportMobile] < 0)
        return true;
    const platform::sheet::SheetRows& rows = *sheet.rows;
    const auto cell = [&](size_t row, int field) {
        const int column = sheet.columns[size_t(field)];
        return column < 0 ? QString() : rows.Cell(row, column).trimmed();
    };
    for (size_t row = 0; row < rows.RowCount(); ++row) {
        // The stop check runs at rows 0, 4096, 8192 and so on; when stopped, the partial list is
        // cleared and false tells the caller nothing was built.
        if (row % kRowsBetweenStopChecks == 0 && stopped && stopped()) {
            contacts.clear();
            return false;
        }
        QString mobile = cell(row, kImportMobile);
        // Rows without a valid mobile are skipped silently.
        if (!IsImportedMobile(mobile))
            continue;
        QString fields[kImportFieldCount];
        // Every field from kImportCallName on is cut to kKeptLength; the birthday takes
        // ImportedBirthday's rule instead.
        for (int f = kImportCallName; f < kImportFieldCount; ++f) {
            const QString text = cell(row, f);
            fields[f] = f == kImportBirthday ? ImportedBirthday(text) : text.left(kKeptLength[f]);
        }
        shell::ContactColumns& c = contacts.emplace_back();
        c.uid = uid;
        c.gid = gid;
        c.name = cell(row, kImportName);
        if (c.name.isEmpty() || c.name.size() > kMaxImportedNameLength)
            c.name = kStandInName;
        c.handset = std::move(mobile);
        c.callName = std::move(fields[kImportCallName]);
        c.sex = std::move(fields[kImportSex]);
        c.birthday = std::move(fields[kImportBirthday]);
        c.idCard = std::move(fields[kImportIdCard]);
        c.phone = std::move(fields[kImportPhone]);
        c.email = std::move(fields[kImportEmail]);
        c.qq = std::move(fields[kImportQQ]);
        c.address = std::move(fields[kImportAddress]);
        c.company = std::move(fields[kImportCompany]);
        c.job = std::move(fields[kImportJob]);
        // Points are turned into a number by IntegralValue, not kept as text.
        c.integral = shell::IntegralValue(fields[kImportIntegral]);
        c.other = std::move(fields[kImportOther]);
        // The five custom fields come in order from kImportCustom1.
        for (int n = 0; n < 5; ++n)
            c.custom[size_t(n)] = std::move(fields[kImportCustom1 + n]);
    }
    return true;
}

} // namespace addressbook
