#pragma once
// The download of an update package, which is code the client or the updater will run. Only two
// kinds of address are fetched: https, with the server's certificate checked against the
// system's store, and plain http to a loopback address (127.0.0.0/8 or ::1, written as an
// address, not a name), which the tests and the demo service use. Every redirect is held to the
// same rule. There is no setting to loosen it.
#include "core/download/DownloadUrlToFile.h"

#include <QString>

namespace core {

// Shown in place of the download-failure text when the address is refused.
inline constexpr const char16_t kUnsafePackageUrlText[] = u"升级包地址不安全（须为 https 地址），请到网站进行下载安装！";

// Whether an address (as libcurl reads it) may serve an update package.
bool IsSafePackageTarget(const DownloadTarget& target);

// Downloads the package at `url` into `path` (the rules of DownloadUrlToFile beside the one
// above). A refused address writes an ERROR line naming it and gives DownloadOutcome::Refused.
DownloadOutcome DownloadUpdatePackage(const QString& url, const QString& path);

} // namespace core
