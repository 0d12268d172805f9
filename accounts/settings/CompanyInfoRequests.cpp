#include "accounts/settings/CompanyInfoRequests.h"

#include "core/net/ApiRequest.h"
#include "core/net/ApiTypes.h"
#include "shell/login/LoginGlobals.h"

namespace accounts {

QString GetCpyInfoText()
{
    return core::ApiRequest(core::ApiType::GetCpyInfo)
        .Field(u"LoginedUid", shell::g_strLoginedUid.Value())
        .Text(core::RequestEnding::OneBreak);
}

QString ChangeCpyInfoText(const CompanyDetails& d)
{
    return core::ApiRequest(core::ApiType::ChangeCpyInfo)
        .Field(u"LoginedUid", shell::g_strLoginedUid.Value())
        .Field(u"CpyMail", d.CpyMail)
        .Field(u"CpyTel", d.CpyTel)
        .Field(u"CpyIm", d.CpyIm)
        .Field(u"CpyAddress", d.CpyAddress)
        .Field(u"CpyName", d.CpyName)
        .Field(u"CpySignName", d.CpySignName)
        .Field(u"CpyInfo", d.CpyInfo)
        .Field(u"CpyLinkman", d.CpyLinkman)
        .Field(u"CpyProvince", d.CpyProvince)
        .Field(u"CpyVocation", d.CpyVocation)
        .Field(u"CpyIDCard", d.CpyIDCard)
        .Text(core::RequestEnding::OneBreak);
}

QString ChangePasswordText(const QString& oldPassword, const QString& newPassword)
{
    return core::ApiRequest(core::ApiType::ChangePassword)
        .Field(u"LoginedUid", shell::g_strLoginedUid.Value())
        .Field(u"oldPassword", oldPassword)
        .Field(u"newPassword", newPassword)
        .Text(core::RequestEnding::OneBreak);
}

} // namespace accounts
