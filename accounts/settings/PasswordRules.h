#pragma once
// The checks a password change passes before it is sent: both passwords typed, the new one 6 to
// 12 ASCII letters and digits with at least one of each, and the confirmation typed the same.
#include <QString>

namespace accounts {

// The message that refuses the change, or an empty text when it may be sent.
QString CheckPasswordChange(const QString& oldPassword, const QString& newPassword, const QString& confirmation);

} // namespace accounts
