// CProgressGifDlg: the busy dialog's latched, per-run close from the task, with the real modal loop.
#include "shell/dialogs/CProgressGifDlg.h"
#include "support/TestSupport.h"
#include "uisupport/ModalScript.h"
#include "uisupport/UiTestSupport.h"

#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

using shell::CProgressGifDlg;

namespace {

class BusyDlgTest : public ::testing::Test {
protected:
    // A dialog that never closes holds the binary until ctest's time-out ends it: however slow
    // the machine, its task gets as long as it needs.
    void SetUp() override { dialog.SetSkinFolder(testsupport::SourceDir() + "/skin/blue/"); }

    // A task on its own thread: waits until the dialog's loop runs, then closes run `run`.
    std::thread TaskClosingWhenShown(quint64 run, std::atomic<bool>* closed)
    {
        return std::thread([this, run, closed] {
            while (!dialog.IsLooping())
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            closed->store(true);
            dialog.CloseBusy(run);
        });
    }

    CProgressGifDlg dialog;
};

} // namespace

TEST_F(BusyDlgTest, CloseBeforeTheDialogRunsReturnsAtOnce)
{
    uitest::ModalScript script;  // records the dialog if it were shown
    dialog.ArmClose();
    std::atomic<bool> done{false};
    std::thread task([this, &done, run = dialog.CurrentRun()] {
        dialog.CloseBusy(run);
        done = true;
    });
    // The task's close waits for the UI thread to stop the animation; let it through.
    while (!done)
        uitest::ProcessEvents(2);
    task.join();
    dialog.RunModal("loading.gif");
    EXPECT_TRUE(script.Shown().empty());
    EXPECT_FALSE(dialog.isVisible());
}

TEST_F(BusyDlgTest, WorkerCloseEndsTheRunningDialog)
{
    dialog.ArmClose();
    std::atomic<bool> closed{false};
    std::thread task = TaskClosingWhenShown(dialog.CurrentRun(), &closed);
    dialog.RunModal("loading.gif");
    task.join();
    EXPECT_TRUE(closed);
    EXPECT_EQ(dialog.size(), QSize(272, 92));
    EXPECT_EQ(dialog.m_strGifName, "loading.gif");
    EXPECT_FALSE(dialog.m_gif.IsAnimating());
    EXPECT_FALSE(dialog.m_gif.IsCanvasReady());  // the task reset it
}

TEST_F(BusyDlgTest, AnimationPlaysWhileRunningAndKeysDoNothing)
{
    dialog.ArmClose();
    bool animating = false;
    int frames = 0;
    bool openAfterKeys = false;
    QTimer::singleShot(30, [&] {
        animating = dialog.m_gif.IsAnimating();
        frames = int(dialog.m_gif.Frames().size());
        QTest::keyClick(&dialog, Qt::Key_Escape);
        QTest::keyClick(&dialog, Qt::Key_Return);
        QTest::keyClick(&dialog, Qt::Key_Enter);
        openAfterKeys = dialog.isVisible();
        dialog.CloseBusy();
    });
    dialog.RunModal("downloading.gif");
    EXPECT_TRUE(animating);
    EXPECT_EQ(frames, 12);
    EXPECT_TRUE(openAfterKeys);
}

TEST_F(BusyDlgTest, LateCloseOfAnEarlierRunLeavesTheNextOneOpen)
{
    // Run 1's task is abandoned; its close arrives after run 2 has started.
    dialog.ArmClose();
    const quint64 first = dialog.CurrentRun();
    dialog.ArmClose();
    const quint64 second = dialog.CurrentRun();
    ASSERT_NE(first, second);

    std::atomic<bool> lateDelivered{false};
    std::atomic<bool> secondClosed{false};
    bool openAfterLateClose = false;
    std::thread abandoned([this, first, &lateDelivered] {
        while (!dialog.IsLooping())
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        dialog.CloseBusy(first);  // returns once the UI thread has handled it
        lateDelivered = true;
    });
    // Only once the late close has been handled does the current task close its own run, so the
    // check below sees the dialog after the late close, however slowly the threads get to run.
    std::thread current;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (!lateDelivered || current.joinable())
            return;
        openAfterLateClose = dialog.isVisible();
        current = std::thread([this, second, &secondClosed] {
            secondClosed = true;
            dialog.CloseBusy(second);
        });
    });
    poll.start(5);
    dialog.RunModal("sending.gif");
    poll.stop();
    // Both threads have been served by now (the dialog ended on the second close, which came
    // after the first); join them without blocking a UI thread they might still need.
    while (!lateDelivered)
        uitest::ProcessEvents(2);
    abandoned.join();
    ASSERT_TRUE(current.joinable());
    current.join();
    EXPECT_TRUE(openAfterLateClose);
    EXPECT_TRUE(secondClosed);

    // A close latched in a run that never showed, or a late close arriving before the next run's
    // dialog shows, does not end the next run either.
    for (const bool lateBeforeShow : {false, true}) {
        SCOPED_TRACE(lateBeforeShow);
        dialog.ArmClose();
        const quint64 old = dialog.CurrentRun();
        if (!lateBeforeShow)
            dialog.CloseBusy(old);
        dialog.ArmClose();
        if (lateBeforeShow)
            dialog.CloseBusy(old);
        bool openAtStart = false;
        QTimer::singleShot(50, [&] {
            openAtStart = dialog.isVisible();
            dialog.CloseBusy();
        });
        dialog.RunModal("loading.gif");
        EXPECT_TRUE(openAtStart);
    }
}
