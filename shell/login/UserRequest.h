#pragma once
// A request made on behalf of the logged-in user: the service reads whose request it is from
// LoginedUid, the first field after the API type.
#include "core/net/ApiRequest.h"

namespace shell {

// With the session's access token.
core::ApiRequest UserRequest(QStringView apiType);
// With a token of the caller's choosing.
core::ApiRequest UserRequest(QStringView apiType, QStringView token);

} // namespace shell
