#pragma once
// The service's web pages of a sent batch: http://<server>:<port>/<page>/<SendId>/<token>,
// opened in the desktop's browser.
#include <QString>

namespace accounts {

inline constexpr const char16_t* kSmsReportPage = u"smsdetail";
inline constexpr const char16_t* kSmsNumbersPage = u"smsallsims";
inline constexpr const char16_t* kMmsNumbersPage = u"mmsallsims";

// The link of `page` for `sendId` with the current server and access token. The SendId and the
// token are percent-encoded, so each stays one path segment whatever it holds.
QString BatchPageUrl(QStringView page, const QString& sendId);

// Opens that link through the current Shell. The link holds the token, so it is never logged.
void OpenBatchPage(QStringView page, const QString& sendId);

} // namespace accounts
