#pragma once
// The request texts of the company-details and password tabs: GetCpyInfo, ChangeCpyInfo and
// ChangePassword, each with the access token and the logged-in user.
#include <QString>

namespace accounts {

// The fields the company-details tab sends, in the order of the request.
struct CompanyDetails {
    QString CpyMail;
    QString CpyTel;
    QString CpyIm;
    QString CpyAddress;
    QString CpyName;
    QString CpySignName;
    QString CpyInfo;
    QString CpyLinkman;
    QString CpyProvince;
    QString CpyVocation;
    QString CpyIDCard;
};

QString GetCpyInfoText();
QString ChangeCpyInfoText(const CompanyDetails& details);
// The text holds both passwords: the caller keeps it for the one call only.
QString ChangePasswordText(const QString& oldPassword, const QString& newPassword);

} // namespace accounts
