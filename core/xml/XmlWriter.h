#pragma once
// Writes an XmlNode tree back to text in the configuration file's layout:
//   "\r\n<root>" "\r\n\t<Key>value</Key>" "\r\n\t<Empty/>" "\r\n</root>"
// Each node starts on a new line indented by one TAB per level (so the text begins with an
// empty line); every attribute is followed by a blank, the last one too (<a x="1" >, <b y="2" />);
// an element without children and value is self-closed; values are entity-encoded.
#include "core/xml/XmlEntities.h"

#include <QString>

namespace core {

class XmlNode;

struct XmlDispOpt {
    bool newline = true;
    bool encodeEntities = true;
    QChar quote = u'"';
    const XmlEntityTable* entities = &DefaultXmlEntities();
    int depth = 0; // raised and lowered while GetXML descends; back at its start value afterwards
};

// The text of `node` and its subtree. A CDATA value holding "]]>" is split over two sections
// so the output stays well formed.
QString GetXML(const XmlNode& node, XmlDispOpt& options);
QString GetXML(const XmlNode& node);

} // namespace core
