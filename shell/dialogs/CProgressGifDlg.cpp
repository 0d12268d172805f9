#include "shell/dialogs/CProgressGifDlg.h"

#include "platform/skin/SkinControl.h"
#include "platform/ui/CurrentSkin.h"
#include "platform/ui/Marshal.h"
#include "platform/ui/ModalRunner.h"

#include <QGuiApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QPointer>
#include <QPushButton>
#include <QScreen>

namespace shell {

CProgressGifDlg::CProgressGifDlg(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::FramelessWindowHint), m_gif(this)
{
    setModal(true);
    platform::skin::SetControlId(&m_gif, kControlId);
}

CProgressGifDlg::~CProgressGifDlg() = default;

QString CProgressGifDlg::SkinFolder() const
{
    if (!m_skinFolder.isEmpty())
        return m_skinFolder;
    platform::skin::SkinStyle* style = platform::ui::CurrentSkin();
    return style ? style->GetSkinFolder() : QString();
}

void CProgressGifDlg::ArmClose()
{
    std::lock_guard lock(m_mutex);
    ++m_run;
    m_closeRequested = false;
}

quint64 CProgressGifDlg::CurrentRun() const
{
    std::lock_guard lock(m_mutex);
    return m_run;
}

bool CProgressGifDlg::CloseLatched(quint64 run) const
{
    std::lock_guard lock(m_mutex);
    return run == m_run && m_closeRequested;
}

bool CProgressGifDlg::IsLooping() const
{
    std::lock_guard lock(m_mutex);
    return m_looping;
}

void CProgressGifDlg::RunModal(const QString& gifName)
{
    m_strGifName = gifName;
    DoModal();
}

int CProgressGifDlg::DoModal()
{
    const quint64 run = CurrentRun();
    if (CloseLatched(run))
        return platform::ui::IDCANCEL;  // the task was done before the dialog could show

    // What the window's creation does: place it, then load and start the animation.
    const QSize size = m_cancel ? kSize + QSize(0, kCancelRowHeight) : kSize;
    setGeometry(QRect(QPoint(100, 100), size));
    if (m_cancel)
        m_cancel->setEnabled(true);
    QRect area;
    if (parentWidget())
        area = parentWidget()->window()->frameGeometry();
    else if (QScreen* screen = QGuiApplication::primaryScreen())
        area = screen->availableGeometry();
    if (!area.isEmpty())
        move(area.center() - QPoint(size.width() / 2, size.height() / 2));
    if (m_gif.OpenGifFile(SkinFolder() + m_strGifName))
        m_gif.StartGifAnimation();

    {
        std::lock_guard lock(m_mutex);
        m_looping = true;
    }
    // A close that came in meanwhile ends the loop as soon as it runs.
    QMetaObject::invokeMethod(this, [this, run] { EndIfLatched(run); }, Qt::QueuedConnection);
    platform::ui::ModalRequest request;
    request.className = QStringLiteral("CProgressGifDlg");
    request.text = m_strGifName;
    request.askingThread = std::this_thread::get_id();
    const QPointer<CProgressGifDlg> self(this);
    const int code = platform::ui::RunModalDialog(this, request);
    if (!self)
        return code;  // deleted with its owner window while it ran (the program's exit)
    {
        std::lock_guard lock(m_mutex);
        m_looping = false;
    }
    m_gif.StopGifAnimation();
    return code;
}

void CProgressGifDlg::OfferCancel(std::function<void()> onCancel)
{
    m_onCancel = std::move(onCancel);
    if (m_cancel)
        return;
    m_cancel = new QPushButton(QStringLiteral("取消"), this);
    m_cancel->setObjectName(QStringLiteral("btn_cancel_busy"));
    m_cancel->setAutoDefault(false);
    const QSize button(80, 26);
    m_cancel->setGeometry(QRect(QPoint((kSize.width() - button.width()) / 2,
                                       kSize.height() + (kCancelRowHeight - button.height()) / 2),
                                button));
    connect(m_cancel, &QPushButton::clicked, this, &CProgressGifDlg::Cancel);
}

void CProgressGifDlg::Cancel()
{
    // Once per run: the button stays disabled until the next run shows the dialog.
    if (!m_cancel || !m_cancel->isEnabled())
        return;
    m_cancel->setEnabled(false);
    if (m_onCancel)
        m_onCancel();
}

void CProgressGifDlg::EndIfLatched(quint64 run)
{
    if (CloseLatched(run) && IsLooping() && isVisible())
        done(platform::ui::IDCANCEL);
}

void CProgressGifDlg::CloseBusy()
{
    CloseBusy(CurrentRun());
}

void CProgressGifDlg::CloseBusy(quint64 run)
{
    // All of it happens on the UI thread while a calling task waits: the latch is only ever seen
    // together with a stopped and reset animation, and the task's wait ends with the close.
    platform::ui::RunOnUi([this, run] {
        {
            std::lock_guard lock(m_mutex);
            if (run != m_run)
                return;  // a late close from an earlier task
            m_closeRequested = true;
        }
        m_gif.StopGifAnimation();
        m_gif.ResetGifPicture();
        EndIfLatched(run);
    });
}

void CProgressGifDlg::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Escape:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        event->accept();  // Enter and Esc do nothing
        return;
    default:
        QDialog::keyPressEvent(event);
    }
}

void CProgressGifDlg::closeEvent(QCloseEvent* event)
{
    // Work the user may stop is stopped, not left running behind a hidden dialog; the dialog
    // itself ends when its work does.
    if (m_cancel) {
        event->ignore();
        Cancel();
        return;
    }
    QDialog::closeEvent(event);
}

} // namespace shell
