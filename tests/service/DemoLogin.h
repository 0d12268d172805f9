#pragma once
// Logs in to the demo double (service_double.py --demo) as 演示企业 / demo, as the login dialog
// does, and keeps the session in the globals the later requests read.
#include "core/net/ApiReply.h"
#include "core/net/ApiRequest.h"
#include "core/net/ApiTypes.h"
#include "core/net/ConnectionGlobals.h"
#include "core/net/ServiceSettings.h"
#include "service/ServiceDouble.h"
#include "shell/login/LoginGlobals.h"

namespace testsupport {

// Points the connection at `demo` and logs in; on success the access token, the secret key and
// LoginedUid are kept. Returns the Login reply.
inline core::ApiReply LogInToDemo(const ServiceDouble& demo, const QString& password = QStringLiteral("demo"))
{
    core::g_strServerIp = demo.Host();
    core::g_strServerPort = QString::number(demo.Port());
    const core::ApiReply reply = core::CallApi(core::ApiRequest(core::ApiType::Login, core::CurrentServiceSettings().loginToken)
                                                   .Field(u"CpyNickname", u"演示企业")
                                                   .Field(u"LoginName", u"demo")
                                                   .Field(u"Password", password)
                                                   .Field(u"OemType", u"Moraq")
                                                   .Text());
    if (reply.Ok()) {
        core::g_strAccessToken = reply.Field(u"accessToken");
        core::g_strSecretKey = reply.Field(u"secretKey");
        shell::g_strLoginedUid = reply.Field(u"LoginedUid");
    }
    return reply;
}

} // namespace testsupport
