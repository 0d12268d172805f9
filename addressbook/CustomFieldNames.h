#pragma once
// The names the user gave the five free contact fields M_custom1 to M_custom5, as the form, the
// import dialog and the export label them. A later Custom_F row for the same field wins; a field
// without a row has an empty name. Whether a field is shown plays no part.
#include "shell/db/CustomFields.h"

#include <QString>

#include <array>
#include <vector>

namespace addressbook {

inline std::array<QString, 5> CustomFieldNames(const std::vector<shell::CustomFieldDef>& fields)
{
    std::array<QString, 5> names;
    for (const shell::CustomFieldDef& field : fields)
        for (size_t i = 0; i < names.size(); ++i)
            if (field.C_Custom.compare(QStringLiteral("M_custom%1").arg(i + 1), Qt::CaseInsensitive) == 0)
                names[i] = field.C_Name;
    return names;
}

} // namespace addressbook
