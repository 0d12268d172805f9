#pragma once
// Plain download of a URL into a file (update packages, report charts, site previews,
// branding pictures): agent "DudeRE/1.0", no proxy, redirects followed.
//
// Only http and https URLs are fetched, redirects included. The body lands in a temporary
// file next to `path` that replaces `path` only after a complete answer with a 2xx status;
// otherwise `path` is left as it was and the result is false.
#include <QString>

#include <functional>

namespace core {

inline constexpr const char* kDownloadAgent = "DudeRE/1.0";

bool DownloadUrlToFile(const QString& url, const QString& path);

// One address about to be fetched, as libcurl itself reads it (so a check sees exactly what is
// fetched): the scheme in lower case and the host, an IPv6 address in brackets.
struct DownloadTarget {
    QString url;
    QString scheme;
    QString host;
};

// Decides whether an address may be fetched; asked before connecting, for the first address
// and for every redirect target. It writes its own log line when it refuses.
using DownloadGate = std::function<bool(const DownloadTarget&)>;

enum class DownloadOutcome {
    Done,    // the file holds the answer's body
    Failed,  // nothing usable came; `path` as it was
    Refused, // the gate refused an address; nothing was fetched from it, `path` as it was
};

// The download with a gate of the caller's (still http and https only).
DownloadOutcome DownloadUrlToFile(const QString& url, const QString& path, const DownloadGate& gate);

// Time-outs of downloads (tests shorten them): connecting, and no byte received for idleMs.
struct DownloadTimeouts {
    int connectMs = 30000;
    int idleMs = 60000;
};
void SetDownloadTimeouts(const DownloadTimeouts& timeouts);

} // namespace core
