// The lenient parser behind XmlNode::Load. It works on UTF-16 text between two pointers and
// never reads past the end, whatever the input.
#include "core/xml/XmlNode.h"

#include "core/xml/XmlArena.h"

#include <cstring>

namespace core {
namespace {

inline bool IsSpace(char16_t c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\v' || c == u'\f' || c == u'\r';
}

// Empty, or U+0020 only.
bool IsBlank(QStringView text)
{
    for (QChar c : text)
        if (c != u' ')
            return false;
    return true;
}

// Exact comparison, inline: the strings compared here are short names and values.
bool SameText(const QString& text, const char16_t* from, qsizetype n)
{
    if (text.size() != n)
        return false;
    const char16_t* data = reinterpret_cast<const char16_t*>(text.constData());
    for (qsizetype i = 0; i < n; ++i)
        if (data[i] != from[i])
            return false;
    return true;
}

} // namespace

class XmlParser {
public:
    XmlParser(const char16_t* begin, const char16_t* end, XmlParseInfo& info, XmlArena& arena)
        : m_begin(begin), m_end(end), m_info(info), m_arena(arena)
    {
        if (info.entities)
            for (const XmlEntity& row : *info.entities)
                m_ampersandOnly = m_ampersandOnly && row.length > 0 && row.reference[0] == u'&';
    }

    const char16_t* Load(XmlNode& node, const char16_t* pos, int depth);

private:
    const char16_t* ParseAttributes(XmlNode& node, const char16_t* p);
    const char16_t* ParseContent(XmlNode& node, const char16_t* p, int depth);

    // Children and attributes are gathered on one stack each while a tree is built and handed to
    // their element in one piece when it ends (also when parsing stops early), so each element
    // allocates its lists once, at their final size.
    template <typename T>
    class Gathered {
    public:
        Gathered(std::vector<T*>& stack, std::vector<T*>& target)
            : m_stack(stack), m_target(target), m_base(stack.size())
        {
        }
        ~Gathered()
        {
            m_target.insert(m_target.end(), m_stack.begin() + static_cast<std::ptrdiff_t>(m_base), m_stack.end());
            m_stack.resize(m_base);
        }
        Gathered(const Gathered&) = delete;
        Gathered& operator=(const Gathered&) = delete;

    private:
        std::vector<T*>& m_stack;
        std::vector<T*>& m_target;
        size_t m_base;
    };

    // Spaces that extend a value of spaces only are counted, not appended one piece at a time,
    // and written to the value in one go: before a piece of other text, or when the element
    // ends (also when parsing stops early).
    struct BlankRun {
        explicit BlankRun(QString& value) : value(value) {}
        ~BlankRun() { Flush(); }
        BlankRun(const BlankRun&) = delete;
        BlankRun& operator=(const BlankRun&) = delete;
        void Flush()
        {
            if (spaces > 0)
                value.resize(value.size() + spaces, QChar(u' '));
            spaces = 0;
        }
        QString& value;
        qsizetype spaces = 0;
    };

    XmlNode* NewNode(XmlNode* parent, int type)
    {
        auto* node = new (m_arena.Allocate(sizeof(XmlNode))) XmlNode;
        node->m_pooled = true;
        node->m_parent = parent;
        node->m_type = type;
        return node;
    }
    XmlAttr* NewAttr(XmlNode* owner, QString name)
    {
        auto* attr = new (m_arena.Allocate(sizeof(XmlAttr))) XmlAttr(owner, std::move(name));
        attr->m_pooled = true;
        return attr;
    }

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
        if (*p == c)
            return p; // the usual case between tags: no search needed
        const qsizetype i = QStringView(p, m_end - p).indexOf(QChar(c));
        return i < 0 ? m_end : p + i;
    }
    // The first character for which `stop` holds at or after p, or the end.
    template <typename Stop>
    const char16_t* FindFirst(const char16_t* p, Stop stop) const
    {
        while (p < m_end && !stop(*p))
            ++p;
        return p;
    }
    static bool EndsName(char16_t c)
    {
        return c == u' ' || c == u'/' || c == u'>' || c == u'\t' || c == u'\r' || c == u'\n';
    }
    static bool EndsAttrName(char16_t c) { return c == u' ' || c == u'='; }
    static bool EndsUnquoted(char16_t c) { return c == u' ' || c == u'>'; }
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

