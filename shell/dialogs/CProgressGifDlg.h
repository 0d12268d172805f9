#pragma once
// The busy dialog: a small window without a skin layout that plays one of the skin folder's GIF
// files ("sending.gif", "loading.gif", "downloading.gif") while a background task runs, and is
// closed by that task. The close is latched per run: ArmClose starts a run and forgets earlier
// closes; a close of the current run that comes before the dialog's loop starts makes RunModal
// return at once, and a close tagged with an earlier run (an abandoned task) is ignored. Enter
// and Esc do nothing. When the dialog offers 取消, a close from the window system (Alt+F4, the
// close box) is that 取消.
#include "shell/controls/CGifPicture.h"

#include <QDialog>
#include <QString>

#include <functional>
#include <mutex>

class QPushButton;

namespace shell {

class CProgressGifDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr int kControlId = 1005;
    static constexpr QSize kSize{272, 92};

    explicit CProgressGifDlg(QWidget* owner = nullptr);
    ~CProgressGifDlg() override;

    // The skin folder the GIF files are read from (ends in '/'); the current skin's by default.
    void SetSkinFolder(const QString& folder) { m_skinFolder = folder; }

    // Before a task starts (UI thread): a new run; closes asked for earlier are forgotten.
    void ArmClose();
    // The run the next close belongs to; the task keeps it to close its own run only.
    quint64 CurrentRun() const;

    // Runs the dialog modally (UI thread) with `gifName` and returns when it is closed, at once
    // when the current run was closed before. A dialog deleted meanwhile (with its owner window)
    // is not touched again.
    void RunModal(const QString& gifName);
    int DoModal();

    // The task's close: stops and resets the animation and ends the dialog, or latches the close
    // when the dialog's loop has not started. The first form closes the current run (UI thread);
    // the second may be called from any thread (it waits for the UI thread) and does nothing for a
    // run other than the current.
    void CloseBusy();
    void CloseBusy(quint64 run);

    bool IsLooping() const;

    // Work the user may stop: the dialog shows a "取消" button under the animation, and a click
    // on it, or a close from the window system, runs `onCancel` (UI thread) once per run; the
    // dialog stays until its work (or `onCancel`) closes it.
    void OfferCancel(std::function<void()> onCancel);
    static constexpr int kCancelRowHeight = 36;

    QString m_strGifName = QStringLiteral("sending.gif");
    CGifPicture m_gif;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void Cancel();
    bool CloseLatched(quint64 run) const;
    void EndIfLatched(quint64 run);
    QString SkinFolder() const;

    mutable std::mutex m_mutex;
    quint64 m_run = 0;
    bool m_closeRequested = false;
    bool m_looping = false;
    QString m_skinFolder;
    std::function<void()> m_onCancel;
    QPushButton* m_cancel = nullptr;
};

} // namespace shell
