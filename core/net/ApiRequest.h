#pragma once
// The one builder of request texts. Every request is
//     <Request><accessToken>TOKEN</accessToken><APIType>TYPE</APIType>...fields...</Request>
// followed by the sender's line breaks, with the fields in the order they were added.
//
//     const QString text = core::ApiRequest(core::ApiType::GetAccountInfo)
//                              .Field(u"LoginedUid", uid)
//                              .Text();
//
// Plain values have & < > escaped (nothing else, so ordinary values go out byte-identical);
// free texts go into CDATA sections with any "]]>" split across two sections; Raw() appends
// elements built elsewhere exactly as given.
#include <QString>
#include <QStringView>

namespace core {

// What follows "</Request>": most senders end with one line break, a few with two or three
// (those are kept because the service has always received them so).
enum class RequestEnding {
    OneBreak,    // "</Request>\r\n"
    TwoBreaks,   // "</Request>\r\n\r\n"
    ThreeBreaks, // "</Request>\r\n\r\n\r\n"
};

class ApiRequest {
public:
    // A request with the current access token (g_strAccessToken).
    explicit ApiRequest(QStringView apiType);
    // A request with another token in its accessToken element (Login, GetClientVersion and the
    // site-list requests name their own).
    ApiRequest(QStringView apiType, QStringView token);

    // <name>value</name>, the value escaped.
    ApiRequest& Field(QStringView name, QStringView value);
    ApiRequest& Field(QStringView name, const QString& value) { return Field(name, QStringView(value)); }
    ApiRequest& Field(QStringView name, const char16_t* value) { return Field(name, QStringView(value)); }
    // <name>decimal</name>.
    ApiRequest& Field(QStringView name, qint64 value);
    ApiRequest& Field(QStringView name, int value) { return Field(name, qint64(value)); }
    // <name><![CDATA[text]]></name>, a "]]>" in the text split over two sections.
    ApiRequest& CData(QStringView name, QStringView text);
    // Elements appended exactly as given (pre-built parts, such as the items of a send).
    ApiRequest& Raw(QStringView xml);

    // The whole request text.
    QString Text(RequestEnding ending = RequestEnding::OneBreak) const;

private:
    QString m_body;
};

// A value as it goes into an element: & < > escaped, nothing else changed.
QString EscapeRequestValue(QStringView value);

// The contents of a CDATA section holding `text`: every "]]>" becomes "]]]]><![CDATA[>", so the
// reader joins the two sections back into the original text.
QString SplitCDataEnd(QStringView text);

} // namespace core
