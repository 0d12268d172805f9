/*
 * Builds the request text for each sub-account call. Each starts from a UserRequest of the
 * matching API type and adds named fields; callers send the text and read the reply themselves.
 */
#include "accounts/subaccounts/ChildAccountRequests.h"

#include "core/net/ApiRequest.h"
#include "core/net/ApiTypes.h"
#include "shell/login/UserRequest.h"

namespace accounts {

QString ListCpyUsersText()
{
    return shell::UserRequest(core::ApiType::ListCpyUsers).Text();
}

QString ChangeCpyUserStatusText(const QString& loginName, bool block)
{
    return shell::UserRequest(core::ApiType::ChangeCpyUserStatus)
        .Field(u"LoginName", loginName)
        .Field(u"Status", block ? u"block" : u"unblock")
        .Text();
}

QString DeleteCpyUserText(const QString& loginName)
{
    return shell::UserRequest(core::ApiType::DeleteCpyUser).Field(u"LoginName", loginName).Text();
}

QString SaveCpyUserText(bool modify, const ChildAccountFields& fields)
{
    // Create and update share one builder; only the API type differs, so both send all six fields,
    // including an empty UserPwd when modifying.
    return shell::UserRequest(modify ? core::ApiType::UpdateCpyUser : core::ApiType::CreateCpyUser)
        .Field(u"UserName", fields.UserName)
        .Field(u"LoginName", fields.LoginName)
        .Field(u"Department", fields.Department)
        .Field(u"UserTel", fields.UserTel)
        .Field(u"UserPwd", fields.UserPwd)
        .Field(u"SubNumber", fields.SubNumber)
        .Text();
}

QString GetCpyUserSmsNumText(const QString& loginName)
{
    return shell::UserRequest(core::ApiType::GetCpyUserSmsNum).Field(u"LoginName", loginName).Text();
}

QString UpdateSubAccountText(const QString& loginName, const QString& kindCode, const QString& handNum,
                             const QString& remark)
{
    // The login goes as SubAccountLoginName here, unlike LoginName in the other calls. handNum is
    // passed unchanged, its sign choosing add or deduct.
    return shell::UserRequest(core::ApiType::UpdateSubAccount)
        .Field(u"SubAccountLoginName", loginName)
        .Field(u"SmsKind", kindCode)
        .Field(u"HandNum", handNum)
        .Field(u"Remark", remark)
        .Text();
}

} // namespace accounts
