#pragma once
// The updater's only window, "客户端升级": a picture, the three update steps with their
// statuses, "开始升级" and "取消". The update runs on a worker thread; the window stays
// responsive. Its close ends a run that has not begun to replace the installation's files (the
// run's waits give up, its transfers end and its unpacking stops); from then on the window stays
// until the run ends, and the run ends its patch program before it ends.
#include "core/net/TransferAbort.h"
#include "platform/ui/Marshal.h"
#include "updater/UpgradeRun.h"

#include <QDialog>

#include <atomic>
#include <map>
#include <memory>
#include <thread>

class QLabel;
class QPushButton;

namespace updater {

// Control ids of the window.
inline constexpr int kIdStart = 1;
inline constexpr int kIdCancel = 1009;
inline constexpr int kIdPicture = 1000;
inline constexpr int kIdFrame = 1001;
inline constexpr int kIdHeading = 1002;
inline constexpr int kIdStepConnect = 1003;
inline constexpr int kIdStepDownload = 1004;
inline constexpr int kIdStepUpdate = 1005;

inline const QString kDisplayName = QStringLiteral("升级程序");

class UpdaterDialog : public QDialog, private UpgradeView {
public:
    explicit UpdaterDialog(const UpgradeOptions& options, QWidget* parent = nullptr);
    ~UpdaterDialog() override;

    // A control by its id (the object name is the id too), or null.
    QWidget* Control(int id) const;
    QString StatusText(int statusId) const;
    // True from "开始升级" until the run's last step returned.
    bool IsRunning() const { return m_running.load(); }

    void OnStartUpgrade();
    void OnBnClickedCancel();

protected:
    void reject() override; // Esc does nothing
    void closeEvent(QCloseEvent* event) override;

private:
    void BuildControls();
    template <class W>
    W* Place(W* widget, int id, int x, int y, int width, int height);
    bool ButtonsEnabled() const;
    // Ends a run that has not begun to replace files; false when there is none.
    bool AbandonRun();

    // UpgradeView, called on the worker thread.
    void ClearStatuses() override;
    void SetStatus(int statusId, const QString& text) override;
    void EnableButtons(bool enabled) override;
    void ShowMessage(const QString& text, const QString& caption) override;
    void CloseWindow() override;
    bool Gone() const override { return m_gone.IsCancelled(); }
    bool BeginSwap() override;
    void OnUi(std::function<void()> fn);

    UpgradeOptions m_options;
    std::map<int, QWidget*> m_controls;
    QPushButton* m_start = nullptr;
    QPushButton* m_cancel = nullptr;
    std::thread m_worker;
    std::atomic<bool> m_running{false};
    // Where a run stands for a close: before the swap it may be abandoned, from the swap on not.
    enum class RunStage { BeforeSwap, Swapping, Abandoned };
    std::atomic<RunStage> m_stage{RunStage::BeforeSwap};
    bool m_answering = false; // a box of the run is open over the window (UI thread only)
    platform::ui::CancelToken m_gone; // fired when the window goes: the worker's hand-overs drop
    const std::shared_ptr<core::TransferAbort> m_abort = std::make_shared<core::TransferAbort>(); // the run's transfers
};

} // namespace updater
