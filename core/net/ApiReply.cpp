/*
 * Turns reply text from SendApiRequest into an ApiReply holding a parsed XML root, and reads
 * fields from the root's direct children. m_sent is false when the transport failed or returned a
 * null string. m_root is set only when parsing succeeds. Without a root, the accessors shown here
 * return an empty string, false or an empty list.
 */
#include "core/net/ApiReply.h"

#include "core/log/Logger.h"
#include "core/net/ApiTransport.h"

#include <limits>

namespace core {

ApiReply ReadApiReply(const QString& replyText, bool sent, const char* logPrefix)
{
    ApiReply reply;
    // A null reply counts as not sent even if the transport reported success; an empty but
    // non-null reply still goes to the parser.
    reply.m_sent = sent && !replyText.isNull();
    if (!reply.m_sent)
        return reply;
    auto root = std::make_shared<XmlNode>();
    // A parse failure leaves the reply marked as sent but without a root.
    if (!root->Load(replyText)) {
        QLOG_ERROR("%sFailed to call xml.Load, errorcode is %d", logPrefix ? logPrefix : "", XmlLastError());
        return reply;
    }
    reply.m_root = std::move(root);
    return reply;
}

ApiReply CallApi(const QString& requestText, bool compress, const char* logPrefix)
{
    bool success = false;
    const QString replyText = SendApiRequest(requestText, compress, &success);
    return ReadApiReply(replyText, success, logPrefix);
}

ApiReply CallApi(const QString& requestText, const ApiSession& session, bool compress)
{
    bool success = false;
    const QString replyText = SendApiRequest(requestText, compress, session, &success);
    return ReadApiReply(replyText, success);
}

QString ApiReply::Code() const
{
    return Field(u"Code").trimmed();
}

bool ApiReply::Ok() const
{
    // The code must be "0" after trimming.
    return Parsed() && Code().compare(u"0", Qt::CaseInsensitive) == 0;
}

bool ApiReply::IsForceQuit() const
{
    if (!Parsed())
        return false;
    // Only the leading number counts. For example, "51abc" gives 51, which is a force-quit code,
    // and "5x" gives 5, which is not.
    const long long code = LeadingDecimal(Code());
    return code >= 50 && code <= 53;
}

QString ApiReply::ErrorDesc() const
{
    return Field(u"errorDesc");
}

QString ApiReply::Field(QStringView name) const
{
    return m_root ? m_root->GetChildText(name) : QString();
}

bool ApiReply::HasField(QStringView name) const
{
    return m_root && m_root->GetChild(name) != nullptr;
}

std::vector<const XmlNode*> ApiReply::Items(QStringView name) const
{
    std::vector<const XmlNode*> items;
    if (!m_root)
        return items;
    // Only direct element children whose names match case-insensitively are collected, in document
    // order.
    for (const XmlNode* child : m_root->Children())
        if (child->Type() == XmlNode::Element && child->Name().compare(name, Qt::CaseInsensitive) == 0)
            items.push_back(child);
    return items;
}

QString ApiReply::FailureText(QStringView action) const
{
    // The fixed text sits between the action and the server's errorDesc.
    return action.toString() + QStringLiteral("失败，原因：") + ErrorDesc();
}

QString RequestFailedText(QStringView action)
{
    return action.toString() + QStringLiteral("请求失败，请重试！");
}

// Parses like strtoll in base 10. It skips spaces and \t to \r, takes one sign, and reads digits,
// stopping at the first non-digit. Text with no digits gives 0, and out-of-range values saturate.
long long LeadingDecimal(QStringView text)
{
    qsizetype i = 0;
    while (i < text.size() && (text[i] == u' ' || (text[i] >= u'\t' && text[i] <= u'\r')))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-'))
        negative = text[i++] == u'-';
    // Accumulated below zero, where there is room for the smallest value.
    constexpr long long kMin = std::numeric_limits<long long>::min();
    long long value = 0;
    bool saturated = false;
    for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
        const int digit = text[i].unicode() - u'0';
        // The next value, value*10 - digit, would drop below kMin exactly when value is less than
        // (kMin + digit) / 10, because division rounds toward zero.
        if (value < (kMin + digit) / 10) {
            saturated = true;
            break;
        }
        value = value * 10 - digit;
    }
    if (saturated)
        return negative ? kMin : std::numeric_limits<long long>::max();
    if (negative)
        return value;
    // "9223372036854775808" accumulates exactly kMin, which cannot be negated, so it is clamped to
    // the maximum; with a '-' sign the same digits return kMin.
    return value == kMin ? std::numeric_limits<long long>::max() : -value;
}

} // namespace core
