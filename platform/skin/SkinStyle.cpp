/*
 * Creates, loads and tears down the skin's root object. duLoadStyleW builds a SkinStyle through
 * RunOnUi; Load parses the document, then registers each declared image and style in the store.
 * The outcome of each load is kept in a mutex-guarded global string. Attaching builds a SkinWindow
 * for a widget and records it in m_windows, keyed by that widget. An entry leaves the map on
 * detach, when its widget is destroyed, or when the style is destroyed.
 */
#include "platform/skin/SkinStyle.h"

#include "platform/skin/UiThread.h"

#include "core/log/Logger.h"

#include <QDialog>
#include <QMutex>

namespace platform::skin {

namespace {

// LastSkinLoadError takes the same lock, so a reader on any thread gets a whole string.
QMutex g_errorMutex;
QString g_lastError;

void SetLastError(const QString& error)
{
    QMutexLocker lock(&g_errorMutex);
    g_lastError = error;
}

} // namespace

QString LastSkinLoadError()
{
    QMutexLocker lock(&g_errorMutex);
    return g_lastError;
}

SkinStyle* duLoadStyleW(const QString& path)
{
    return RunOnUi([&]() -> SkinStyle* {
        auto* style = new SkinStyle;
        QString error;
        // On failure the half-loaded style is deleted and its reason kept. A success stores an
        // empty error, so the last load always decides what LastSkinLoadError returns.
        if (!style->Load(path, &error)) {
            delete style;
            SetLastError(error);
            QLOG_ERROR("duLoadStyleW failed: %s", qUtf8Printable(error));
            return nullptr;
        }
        SetLastError({});
        return style;
    });
}

bool SkinStyle::Load(const QString& path, QString* error)
{
    if (!LoadSkinDocument(path, &m_doc, error))
        return false;
    // An image that cannot be read is still added, with an empty picture: HasImage is true for it
    // while FindImage returns null.
    for (const ImageDecl& decl : m_doc.images) {
        SkinImage* image = m_store.CreateImage(decl.name, SKIN_RESOURCE_IMAGE);
        if (!image->LoadFile(m_doc.folder + decl.file))
            QLOG_ERROR("skin image %s cannot be read from %s", qUtf8Printable(decl.name), qUtf8Printable(decl.file));
        m_store.AddResource(image);
    }
    // Styles are defined after all images, and duplicate style names in the document merge their
    // items through DefineStyle.
    for (const StyleDecl& decl : m_doc.styles) {
        SkinStyleEntry* entry = m_store.DefineStyle(decl.name);
        for (const QString& img : decl.itemImages)
            entry->AppendItem(img);
    }
    return true;
}

SkinStyle::~SkinStyle()
{
    // The map is cleared before the windows are deleted, so any code reached during a deletion
    // finds no entries in m_windows.
    const auto windows = m_windows;
    m_windows.clear();
    for (SkinWindow* window : windows)
        delete window;
}

void SkinStyle::Release()
{
    // The style deletes itself; the caller's pointer is dangling afterwards.
    RunOnUi([&] { delete this; });
}

bool SkinStyle::AttachSkinWindow(QWidget* hwnd, const QString& layoutName)
{
    return RunOnUi([&] {
        if (!hwnd)
            return false;
        auto it = m_doc.windows.find(layoutName);
        if (it == m_doc.windows.end()) {
            QLOG_ERROR("AttachSkinWindow: no layout named %s", qUtf8Printable(layoutName));
            return false;
        }
        // Attaching a widget again first detaches its current layout, so a widget has at most one
        // SkinWindow.
        if (m_windows.contains(hwnd))
            DetachSkinWindow(hwnd);

        const LayoutNode& node = *it.value();
        // The frameless flag is set only on a hidden top-level window, and is on unless the layout
        // says otherwise.
        if (hwnd->isWindow() && !hwnd->isVisible() && node.BoolAttr(QStringLiteral("frameless"), true))
            hwnd->setWindowFlag(Qt::FramelessWindowHint, true);
        hwnd->setFont(Font());
        if (!m_doc.styleSheet.isEmpty())
            hwnd->setStyleSheet(m_doc.styleSheet);
        hwnd->setProperty("skinLayout", layoutName);

        auto* window = new SkinWindow(this, hwnd, layoutName);
        if (!window->Create(node)) {
            delete window;
            return false;
        }
        m_windows.insert(hwnd, window);
        // A window destroyed without a detach takes its layout with it.
        QObject::connect(hwnd, &QObject::destroyed, window->m_watcher.get(), [this, hwnd] {
            // The connection's context is the window's watcher, which the SkinWindow owns, so
            // freeing the window ends the connection. Deletion is deferred because the destroyed
            // signal may arrive during one of the window's events.
            SkinWindow* gone = m_windows.take(hwnd);
            if (!gone)
                return;
            gone->Detach();
            gone->DeleteWhenIdle();
        });
        return true;
    });
}

QString SkinStyle::GetSkinFolder()
{
    return RunOnUi([&] { return m_doc.folder; });
}

void SkinStyle::DetachSkinWindow(QWidget* hwnd)
{
    RunOnUi([&] {
        SkinWindow* window = m_windows.take(hwnd);
        if (!window)
            return;
        // Outside any dispatch, the window and its widgets are freed at once.
        if (!window->InDispatch()) {
            delete window;
            return;
        }
        // Detached from inside one of its own events: the controls that raised it are still on
        // the stack. The window stops delivering now and goes once the dispatch is over.
        window->Detach();
        window->DeleteWhenIdle();
    });
}

SkinWindow* SkinStyle::GetSkinWindow(QWidget* hwnd)
{
    return RunOnUi([&]() -> SkinWindow* { return m_windows.value(hwnd, nullptr); });
}

SkinResourceStore* SkinStyle::GetResourceStore()
{
    return &m_store;
}

void SkinStyle::CloseSkinWindow(QWidget* hwnd)
{
    RunOnUi([&] {
        if (!hwnd)
            return;
        if (auto* dialog = qobject_cast<QDialog*>(hwnd))
            dialog->done(1);
        else
            hwnd->close();
    });
}

QFont SkinStyle::Font() const
{
    // A fixed family is used when the document names none; the pixel size always comes from the
    // document.
    QFont font(m_doc.fontFamily.isEmpty() ? QStringLiteral("WenQuanYi Micro Hei") : m_doc.fontFamily);
    font.setPixelSize(m_doc.fontPixelSize);
    return font;
}

} // namespace platform::skin
