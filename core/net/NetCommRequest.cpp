/*
 * Builds request paths and collects body bytes. Both GetPath versions give false when the path
 * would not fit in maxChars characters with room for a terminator.
 */
#include "core/net/NetCommRequest.h"

namespace core {

bool NetCommRequest::GetPath(QString& path, int maxChars) const
{
    if (maxChars < 1)
        return false;
    // The base path is always "/", so it fails only for maxChars of 1, because a size of 1 is not
    // below 1.
    path = QStringLiteral("/");
    return PathFits(path, maxChars);
}

bool NetCommRequest::AppendData(const char* data, qint64 length)
{
    // A null pointer or a zero or negative length leaves the body unchanged.
    if (data == nullptr || length <= 0)
        return false;
    m_body.append(data, length);
    return true;
}

AgentMgrRequest::AgentMgrRequest(const QString& handleName, bool compressed)
    : m_strHandleName(handleName), m_nCompressed(compressed ? 1 : 0), m_nPathMode(4)
{
}

bool AgentMgrRequest::GetPath(QString& path, int maxChars) const
{
    if (maxChars < 1)
        return false;
    // The constructor sets mode 4, so the /handle form is used unless m_nPathMode is changed
    // afterwards.
    if (m_nPathMode == 4) {
        // The token is one path segment: every byte but A-Z a-z 0-9 - . _ ~ is percent-encoded,
        // so no token can change the path or the query.
        const QString token = QString::fromLatin1(m_strHandleName.toUtf8().toPercentEncoding());
        path = QStringLiteral("/handle/%1?compressed=%2")
                   .arg(token, m_nCompressed ? QStringLiteral("true") : QStringLiteral("false"));
    } else {
        // Each mode from 1 to 3 adds one more field: mode 0 gives Category and Type, and mode 2
        // adds CompanyCode and ServerCode. The values go in as they stand.
        path = QStringLiteral("/Vantor/AgentMgr?Category=%1&Type=%2").arg(m_strCategory, m_strType);
        if (m_nPathMode >= 1)
            path += QStringLiteral("&CompanyCode=%1").arg(m_strCompanyCode);
        if (m_nPathMode >= 2)
            path += QStringLiteral("&ServerCode=%1").arg(m_strServerCode);
        if (m_nPathMode >= 3)
            path += QStringLiteral("&MachineCode=%1").arg(m_strMachineCode);
    }
    if (!PathFits(path, maxChars)) {
        // The path is emptied on failure, so a caller never receives one that does not fit.
        path.clear();
        return false;
    }
    return true;
}

} // namespace core
