/*
 * Reads a skin's XML layout into a SkinDocument. LoadSkinDocument records the config file's folder
 * and hands the root path to a Loader. The Loader reads the <skin> attributes (font, size, style
 * sheet), then the resources, windows and includes beneath it, building a LayoutNode tree for each
 * window. An include opens another file inside the skin folder and keeps filling the same document
 * and parent node, down to a fixed nesting depth. Every failure writes one message into the shared
 * error string and returns false up the call chain, so a failed load can leave the document partly
 * filled.
 */
#include "platform/skin/LayoutDocument.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QXmlStreamReader>

namespace platform::skin {

// A missing key reads as an empty string, which fails toInt and returns the fallback. Surrounding
// whitespace is ignored.
int LayoutNode::IntAttr(const QString& key, int fallback) const
{
    bool ok = false;
    const int v = attrs.value(key).trimmed().toInt(&ok);
    return ok ? v : fallback;
}

// The fallback is used only when the key is absent. Any present value other than 1, true or yes
// (in any case) gives false, so "on" gives false.
bool LayoutNode::BoolAttr(const QString& key, bool fallback) const
{
    if (!attrs.contains(key))
        return fallback;
    const QString v = attrs.value(key).trimmed().toLower();
    return v == QLatin1String("1") || v == QLatin1String("true") || v == QLatin1String("yes");
}

// This is a deep copy, because each child is cloned recursively. Editing the copy never touches
// the tree it came from.
std::shared_ptr<LayoutNode> LayoutNode::Clone() const
{
    auto copy = std::make_shared<LayoutNode>();
    copy->tag = tag;
    copy->attrs = attrs;
    copy->file = file;
    copy->line = line;
    for (const auto& child : children)
        copy->children.push_back(child->Clone());
    return copy;
}

namespace {

// The root file is depth 0 and each nested include adds one, so at most eight levels of nested
// includes load.
constexpr int kMaxIncludeDepth = 8;

class Loader {
public:
    Loader(SkinDocument* doc, QString* error) : m_doc(doc), m_error(error) {}

    bool LoadRoot(const QString& path)
    {
        QXmlStreamReader xml;
        QByteArray data;
        if (!Open(path, &data))
            return false;
        xml.addData(data);
        // The reader is moved to the first start element so its name can be checked against
        // <skin>.
        if (!NextElement(xml, path))
            return false;
        if (xml.name() != QLatin1String("skin"))
            return Fail(path, xml, QStringLiteral("the root element must be <skin>"));
        const auto attrs = xml.attributes();
        m_doc->fontFamily = attrs.value(QLatin1String("font")).toString();
        bool ok = false;
        const int px = attrs.value(QLatin1String("fontsize")).toInt(&ok);
        // An invalid or non-positive fontsize leaves fontPixelSize unchanged.
        if (ok && px > 0)
            m_doc->fontPixelSize = px;
        const QString sheet = attrs.value(QLatin1String("stylesheet")).toString();
        // The style sheet is read before any window, and failing to read it aborts the whole load.
        if (!sheet.isEmpty() && !LoadStyleSheet(sheet))
            return false;
        return ReadTopLevel(xml, path, 0);
    }

private:
    bool Open(const QString& path, QByteArray* data)
    {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly)) {
            *m_error = QStringLiteral("cannot read %1: %2").arg(path, f.errorString());
            return false;
        }
        *data = f.readAll();
        return true;
    }

    bool Fail(const QString& path, const QXmlStreamReader& xml, const QString& what)
    {
        *m_error = QStringLiteral("%1:%2: %3").arg(path).arg(xml.lineNumber()).arg(what);
        return false;
    }

    bool NextElement(QXmlStreamReader& xml, const QString& path)
    {
        while (!xml.atEnd()) {
            xml.readNext();
            if (xml.isStartElement())
                return true;
        }
        // Reaching the end without a start element means either a parse error or an empty file.
        if (xml.hasError())
            return Fail(path, xml, xml.errorString());
        return Fail(path, xml, QStringLiteral("no element"));
    }

