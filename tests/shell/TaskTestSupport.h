#pragma once
// A busy dialog that runs a local event loop with a latched close, keeping the contract of
// TaskBusyDialog, for tests of the runner's own protocol.
#include "shell/task/TaskBusyDialog.h"

#include <QEventLoop>

#include <functional>

namespace tasktest {

class LoopBusyDialog : public shell::TaskBusyDialog {
public:
    void ArmClose() override { m_closeRequested = false; }
    void RunModal(const QString& gifName) override
    {
        ++runs;
        lastGif = gifName;
        if (beforeLoop)
            beforeLoop();
        if (m_closeRequested) {
            ++closedBeforeLoop;
            return;
        }
        m_running = true;
        m_loop.exec();
        m_running = false;
    }
    void CloseBusy() override
    {
        ++closeCalls;
        m_closeRequested = true;
        if (m_running)
            m_loop.quit();
    }

    std::function<void()> beforeLoop; // stands for a dialog slow to come up
    int runs = 0;
    int closedBeforeLoop = 0;
    int closeCalls = 0;
    QString lastGif;

private:
    QEventLoop m_loop;
    bool m_closeRequested = false;
    bool m_running = false;
};

} // namespace tasktest
