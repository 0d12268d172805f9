#pragma once
// The request texts of the sub-account page and its two forms. Every value is escaped by the
// request builder; the login globals give the token and the administrator's uid.
#include <QString>

namespace accounts {

// What the sub-account form sends (each text trimmed by the form).
struct ChildAccountFields {
    QString UserName;
    QString LoginName;
    QString Department;
    QString UserTel;
    QString UserPwd; // empty in modify mode: the password stays
    QString SubNumber;
};

QString ListCpyUsersText();
QString ChangeCpyUserStatusText(const QString& loginName, bool block);
QString DeleteCpyUserText(const QString& loginName);
// CreateCpyUser, or UpdateCpyUser when `modify`.
QString SaveCpyUserText(bool modify, const ChildAccountFields& fields);
QString GetCpyUserSmsNumText(const QString& loginName);
// `handNum` carries the direction: a leading '-' deducts.
QString UpdateSubAccountText(const QString& loginName, const QString& kindCode, const QString& handNum,
                             const QString& remark);

} // namespace accounts
