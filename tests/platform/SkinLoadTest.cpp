// Loading a skin: the layout file, its includes, resources, and the errors that refuse a skin.
#include "SkinTestHost.h"

#include "platform/skin/UiThread.h"

#include <QEventLoop>
#include <QPointer>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

namespace skintest {
namespace {

QString WriteSkin(QTemporaryDir& dir, const QByteArray& config, const QList<QPair<QString, QByteArray>>& extra = {})
{
    for (const auto& file : extra) {
        // The temporary folder starts empty, so a name such as "windows/a.xml" needs its parent
        // folder made before WriteAll can create the file.
        QDir().mkpath(QFileInfo(dir.filePath(file.first)).absolutePath());
        testsupport::WriteAll(dir.filePath(file.first), file.second);
    }
    const QString path = dir.filePath(QStringLiteral("config.xml"));
    testsupport::WriteAll(path, config);
    return path;
}

// Includes nest two deep: config.xml pulls in windows/a.xml, whose layout pulls in
// windows/page.xml. The button defined in the innermost file must end up in a_win with its own
// geometry.
TEST(SkinLoad, IncludesSpliceWindowsAndControls)
{
    uitest::EnsureApp();
    QTemporaryDir dir;
    const QString path = WriteSkin(dir,
        "<skin><include file='windows/a.xml'/></skin>",
        {{QStringLiteral("windows/a.xml"),
          "<windows><window name='a_win' width='200' height='100'>"
          "<layout name='layout_page'><include file='windows/page.xml'/></layout></window></windows>"},
         {QStringLiteral("windows/page.xml"), "<part><button name='btn_inside' x='1' y='2' width='30' height='20'/></part>"}});
    SkinStyle* style = duLoadStyleW(path);
    ASSERT_NE(style, nullptr) << qUtf8Printable(LastSkinLoadError());
    EXPECT_TRUE(style->HasLayout(QStringLiteral("a_win")));
    RecordingHost host;
    ASSERT_TRUE(style->AttachSkinWindow(&host, QStringLiteral("a_win")));
    // The host takes the window element's width and height, here 200 by 100.
    EXPECT_EQ(host.size(), QSize(200, 100));
    SkinControl* inside = style->GetSkinWindow(&host)->FindControl(QStringLiteral("btn_inside"));
    ASSERT_NE(inside, nullptr);
    EXPECT_EQ(inside->GetRect(), QRect(1, 2, 30, 20));
    // A layout name the skin lacks is refused, and so is a null host for a layout that exists.
    EXPECT_FALSE(style->AttachSkinWindow(&host, QStringLiteral("b_win")));
    EXPECT_FALSE(style->AttachSkinWindow(nullptr, QStringLiteral("a_win")));
    style->Release();
}

TEST(SkinLoad, BrokenSkinsAreRefused)
{
    uitest::EnsureApp();
    struct Case {
        const char* what;
        QByteArray config;
    };
    // Each case becomes the only config.xml in a fresh temporary folder. Every case must make
    // loading return null and leave a non-empty error message. "include loop" is config.xml
    // including itself.
    const Case cases[] = {
        {"not xml", "<skin><window name='x'></skin>"},
        {"wrong root", "<layouts/>"},
        {"window without a name", "<skin><window/></skin>"},
        {"window twice", "<skin><window name='a'/><window name='a'/></skin>"},
        {"include outside the skin", "<skin><include file='../outside.xml'/></skin>"},
        {"absolute include", "<skin><include file='/etc/hostname'/></skin>"},
        {"missing include", "<skin><include file='nothing.xml'/></skin>"},
        {"style sheet outside", "<skin stylesheet='../x.qss'/>"},
        {"image outside", "<skin><resources><image name='i' file='..\\x.png'/></resources></skin>"},
        {"include loop", "<skin><include file='config.xml'/></skin>"},
    };
    for (const Case& c : cases) {
        // Labels any failure inside this iteration with the case's description, so a failing case
        // can be told from the others.
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        const QString path = WriteSkin(dir, c.config);
        EXPECT_EQ(duLoadStyleW(path), nullptr);
        EXPECT_FALSE(LastSkinLoadError().isEmpty());
    }
    // A config path that does not exist is refused as well.
    EXPECT_EQ(duLoadStyleW(QStringLiteral("/nonexistent/config.xml")), nullptr);
}

TEST(SkinLoad, DetachAndHostDestructionTakeTheLayoutDown)
{
    SkinStyle* style = uitest::LoadSkin(FixtureSkin());
    auto* host = new RecordingHost;
    ASSERT_TRUE(style->AttachSkinWindow(host, QStringLiteral("dialog_win")));
    EXPECT_NE(style->GetSkinWindow(host), nullptr);
    // The host is destroyed while still attached. GetSkinWindow is then asked about the same
    // pointer value and must not find a window for it.
    delete host; // without a detach
    EXPECT_EQ(style->GetSkinWindow(host), nullptr);

    RecordingHost second;
    ASSERT_TRUE(style->AttachSkinWindow(&second, QStringLiteral("dialog_win")));
    // A handler that detaches its own window while its event is being delivered.
    second.onEvent = [&](SkinControl*, const SkinEventRecord&) { style->DetachSkinWindow(&second); };
    // The handler runs once for this click and detaches the very window whose control raised the
    // event.
    uitest::Click(&second, QStringLiteral("btn_yes"));
    // Detaching takes effect at once for lookups, even though the dispatch is still running.
    EXPECT_EQ(style->GetSkinWindow(&second), nullptr);
    uitest::ProcessEvents(); // the layout goes once the dispatch is over
    // The event is recorded before onEvent runs, so exactly one record shows the detach did not
    // stop or repeat delivery.
    EXPECT_EQ(second.events.size(), 1u);

    // A handler that detaches its window and then runs a nested loop (a message box, say):
    // the window must wait for the handler without keeping that loop busy for ever.
    RecordingHost third;
    ASSERT_TRUE(style->AttachSkinWindow(&third, QStringLiteral("dialog_win")));
    // The QPointer turns null when the button's widget is deleted, so it shows whether the
    // layout's widgets still exist.
    QPointer<QWidget> button = uitest::Control(&third, QStringLiteral("btn_yes"))->Widget();
    bool nestedLoopEnded = false;
    third.onEvent = [&](SkinControl*, const SkinEventRecord&) {
        style->DetachSkinWindow(&third);
        QEventLoop nested;
        // The 30 ms single shot is the only thing that quits the nested loop, so nestedLoopEnded
        // being true means the loop returned on its own.
        QTimer::singleShot(30, &nested, &QEventLoop::quit);
        PostToUiThread([] {}); // the UI thread's queue is served inside the nested loop too
        nested.exec();
        nestedLoopEnded = true;
        EXPECT_TRUE(button) << "the widget that raised the event outlives the handler";
    };
    uitest::Click(&third, QStringLiteral("btn_yes"));
    EXPECT_TRUE(nestedLoopEnded);
    uitest::ProcessEvents();
    // Once the handler has returned and pending events have run, the deferred teardown has deleted
    // the button.
    EXPECT_FALSE(button) << "the layout's widgets go once the handler is over";
    EXPECT_EQ(style->GetSkinWindow(&third), nullptr);
}

} // namespace
} // namespace skintest
