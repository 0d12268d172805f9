#pragma once
// Plain download of a URL into a file (update packages, report charts, site previews,
// branding pictures): agent "DudeRE/1.0", no proxy, redirects followed.
//
// Only http and https URLs are fetched, redirects included. The body lands in a temporary
// file next to `path` that replaces `path` only after a complete answer with a 2xx status;
// otherwise `path` is left as it was and the result is false.
#include <QString>

namespace core {

inline constexpr const char* kDownloadAgent = "DudeRE/1.0";

bool DownloadUrlToFile(const QString& url, const QString& path);

// Time-outs of downloads (tests shorten them): connecting, and no byte received for idleMs.
struct DownloadTimeouts {
    int connectMs = 30000;
    int idleMs = 60000;
};
void SetDownloadTimeouts(const DownloadTimeouts& timeouts);

} // namespace core
