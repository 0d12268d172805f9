/*
 * Ties a SkinFrame object to the top-level SkinFrameWindow widget it owns. Create makes the widget
 * after PreCreateWindow and takes it down again when OnCreate returns -1; DestroyWindow and the
 * destructor detach the skin, cut the widget's back pointer with Disown and free it. The widget
 * passes skin events, commands, system commands and close requests to the frame, each inside a
 * CallScope. That way a frame that asked for DeleteWhenIdle goes only after the outermost call
 * returns, and the shared m_alive flag stops a still-open scope from touching a frame already
 * deleted. A minimise from the window manager is sent back into the frame's own system-command
 * handler once the event is over.
 */
#include "platform/ui/SkinFrame.h"

#include "platform/ui/CurrentSkin.h"
#include "platform/ui/Marshal.h"
#include "platform/ui/ResizeGrips.h"

#include <QCloseEvent>
#include <QWindowStateChangeEvent>
#include <QGuiApplication>
#include <QScreen>

namespace platform::ui {

using platform::skin::SkinControl;
using platform::skin::SkinEventRecord;
using platform::skin::SkinStyle;
using platform::skin::SkinWindow;

SkinFrame::SkinFrame() = default;

// m_alive is cleared first so that any CallScope still open around this destructor skips both its
// decrement and its delete.
SkinFrame::~SkinFrame()
{
    *m_alive = false;
    if (m_window) {
        RunOnUi([&] {
            SkinWindow* skinWindow = GetSkinWindow();
            // Read before DetachSkinWindow, because the skin window is looked up through the
            // skin's record of this widget.
            const bool inOwnEvent = skinWindow && skinWindow->InDispatch();
            if (SkinStyle* style = Skin())
                style->DetachSkinWindow(m_window);
            // After Disown, events still queued for the widget find a null frame and return at
            // once.
            m_window->Disown();
            // Freed from inside one of its own events (a handler that deletes the frame): the
            // widget that raised the event is still on the stack.
            if (inOwnEvent) {
                m_window->hide();
                m_window->deleteLater();
            } else {
                delete m_window.data();
            }
        });
    }
}

SkinFrame::CallScope::CallScope(SkinFrame* frame)
    : m_frame(frame), m_frameAlive(frame ? frame->m_alive : nullptr)
{
    if (m_frame)
        ++m_frame->m_calls;
}

SkinFrame::CallScope::~CallScope()
{
    // Nested calls: an outer scope raises m_calls to 1 and an inner one to 2; DeleteWhenIdle
    // inside the inner call only sets the flag; the inner exit leaves 1, and the outer exit
    // reaches 0 and deletes the frame.
    if (m_frame && *m_frameAlive && --m_frame->m_calls == 0 && m_frame->m_deleteWhenIdle)
        delete m_frame;
}

void SkinFrame::DeleteWhenIdle()
{
    // With no call open, nothing can resume into the frame, so it is deleted at once.
    if (m_calls == 0)
        delete this;
    else
        m_deleteWhenIdle = true;
}

SkinStyle* SkinFrame::Skin() const
{
    return m_style ? m_style : CurrentSkin();
}

bool SkinFrame::Create()
{
    return RunOnUi([&] {
        if (m_window)
            return true;
        FrameCreateParams params;
        if (!PreCreateWindow(params))
            return false;
        m_window = new SkinFrameWindow(this, params);
        // -1, the base class default, undoes the window: the widget is detached, disowned and
        // deleted at once, and m_window (a QPointer) becomes null.
        if (OnCreate() == -1) {
            if (SkinStyle* style = Skin())
                style->DetachSkinWindow(m_window);
            m_window->Disown();
            delete m_window.data();
            return false;
        }
        return true;
    });
}

QWidget* SkinFrame::GetHwnd() const
{
    return m_window.data();
}

SkinWindow* SkinFrame::GetSkinWindow() const
{
    SkinStyle* style = Skin();
    return (style && m_window) ? style->GetSkinWindow(m_window) : nullptr;
}

SkinControl* SkinFrame::FindControl(const QString& name) const
{
    SkinWindow* window = GetSkinWindow();
    return window ? window->FindControl(name) : nullptr;
}

bool SkinFrame::AttachSkin(const QString& layout)
{
    SkinStyle* style = Skin();
    if (!style || !m_window)
        return false;
    style->AttachSkinWindow(m_window, layout);
    return style->GetSkinWindow(m_window) != nullptr;
}

void SkinFrame::CentreWindow()
{
    RunOnUi([&] {
        QScreen* screen = QGuiApplication::primaryScreen();
        if (!m_window || !screen)
            return;
        const QRect area = screen->availableGeometry();
        // If the available area's centre is (960,520), an 800x600 window moves to (560,220).
        m_window->move(area.center() - QPoint(m_window->width() / 2, m_window->height() / 2));
    });
}

void SkinFrame::ShowWindow()
{
    RunOnUi([&] {
        if (m_window)
            m_window->show();
    });
}

void SkinFrame::CloseSkinWindow()
{
    RunOnUi([&] {
        if (SkinStyle* style = Skin(); style && m_window)
            style->CloseSkinWindow(m_window);
    });
}

void SkinFrame::DestroyWindow()
{
    RunOnUi([&] {
        if (!m_window)
            return;
        // Set before OnDestroy, so code resuming from a modal loop during the teardown already
        // sees IsClosing.
        m_closing = true;
        OnDestroy();
        SkinFrameWindow* window = m_window;
        // OnDestroy has run with m_window still set, so the detach reaches the widget; clearing it
        // next makes the destructor and later lookups find no window.
        m_window = nullptr;
        window->Disown();
        window->hide();
        // Possibly inside one of its own events: the widget goes once they are over.
        window->deleteLater();
        OnWindowDestroyed();
    });
}

void SkinFrame::OnDestroy()
{
    // Relies on m_window still being set, as DestroyWindow calls this before clearing it.
    if (SkinStyle* style = Skin())
        style->DetachSkinWindow(m_window);
}

SkinFrameWindow::SkinFrameWindow(SkinFrame* frame, const FrameCreateParams& params)
    : QWidget(nullptr), m_frame(frame), m_grips(std::make_unique<ResizeGrips>(this))
{
    m_grips->SetEnabled(params.resizable);
}

SkinFrameWindow::~SkinFrameWindow() = default;

bool SkinFrameWindow::IsResizable() const
{
    return m_grips->IsEnabled();
}

void SkinFrameWindow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_grips->Place();
}

void SkinFrameWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The layout's widgets were made after the borders: put the borders back on top.
    m_grips->Place();
}

int SkinFrameWindow::OnSkinEvent(SkinControl* control, const SkinEventRecord& record)
{
    if (!m_frame)
        return 0;
    SkinFrame::CallScope call(m_frame);
    return m_frame->OnSkinEvent(control, record);
}

void SkinFrameWindow::OnSkinCommand(int id)
{
    if (!m_frame)
        return;
    SkinFrame::CallScope call(m_frame);
    m_frame->OnSkinCommand(id);
}

bool SkinFrameWindow::OnSkinSystemCommand(quint32 command)
{
    if (!m_frame)
        return false;
    // A command arriving while another is running leaves the flag set; only the outermost call
    // clears it.
    const bool outer = !m_inSystemCommand;
    m_inSystemCommand = true;
    bool handled = false;
    {
        SkinFrame::CallScope call(m_frame);
        handled = m_frame->OnSkinSystemCommand(command);
    }
    // Runs while m_inSystemCommand is still true, so the state change from showMinimized is
    // ignored by changeEvent.
    if (!handled && command == platform::skin::SC_MINIMIZE) {
        // The library's own minimise, done here so its state change is not routed back.
        showMinimized();
        handled = true;
    }
    if (outer)
        m_inSystemCommand = false;
    return handled;
}

void SkinFrameWindow::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() != QEvent::WindowStateChange || m_inSystemCommand)
        return;
    const auto* change = static_cast<QWindowStateChangeEvent*>(event);
    // Only a change into the minimised state counts, not one that was already minimised.
    if (!isMinimized() || (change->oldState() & Qt::WindowMinimized))
        return;
    // Minimised by the window manager: the frame decides as for its own minimise box. After
    // this event, since the frame may hide the window.
    QPointer<SkinFrameWindow> self(this);
    Post([self] {
        // The posted call re-checks that the widget still exists, still has a frame and is still
        // minimised, since any of these may change before it runs.
        if (self && self->m_frame && self->isMinimized())
            self->OnSkinSystemCommand(platform::skin::SC_MINIMIZE);
    });
}

void SkinFrameWindow::closeEvent(QCloseEvent* event)
{
    // Qt never closes the widget by itself; OnClose decides, and by default it calls
    // DestroyWindow.
    event->ignore();
    if (!m_frame)
        return;
    SkinFrame::CallScope call(m_frame);
    m_frame->OnClose();
}

} // namespace platform::ui
