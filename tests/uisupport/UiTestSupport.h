#pragma once
// Driving skinned windows in tests the way a user does: load a skin on the offscreen platform,
// find controls by name, click, pick, type and read them, and raise skin events through the
// window's real dispatch. Dialogs are answered through the scripted modal runner (ModalScript.h).
#include "platform/skin/SkinStyle.h"
#include "platform/ui/SkinEventMap.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QString>

#include <chrono>
#include <thread>

#include <ostream>


namespace uitest {

using platform::skin::SkinControl;
using platform::skin::SkinStyle;

// The one QApplication of the binary (made on the offscreen platform when none exists yet).
QApplication* EnsureApp();

// The repository's skin: <source>/skin/blue/config.xml, and its folder.
QString RepoSkinConfig();
// A path under the build folder for test output (screenshots ...), folders made as needed.
QString BuildOutputPath(const QString& relative);

// Loads the skin at `configPath` (default: the repository's) once per path and makes it the
// current skin the window bases attach to. Fails the test (and returns null) when it cannot load.
SkinStyle* LoadSkin(const QString& configPath = {});

// A control of the layout attached to `hwnd`; fails the test when it is missing.
SkinControl* Control(QWidget* hwnd, const QString& name);
// The same without failing.
SkinControl* FindControl(QWidget* hwnd, const QString& name);

QString Text(QWidget* hwnd, const QString& name);
void SetText(QWidget* hwnd, const QString& name, const QString& text);
bool IsVisible(QWidget* hwnd, const QString& name);
bool IsEnabled(QWidget* hwnd, const QString& name);
bool IsChecked(QWidget* hwnd, const QString& name);

// What the user does: a click on the control (button, link, check box, tab, navigation item,
// combobox arrow), a pick of row `index` in a list box, opening menu `index` of a menu bar.
void Click(QWidget* hwnd, const QString& name);
void Pick(QWidget* hwnd, const QString& name, int index);
void OpenMenu(QWidget* hwnd, const QString& menuBarName, int index);
// A real mouse click where a user clicks: at the centre of the control `name` (or at `pos` in
// `widget`'s own coordinates, default its centre), delivered to the top-level window so that the
// window's own hit test decides what receives it. Fails the test when something else lies there.
void MouseClick(QWidget* hwnd, const QString& name);
void MouseClickOn(QWidget* widget, QPoint pos = {});
// What the top-level window's hit test finds at `pos` in `widget` (its centre when null), and
// whether that is the widget or something inside it: where a mouse click there would go.
QWidget* HitAt(QWidget* widget, QPoint pos = {});
bool TakesTheMouseAt(QWidget* widget, QPoint pos = {});
// A real mouse click on row `row` of the list box `name`.
void MouseClickRow(QWidget* hwnd, const QString& name, int row);
// Typed keys into the control's native edit (limits and validators apply as for a user).
void Type(QWidget* hwnd, const QString& name, const QString& text);
// A key pressed in the window (Esc, Enter ...), delivered to what has the focus.
void PressKey(QWidget* hwnd, Qt::Key key);
// The system close (Alt+F4, the window manager's close button).
void SystemClose(QWidget* hwnd);
// The close as the window system delivers it (Alt+F4, the close box): a close event to the
// window's platform window, which hands it to the widget as for a real one.
void WindowSystemClose(QWidget* hwnd);

// Raises an event on a named control through the window's real dispatch.
void Raise(QWidget* hwnd, const QString& name, quint32 code, intptr_t first = 0, intptr_t second = 0);

// Runs the UI thread's pending events (and queued closures) for about `ms` milliseconds.
void ProcessEvents(int ms = 0);

// Processes UI events until `done` holds. No bound of its own: a slow or crowded machine is no
// fault, and a wait that hangs is the hang watch's (tests/support/HangWatch.h), which fails its
// test, named, once no thread of the test has run for a while. A `timeoutMs` of 0 or more is for a
// wait whose point is what has not happened by then: false once it passed.
template <class Pred>
bool WaitUntil(Pred done, int timeoutMs = -1)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timeoutMs >= 0 && timer.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// Renders a window offscreen to a PNG file; returns the path written (empty on failure).
QString SaveScreenshot(QWidget* hwnd, const QString& fileName);

} // namespace uitest
