/*
 * Helpers that let tests drive skinned windows as a user would, on one offscreen QApplication.
 * LoadSkin must run before any control lookup, because FindControl reaches controls through
 * whichever skin is current at that moment. Control reports a missing control as a test failure,
 * and the readers and actions built on it then return empty, false or do nothing. The mouse
 * helpers check the top-level window's hit test, then send real QTest clicks to that window's
 * platform window. ProcessEvents drains queued Qt events, deferred deletions and the skin's UI
 * thread queue.
 */
#include "uisupport/UiTestSupport.h"

#include "platform/skin/UiThread.h"
#include "platform/ui/CurrentSkin.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QHash>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QTest>
#include <QWindow>
#include <gtest/gtest.h>

namespace uitest {

QApplication* EnsureApp()
{
    // An application that already exists is reused as it is, whatever platform it was made on.
    if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance()))
        return app;
    // This must be set before the QApplication is constructed, since the platform plugin is chosen
    // at construction.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // These are static because QApplication keeps referring to argc and argv for as long as it
    // lives.
    static int argc = 1;
    static char name[] = "quillet_tests";
    static char* argv[] = {name, nullptr};
    static QApplication* app = new QApplication(argc, argv);
    return app;
}

QString RepoSkinConfig()
{
    return QStringLiteral(QUILLET_UI_SOURCE_DIR) + QStringLiteral("/skin/blue/config.xml");
}

QString BuildOutputPath(const QString& relative)
{
    const QString path = QStringLiteral(QUILLET_UI_BINARY_DIR) + QLatin1Char('/') + relative;
    QDir().mkpath(QFileInfo(path).absolutePath());
    return path;
}

SkinStyle* LoadSkin(const QString& configPath)
{
    EnsureApp();
    // Each skin is loaded once per test binary and freed with the application.
    static QHash<QString, SkinStyle*> loaded;
    // Static initialisation runs the lambda once per binary, so the post routine that frees every
    // cached skin is registered only once.
    static const bool cleanupRegistered = [] {
        qAddPostRoutine([] {
            qDeleteAll(loaded);
            loaded.clear();
        });
        return true;
    }();
    Q_UNUSED(cleanupRegistered);
    // An empty path means the repository's skin. The absolute path is the cache key, so relative
    // and absolute spellings of one file share a single load.
    const QString path = QFileInfo(configPath.isEmpty() ? RepoSkinConfig() : configPath).absoluteFilePath();
    SkinStyle* style = loaded.value(path, nullptr);
    if (!style) {
        style = platform::skin::duLoadStyleW(path);
        // A failed load is not cached, so a later call tries to load it again.
        if (!style) {
            ADD_FAILURE() << "skin did not load: " << qUtf8Printable(platform::skin::LastSkinLoadError());
            return nullptr;
        }
        loaded.insert(path, style);
    }
    // A cached skin is also made current again, so a test can switch back to a skin it loaded
    // earlier.
    platform::ui::SetCurrentSkin(style);
    return style;
}

SkinControl* FindControl(QWidget* hwnd, const QString& name)
{
    SkinStyle* style = platform::ui::CurrentSkin();
    if (!style || !hwnd)
        return nullptr;
    // This is null when no skin window is attached to `hwnd`.
    platform::skin::SkinWindow* window = style->GetSkinWindow(hwnd);
    return window ? window->FindControl(name) : nullptr;
}

SkinControl* Control(QWidget* hwnd, const QString& name)
{
    SkinControl* control = FindControl(hwnd, name);
    if (!control)
        ADD_FAILURE() << "no control named " << qUtf8Printable(name) << " in "
                      << (hwnd ? qUtf8Printable(hwnd->property("skinLayout").toString()) : "(no window)");
    return control;
}

QString Text(QWidget* hwnd, const QString& name)
{
    SkinControl* c = Control(hwnd, name);
    return c ? c->GetText() : QString();
}

void SetText(QWidget* hwnd, const QString& name, const QString& text)
{
    if (SkinControl* c = Control(hwnd, name))
        c->SetText(text);
}

bool IsVisible(QWidget* hwnd, const QString& name)
{
    SkinControl* c = Control(hwnd, name);
    return c && c->IsVisible();
}

bool IsEnabled(QWidget* hwnd, const QString& name)
{
    SkinControl* c = Control(hwnd, name);
    return c && c->IsEnabled();
}

bool IsChecked(QWidget* hwnd, const QString& name)
{
    SkinControl* c = Control(hwnd, name);
    return c && c->IsChecked();
}

void Click(QWidget* hwnd, const QString& name)
{
    if (SkinControl* c = Control(hwnd, name))
        c->Activate();
}