    // A file named by the layout must stay inside the skin folder.
    bool ResolveInSkin(const QString& relative, QString* absolute)
    {
        QString rel = relative;
        // Backslashes are turned into slashes first so that Windows-style paths still meet the
        // absolute-path and ".." checks. Any ".." component is rejected, even "a/../b", while
        // "images/x.png" becomes the folder plus "images/x.png".
        rel.replace(QLatin1Char('\\'), QLatin1Char('/'));
        if (rel.isEmpty() || QDir::isAbsolutePath(rel) || rel.split(QLatin1Char('/')).contains(QLatin1String(".."))) {
            *m_error = QStringLiteral("file outside the skin folder: %1").arg(relative);
            return false;
        }
        *absolute = m_doc->folder + rel;
        return true;
    }

    bool LoadStyleSheet(const QString& relative)
    {
        QString path;
        if (!ResolveInSkin(relative, &path))
            return false;
        QByteArray data;
        if (!Open(path, &data))
            return false;
        QString text = QString::fromUtf8(data);
        // url(images/x.png) in the sheet is relative to the skin folder.
        text.replace(QStringLiteral("url(skin:"), QStringLiteral("url(") + m_doc->folder);
        m_doc->styleSheet = text;
        return true;
    }

    static QHash<QString, QString> Attributes(const QXmlStreamReader& xml)
    {
        QHash<QString, QString> out;
        for (const auto& a : xml.attributes())
            out.insert(a.name().toString(), a.value().toString());
        return out;
    }

    // Children of <skin> (or of an included top-level file): resources, windows, includes.
    bool ReadTopLevel(QXmlStreamReader& xml, const QString& path, int depth)
    {
        // readNextStartElement returns false at the end of the enclosing element, whether that is
        // </skin> or an included file's root.
        while (xml.readNextStartElement()) {
            const QString tag = xml.name().toString();
            if (tag == QLatin1String("resources")) {
                if (!ReadResources(xml, path))
                    return false;
            } else if (tag == QLatin1String("window")) {
                auto node = ReadNode(xml, path, depth);
                if (!node)
                    return false;
                const QString name = node->Attr(QStringLiteral("name"));
                if (name.isEmpty())
                    return Fail(path, xml, QStringLiteral("a window needs a name"));
                // All files share one window map, so a name repeated in an included file is also
                // rejected.
                if (m_doc->windows.contains(name))
                    return Fail(path, xml, QStringLiteral("window %1 defined twice").arg(name));
                m_doc->windows.insert(name, node);
            } else if (tag == QLatin1String("include")) {
                // The file attribute must be read before skipCurrentElement moves the reader past
                // the include element.
                const QString file = xml.attributes().value(QLatin1String("file")).toString();
                xml.skipCurrentElement();
                if (!IncludeTopLevel(file, depth + 1))
                    return false;
            } else {
                return Fail(path, xml, QStringLiteral("unexpected <%1>").arg(tag));
            }
        }
        if (xml.hasError())
            return Fail(path, xml, xml.errorString());
        return true;
    }

    bool IncludeTopLevel(const QString& relative, int depth)
    {
        // The included file's root element stands in for <skin>. Its name and attributes are
        // ignored and only its children are read as top-level entries.
        return ReadIncluded(relative, depth, [&](QXmlStreamReader& xml, const QString& path) {
            return ReadTopLevel(xml, path, depth);
        });
    }

    // Opens an included file of the skin at its first element and hands it to `read`.
    template <class Read>
    bool ReadIncluded(const QString& relative, int depth, Read&& read)
    {
        if (depth > kMaxIncludeDepth) {
            *m_error = QStringLiteral("includes nested too deep at %1").arg(relative);
            return false;
        }
        QString path;
        QByteArray data;
        if (!ResolveInSkin(relative, &path) || !Open(path, &data))
            return false;
        // Each included file gets its own reader, so error messages name the included file's path.
        QXmlStreamReader xml(data);
        if (!NextElement(xml, path))
            return false;
        return read(xml, path);
    }

