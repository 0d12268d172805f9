#pragma once
// A one-line picture of an XmlNode tree for comparisons in tests:
//   name[attr=value,...]="value"{child child ...}   (parts left out when empty)
#include "core/xml/XmlNode.h"

#include <QString>
#include <QStringList>

namespace xmltest {

inline QString Dump(const core::XmlNode& node)
{
    QString out = node.Name();
    if (!node.Attributes().empty()) {
        QStringList attrs;
        for (const core::XmlAttr* attr : node.Attributes())
            attrs << attr->Name() + QLatin1Char('=') + attr->Value();
        out += QLatin1Char('[') + attrs.join(QLatin1Char(',')) + QLatin1Char(']');
    }
    if (!node.Value().isEmpty())
        out += QStringLiteral("=\"") + node.Value() + QLatin1Char('"');
    if (!node.Children().empty()) {
        QStringList children;
        for (const core::XmlNode* child : node.Children())
            children << Dump(*child);
        out += QLatin1Char('{') + children.join(QLatin1Char(' ')) + QLatin1Char('}');
    }
    return out;
}

} // namespace xmltest