QWidget* HitAt(QWidget* widget, QPoint pos)
{
    QWidget* top = widget->window();
    // A null `pos` means the centre, so the point (0,0) itself can never be asked for.
    return top->childAt(widget->mapTo(top, pos.isNull() ? widget->rect().center() : pos));
}

bool TakesTheMouseAt(QWidget* widget, QPoint pos)
{
    QWidget* hit = HitAt(widget, pos);
    // A hit on a descendant counts, so a click on a child inside the control still goes to the
    // control.
    return hit && (hit == widget || widget->isAncestorOf(hit));
}

void MouseClickOn(QWidget* widget, QPoint pos)
{
    if (!widget) {
        ADD_FAILURE() << "no widget to click";
        return;
    }
    QWidget* top = widget->window();
    if (pos.isNull())
        pos = widget->rect().center();
    const QPoint at = widget->mapTo(top, pos);
    // The failure is only recorded and the click is still sent, so the test also sees what the
    // misplaced click did.
    if (!TakesTheMouseAt(widget, pos)) {
        QWidget* hit = HitAt(widget, pos);
        ADD_FAILURE() << qUtf8Printable(widget->objectName()) << " cannot be clicked at (" << at.x() << "," << at.y()
                      << "): " << (hit ? qUtf8Printable(hit->objectName()) : "nothing") << " lies there";
    }
    ASSERT_NE(top->windowHandle(), nullptr);
    QTest::mouseClick(top->windowHandle(), Qt::LeftButton, {}, at);
    ProcessEvents();
}

void MouseClick(QWidget* hwnd, const QString& name)
{
    if (SkinControl* c = Control(hwnd, name))
        MouseClickOn(c->Widget());
}

void MouseClickRow(QWidget* hwnd, const QString& name, int row)
{
    SkinControl* c = Control(hwnd, name);
    auto* list = c ? qobject_cast<QListView*>(c->Widget()) : nullptr;
    const QModelIndex index = list ? list->model()->index(row, 0) : QModelIndex();
    if (!index.isValid()) {
        ADD_FAILURE() << "list box " << qUtf8Printable(name) << " has no row " << row;
        return;
    }
    // It scrolls first so the row's visual rect lies inside the viewport before its centre is
    // clicked.
    list->scrollTo(index);
    MouseClickOn(list->viewport(), list->visualRect(index).center());
}

void Pick(QWidget* hwnd, const QString& name, int index)
{
    if (SkinControl* c = Control(hwnd, name))
        c->Activate(index);
}

void OpenMenu(QWidget* hwnd, const QString& menuBarName, int index)
{
    if (SkinControl* c = Control(hwnd, menuBarName))
        c->Activate(index);
}

void Type(QWidget* hwnd, const QString& name, const QString& text)
{
    SkinControl* c = Control(hwnd, name);
    QWidget* edit = c ? c->GetEditHwnd() : nullptr;
    if (!edit) {
        ADD_FAILURE() << "control " << qUtf8Printable(name) << " has no native edit";
        return;
    }
    edit->setFocus(Qt::OtherFocusReason);
    QTest::keyClicks(edit, text);
}

void PressKey(QWidget* hwnd, Qt::Key key)
{
    if (!hwnd)
        return;
    // The key goes to the focused child when there is one, and to the window itself otherwise.
    QWidget* target = hwnd->focusWidget() ? hwnd->focusWidget() : hwnd;
    QTest::keyClick(target, key);
}

void SystemClose(QWidget* hwnd)
{
    if (hwnd)
        hwnd->close();
}

void WindowSystemClose(QWidget* hwnd)
{
    QWindow* window = hwnd ? hwnd->window()->windowHandle() : nullptr;
    if (!window) {
        ADD_FAILURE() << "the window has no platform window to close";
        return;
    }
    QCloseEvent event;
    // sendEvent delivers the close at once, so it has been handled by the time this returns.
    QCoreApplication::sendEvent(window, &event);
}

void Raise(QWidget* hwnd, const QString& name, quint32 code, intptr_t first, intptr_t second)
{
    if (SkinControl* c = Control(hwnd, name))
        c->RaiseEvent(code, first, second);
}

void ProcessEvents(int ms)
{
    QElapsedTimer timer;
    timer.start();
    // The loop runs at least once, so with `ms` 0 it still makes one full pass.
    do {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        // processEvents does not run DeferredDelete, so this call frees objects whose deleteLater
        // is pending.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        platform::skin::DrainUiThreadQueue();
    } while (timer.elapsed() < ms);
}

QString SaveScreenshot(QWidget* hwnd, const QString& fileName)
{
    if (!hwnd)
        return {};
    const QString path = BuildOutputPath(QStringLiteral("screenshots/") + fileName);
    const QPixmap pixmap = hwnd->grab();
    // On a failed save it returns an empty string even though the screenshot folder was already
    // created.
    return pixmap.save(path, "PNG") ? path : QString();
}

} // namespace uitest
