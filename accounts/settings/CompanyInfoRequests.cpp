/*
 * Builds the request texts for the company-details and password tabs. Each starts a
 * shell::UserRequest of its API type, adds named fields in order, and ends with one line break.
 */
#include "accounts/settings/CompanyInfoRequests.h"

#include "core/net/ApiRequest.h"
#include "core/net/ApiTypes.h"
#include "shell/login/UserRequest.h"

namespace accounts {

QString GetCpyInfoText()
{
    return shell::UserRequest(core::ApiType::GetCpyInfo)
        .Text(core::RequestEnding::OneBreak);
}

// The fields follow the order of CompanyDetails, and each field name matches its member name.
QString ChangeCpyInfoText(const CompanyDetails& d)
{
    return shell::UserRequest(core::ApiType::ChangeCpyInfo)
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

// Both passwords go into the returned text as the fields oldPassword and newPassword.
QString ChangePasswordText(const QString& oldPassword, const QString& newPassword)
{
    return shell::UserRequest(core::ApiType::ChangePassword)
        .Field(u"oldPassword", oldPassword)
        .Field(u"newPassword", newPassword)
        .Text(core::RequestEnding::OneBreak);
}

} // namespace accounts
