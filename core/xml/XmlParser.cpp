// The lenient parser behind XmlNode::Load. It works on UTF-16 text between two pointers and
// never reads past the end, whatever the input.
#include "core/xml/XmlNode.h"

#include <cstring>

namespace core {
namespace {

inline bool IsSpace(char16_t c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\v' || c == u'\f' || c == u'\r';
}

// Empty, or U+0020 only.
bool IsBlank(const QString& text)
{
    for (QChar c : text)
        if (c != u' ')
            return false;
    return true;
}

} // namespace

class XmlParser {
public:
    XmlParser(const char16_t* begin, const char16_t* end, XmlParseInfo& info)
        : m_begin(begin), m_end(end), m_info(info)
    {
    }

    const char16_t* Load(XmlNode& node, const char16_t* pos, int depth);

private:
    const char16_t* SkipSpace(const char16_t* p) const
    {
        while (p < m_end && IsSpace(*p))
            ++p;
        return p;
    }
    // The first `c` at or after p, or the end.
    const char16_t* FindChar(const char16_t* p, char16_t c) const
    {
        if (p >= m_end)
            return m_end;
        const qsizetype i = QStringView(p, m_end - p).indexOf(QChar(c));
        return i < 0 ? m_end : p + i;
    }
    // The first character of `set` at or after p, or the end.
    const char16_t* FindAny(const char16_t* p, std::u16string_view set) const
    {
        while (p < m_end && set.find(*p) == std::u16string_view::npos)
            ++p;
        return p;
    }
    bool StartsWith(const char16_t* p, std::u16string_view s) const
    {
        return m_end - p >= static_cast<qsizetype>(s.size()) && std::memcmp(p, s.data(), s.size() * 2) == 0;
    }
    // Where `s` starts at or after p, or null.
    const char16_t* Search(const char16_t* p, std::u16string_view s) const
    {
        const qsizetype i =
            QStringView(p, m_end - p).indexOf(QStringView(s.data(), static_cast<qsizetype>(s.size())));
        return i < 0 ? nullptr : p + i;
    }

    QString Text(const char16_t* from, const char16_t* to) const
    {
        if (to <= from)
            return {};
        return QString(reinterpret_cast<const QChar*>(from), to - from);
    }
    QString DecodedText(const char16_t* from, const char16_t* to) const
    {
        if (to <= from)
            return {};
        if (!m_info.decodeEntities || !m_info.entities)
            return Text(from, to);
        return DecodeEntities(*m_info.entities, QStringView(from, to - from));
    }
    QString Decoded(const QString& text) const
    {
        if (!m_info.decodeEntities || !m_info.entities)
            return text;
        return DecodeEntities(*m_info.entities, text);
    }

    // Element and attribute names repeat a lot; equal names share one string.
    QString Name(const char16_t* from, const char16_t* to)
    {
        const qsizetype n = to - from;
        if (n <= 0)
            return {};
        size_t h = static_cast<size_t>(n) * 31u + from[0];
        h = h * 31u + from[n / 2];
        h = h * 31u + to[-1];
        QString& slot = m_names[h % kNameSlots];
        const QStringView view(from, n);
        if (slot != view)
            slot = view.toString();
        return slot;
    }

    XmlNode* NewSpecialChild(XmlNode& parent, const char* name, int type, QString value)
    {
        return parent.AppendChild(QString::fromLatin1(name), value, type);
    }

    void Fail(int code, const char16_t* at, const QString& text)
    {
        if (m_info.error)
            return;
        m_info.error = true;
        m_info.errorOffset = at - m_begin;
        m_info.errorCode = code;
        m_info.errorText += text.left(99);
    }

