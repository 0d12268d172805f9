#pragma once
// The access token the accounts tests log in with, so the service double can check it.
#include <QString>

namespace accounts_test {

inline const QString kToken = QStringLiteral("5c0ffee7d00d4a11");

} // namespace accounts_test
