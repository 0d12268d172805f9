#pragma once
// Birthdays are stored as "yyyy-MM-dd"; older files hold forms such as "1980/5/7".
#include <QString>

namespace shell {

// Rewrites a date of three numbers (year, month, day) joined by '/' or, without '/', by '-'
// into "%.4d-%.2d-%.2d". Anything else (free text, missing parts, other characters) is not
// a date this rule knows and gives false, so that the stored text is kept as it is.
bool NormalizeBirthday(const QString& text, QString* out);

} // namespace shell
