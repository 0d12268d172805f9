#pragma once
// What a confirmed contact import writes: the sheet's rows as the preview showed them, the column
// each contact field was mapped to, and the rules that turn a row into a contact (the mobile
// number's rule, the stand-in name, each field's length, the birthday's date form).
#include "platform/sheet/SheetRows.h"
#include "shell/db/ContactStatements.h"

#include <QString>
#include <QStringView>

#include <array>
#include <functional>
#include <memory>
#include <vector>

namespace addressbook {

// The imported fields, in the order of the mapping comboboxes.
enum ImportField {
    kImportName, kImportMobile, kImportCallName, kImportSex, kImportBirthday, kImportIdCard, kImportPhone,
    kImportEmail, kImportQQ, kImportAddress, kImportCompany, kImportJob, kImportIntegral, kImportOther,
    kImportCustom1, kImportCustom2, kImportCustom3, kImportCustom4, kImportCustom5,
    kImportFieldCount
};

// Names longer than this, empty or unmapped become the stand-in name "临时用户".
inline constexpr int kMaxImportedNameLength = 20;

// The rows are shared, never changed: the import reads them on a thread of its own.
struct ContactSheet {
    std::shared_ptr<const platform::sheet::SheetRows> rows;
    std::array<int, kImportFieldCount> columns{}; // each field's column; -1 when not mapped
};

// A mobile cell (already trimmed) that is imported: 11 characters, not starting with 0.
bool IsImportedMobile(QStringView mobile);
// True when at least one row has an imported mobile number.
bool HasImportedMobile(const ContactSheet& sheet);

// The contacts of the rows with an imported mobile number, in the rows' order, for group `gid`
// created by `uid`. `stopped` is asked now and then; false (and no contacts) once it says so.
bool ImportedContacts(const ContactSheet& sheet, const QString& uid, const QString& gid,
                      std::vector<shell::ContactColumns>& contacts, const std::function<bool()>& stopped);

} // namespace addressbook
