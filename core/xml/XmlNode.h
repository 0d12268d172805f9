#pragma once
// The XML document tree every service reply and the configuration file are read into.
//
// Typical use:
//     core::XmlNode xml;
//     if (!xml.Load(replyText))
//         QLOG_ERROR("Failed to call xml.Load, errorcode is %d", core::XmlLastError());
//     const QString* code = xml.GetChildValue(u"Code");   // null when the reply has no <Code>
//
// The parser is deliberately lenient, and replies and files rely on that:
//  - text before the first '<', processing instructions (the declaration among them) and
//    comments or CDATA sections before the root element are skipped;
//  - an element still open at the end of the text is accepted;
//  - an attribute name runs to the next ' ' or '=' even past the '>' of its tag;
//  - an element keeps only its first non-blank text; a text made of spaces only is extended
//    by the text that follows its first child;
//  - "&amp; &quot; &apos; &lt; &gt;" are decoded, numeric references are not.
// No document type, schema or namespace is looked at. Names compare exactly (case-sensitive).
#include "core/xml/XmlEntities.h"

#include <QString>
#include <QStringView>

#include <vector>

namespace core {

class XmlNode;

// One attribute: name, value (references decoded) and the element that holds it.
class XmlAttr {
public:
    XmlAttr(XmlNode* owner, QString name, QString value = {})
        : m_name(std::move(name)), m_value(std::move(value)), m_owner(owner)
    {
    }
    const QString& Name() const { return m_name; }
    const QString& Value() const { return m_value; }
    void SetValue(const QString& value) { m_value = value; }
    XmlNode* Owner() const { return m_owner; }

private:
    friend class XmlParser;
    QString m_name;
    QString m_value;
    XmlNode* m_owner;
};

// Parse errors: codes 1 to 4 are the parser's own, 5 guards the stack.
enum XmlParseError : int {
    kXmlErrorNone = 0,
    kXmlErrorStartTagSlash = 1,  // "Element must be closed."  ('/' in a start tag not followed by '>')
    kXmlErrorCloseTagOpen = 2,   // "it must be closed with </%s>"  ("</" without ' ' or '>' after it)
    kXmlErrorCloseTagName = 3,   // "'<%s> ... </%s>' is not wel-formed."  (close tag of another element)
    kXmlErrorAttribute = 4,      // "<%s> attribute has error "  (attribute name with no ' ' or '=' after it)
    kXmlErrorTooDeep = 5,        // "<%s> is nested too deeply."  (more than kXmlMaxDepth levels)
};

// Elements may nest this deep; a deeper document fails with kXmlErrorTooDeep.
inline constexpr int kXmlMaxDepth = 256;

// Settings of one parse and the report of its first error. Each call may pass its own; a call
// given none uses a fresh one, so no error leaks from one parse into another.
struct XmlParseInfo {
    bool decodeEntities = true;
    const XmlEntityTable* entities = &DefaultXmlEntities();
    // Set by the first error only; later errors of the same record leave these alone.
    bool error = false;
    qsizetype errorOffset = -1; // UTF-16 units from the start of the text given to Load
    int errorCode = kXmlErrorNone;
    QString errorText; // at most 99 characters
};

// One node: an element, a comment (name "#COMMENT") or a CDATA section (name "#CDATA").
// A node owns its children and attributes; it is neither copied nor moved.
class XmlNode {
public:
    enum Type : int { Element = 0, Comment = 2, CData = 3 };

    XmlNode() = default;
    ~XmlNode();
    XmlNode(const XmlNode&) = delete;
    XmlNode& operator=(const XmlNode&) = delete;

    // Parses the first element of `text` into this node (the node becomes the root element,
    // not a document node above it). The text ends at its end or at its first zero character.
    // Returns the position just after the element (after its close tag, after "/>", or the end
    // of the text when it is still open there); null on failure, with the parse error in `info`
    // and in XmlLastError(). A text whose first '<' opens a close tag gives an empty node and
    // the position of that '<'. What was built before a failure stays in the node.
    const char16_t* Load(QStringView text, XmlParseInfo* info = nullptr);

    // Deletes every child and attribute and empties name and value; parent and type stay.
    void Clear();

    const QString& Name() const { return m_name; }
    const QString& Value() const { return m_value; }
    XmlNode* Parent() const { return m_parent; }
    int Type() const { return m_type; }
    void SetName(const QString& name) { m_name = name; }
    void SetValue(const QString& value) { m_value = value; }
    void SetType(int type) { m_type = type; }

    // Children and attributes in document order.
    const std::vector<XmlNode*>& Children() const { return m_children; }
    const std::vector<XmlAttr*>& Attributes() const { return m_attrs; }
    int ChildCount() const { return static_cast<int>(m_children.size()); }

    // The first direct child named exactly `name` ("#COMMENT" and "#CDATA" count), or null.
    XmlNode* GetChild(QStringView name) const;
    // The child at `index`, or null when index is negative or past the end.
    XmlNode* GetChildAt(int index) const;
    // The value of GetChild(name), or null when there is no such child.
    const QString* GetChildValue(QStringView name) const;
    // The value of GetChild(name), or an empty text when there is no such child.
    QString GetChildText(QStringView name) const;
    // Sets the value of an existing child (exact comparison, so a change of letter case alone is
    // kept). A missing child is not created: the result is null. Returns the child.
    XmlNode* SetChildValue(QStringView name, const QString& value);
    // The first attribute named exactly "desc", or null.
    const XmlAttr* GetAttrDesc() const;
    // The first attribute named exactly `name`, or null.
    const XmlAttr* GetAttr(QStringView name) const;

    // Building trees by hand (the writer's callers, tests). A new child takes this node's type
    // unless one is given.
    XmlNode* AppendChild(const QString& name, const QString& value = {});
    XmlNode* AppendChild(const QString& name, const QString& value, int type);
    XmlAttr* AppendAttr(const QString& name, const QString& value = {});

private:
    friend class XmlParser;
    QString m_name;
    QString m_value;
    XmlNode* m_parent = nullptr;
    std::vector<XmlNode*> m_children;
    std::vector<XmlAttr*> m_attrs;
    int m_type = Element;
};

// The error of the calling thread's last failed Load, Read or SaveXmlFile: a parse error
// code, an errno value, or kXmlReadEmptyFile. Callers log it after a failure.
int XmlLastError();
void SetXmlLastError(int error);

} // namespace core
