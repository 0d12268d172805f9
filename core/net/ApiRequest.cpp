/*
 * Builds request text by appending to m_body as each call comes, so elements appear in call order.
 * The constructor opens <Request> with accessToken and then APIType, and Text closes a copy, so
 * the builder stays reusable.
 */
#include "core/net/ApiRequest.h"

#include "core/net/ConnectionGlobals.h"

namespace core {
namespace {

void AppendElement(QString& out, QStringView name, QStringView escapedValue)
{
    out += u'<';
    out += name;
    out += u'>';
    out += escapedValue;
    out += u"</";
    out += name;
    out += u'>';
}

} // namespace

QString EscapeRequestValue(QStringView value)
{
    QString out;
    // Reserving the input length covers the common case where nothing needs escaping, so that case
    // needs no reallocation.
    out.reserve(value.size());
    for (const QChar c : value) {
        switch (c.unicode()) {
        case u'&': out += u"&amp;"; break;
        case u'<': out += u"&lt;"; break;
        case u'>': out += u"&gt;"; break;
        // Quotes and apostrophes pass unchanged, because AppendElement only ever writes element
        // content and never attribute values.
        default: out += c;
        }
    }
    return out;
}

QString SplitCDataEnd(QStringView text)
{
    QString out = text.toString();
    // Example: "a]]>b" becomes "a]]]]><![CDATA[>b". Wrapped by CData, it reads as the section
    // "a]]" followed by the section ">b".
    out.replace(QStringLiteral("]]>"), QStringLiteral("]]]]><![CDATA[>"));
    return out;
}

// The token is read once, here; a later change to g_strAccessToken does not reach this builder.
ApiRequest::ApiRequest(QStringView apiType) : ApiRequest(apiType, g_strAccessToken.Value()) {}

ApiRequest::ApiRequest(QStringView apiType, QStringView token)
{
    m_body.reserve(160);
    m_body += u"<Request>";
    AppendElement(m_body, u"accessToken", EscapeRequestValue(token));
    AppendElement(m_body, u"APIType", EscapeRequestValue(apiType));
}

ApiRequest& ApiRequest::Field(QStringView name, QStringView value)
{
    AppendElement(m_body, name, EscapeRequestValue(value));
    return *this;
}

ApiRequest& ApiRequest::Field(QStringView name, qint64 value)
{
    AppendElement(m_body, name, QString::number(value));
    return *this;
}

ApiRequest& ApiRequest::CData(QStringView name, QStringView text)
{
    AppendElement(m_body, name, QStringLiteral("<![CDATA[") + SplitCDataEnd(text) + QStringLiteral("]]>"));
    return *this;
}

ApiRequest& ApiRequest::Raw(QStringView xml)
{
    m_body += xml;
    return *this;
}

QString ApiRequest::Text(RequestEnding ending) const
{
    // Text works on a copy, so m_body stays open for more fields and Text can be called again.
    QString text = m_body;
    text += u"</Request>";
    switch (ending) {
    case RequestEnding::OneBreak: text += u"\r\n"; break;
    case RequestEnding::TwoBreaks: text += u"\r\n\r\n"; break;
    case RequestEnding::ThreeBreaks: text += u"\r\n\r\n\r\n"; break;
    }
    return text;
}

} // namespace core
