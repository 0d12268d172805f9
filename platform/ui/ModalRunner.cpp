/*
 * Routes every modal the program shows through one replaceable ModalRunner. Each entry point fills
 * a ModalRequest describing the modal and the asking thread, then hands it to CurrentModalRunner,
 * which is the runner set with SetModalRunner or else a ProductionModalRunner built on first use.
 * The production runner runs each modal's own Qt loop. ChooseFile and ShowMessageBox do their run
 * inside RunOnUi. Dialogs, file choosers and message boxes give activation back to their owner
 * window afterwards. The first runner lookup or install also sends the skin menu bar's menus
 * through RunPopupMenu.
 */
#include "platform/ui/ModalRunner.h"

#include "platform/skin/SkinControl.h"
#include "platform/ui/Marshal.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QEventLoop>
#include <QFileDialog>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>

#include <QEvent>

#include <atomic>
#include <mutex>

namespace platform::ui {

namespace {

// Null means the production runner. The pointed-to runner is not owned here; it must outlive its
// installation.
std::atomic<ModalRunner*> g_runner{nullptr};

// A function-local static, so the production runner is built on first use, and C++ makes that
// first construction thread-safe.
ProductionModalRunner& Production()
{
    static ProductionModalRunner runner;
    return runner;
}

// call_once sets the skin's menu runner once, however often lookups and installs happen. The hook
// calls RunPopupMenu, which asks CurrentModalRunner anew for each menu, so a runner installed
// later takes effect without reinstalling. The widget argument is ignored.
void InstallMenuHook()
{
    static std::once_flag once;
    std::call_once(once, [] {
        platform::skin::SetMenuRunner([](QMenu* menu, const QPoint& pos, QWidget*) {
            return RunPopupMenu(menu, pos, QStringLiteral("menubar"));
        });
    });
}

// Ends a local loop when the watched widget is hidden or goes away.
class HideWatcher : public QObject {
public:
    HideWatcher(QWidget* widget, QEventLoop* loop) : m_loop(loop) { widget->installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Hide || event->type() == QEvent::Close)
            m_loop->quit();
        // Returning false lets the hide or close still reach the widget; the watcher only ends the
        // loop.
        return false;
    }

private:
    QEventLoop* m_loop;
};

// Gives the activation back to the window a modal was opened from once the modal is over. A
// window manager does that on its own; without one the keyboard would stay with nothing until
// the user clicked. The owner is the modal's parent window, else the window active before it.
class OwnerActivation {
public:
    // The owner is resolved now, before the modal shows, so activeWindow() is still the window the
    // modal was opened from. QPointer turns an owner destroyed during the modal into null, which
    // the destructor skips.
    explicit OwnerActivation(QWidget* owner)
        : m_owner(owner ? owner->window() : QApplication::activeWindow())
    {
    }
    ~OwnerActivation()
    {
        if (m_owner && m_owner->isVisible() && !m_owner->isMinimized())
            m_owner->activateWindow();
    }
    OwnerActivation(const OwnerActivation&) = delete;
    OwnerActivation& operator=(const OwnerActivation&) = delete;

private:
    QPointer<QWidget> m_owner;
};

// Separators become empty strings so items line up with menu->actions() by index, e.g. [Open,
// separator, Quit] gives ["Open", "", "Quit"].
QStringList MenuItems(QMenu* menu)
{
    QStringList items;
    for (QAction* action : menu->actions()) {
        if (action->isSeparator())
            items << QString();
        else
            items << action->text();
    }
    return items;
}

} // namespace

ModalRunner& CurrentModalRunner()
{
    InstallMenuHook();
    ModalRunner* runner = g_runner.load();
    return runner ? *runner : Production();
}

void SetModalRunner(ModalRunner* runner)
{
    InstallMenuHook();
    g_runner.store(runner);
}

// kind and window are overwritten whatever the caller passed. The caption falls back to the
// dialog's title only when the caller left it empty. askingThread and fromWorker keep the caller's
// values. activation is destroyed after RunDialog returns, whatever the result.
int RunModalDialog(QDialog* dialog, ModalRequest request)
{
    request.kind = ModalKind::Dialog;
    request.window = dialog;
    if (request.caption.isEmpty() && dialog)
        request.caption = dialog->windowTitle();
    OwnerActivation activation(dialog ? dialog->parentWidget() : nullptr);
    return CurrentModalRunner().RunDialog(dialog, request);
}

void RunPopupWindow(QWidget* popup, ModalRequest request)
{
    request.kind = ModalKind::PopupList;
    request.window = popup;
    CurrentModalRunner().RunPopup(popup, request);
}

// A null menu returns null without reaching the runner. items is a snapshot of the actions as they
// are at this call.
QAction* RunPopupMenu(QMenu* menu, const QPoint& globalPos, const QString& className)
{
    if (!menu)
        return nullptr;
    ModalRequest request;
    request.kind = ModalKind::Menu;
    request.className = className;
    request.caption = menu->title();
    request.menu = menu;
    request.position = globalPos;
    request.items = MenuItems(menu);
    request.askingThread = std::this_thread::get_id();
    return CurrentModalRunner().RunMenu(menu, request);
}

