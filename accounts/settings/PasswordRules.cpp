/*
 * Checks a requested password change locally and returns the message of the first rule that fails:
 * missing passwords, then the form of the new password, then the match with the confirmation.
 */
#include "accounts/settings/PasswordRules.h"

namespace accounts {
namespace {

// Only the 52 ASCII letters count; accented or other non-ASCII letters make the password fail.
bool IsAsciiLetter(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

bool IsAsciiDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// Length, characters and the mix of letters and digits, which share one message.
bool IsAcceptablePassword(const QString& password)
{
    // Example: "abc123" passes (six characters, both kinds), while "abcdef" fails for lacking a
    // digit and "abc_12" fails on the underscore.
    if (password.size() < 6 || password.size() > 12)
        return false;
    bool letter = false;
    bool digit = false;
    for (const QChar c : password) {
        if (IsAsciiLetter(c))
            letter = true;
        else if (IsAsciiDigit(c))
            digit = true;
        else
            return false;
    }
    return letter && digit;
}

} // namespace

QString CheckPasswordChange(const QString& oldPassword, const QString& newPassword, const QString& confirmation)
{
    if (oldPassword.isEmpty() || newPassword.isEmpty())
        return QStringLiteral("请输入密码！");
    if (!IsAcceptablePassword(newPassword))
        return QStringLiteral("用户密码长度为6-12个字符，有效字符为：英文字母和数字的组合，请调整！");
    if (confirmation != newPassword)
        return QStringLiteral("用户密码和确认密码不一致，请调整！");
    return {};
}

} // namespace accounts
