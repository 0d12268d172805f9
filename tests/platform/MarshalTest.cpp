// Handing work to the UI thread: blocking invoke, cancellation, posting, nested loops, and skin
// operations called from a worker.
#include "SkinTestHost.h"

#include "platform/ui/Marshal.h"

#include <QEventLoop>

#include <atomic>
#include <chrono>
#include <thread>
#include <gtest/gtest.h>

namespace skintest {
namespace {

using namespace std::chrono_literals;
namespace ui = platform::ui;

// Runs the UI thread's loop until `done`, however long that takes.
void PumpUntil(const std::atomic<bool>& done)
{
    while (!done)
        uitest::ProcessEvents(1);
}

TEST(Marshal, InvokeRunsOnTheUiThreadAndWaits)
{
    std::atomic<bool> done{false};
    bool ranOnUi = false;
    int value = 0;
    bool result = false;
    std::thread worker([&] {
        result = ui::Invoke([&] {
            ranOnUi = ui::IsUiThread();
            value = 42;
        });
        // The closure has run by the time Invoke returns.
        EXPECT_EQ(value, 42);
        done = true;
    });
    PumpUntil(done);
    worker.join();
    EXPECT_TRUE(result);
    EXPECT_TRUE(ranOnUi);
    EXPECT_TRUE(ui::IsUiThread());
    // On the UI thread it runs at once.
    bool inline_ = false;
    EXPECT_TRUE(ui::Invoke([&] { inline_ = true; }));
    EXPECT_TRUE(inline_);
}

TEST(Marshal, CancellingAPendingInvokeWakesTheWorkerAndDropsTheClosure)
{
    ui::CancelToken token;
    std::atomic<bool> waiting{false};
    std::atomic<bool> returned{false};
    auto ran = std::make_shared<std::atomic<bool>>(false);
    bool result = true;
    std::thread worker([&, ran] {
        waiting = true;
        result = ui::Invoke([ran] { *ran = true; }, token);
        returned = true;
    });
    // The UI thread does not run its loop: only the token can end the wait.
    while (!waiting)
        std::this_thread::sleep_for(1ms);
    std::this_thread::sleep_for(20ms);
    EXPECT_FALSE(returned);
    token.Cancel();
    worker.join();
    EXPECT_TRUE(returned);
    EXPECT_FALSE(result);
    uitest::ProcessEvents(5);
    EXPECT_FALSE(*ran) << "a closure that had not started never runs";

    // A token cancelled before the call returns at once.
    ui::CancelToken early;
    early.Cancel();
    std::thread second([&] { result = ui::Invoke([] {}, early); });
    second.join();
    EXPECT_FALSE(result);
}

TEST(Marshal, PostedClosuresRunLaterInOrder)
{
    std::vector<int> order;
    ui::Post([&] { order.push_back(1); });
    std::thread worker([&] { ui::Post([&] { order.push_back(2); }); });
    worker.join();
    EXPECT_TRUE(order.empty());
    uitest::ProcessEvents(5);
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
}

TEST(Marshal, InvokeIsServedInsideANestedEventLoop)
{
    // A modal dialog runs its own loop; a worker's invoke must not wait for it to end.
    QEventLoop loop;
    std::atomic<bool> served{false};
    std::thread worker([&] {
        ui::Invoke([&] {
            served = true;
            loop.quit();
        });
    });
    loop.exec();
    worker.join();
    EXPECT_TRUE(served);
}

TEST(Marshal, AWorkerWaitingWhenTheApplicationGoesIsWokenAndLaterOnesAreTurnedAway)
{
    // Before, the worker waited for ever for a loop that would never run again.
    const auto run = testsupport::RunProcess(QStringLiteral(QUILLET_MARSHAL_QUIT_PROBE), {});
    EXPECT_EQ(run.exitCode, 0) << run.out.constData() << run.err.constData();
    EXPECT_EQ(run.out.trimmed(), QByteArray("result=0 ran=0 late=0 lateRan=0"));
}

TEST(Marshal, WorkerSettingControlTextsWhileTheUiThreadReadsThem)
{
    // Not shown: painting would bring in Qt's own rasterizer threads, which are not ours to check.
    AttachedHost w(QStringLiteral("controls_win"), false);
    SkinControl* note = w[QStringLiteral("static_note")];
    SkinControl* edit = w[QStringLiteral("edit_name")];
    ASSERT_NE(note, nullptr);
    constexpr int kRounds = 400;
    std::atomic<bool> done{false};
    std::thread worker([&] {
        for (int i = 0; i < kRounds; ++i) {
            note->SetText(QStringLiteral("第%1次").arg(i));
            edit->SetText(QString::number(i));
            // Reading back from the worker goes through the UI thread too.
            EXPECT_EQ(edit->GetText(), QString::number(i));
        }
        done = true;
    });
    int reads = 0;
    while (!done) {
        uitest::ProcessEvents(0);
        const QString text = note->GetText();
        EXPECT_TRUE(text.isEmpty() || text.startsWith(QStringLiteral("第")) || text == QStringLiteral("说明文字"));
        ++reads;
    }
    worker.join();
    EXPECT_EQ(note->GetText(), QStringLiteral("第%1次").arg(kRounds - 1));
    EXPECT_EQ(edit->GetText(), QString::number(kRounds - 1));
    EXPECT_GT(reads, 0);
}

} // namespace
} // namespace skintest