// The request is filled on the caller's thread, so askingThread and fromWorker name the caller.
// The closure captures locals by reference and writes path on the UI thread; this relies on
// RunOnUi returning only after the closure has run or been dropped. Path stays empty if the
// closure never runs.
QString ChooseFile(const FileChooserSpec& spec)
{
    ModalRequest request;
    request.kind = ModalKind::FileChooser;
    request.className = QStringLiteral("QFileDialog");
    request.caption = spec.title;
    request.file = spec;
    request.askingThread = std::this_thread::get_id();
    request.fromWorker = !IsUiThread();
    QString path;
    RunOnUi([&] {
        OwnerActivation activation(spec.owner);
        path = CurrentModalRunner().RunFileChooser(request);
    });
    return path;
}

int ShowMessageBox(const MessageBoxSpec& spec)
{
    ModalRequest request;
    request.kind = ModalKind::MessageBox;
    request.className = QStringLiteral("QMessageBox");
    request.caption = spec.caption;
    request.text = spec.text;
    request.box = spec;
    request.askingThread = std::this_thread::get_id();
    request.fromWorker = !IsUiThread();
    // Starts as IDCANCEL, so a caller whose closure never ran sees a cancel.
    int result = IDCANCEL;
    RunOnUi([&] {
        OwnerActivation activation(spec.owner);
        result = CurrentModalRunner().RunMessageBox(request);
    });
    return result;
}

int ProductionModalRunner::RunDialog(QDialog* dialog, const ModalRequest&)
{
    // A null dialog gives -1, the same code SkinDialog::DoModal uses when its window could not be
    // created.
    return dialog ? dialog->exec() : -1;
}

void ProductionModalRunner::RunPopup(QWidget* popup, const ModalRequest& request)
{
    if (!popup)
        return;
    // show() can hide or delete the popup at once, for example from its own show handling. The
    // guard stops exec from waiting on a widget that is already gone or hidden, whose Hide event
    // has already passed.
    QPointer<QWidget> guard(popup);
    QEventLoop loop;
    HideWatcher watcher(popup, &loop);
    QObject::connect(popup, &QObject::destroyed, &loop, &QEventLoop::quit);
    // QPoint::isNull is true for (0,0), so a popup asked for at the exact screen origin is not
    // moved.
    if (!request.position.isNull())
        popup->move(request.position);
    popup->show();
    if (guard && guard->isVisible())
        loop.exec();
}

QAction* ProductionModalRunner::RunMenu(QMenu* menu, const ModalRequest& request)
{
    return menu ? menu->exec(request.position) : nullptr;
}

QString ProductionModalRunner::RunFileChooser(const ModalRequest& request)
{
    const FileChooserSpec& spec = request.file;
    QFileDialog dialog(spec.owner, spec.title, spec.folder, spec.filter);
    // Save mode uses AnyFile so a new name can be typed; open mode uses ExistingFile, which only
    // accepts files that exist.
    dialog.setAcceptMode(spec.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(spec.save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    if (!spec.defaultSuffix.isEmpty())
        dialog.setDefaultSuffix(spec.defaultSuffix);
    if (!spec.fileName.isEmpty())
        dialog.selectFile(spec.fileName);
    // Only the first selected path is returned; a cancel or an empty selection both give an empty
    // string.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

int ProductionModalRunner::RunMessageBox(const ModalRequest& request)
{
    const MessageBoxSpec& spec = request.box;
    QMessageBox box(spec.owner);
    box.setWindowTitle(spec.caption);
    box.setText(spec.text);
    switch (spec.icon) {
    case MessageIcon::None: box.setIcon(QMessageBox::NoIcon); break;
    case MessageIcon::Information: box.setIcon(QMessageBox::Information); break;
    case MessageIcon::Warning: box.setIcon(QMessageBox::Warning); break;
    case MessageIcon::Error: box.setIcon(QMessageBox::Critical); break;
    case MessageIcon::Question: box.setIcon(QMessageBox::Question); break;
    }
    switch (spec.buttons) {
    case MessageButtons::Ok: box.setStandardButtons(QMessageBox::Ok); break;
    case MessageButtons::OkCancel: box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel); break;
    case MessageButtons::YesNo: box.setStandardButtons(QMessageBox::Yes | QMessageBox::No); break;
    case MessageButtons::YesNoCancel:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        break;
    }
    // Any Qt result other than Ok, Yes or No maps to IDCANCEL.
    switch (box.exec()) {
    case QMessageBox::Ok: return IDOK;
    case QMessageBox::Yes: return IDYES;
    case QMessageBox::No: return IDNO;
    default: return IDCANCEL;
    }
}

} // namespace platform::ui