    bool ReadResources(QXmlStreamReader& xml, const QString& path)
    {
        while (xml.readNextStartElement()) {
            const auto attrs = xml.attributes();
            if (xml.name() == QLatin1String("image")) {
                ImageDecl img{attrs.value(QLatin1String("name")).toString(),
                              attrs.value(QLatin1String("file")).toString()};
                QString abs;
                // The image file is only checked to lie inside the skin folder. Its existence is
                // not checked, and the resolved path is discarded.
                if (img.name.isEmpty() || !ResolveInSkin(img.file, &abs))
                    return Fail(path, xml, QStringLiteral("an image needs a name and a file in the skin"));
                m_doc->images.push_back(img);
                xml.skipCurrentElement();
            } else if (xml.name() == QLatin1String("style")) {
                StyleDecl style{attrs.value(QLatin1String("name")).toString(), {}};
                // Children of a style other than <item> are skipped silently. An item without an
                // image attribute adds an empty string.
                while (xml.readNextStartElement()) {
                    if (xml.name() == QLatin1String("item"))
                        style.itemImages << xml.attributes().value(QLatin1String("image")).toString();
                    xml.skipCurrentElement();
                }
                if (style.name.isEmpty())
                    return Fail(path, xml, QStringLiteral("a style needs a name"));
                m_doc->styles.push_back(style);
            } else {
                return Fail(path, xml, QStringLiteral("unexpected <%1> in resources").arg(xml.name()));
            }
        }
        // This returns true when there is no reader error, and otherwise returns false after
        // recording the message.
        return !xml.hasError() || Fail(path, xml, xml.errorString());
    }

    // One control element and its children; <include> inside a control splices the included
    // file's elements in its place.
    std::shared_ptr<LayoutNode> ReadNode(QXmlStreamReader& xml, const QString& path, int depth)
    {
        auto node = std::make_shared<LayoutNode>();
        node->tag = xml.name().toString();
        node->attrs = Attributes(xml);
        node->file = path;
        // The file and line of the start tag are kept on the node for later diagnostics.
        node->line = xml.lineNumber();
        if (!ReadChildren(xml, path, depth, node.get()))
            return nullptr;
        return node;
    }

    bool ReadChildren(QXmlStreamReader& xml, const QString& path, int depth, LayoutNode* parent)
    {
        while (xml.readNextStartElement()) {
            // The included file's children are appended to `parent` at the include's position, so
            // the order of siblings is kept.
            if (xml.name() == QLatin1String("include")) {
                const QString file = xml.attributes().value(QLatin1String("file")).toString();
                xml.skipCurrentElement();
                if (!IncludeChildren(file, depth + 1, parent))
                    return false;
                continue;
            }
            auto child = ReadNode(xml, path, depth);
            if (!child)
                return false;
            parent->children.push_back(child);
        }
        if (xml.hasError())
            return Fail(path, xml, xml.errorString());
        return true;
    }

    bool IncludeChildren(const QString& relative, int depth, LayoutNode* parent)
    {
        return ReadIncluded(relative, depth, [&](QXmlStreamReader& xml, const QString& path) {
            return ReadChildren(xml, path, depth, parent);
        });
    }

    SkinDocument* m_doc;
    QString* m_error;
};

} // namespace

// Callers may pass a null error pointer. Messages then go to a local string and are dropped.
bool LoadSkinDocument(const QString& configPath, SkinDocument* doc, QString* error)
{
    QString ignored;
    QString* err = error ? error : &ignored;
    const QFileInfo info(configPath);
    // A trailing slash is kept so ResolveInSkin can simply append relative paths.
    doc->folder = info.absolutePath() + QLatin1Char('/');
    Loader loader(doc, err);
    return loader.LoadRoot(info.absoluteFilePath());
}

} // namespace platform::skin
