/*
 * Wraps a CProgressGifDlg in the runner's busy-dialog interface, forwarding arming, the modal run
 * and the close.
 */
#include "shell/task/BusyDialogPort.h"

#include "shell/dialogs/CProgressGifDlg.h"

#include <QPointer>

namespace shell {
namespace {

class ProgressGifPort : public TaskBusyDialog {
public:
    explicit ProgressGifPort(CProgressGifDlg* dialog) : m_dialog(dialog) {}

    void ArmClose() override
    {
        if (!m_dialog)
            return;
        m_dialog->ArmClose();
        // The run number taken right after arming is the one CloseBusy later passes, so a later
        // run of the same dialog is not closed by this port.
        m_run = m_dialog->CurrentRun();
    }
    void RunModal(const QString& gifName) override
    {
        if (m_dialog)
            m_dialog->RunModal(gifName);
    }
    void CloseBusy() override
    {
        if (m_dialog)
            m_dialog->CloseBusy(m_run);
    }

private:
    // QPointer becomes null when the dialog is destroyed, so each call checks it first.
    QPointer<CProgressGifDlg> m_dialog;
    quint64 m_run = 0;
};

} // namespace

std::shared_ptr<TaskBusyDialog> BusyDialogPort(CProgressGifDlg* dialog)
{
    return std::make_shared<ProgressGifPort>(dialog);
}

} // namespace shell
