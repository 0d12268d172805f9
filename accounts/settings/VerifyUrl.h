#pragma once
// The verification pages of the company-details tab: the service gives each address as a text
// whose "%s" receives the access token. The text is never used as a format: only the first "%s"
// is replaced; every other '%' (an escaped "%2F", a stray "%d") stays as it stands.
#include <QString>

namespace accounts {

QString FillVerifyUrl(const QString& pattern, const QString& token);

} // namespace accounts
