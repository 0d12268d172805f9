/*
 * Implements the tree's accessors and hand-building methods; lookups scan children or attributes
 * in document order and return the first exact name match, and the last-error code is kept per
 * thread.
 */
#include "core/xml/XmlNode.h"

namespace core {
namespace {
// thread_local, so a failure on one thread never changes what XmlLastError() reports on another.
thread_local int t_lastError = 0;
} // namespace

int XmlLastError() { return t_lastError; }
void SetXmlLastError(int error) { t_lastError = error; }

XmlNode::~XmlNode() { Clear(); }

void XmlNode::Clear()
{
    for (XmlNode* child : m_children)
        delete child;
    m_children.clear();
    for (XmlAttr* attr : m_attrs)
        delete attr;
    m_attrs.clear();
    m_name.clear();
    m_value.clear();
}

XmlNode* XmlNode::GetChild(QStringView name) const
{
    for (XmlNode* child : m_children)
        if (child->m_name == name)
            return child;
    return nullptr;
}

XmlNode* XmlNode::GetChildAt(int index) const
{
    // The bounds check turns any out-of-range index, negative included, into null instead of
    // indexing the vector.
    if (index < 0 || index >= ChildCount())
        return nullptr;
    return m_children[static_cast<size_t>(index)];
}

const QString* XmlNode::GetChildValue(QStringView name) const
{
    const XmlNode* child = GetChild(name);
    return child ? &child->m_value : nullptr;
}

QString XmlNode::GetChildText(QStringView name) const
{
    const QString* value = GetChildValue(name);
    return value ? *value : QString();
}

XmlNode* XmlNode::SetChildValue(QStringView name, const QString& value)
{
    XmlNode* child = GetChild(name);
    // Only a differing value is assigned; a missing child leaves the tree as it is and null is
    // returned.
    if (child && child->m_value != value)
        child->m_value = value;
    return child;
}

const XmlAttr* XmlNode::GetAttr(QStringView name) const
{
    for (const XmlAttr* attr : m_attrs)
        if (attr->Name() == name)
            return attr;
    return nullptr;
}

const XmlAttr* XmlNode::GetAttrDesc() const { return GetAttr(u"desc"); }

XmlNode* XmlNode::AppendChild(const QString& name, const QString& value)
{
    // The child takes this node's type, so children appended under a comment node are comments
    // too.
    return AppendChild(name, value, m_type);
}

XmlNode* XmlNode::AppendChild(const QString& name, const QString& value, int type)
{
    auto* child = new XmlNode;
    child->m_name = name;
    child->m_value = value;
    child->m_parent = this;
    child->m_type = type;
    m_children.push_back(child);
    return child;
}

XmlAttr* XmlNode::AppendAttr(const QString& name, const QString& value)
{
    auto* attr = new XmlAttr(this, name, value);
    m_attrs.push_back(attr);
    return attr;
}

} // namespace core
