#pragma once
// The one reader of service replies. Every sender reads its reply the same way:
//
//     const core::ApiReply reply = core::CallApi(request.Text());
//     if (!reply.Sent())        show(core::RequestFailedText(u"登录"));     // no reply at all
//     else if (!reply.Parsed()) return;                                     // ERROR line already logged
//     else if (!reply.Ok())     show(reply.FailureText(u"登录"), reply.IsForceQuit());
//     else                      uid = reply.Field(u"LoginedUid");
//
// The reply is parsed on the calling thread.
#include "core/net/ApiTransport.h"
#include "core/xml/XmlNode.h"

#include <QString>
#include <QStringView>

#include <memory>
#include <vector>

namespace core {

class ApiReply {
public:
    ApiReply() = default;

    // The transport brought back a reply text.
    bool Sent() const { return m_sent; }
    // That text parsed (a failure has been logged as "Failed to call xml.Load, errorcode is %d").
    bool Parsed() const { return m_root != nullptr; }
    // Code, trimmed, is "0" in any letter case.
    bool Ok() const;
    // Code trimmed; empty when there is none.
    QString Code() const;
    // Code read as a decimal number is 50 to 53: the session is gone and the user must log in
    // again (the message box offers to quit).
    bool IsForceQuit() const;
    // The errorDesc text, as sent.
    QString ErrorDesc() const;

    // The value of the root's child with exactly this name, as sent; empty when missing.
    QString Field(QStringView name) const;
    bool HasField(QStringView name) const;
    // The root's children with this name, compared without regard to letter case, in order.
    std::vector<const XmlNode*> Items(QStringView name) const;
    // The parsed root element (null when not parsed).
    const XmlNode* Root() const { return m_root.get(); }

    // "<action>失败，原因：<errorDesc>".
    QString FailureText(QStringView action) const;

private:
    friend ApiReply ReadApiReply(const QString& replyText, bool sent, const char* logPrefix);
    bool m_sent = false;
    std::shared_ptr<const XmlNode> m_root;
};

// Parses a reply text. `sent` = the transport reported success; when false nothing is parsed.
// `logPrefix` goes before the text of the ERROR line (a few senders name their module there).
ApiReply ReadApiReply(const QString& replyText, bool sent, const char* logPrefix = "");

// Sends a request text through the API transport and reads its reply: with the session of the
// globals (token and key), or with a session of its own. `logPrefix` as for ReadApiReply.
ApiReply CallApi(const QString& requestText, bool compress = false, const char* logPrefix = "");
ApiReply CallApi(const QString& requestText, const ApiSession& session, bool compress = false);

// "<action>请求失败，请重试！": the message when no reply came back.
QString RequestFailedText(QStringView action);

// A decimal number read as the C library reads one: leading blanks, an optional sign, then
// digits up to the first other character; 0 when there are none; a value beyond 64 bits stops
// at the largest (smallest) one.
long long LeadingDecimal(QStringView text);

} // namespace core
