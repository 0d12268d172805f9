#include "core/download/UpdatePackageDownload.h"

#include "core/log/Logger.h"

#include <arpa/inet.h>
#include <netinet/in.h>

namespace core {
namespace {

// True for an IPv4 address in 127.0.0.0/8 or the IPv6 address ::1; a name is never loopback
// here (what it resolves to is not ours to trust).
bool IsLoopbackAddress(QString host)
{
    if (host.startsWith(QLatin1Char('[')) && host.endsWith(QLatin1Char(']')))
        host = host.mid(1, host.size() - 2);
    const QByteArray text = host.toLatin1();
    in_addr v4{};
    if (inet_pton(AF_INET, text.constData(), &v4) == 1)
        return (ntohl(v4.s_addr) >> 24) == 127;
    in6_addr v6{};
    if (inet_pton(AF_INET6, text.constData(), &v6) == 1)
        return IN6_IS_ADDR_LOOPBACK(&v6);
    return false;
}

} // namespace

bool IsSafePackageTarget(const DownloadTarget& target)
{
    if (target.scheme == QLatin1String("https"))
        return !target.host.isEmpty();
    return target.scheme == QLatin1String("http") && IsLoopbackAddress(target.host);
}

DownloadOutcome DownloadUpdatePackage(const QString& url, const QString& path)
{
    const DownloadGate packageRule = [](const DownloadTarget& target) {
        if (IsSafePackageTarget(target))
            return true;
        QLOG_ERROR("Update package address refused (https, or http to a loopback address only): %s",
                   qUtf8Printable(target.url));
        return false;
    };
    return DownloadUrlToFile(url, path, packageRule);
}

} // namespace core
