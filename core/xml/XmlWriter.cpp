/*
 * Serialises an XmlNode tree to text by a recursive walk that appends to one shared QString.
 * GetXML starts the walk; Write handles one node: comments and CDATA as they are, elements with
 * their attributes, then their children, then their value. Every recursive call gets the same
 * options object, whose depth Write raises before an element's children and lowers after them, so
 * each child's NewLine indents one tab deeper than its parent.
 */
#include "core/xml/XmlWriter.h"

#include "core/xml/XmlNode.h"

namespace core {
namespace {

void NewLine(QString& out, int tabs)
{
    out += QStringLiteral("\r\n");
    for (int i = 0; i < tabs; ++i)
        out += QLatin1Char('\t');
}

QString Encoded(const QString& text, const XmlDispOpt& options)
{
    // Turning encoding off or leaving the table null gives the text unchanged.
    if (!options.encodeEntities || !options.entities)
        return text;
    return EncodeEntities(*options.entities, text);
}

// "]]>" cannot stand inside a CDATA section: end the section after "]]" and open a new one for ">".
QString SplitCDataEnd(const QString& value)
{
    QString out = value;
    out.replace(QStringLiteral("]]>"), QStringLiteral("]]]]><![CDATA[>"));
    return out;
}

void Write(QString& out, const XmlNode& node, XmlDispOpt& options)
{
    if (options.newline)
        NewLine(out, options.depth);
    if (node.Type() == XmlNode::Comment) {
        out += QStringLiteral("<!--") + node.Value() + QStringLiteral("-->");
        return;
    }
    if (node.Type() == XmlNode::CData) {
        out += QStringLiteral("<![CDATA[") + SplitCDataEnd(node.Value()) + QStringLiteral("]]>");
        return;
    }
    out += QLatin1Char('<') + node.Name();
    if (!node.Attributes().empty()) {
        out += QLatin1Char(' ');
        for (const XmlAttr* attr : node.Attributes())
            out += attr->Name() + QLatin1Char('=') + options.quote + Encoded(attr->Value(), options) +
                   options.quote + QLatin1Char(' ');
    }
    const bool hasChildren = !node.Children().empty();
    // An empty value counts as no value, so <Key></Key> in a tree comes out as <Key/>.
    if (!hasChildren && node.Value().isEmpty()) {
        out += QStringLiteral("/>");
        return;
    }
    out += QLatin1Char('>');
    // Only an element with children is laid out over several lines; one with just a value stays
    // inline, e.g. "\r\n\t<Key>value</Key>".
    const bool indent = options.newline && hasChildren;
    if (indent)
        ++options.depth;
    for (const XmlNode* child : node.Children())
        Write(out, *child, options);
    // With children present, the value comes after them on its own line at the children's depth.
    if (!node.Value().isEmpty()) {
        if (indent)
            NewLine(out, options.depth);
        out += Encoded(node.Value(), options);
    }
    // Depth is still raised here, so depth - 1 puts the closing tag level with its opening tag.
    if (indent)
        NewLine(out, options.depth - 1);
    out += QStringLiteral("</") + node.Name() + QLatin1Char('>');
    if (indent)
        --options.depth;
}

} // namespace

QString GetXML(const XmlNode& node, XmlDispOpt& options)
{
    QString out;
    Write(out, node, options);
    return out;
}

QString GetXML(const XmlNode& node)
{
    XmlDispOpt options;
    return GetXML(node, options);
}

} // namespace core
