#pragma once
// The parsed skin: the layout file (config.xml) and the files it includes, as plain element
// trees. Building controls from them is SkinWindow's job.
#include <QHash>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

namespace platform::skin {

struct LayoutNode {
    QString tag;
    QHash<QString, QString> attrs;
    std::vector<std::shared_ptr<LayoutNode>> children;
    QString file; // where it was read, for messages
    qint64 line = 0;

    bool Has(const QString& key) const { return attrs.contains(key); }
    QString Attr(const QString& key, const QString& fallback = {}) const { return attrs.value(key, fallback); }
    int IntAttr(const QString& key, int fallback = 0) const;
    bool BoolAttr(const QString& key, bool fallback) const;
    std::shared_ptr<LayoutNode> Clone() const;
};

struct ImageDecl {
    QString name;
    QString file; // relative to the skin folder
};

struct StyleDecl {
    QString name;
    QStringList itemImages; // item i names an image resource
};

struct SkinDocument {
    QString folder;     // the skin folder, ending in '/'
    QString styleSheet; // the Qt style sheet text, image urls made absolute
    QString fontFamily; // the font every skinned window uses
    int fontPixelSize = 12;
    QHash<QString, std::shared_ptr<LayoutNode>> windows;
    std::vector<ImageDecl> images;
    std::vector<StyleDecl> styles;
};

// Reads `configPath` and everything it includes. Returns false with a message on any error
// (unreadable file, malformed XML, an include that leaves the skin folder, a window defined twice).
bool LoadSkinDocument(const QString& configPath, SkinDocument* doc, QString* error);

} // namespace platform::skin