    QString Text(const char16_t* from, const char16_t* to)
    {
        if (to <= from)
            return {};
        if (to - from <= kShortText)
            return Shared(m_texts, from, to);
        return QString(reinterpret_cast<const QChar*>(from), to - from);
    }
    QString DecodedText(const char16_t* from, const char16_t* to)
    {
        if (to <= from)
            return {};
        if (!m_info.decodeEntities || !m_info.entities)
            return Text(from, to);
        const QStringView text(from, to - from);
        if (m_ampersandOnly && !text.contains(QChar(u'&')))
            return Text(from, to);
        return DecodeEntities(*m_info.entities, text);
    }

    // Names, and short values such as codes, flags and counts, repeat a lot in a reply: equal
    // ones met close together share one string instead of allocating each.
    template <size_t Slots>
    static QString Shared(QString (&cache)[Slots], const char16_t* from, const char16_t* to)
    {
        const qsizetype n = to - from;
        size_t h = static_cast<size_t>(n) * 31u + from[0];
        h = h * 31u + from[n / 2];
        h = h * 31u + to[-1];
        QString& slot = cache[h % Slots];
        if (!SameText(slot, from, n))
            slot = QString(reinterpret_cast<const QChar*>(from), n);
        return slot;
    }
    QString Name(const char16_t* from, const char16_t* to)
    {
        if (to <= from)
            return {};
        return Shared(m_names, from, to);
    }

    // A comment or CDATA section met where an element was looked for: it becomes a child of
    // the element being parsed (or, at the top, of the parent the caller's node already has).
    void AddSpecialChild(XmlNode& parent, int depth, const char* name, int type, QString value)
    {
        if (depth == 1) {
            parent.AppendChild(QString::fromLatin1(name), value, type);
            return;
        }
        XmlNode* node = NewNode(&parent, type);
        node->m_name = Name(name);
        node->m_value = std::move(value);
        m_children.push_back(node);
    }
    QString Name(const char* latin1)
    {
        const std::u16string wide(latin1, latin1 + std::strlen(latin1));
        return Name(wide.data(), wide.data() + wide.size());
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

    static constexpr qsizetype kShortText = 8;
    const char16_t* const m_begin;
    const char16_t* const m_end;
    XmlParseInfo& m_info;
    XmlArena& m_arena;
    bool m_ampersandOnly = true; // every reference starts with '&': text without one needs no decoding
    QString m_names[64];
    QString m_texts[256];
    std::vector<XmlNode*> m_children;
    std::vector<XmlAttr*> m_attrs;
};

// `node` is empty: the caller's root was cleared by XmlNode::Load, every other node is new.
const char16_t* XmlParser::Load(XmlNode& node, const char16_t* pos, int depth)
{
    const char16_t* p = FindChar(pos, u'<');
    if (p == m_end)
        return nullptr;
    if (m_end - p > 1 && p[1] == u'/')
        return p; // a close tag first: an empty node, and success

    // Processing instructions, comments and CDATA sections before the element.
    for (bool consumed = true; consumed;) {
        consumed = false;
        p = SkipSpace(p);
        if (m_end - p < 2 || p[0] != u'<' || (p[1] != u'?' && p[1] != u'!'))
            break; // the usual case: an element starts here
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
                AddSpecialChild(*node.m_parent, depth, "#COMMENT", XmlNode::Comment, Text(p + 4, close));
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
                AddSpecialChild(*node.m_parent, depth, "#CDATA", XmlNode::CData, Text(p + 9, close));
                return close + 3;
            }
            p = close + 3;
            consumed = true;
        }
    }
    if (p >= m_end)
        return nullptr;

    // The name runs from after the '<' to the first ' ', '/', '>', TAB, CR or LF.
    const char16_t* nameEnd = FindFirst(p + 1, EndsName);
    if (nameEnd == m_end)
        return nullptr;
    node.m_name = Name(p + 1, nameEnd);
    if (depth > kXmlMaxDepth) {
        Fail(kXmlErrorTooDeep, p, QStringLiteral("<%1> is nested too deeply.").arg(node.m_name));
        return nullptr;
    }
    p = ParseAttributes(node, nameEnd);
    if (!p)
        return nullptr;
    return ParseContent(node, p, depth);
}