    static constexpr size_t kNameSlots = 64;
    const char16_t* const m_begin;
    const char16_t* const m_end;
    XmlParseInfo& m_info;
    QString m_names[kNameSlots];
};

const char16_t* XmlParser::Load(XmlNode& node, const char16_t* pos, int depth)
{
    node.Clear();
    const char16_t* p = FindChar(pos, u'<');
    if (p == m_end)
        return nullptr;
    if (m_end - p > 1 && p[1] == u'/')
        return p; // a close tag first: an empty node, and success

    // Processing instructions, comments and CDATA sections before the element.
    for (bool consumed = true; consumed;) {
        consumed = false;
        p = SkipSpace(p);
        if (StartsWith(p, u"<?")) {
            const char16_t* close = Search(p, u"?>");
            if (!close)
                return nullptr;
            p = close + 2;
            consumed = true;
        }
        p = SkipSpace(p);
        if (StartsWith(p, u"<!--")) {
            const char16_t* close = Search(p, u"-->");
            if (!close)
                return nullptr;
            if (node.m_parent) {
                // Inside an element the comment becomes a child of the parent; this node stays empty.
                NewSpecialChild(*node.m_parent, "#COMMENT", XmlNode::Comment, Text(p + 4, close));
                return close + 3;
            }
            p = close + 3;
            consumed = true;
        }
        p = SkipSpace(p);
        if (StartsWith(p, u"<![CDATA[")) {
            const char16_t* close = Search(p, u"]]>");
            if (!close)
                return nullptr;
            if (node.m_parent) {
                NewSpecialChild(*node.m_parent, "#CDATA", XmlNode::CData, Text(p + 9, close));
                return close + 3;
            }
            p = close + 3;
            consumed = true;
        }
    }
    if (p >= m_end)
        return nullptr;

    // The name runs from after the '<' to the first ' ', '/', '>', TAB, CR or LF.
    const char16_t* nameEnd = FindAny(p + 1, u" />\t\r\n");
    if (nameEnd == m_end)
        return nullptr;
    node.m_name = Name(p + 1, nameEnd);
    if (depth > kXmlMaxDepth) {
        Fail(kXmlErrorTooDeep, p, QStringLiteral("<%1> is nested too deeply.").arg(node.m_name));
        return nullptr;
    }
    p = nameEnd;

    // Attributes.
    for (;;) {
        if (p >= m_end)
            return nullptr;
        p = SkipSpace(p);
        if (p < m_end && (*p == u'>' || *p == u'/'))
            break;
        // The name is not bounded by the tag: the search runs on past a '>'.
        const char16_t* attrEnd = FindAny(p, u" =");
        if (attrEnd == m_end) {
            Fail(kXmlErrorAttribute, p, QStringLiteral("<%1> attribute has error ").arg(node.m_name));
            return nullptr;
        }
        auto* attr = new XmlAttr(&node, Name(p, attrEnd));
        node.m_attrs.push_back(attr);
        p = SkipSpace(attrEnd);
        if (p >= m_end || *p != u'=')
            continue; // no value; go on from here
        p = SkipSpace(p + 1);
        if (p < m_end && (*p == u'"' || *p == u'\'')) {
            const char16_t* close = FindChar(p + 1, *p);
            if (close == m_end)
                return nullptr;
            attr->m_value = DecodedText(p + 1, close);
            p = close + 1;
        } else {
            const char16_t* close = FindAny(p, u" >");
            attr->m_value = DecodedText(p, close);
            p = close;
        }
    }

    if (*p == u'/') {
        if (m_end - p > 1 && p[1] == u'>')
            return p + 2;
        Fail(kXmlErrorStartTagSlash, p, QStringLiteral("Element must be closed."));
        return nullptr;
    }
    // '>': the text up to the next '<' is the element's value.
    const char16_t* textEnd = FindChar(p + 1, u'<');
    node.m_value = DecodedText(p + 1, textEnd);
    p = textEnd;

    // Children, comments, CDATA sections, the close tag.
    while (p < m_end) {
        auto* child = new XmlNode;
        child->m_parent = &node;
        child->m_type = node.m_type;
        const char16_t* next = Load(*child, p, depth + 1);
        if (child->m_name.isEmpty())
            delete child;
        else
            node.m_children.push_back(child);
        if (!next)
            return nullptr;
        p = next;

        if (m_end - p > 1 && p[0] == u'<' && p[1] == u'/') {
            const char16_t* closeName = SkipSpace(p + 2);
            const char16_t* closeEnd = FindAny(closeName, u" >");
            if (closeEnd == m_end) {
                Fail(kXmlErrorCloseTagOpen, p, QStringLiteral("it must be closed with </%1>").arg(node.m_name));
                return nullptr;
            }
            const QStringView found(closeName, closeEnd - closeName);
            if (found == node.m_name)
                return closeEnd + 1;
            Fail(kXmlErrorCloseTagName, p,
                 QStringLiteral("'<%1> ... </%2>' is not wel-formed.").arg(node.m_name, found));
            return nullptr;
        }
        if (p < m_end && *p != u'<' && IsBlank(node.m_value)) {
            // Text after a child extends a value of spaces only.
            const char16_t* end = FindChar(p, u'<');
            node.m_value = Decoded(node.m_value + Text(p, end));
            p = end;
        }
    }
    return p; // still open at the end of the text: accepted
}

const char16_t* XmlNode::Load(QStringView text, XmlParseInfo* info)
{
    XmlParseInfo own;
    XmlParseInfo& record = info ? *info : own;
    const char16_t* begin = text.utf16();
    const qsizetype zero = text.indexOf(QChar(0));
    const char16_t* end = begin + (zero < 0 ? text.size() : zero);
    XmlParser parser(begin, end, record);
    const char16_t* result = parser.Load(*this, begin, 1);
    if (!result)
        SetXmlLastError(record.errorCode);
    return result;
}

} // namespace core
