/*
 * Builds a batch page link from the connection globals and hands it to the shell to open.
 */
#include "accounts/detail/BatchLinks.h"

#include "core/net/ConnectionGlobals.h"
#include "shell/dialogs/OpenLink.h"

#include <QUrl>

namespace accounts {

namespace {

QString PathSegment(const QString& text)
{
    // toPercentEncoding keeps only unreserved characters, so a slash in the value becomes %2F.
    return QString::fromLatin1(QUrl::toPercentEncoding(text));
}

} // namespace

QString BatchPageUrl(QStringView page, const QString& sendId)
{
    // Server, port and token are read at each call, so the link uses the current values.
    return QStringLiteral("http://") + core::g_strServerIp.Value() + u':' + core::g_strServerPort.Value() + u'/'
         + page.toString() + u'/' + PathSegment(sendId) + u'/' + PathSegment(core::g_strAccessToken.Value());
}

void OpenBatchPage(QStringView page, const QString& sendId)
{
    shell::OpenLink(BatchPageUrl(page, sendId));
}

} // namespace accounts
