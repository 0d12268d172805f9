// The main window on the shipped layout, offscreen: made and painted once (then destroyed),
// beside a plain window built in code with as many widgets; and a switch between two record
// pages with the window painted, beside a window as full whose QStackedWidget switches pages.
// Each peer runs twice: plain, and wearing the skin's style sheet (what the layer itself costs).
#include "QtBenchMain.h"
#include "platform/skin/SkinStyle.h"
#include "platform/ui/CurrentSkin.h"
#include "shell/frame/CMainFrame.h"
#include "shell/login/LoginGlobals.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>

#include <benchmark/benchmark.h>

namespace {

int g_frameWidgetCount = 0;
int g_frameVisibleCount = 0; // widgets shown on a record page

platform::skin::SkinStyle* Skin()
{
    static platform::skin::SkinStyle* style = [] {
        auto* s = platform::skin::duLoadStyleW(QStringLiteral(QUILLET_SOURCE_DIR "/skin/blue/config.xml"));
        platform::ui::SetCurrentSkin(s);
        return s;
    }();
    return style;
}

shell::CMainFrame* MakeFrame()
{
    auto* frame = new shell::CMainFrame;
    if (!frame->Create()) {
        delete frame;
        return nullptr;
    }
    frame->ShowWindow();
    return frame;
}

void DestroyFrame(shell::CMainFrame* frame)
{
    frame->DestroyWindow(); // deletes the object
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void BM_MainFrameCreatedAndPainted(benchmark::State& state)
{
    if (!Skin()) {
        state.SkipWithError("skin not loaded");
        return;
    }
    shell::g_bIsAdmin = 1;
    for (auto _ : state) {
        shell::CMainFrame* frame = MakeFrame();
        if (!frame) {
            state.SkipWithError("main window not made");
            return;
        }
        benchmark::DoNotOptimize(frame->GetHwnd()->grab());
        g_frameWidgetCount = static_cast<int>(frame->GetHwnd()->findChildren<QWidget*>().size()) + 1;
        state.PauseTiming();
        DestroyFrame(frame);
        state.ResumeTiming();
    }
    state.counters["widgets"] = g_frameWidgetCount;
}
BENCHMARK(BM_MainFrameCreatedAndPainted)->Unit(benchmark::kMillisecond);

// state.range(0) = 1: the peer wears the skin's style sheet too, so only the layer differs.
QString PeerStyleSheet(const benchmark::State& state)
{
    return state.range(0) && Skin() ? Skin()->Document().styleSheet : QString();
}

void BM_PlainWindowPainted(benchmark::State& state)
{
    const int count = g_frameWidgetCount > 0 ? g_frameWidgetCount : 300;
    const QString sheet = PeerStyleSheet(state);
    for (auto _ : state) {
        QWidget window;
        window.setStyleSheet(sheet);
        window.resize(980, 660);
        for (int i = 1; i < count; ++i) {
            QWidget* w = nullptr;
            switch (i % 3) {
            case 0: w = new QLabel(QStringLiteral("已发信息"), &window); break;
            case 1: w = new QLineEdit(&window); break;
            default: w = new QPushButton(QStringLiteral("查询"), &window); break;
            }
            w->setGeometry((i * 37) % 900, (i * 23) % 620, 80, 24);
        }
        window.show();
        benchmark::DoNotOptimize(window.grab());
    }
    state.counters["widgets"] = count;
}
BENCHMARK(BM_PlainWindowPainted)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_RecordPageSwitch(benchmark::State& state)
{
    if (!Skin()) {
        state.SkipWithError("skin not loaded");
        return;
    }
    shell::CMainFrame* frame = MakeFrame();
    if (!frame) {
        state.SkipWithError("main window not made");
        return;
    }
    frame->HideAllPagesBut(QStringLiteral("layout_timingSmsInfo"), false);
    g_frameVisibleCount = 0;
    for (QWidget* w : frame->GetHwnd()->findChildren<QWidget*>())
        g_frameVisibleCount += w->isVisible();
    bool timing = false;
    for (auto _ : state) {
        timing = !timing;
        frame->HideAllPagesBut(timing ? QStringLiteral("layout_timingSmsInfo") : QStringLiteral("layout_receiveSmsInfo"),
                               false);
        benchmark::DoNotOptimize(frame->GetHwnd()->grab());
    }
    DestroyFrame(frame);
    state.counters["visible"] = g_frameVisibleCount;
}
BENCHMARK(BM_RecordPageSwitch)->Unit(benchmark::kMillisecond);

void BM_StackedWidgetSwitch(benchmark::State& state)
{
    // A window showing as many widgets as the main window on a record page, whose page area is
    // a QStackedWidget of two pages.
    const int count = g_frameVisibleCount > 0 ? g_frameVisibleCount : 100;
    QWidget window;
    window.setStyleSheet(PeerStyleSheet(state));
    window.resize(980, 660);
    auto* stack = new QStackedWidget(&window);
    stack->setGeometry(196, 108, 776, 522);
    int made = 2;
    for (int page = 0; page < 2; ++page) {
        auto* w = new QWidget;
        for (int i = 0; i < 12; ++i, ++made)
            (new QPushButton(QStringLiteral("查询"), w))->setGeometry(16 + (i % 8) * 90, 42 + (i / 8) * 30, 80, 24);
        stack->addWidget(w);
    }
    for (int i = made; i < count; ++i) {
        QWidget* w = i % 2 ? static_cast<QWidget*>(new QLabel(QStringLiteral("已发信息"), &window))
                           : static_cast<QWidget*>(new QPushButton(QStringLiteral("查询"), &window));
        w->setGeometry((i * 37) % 180, (i * 23) % 620, 80, 24);
    }
    window.show();
    int index = 0;
    for (auto _ : state) {
        index = 1 - index;
        stack->setCurrentIndex(index);
        benchmark::DoNotOptimize(window.grab());
    }
    state.counters["visible"] = count;
}
BENCHMARK(BM_StackedWidgetSwitch)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace

QUILLET_QT_BENCHMARK_MAIN()
