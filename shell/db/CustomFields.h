#pragma once
// The contact field definitions of table Custom_F.
#include "platform/db/Connection.h"

#include <QString>

#include <vector>

namespace shell {

// One Custom_F row as the client keeps it (C_ID is read but not kept).
struct CustomFieldDef {
    CustomFieldDef() = default;
    CustomFieldDef(qint32 showOrder, QString custom, QString name, QString showFlag)
        : order(showOrder), C_Custom(std::move(custom)), C_Name(std::move(name)), C_ShowFlag(std::move(showFlag))
    {
    }
    qint32 order = 0;    // C_ShowOrder; 0 when NULL
    QString C_Custom;    // the Msg column the row describes
    QString C_Name;      // display name
    QString C_ShowFlag;  // "是" shown, "否" hidden

    bool operator==(const CustomFieldDef&) const = default;
};

inline constexpr const char* kFieldShown = "是";
inline constexpr const char* kFieldHidden = "否";

// C_ID, C_Custom, C_Name, C_ShowFlag, C_ShowOrder "order by C_ShowOrder".
platform::db::QueryResult SelectCustomFields(platform::db::Connection& db);
// The same rows as definitions, appended to an emptied `fields`.
platform::db::Status ReadCustomFields(platform::db::Connection& db, std::vector<CustomFieldDef>& fields);
// Opens the local database, reads the definitions into `fields` and closes it again. On a
// failure `fields` is left empty and the failure is logged.
platform::db::Status LoadCustomFields(std::vector<CustomFieldDef>& fields);

platform::db::Status UpdateCustomFieldOrder(platform::db::Connection& db, qint32 order, qint32 cid);
// Two fields trade places: `cidA` gets `orderA`, then `cidB` gets `orderB`; both or neither are kept.
platform::db::Status UpdateCustomFieldOrders(platform::db::Connection& db, qint32 orderA, qint32 cidA, qint32 orderB,
                                             qint32 cidB);
platform::db::Status UpdateCustomFieldName(platform::db::Connection& db, const QString& name, qint32 cid);
platform::db::Status UpdateCustomFieldShowFlag(platform::db::Connection& db, const QString& flag, qint32 cid);

} // namespace shell