const char16_t* XmlParser::ParseAttributes(XmlNode& node, const char16_t* p)
{
    Gathered<XmlAttr> gathered(m_attrs, node.m_attrs);

    for (;;) {
        if (p >= m_end)
            return nullptr;
        p = SkipSpace(p);
        if (p < m_end && (*p == u'>' || *p == u'/'))
            break;
        // The name is not bounded by the tag: the search runs on past a '>'.
        const char16_t* attrEnd = FindFirst(p, EndsAttrName);
        if (attrEnd == m_end) {
            Fail(kXmlErrorAttribute, p, QStringLiteral("<%1> attribute has error ").arg(node.m_name));
            return nullptr;
        }
        XmlAttr* attr = NewAttr(&node, Name(p, attrEnd));
        m_attrs.push_back(attr);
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
            const char16_t* close = FindFirst(p, EndsUnquoted);
            attr->m_value = DecodedText(p, close);
            p = close;
        }
    }

    return p;
}

// At the '/' or '>' that ends a start tag: the element's text, children and close tag.
const char16_t* XmlParser::ParseContent(XmlNode& node, const char16_t* p, int depth)
{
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
    Gathered<XmlNode> gathered(m_children, node.m_children);
    // Whether the value so far is spaces only, kept as we go: testing the whole value again
    // after every child would make many children quadratic.
    bool valueBlank = IsBlank(node.m_value);
    BlankRun blankRun(node.m_value);
    while (p < m_end) {
        XmlNode* child = NewNode(&node, node.m_type);
        const char16_t* next = Load(*child, p, depth + 1);
        if (child->m_name.isEmpty())
            XmlNode::Destroy(child);
        else
            m_children.push_back(child);
        if (!next)
            return nullptr;
        p = next;

        if (m_end - p > 1 && p[0] == u'<' && p[1] == u'/') {
            const char16_t* closeName = SkipSpace(p + 2);
            const char16_t* closeEnd = FindFirst(closeName, EndsUnquoted);
            if (closeEnd == m_end) {
                Fail(kXmlErrorCloseTagOpen, p, QStringLiteral("it must be closed with </%1>").arg(node.m_name));
                return nullptr;
            }
            const QStringView found(closeName, closeEnd - closeName);
            if (SameText(node.m_name, closeName, found.size()))
                return closeEnd + 1;
            Fail(kXmlErrorCloseTagName, p,
                 QStringLiteral("'<%1> ... </%2>' is not wel-formed.").arg(node.m_name, found));
            return nullptr;
        }
        if (p < m_end && *p != u'<' && valueBlank) {
            // Text after a child extends a value of spaces only. Only the new piece is looked at:
            // spaces hold no entity, and none spans the child between them.
            const char16_t* spacesEnd = FindFirst(p, [](char16_t c) { return c != u' '; });
            if (spacesEnd == m_end || *spacesEnd == u'<') {
                blankRun.spaces += spacesEnd - p; // the usual case: indentation between children
                p = spacesEnd;
                continue;
            }
            const char16_t* end = FindChar(spacesEnd, u'<');
            const QString piece = DecodedText(p, end);
            valueBlank = IsBlank(piece);
            blankRun.Flush();
            node.m_value += piece;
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
    Clear();
    auto arena = std::make_unique<XmlArena>();
    XmlParser parser(begin, end, record, *arena);
    const char16_t* result = parser.Load(*this, begin, 1);
    m_arena = std::move(arena); // also after a failure: the partial tree lives in it
    if (!result)
        SetXmlLastError(record.errorCode);
    return result;
}

} // namespace core
