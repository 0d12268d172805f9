/*
 * Runs a skinned dialog whose native window exists only during DoModal. DoModal records the asking
 * thread, then on the UI thread Create builds a SkinDialogWindow and calls OnCreate.
 * RunModalDialog then runs the window through the modal runner, and Destroy calls OnDestroy and
 * deletes the window. SkinDialogWindow forwards skin events, commands, keys, Tab moves and the
 * system close to its SkinDialog. The dialog owns the window through m_window, except when a
 * parent deletes the window first, in which case the window releases itself from that pointer.
 */
#include "platform/ui/SkinDialog.h"

#include "platform/ui/CurrentSkin.h"
#include "platform/ui/Marshal.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>

namespace platform::ui {

using platform::skin::SkinControl;
using platform::skin::SkinEventRecord;
using platform::skin::SkinStyle;
using platform::skin::SkinWindow;

SkinDialog::SkinDialog(QWidget* owner) : m_owner(owner) {}

SkinDialog::~SkinDialog()
{
    if (m_window) {
        // Destroyed while its window still exists (a failed run): take the window down on the
        // UI thread, where it lives.
        RunOnUi([&] { Destroy(); });
    }
}

SkinStyle* SkinDialog::Skin() const
{
    // With no SetSkin, the current skin is looked up on every call rather than stored.
    return m_style ? m_style : CurrentSkin();
}

QWidget* SkinDialog::GetHwnd() const
{
    return m_window.get();
}

SkinWindow* SkinDialog::GetSkinWindow() const
{
    SkinStyle* style = Skin();
    return (style && m_window) ? style->GetSkinWindow(m_window.get()) : nullptr;
}

SkinControl* SkinDialog::FindControl(const QString& name) const
{
    SkinWindow* window = GetSkinWindow();
    return window ? window->FindControl(name) : nullptr;
}

int SkinDialog::DoModal()
{
    // Both are read on the caller's thread, before RunOnUi, so the request names the real asker.
    // result stays -1 if the closure never runs.
    const std::thread::id asker = std::this_thread::get_id();
    const bool fromWorker = !IsUiThread();
    int result = -1;
    RunOnUi([&] { result = RunOnUiThread(asker, fromWorker); });
    return result;
}

int SkinDialog::RunOnUiThread(std::thread::id asker, bool fromWorker)
{
    if (!Create())
        return -1;
    ModalRequest request;
    request.className = RuntimeClassName();
    request.layout = m_layout;
    request.text = ModalText();
    // Read after OnCreate, so a title set while creating appears in the request.
    request.caption = m_window->windowTitle();
    request.fromWorker = fromWorker;
    request.askingThread = asker;
    const int code = RunModalDialog(m_window.get(), request);
    Destroy();
    return code;
}

bool SkinDialog::Create()
{
    // Any leftover window is destroyed first, so at most one exists at a time. A failed OnCreate
    // still goes through Destroy, and so through OnDestroy.
    if (m_window)
        Destroy();
    m_window = std::make_unique<SkinDialogWindow>(this, m_owner.data());
    if (OnCreate() == -1) {
        Destroy();
        return false;
    }
    return true;
}

void SkinDialog::Destroy()
{
    if (!m_window)
        return;
    // OnDestroy runs before hide and reset, so the skin detaches from a window that still exists.
    OnDestroy();
    m_window->hide();
    m_window.reset();
}

void SkinDialog::OnDestroy()
{
    if (SkinStyle* style = Skin())
        style->DetachSkinWindow(m_window.get());
}

bool SkinDialog::AttachSkin(const QString& layout, bool centre)
{
    SkinStyle* style = Skin();
    if (!style || !m_window)
        return false;
    m_layout = layout;
    style->AttachSkinWindow(m_window.get(), layout);
    if (centre)
        CentreWindow();
    return style->GetSkinWindow(m_window.get()) != nullptr;
}

void SkinDialog::CentreWindow()
{
    if (!m_window)
        return;
    // The area is the owner's top-level frame, or else the primary screen's free area. E.g. an
    // area centred at (960,540) and a 400×300 window move the window to (760,390).
    QRect area;
    if (m_owner)
        area = m_owner->window()->frameGeometry();
    else if (QScreen* screen = QGuiApplication::primaryScreen())
        area = screen->availableGeometry();
    if (area.isEmpty())
        return;
    const QSize size = m_window->size();
    m_window->move(area.center() - QPoint(size.width() / 2, size.height() / 2));
}

QString SkinDialog::ModalText() const
{
    SkinControl* text = FindControl(QStringLiteral("msgtext"));
    return text ? text->GetText() : QString();
}

int SkinDialog::OnBtnCloseWin(SkinControl*, intptr_t, intptr_t)
{
    CloseSkinWindow();
    return 0;
}

void SkinDialog::CloseSkinWindow()
{
    if (SkinStyle* style = Skin(); style && m_window)
        style->CloseSkinWindow(m_window.get());
}

void SkinDialog::EndDialog(int code)
{
    // done(code) ends the running exec with code, which RunModalDialog then returns from DoModal.
    if (m_window)
        m_window->done(code);
}

void SkinDialog::OnCloseDialog()
{
    EndDialog(IDCANCEL);
}

SkinDialogWindow::SkinDialogWindow(SkinDialog* dialog, QWidget* owner) : QDialog(owner), m_dialog(dialog)
{
    setModal(true);
}

SkinDialogWindow::~SkinDialogWindow()
{
    // Deleted by its owner, a parent that went while the dialog ran: the dialog lets go of it
    // rather than delete it a second time. (Its own reset clears the pointer before deleting.)
    if (m_dialog->m_window.get() == this)
        (void)m_dialog->m_window.release();
}

int SkinDialogWindow::OnSkinEvent(SkinControl* control, const SkinEventRecord& record)
{
    return m_dialog->OnSkinEvent(control, record);
}

void SkinDialogWindow::OnSkinCommand(int id)
{
    m_dialog->OnSkinCommand(id);
}

void SkinDialogWindow::closeEvent(QCloseEvent* event)
{
    // The system close (Alt+F4, the window manager's close) goes to the class's handler only;
    // whatever it decides, Qt's own close must not end the dialog a second time.
    event->ignore();
    m_dialog->OnClose();
}

void SkinDialogWindow::keyPressEvent(QKeyEvent* event)
{
    if (m_dialog->PreTranslateKey(event))
        return;
    // Esc and Enter are always consumed here even when OnCancel or OnOK are empty. Other keys go
    // to QWidget's handler rather than QDialog's, so QDialog's own Esc-rejects and
    // Enter-default-button behaviour never runs.
    switch (event->key()) {
    case Qt::Key_Escape:
        m_dialog->OnCancel();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        m_dialog->OnOK();
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}

bool SkinDialogWindow::focusNextPrevChild(bool next)
{
    // Tab is rebuilt as a key event: Key_Tab with no modifier forward, Key_Backtab with Shift
    // backward. If PreTranslateKey takes it, focus stays where the dialog put it.
    QKeyEvent key(QEvent::KeyPress, next ? Qt::Key_Tab : Qt::Key_Backtab, next ? Qt::NoModifier : Qt::ShiftModifier);
    if (m_dialog->PreTranslateKey(&key))
        return true;
    return QDialog::focusNextPrevChild(next);
}

} // namespace platform::ui
