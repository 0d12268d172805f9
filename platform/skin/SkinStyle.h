#pragma once
// The skin library's root object: the loaded skin (layouts, resources, look) and the windows
// its layouts are attached to. Made by duLoadStyleW; freed with Release. Public operations may
// be called from any thread (they run on the UI thread).
#include "platform/skin/LayoutDocument.h"
#include "platform/skin/SkinResources.h"
#include "platform/skin/SkinWindow.h"

#include <QFont>
#include <QHash>
#include <QString>
#include <QWidget>

#include <memory>

namespace platform::skin {

class SkinStyle {
public:
    ~SkinStyle();
    SkinStyle(const SkinStyle&) = delete;
    SkinStyle& operator=(const SkinStyle&) = delete;

    // Detaches every window and frees the style.
    void Release();
    // Builds the layout `layoutName` on `hwnd` (sized as the layout says, the skin's look
    // applied). False when there is no such layout or no window.
    bool AttachSkinWindow(QWidget* hwnd, const QString& layoutName);
    // The skin folder, ending in '/'.
    QString GetSkinFolder();
    void DetachSkinWindow(QWidget* hwnd);
    SkinWindow* GetSkinWindow(QWidget* hwnd);
    SkinResourceStore* GetResourceStore();
    // Closes the window: a dialog's modal run ends (result 1, without its close handler);
    // any other window is closed as by the user.
    void CloseSkinWindow(QWidget* hwnd);

    // Library side.
    const SkinDocument& Document() const { return m_doc; }
    bool HasLayout(const QString& name) const { return m_doc.windows.contains(name); }
    QStringList LayoutNames() const { return m_doc.windows.keys(); }
    QFont Font() const;

private:
    friend SkinStyle* duLoadStyleW(const QString& path);
    SkinStyle() = default;
    bool Load(const QString& path, QString* error);

    SkinDocument m_doc;
    SkinResourceStore m_store;
    QHash<QWidget*, SkinWindow*> m_windows; // owned
};

// Loads the skin whose layout file is `path` (config.xml). Null on any error; the reason goes to
// the client's log and to LastSkinLoadError.
SkinStyle* duLoadStyleW(const QString& path);
QString LastSkinLoadError();

} // namespace platform::skin
