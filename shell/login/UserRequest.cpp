/*
 * Builds API requests on behalf of the logged-in user. Both overloads add LoginedUid immediately
 * after construction, taking the value g_strLoginedUid holds at that moment.
 */
#include "shell/login/UserRequest.h"

#include "shell/login/LoginGlobals.h"

namespace shell {

core::ApiRequest UserRequest(QStringView apiType)
{
    core::ApiRequest request(apiType);
    request.Field(u"LoginedUid", g_strLoginedUid.Value());
    return request;
}

core::ApiRequest UserRequest(QStringView apiType, QStringView token)
{
    core::ApiRequest request(apiType, token);
    request.Field(u"LoginedUid", g_strLoginedUid.Value());
    return request;
}

} // namespace shell
