// Feeds arbitrary UTF-16 text to the XML parser, then writes the tree and parses the result again.
#include "core/xml/XmlNode.h"
#include "core/xml/XmlWriter.h"

#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    // The first byte picks the options; the rest is UTF-16 text (host order).
    const uint8_t mode = data[0];
    ++data;
    --size;
    QString text(static_cast<qsizetype>(size / 2), Qt::Uninitialized);
    std::memcpy(text.data(), data, (size / 2) * 2);

    core::XmlParseInfo info;
    info.decodeEntities = (mode & 1) != 0;
    core::XmlNode root;
    if (mode & 2)
        root.SetType(core::XmlNode::CData);
    const char16_t* end = root.Load(text, &info);
    if (end) {
        const char16_t* begin = QStringView(text).utf16();
        if (end < begin || end > begin + text.size())
            __builtin_trap();
    }
    core::XmlDispOpt options;
    options.newline = (mode & 4) != 0;
    options.encodeEntities = (mode & 8) != 0;
    const QString written = core::GetXML(root, options);
    if (options.depth != 0)
        __builtin_trap();
    core::XmlNode again;
    again.Load(written);
    root.GetChild(u"Code");
    root.GetChildAt(0);
    root.GetAttrDesc();
    return 0;
}
