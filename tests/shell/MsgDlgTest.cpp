// CShowMsgDlg and CShowSendErrorDes on the blue skin, answered through the scripted modal runner.
#include "platform/skin/SkinStyle.h"
#include "platform/ui/Shell.h"
#include "shell/dialogs/CShowMsgDlg.h"
#include "shell/dialogs/CShowSendErrorDes.h"
#include "shell/dialogs/MsgDlgEnvironment.h"
#include "support/TestSupport.h"
#include "uisupport/ModalScript.h"
#include "uisupport/RecordingShell.h"
#include "uisupport/UiTestSupport.h"

#include <QCloseEvent>
#include <QAbstractButton>
#include <QPlainTextEdit>
#include <QScrollBar>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <thread>

using namespace shell;
using uitest::ModalContext;
using uitest::ModalScript;

namespace {

using uitest::RecordingShell;

// Each test loads the skin the boxes need and routes every opened link to the recording shell.
// TearDown unsets the shell and any main window a test registered.
class MsgDlgTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NE(uitest::LoadSkin(), nullptr);
        platform::ui::SetShell(&shell);
    }
    void TearDown() override
    {
        platform::ui::SetShell(nullptr);
        SetMainWindow(nullptr);
    }
    RecordingShell shell;
};

// What a box shows, read by the responder before it closes the box.
struct Shown {
    bool yesVisible = false;
    bool noVisible = false;
    bool linkVisible = false;
    QString yes, no, link, text;
};

// Reads every button's visibility and text and the message while the box is still open, because
// after the close they can no longer be read.
Shown ReadBox(ModalContext& m)
{
    Shown s;
    s.yesVisible = m.Control("btn_yes")->IsVisible();
    s.noVisible = m.Control("btn_no")->IsVisible();
    s.linkVisible = m.Control("btn_Client_Download")->IsVisible();
    s.yes = m.Text("btn_yes");
    s.no = m.Text("btn_no");
    s.link = m.Text("btn_Client_Download");
    s.text = m.Text("msgtext");
    return s;
}

// A stand-in main window that sees its close.
class MainWindowStub : public QWidget {
public:
    int closes = 0;

protected:
    // Counts the close before passing it on to QWidget, which accepts it and hides the stub.
    void closeEvent(QCloseEvent* event) override
    {
        ++closes;
        QWidget::closeEvent(event);
    }
};

} // namespace

TEST_F(MsgDlgTest, ModesShowTheirButtonsAndTexts)
{
    // The download address is set here, once, before any box that shows a download link is made.
    SetClientDownloadUrl("https://download.example/Quillet.rar");
    struct Case {
        const char* name;
        std::function<CShowMsgDlg()> make;
        bool yesVisible;
        QString yes, no;
        bool link;
    };
    // The second argument hides btn_yes and turns btn_no into 确定. Force quit relabels btn_no 强制退出.
    // A failure text with a positive length gives 确定/失败明细, while length 0 falls back to 是/否, and a
    // details link gives 确定/查看详情.
    const std::vector<Case> cases = {
        {"question", [] { return CShowMsgDlg("确定删除？", false); }, true, "是", "否", false},
        {"notice", [] { return CShowMsgDlg("已保存", true); }, false, "是", "确定", false},
        {"force quit", [] { return CShowMsgDlg("账号已停用", true, nullptr, false, {}, 0, true); },
         false, "是", "强制退出", false},
        {"client download", [] { return CShowMsgDlg("版本过旧", true, nullptr, true); }, false, "是", "确定", true},
        {"failure details", [] { return CShowMsgDlg("发送完成", false, nullptr, false, "13800000000", 12); },
         true, "确定", "失败明细", false},
        {"failure of length 0", [] { return CShowMsgDlg("发送完成", false, nullptr, false, "13800000000", 0); },
         true, "是", "否", false},
        {"details link", [] { return CShowMsgDlg("新公告", false, nullptr, false, {}, 0, false, true, "https://news.example/1"); },
         true, "确定", "查看详情", false},
        {"one button with failure details", [] { return CShowMsgDlg("x", true, nullptr, false, "ab", 3); },
         false, "确定", "失败明细", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ModalScript script;
        Shown seen;
        script.Then([&](ModalContext& m) {
            seen = ReadBox(m);
            m.Click("sysClose");
        });
        CShowMsgDlg box = c.make();
        box.DoModal();
        EXPECT_EQ(seen.yesVisible, c.yesVisible);
        // btn_no is visible in every mode; btn_yes is the only one that comes and goes.
        EXPECT_TRUE(seen.noVisible);
        EXPECT_EQ(seen.yes, c.yes);
        EXPECT_EQ(seen.no, c.no);
        EXPECT_EQ(seen.linkVisible, c.link);
        if (c.link) {
            EXPECT_EQ(seen.link, "下载地址：https://download.example/Quillet.rar");
        }
        // Closing by the box's × gives 0 in every mode.
        EXPECT_EQ(box.m_nResult, 0);
        ASSERT_EQ(script.Shown().size(), 1u);
        EXPECT_EQ(script.Shown()[0].className, "CShowMsgDlg");
        EXPECT_EQ(script.Shown()[0].layout, "showmsg_win");
    }
}

TEST_F(MsgDlgTest, TextIsCutAt259AndCaptionIsSet)
{
    ModalScript script;
    script.Always([](ModalContext& m) { m.Click("sysClose"); });
    QString long300;
    // 300 distinct CJK characters, so the cut text can be compared exactly.
    for (int i = 0; i < 300; ++i)
        long300 += QChar(u'一' + i);
    CShowMsgDlg box(long300, true);
    box.SetCaption("系统公告");
    box.DoModal();
    ASSERT_EQ(script.Shown().size(), 1u);
    EXPECT_EQ(script.Shown()[0].text, long300.left(259));
    EXPECT_EQ(script.Shown()[0].caption, "系统公告");
    // Only what the box shows is cut to 259 characters; the stored text stays whole.
    EXPECT_EQ(box.m_strText, long300);  // the member keeps the whole text

    // A cut through a surrogate pair keeps the pair out rather than half of it.
    const QString emoji = QString(258, 'a') + QString::fromUcs4(U"\U0001F600") + "tail";
    EXPECT_EQ(CShowMsgDlg::CutText(emoji), QString(258, 'a'));
    EXPECT_EQ(CShowMsgDlg::CutText("short"), "short");
}

// The box grows until its whole message shows; a message taller than the largest box scrolls.
TEST_F(MsgDlgTest, BoxGrowsWithItsTextThenScrolls)
{
    QString cjk259;
    // Offsets of (i*37) % 2000 vary the glyphs, so the line breaks are not those of one repeated
    // character.
    for (int i = 0; i < 259; ++i)
        cjk259 += QChar(u'一' + (i * 37) % 2000);
    struct Case {
        const char* name;
        QString text;
        bool grows;
        bool scrolls;
        const char* screenshot;
    };
    // A short text leaves the box at 200 pixels or less. 259 CJK characters and one long word make
    // it grow without scrolling, and 60 lines make it both grow and scroll.
    const Case cases[] = {
        {"short", QStringLiteral("已保存"), false, false, nullptr},
        {"259 CJK characters", cjk259, true, false, "MsgDlg259.png"},
        {"one long word", QString(259, u'w'), true, false, nullptr},
        {"many lines", QStringLiteral("第几行\n").repeated(60), true, true, "MsgDlgScrolls.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ModalScript script;
        int height = 0;
        int scrollMax = -1;
        script.Then([&](ModalContext& m) {
            // GetEditHwnd gives the message's QPlainTextEdit. A scroll bar maximum above 0 means
            // its text is taller than what it shows.
            auto* edit = qobject_cast<QPlainTextEdit*>(m.Control("msgtext")->GetEditHwnd());
            ASSERT_NE(edit, nullptr);
            height = m.Window()->height();
            scrollMax = edit->verticalScrollBar()->maximum();
            if (c.screenshot) {
                EXPECT_FALSE(uitest::SaveScreenshot(m.Window(), c.screenshot).isEmpty());
            }
            m.Click("sysClose");
        });
        CShowMsgDlg box(c.text, true);
        box.DoModal();
        EXPECT_EQ(height > 200, c.grows) << height;
        // However long the text, the box never grows past kMaxBoxHeight.
        EXPECT_LE(height, CShowMsgDlg::kMaxBoxHeight);
        EXPECT_EQ(scrollMax > 0, c.scrolls) << scrollMax;
        EXPECT_EQ(script.Shown().at(0).text, CShowMsgDlg::CutText(c.text));
    }
}

// A download address too long for the box shows its start; the whole address is the tooltip
// and what the link opens.
TEST_F(MsgDlgTest, LongDownloadLinkIsElided)
{
    const QString url = QStringLiteral("https://download.example/releases/2026/12/quillet-client-full-"
                                       "installer-with-every-component-and-a-very-long-name.rar");
    SetClientDownloadUrl(url);
    ModalScript script;
    QString shown, tooltip, text;
    script.Then([&](ModalContext& m) {
        auto* link = qobject_cast<QAbstractButton*>(m.Control("btn_Client_Download")->Widget());
        ASSERT_NE(link, nullptr);
        shown = link->text();
        tooltip = link->toolTip();
        text = m.Text("btn_Client_Download");
        // The shown, elided text must fit within the link's width in its own font.
        EXPECT_LE(link->fontMetrics().horizontalAdvance(shown), link->width());
        EXPECT_FALSE(uitest::SaveScreenshot(m.Window(), "MsgDlgLongLink.png").isEmpty());
        // Clicking the link opens the whole address, not the elided one, then btn_no closes the
        // box.
        m.Click("btn_Client_Download");
        m.Click("btn_no");
    });
    CShowMsgDlg box(QStringLiteral("版本过旧，请下载新版"), true, nullptr, true);
    box.DoModal();
    const QString whole = QStringLiteral("下载地址：") + url;
    EXPECT_EQ(text, whole);
    EXPECT_EQ(tooltip, whole);
    EXPECT_TRUE(shown.startsWith(QStringLiteral("下载地址：https://"))) << shown.toStdString();
    // The elided text ends in a horizontal ellipsis.
    EXPECT_TRUE(shown.endsWith(QChar(0x2026))) << shown.toStdString();
    EXPECT_EQ(shell.urls, QStringList{url});
}

TEST_F(MsgDlgTest, ResultsOfEachWayOut)
{
    struct Case {
        const char* name;
        std::function<void(ModalContext&)> act;
        int result;
    };
    // Yes and Enter give 1; no, the close box and the system close give 0. Esc leaves the box
    // open, so the yes click after it decides the result.
    const std::vector<Case> cases = {
        {"yes button", [](ModalContext& m) { m.Click("btn_yes"); }, 1},
        {"no button", [](ModalContext& m) { m.Click("btn_no"); }, 0},
        {"Enter", [](ModalContext& m) { m.PressKey(Qt::Key_Return); }, 1},
        {"close box", [](ModalContext& m) { m.MouseClick("sysClose"); }, 0},
        {"system close", [](ModalContext& m) { m.SystemClose(); }, 0},
        {"Esc does nothing, then yes",
         [](ModalContext& m) {
             m.PressKey(Qt::Key_Escape);
             EXPECT_TRUE(m.Window()->isVisible());
             m.Click("btn_yes");
         },
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ModalScript script;
        script.Then(c.act);
        CShowMsgDlg box("继续吗？", false);
        box.DoModal();
        EXPECT_EQ(box.m_nResult, c.result);
    }
}

TEST_F(MsgDlgTest, ForceQuitClosesTheMainWindowHoweverTheBoxIsClosed)
{
    struct Case {
        const char* name;
        std::function<void(ModalContext&)> act;
        int result;
    };
    // However the force-quit box is closed, the main window gets exactly one close. Enter still
    // gives result 1.
    const std::vector<Case> cases = {
        {"强制退出", [](ModalContext& m) { m.MouseClick("btn_no"); }, 0},
        {"Alt+F4", [](ModalContext& m) { m.SystemClose(); }, 0},
        {"close box", [](ModalContext& m) { m.MouseClick("sysClose"); }, 0},
        {"Enter", [](ModalContext& m) { m.PressKey(Qt::Key_Return); }, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MainWindowStub main;
        main.show();
        SetMainWindow(&main);
        ModalScript script;
        script.Then(c.act);
        CShowMsgDlg box("账号已停用", true, nullptr, false, {}, 0, true);
        box.DoModal();
        EXPECT_EQ(main.closes, 1);
        EXPECT_FALSE(main.isVisible());
        EXPECT_EQ(box.m_nResult, c.result);
    }
    // Without force-quit the main window stays.
    MainWindowStub main;
    main.show();
    SetMainWindow(&main);
    ModalScript script;
    script.Then([](ModalContext& m) { m.Click("btn_no"); });
    CShowMsgDlg box("普通提示", true);
    box.DoModal();
    EXPECT_EQ(main.closes, 0);
}

TEST_F(MsgDlgTest, FailureDetailsOpenTheViewerAndReturnToTheBox)
{
    const QString details = "13800000000 号码错误\r\n13900000000 黑名单";
    ModalScript script;
    QString viewerText;
    bool readOnly = false;
    bool boxOpenAfterViewer = false;
    script.Then([&](ModalContext& m) {
        EXPECT_FALSE(uitest::SaveScreenshot(m.Window(), "MsgDlgFailure.png").isEmpty());
        // The viewer is a nested modal box, answered by the second responder; the first responder
        // goes on once the viewer closes.
        m.Click("btn_no");  // opens the viewer, answered below
        boxOpenAfterViewer = m.Window()->isVisible();
        m.Click("btn_yes");
    });
    script.Then([&](ModalContext& m) {
        auto* edit = m.Window()->findChild<QPlainTextEdit*>();
        ASSERT_NE(edit, nullptr);
        viewerText = edit->toPlainText();
        EXPECT_FALSE(uitest::SaveScreenshot(m.Window(), "MsgDlgViewer.png").isEmpty());
        readOnly = edit->isReadOnly();
        m.Click("btn_Close");
    });
    // A length one past the text, so the viewer is expected to show all of it.
    CShowMsgDlg box("发送完成", false, nullptr, false, details, details.size() + 1);
    box.DoModal();
    EXPECT_EQ(box.m_nResult, 1);
    EXPECT_TRUE(boxOpenAfterViewer);
    ASSERT_EQ(script.Shown().size(), 2u);
    EXPECT_EQ(script.Shown()[1].className, "CShowSendErrorDes");
    EXPECT_EQ(script.Shown()[1].layout, "showErrorDes_win");
    EXPECT_EQ(script.Shown()[1].caption, "失败明细");
    // The edit holds its lines with LF only.
    EXPECT_EQ(viewerText, QString(details).replace("\r\n", "\n"));  // the edit keeps lines, not CRs
    EXPECT_TRUE(readOnly);
    EXPECT_FALSE(box.m_pFailureText.has_value());  // freed when the box closed
}

TEST_F(MsgDlgTest, LinksGoThroughTheShell)
{
    SetClientDownloadUrl("https://download.example/Quillet.rar");
    {
        ModalScript script;
        bool stillOpen = false;
        script.Then([&](ModalContext& m) {
            // The download link opens its address and leaves the box open; btn_no then closes it.
            m.Click("btn_Client_Download");
            stillOpen = m.Window()->isVisible();
            m.Click("btn_no");
        });
        CShowMsgDlg box("版本过旧，请下载新版", true, nullptr, true);
        box.DoModal();
        EXPECT_TRUE(stillOpen);
        EXPECT_EQ(shell.urls, QStringList{"https://download.example/Quillet.rar"});
    }
    shell.urls.clear();
    {
        ModalScript script;
        script.Then([](ModalContext& m) { m.Click("btn_no"); });
        // Here btn_no is the details button: one click opens the address and closes the box with
        // result 0.
        CShowMsgDlg box("新公告", false, nullptr, false, {}, 0, false, true, "https://news.example/7");
        box.DoModal();
        EXPECT_EQ(shell.urls, QStringList{"https://news.example/7"});
        EXPECT_EQ(box.m_nResult, 0);
    }
}

TEST_F(MsgDlgTest, ALinkTheDesktopCannotOpenIsShownToCopy)
{
    // No browser: each link is refused, and a box tells so with the address, selectable.
    shell.opens = false;
    SetClientDownloadUrl("https://download.example/Quillet.rar");
    struct Case {
        const char* what;
        std::function<void()> run;
        QString url;
    };
    ModalScript script;
    QStringList shown;
    bool selectable = false;
    // Queues a responder for the box that reports the refused link. It is queued from inside the
    // first responder, before the click that opens that box, so it is ready when the nested box
    // appears.
    const auto readSecondBox = [&] {
        script.Then([&](ModalContext& m) {
            shown << m.Text("msgtext");
            auto* text = qobject_cast<QPlainTextEdit*>(m.Control("msgtext")->GetEditHwnd());
            selectable = text && text->isReadOnly() && (text->textInteractionFlags() & Qt::TextSelectableByMouse);
            m.Click("btn_no");
        });
    };
    const Case cases[] = {
        {"the download link",
         [&] {
             script.Then([&](ModalContext& m) {
                 readSecondBox();
                 m.Click("btn_Client_Download");
                 // After the refusal box is answered, this click closes the first box.
                 m.Click("btn_no");
             });
             CShowMsgDlg box("版本过旧，请下载新版", true, nullptr, true);
             box.DoModal();
         },
         "https://download.example/Quillet.rar"},
        {"the details link",
         [&] {
             script.Then([&](ModalContext& m) {
                 readSecondBox();
                 m.Click("btn_no");
             });
             CShowMsgDlg box("新公告", false, nullptr, false, {}, 0, false, true, "https://news.example/7");
             box.DoModal();
         },
         "https://news.example/7"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        shown.clear();
        selectable = false;
        c.run();
        ASSERT_EQ(shown.size(), 1);
        // The refusal text is a fixed prefix, a newline, then the address, in a read-only edit
        // whose text the mouse can select.
        EXPECT_EQ(shown[0], QStringLiteral("无法打开浏览器，请复制以下地址到浏览器中打开：\n") + c.url);
        EXPECT_TRUE(selectable);
    }
}

TEST_F(MsgDlgTest, WorkerThreadAsksAndGetsTheAnswer)
{
    ModalScript script;
    script.Then([](ModalContext& m) { m.Click("btn_yes"); });
    std::atomic<bool> done{false};
    int result = -1;
    std::thread::id workerId;
    // The box is asked for from a worker thread. The script records that it came from a worker,
    // and from which thread.
    std::thread worker([&] {
        workerId = std::this_thread::get_id();
        CShowMsgDlg box("余额不足，是否充值？", false);
        box.DoModal();
        result = box.m_nResult;
        done = true;
    });
    // The box is answered only while this thread processes events, so the loop pumps every 10 ms
    // until the worker is done, and only then joins it.
    while (!done)
        uitest::ProcessEvents(10);
    worker.join();
    ASSERT_TRUE(done);
    EXPECT_EQ(result, 1);
    ASSERT_EQ(script.Shown().size(), 1u);
    EXPECT_TRUE(script.Shown()[0].fromWorker);
    EXPECT_EQ(script.Shown()[0].askingThread, workerId);
    EXPECT_EQ(script.Shown()[0].text, "余额不足，是否充值？");
}

TEST_F(MsgDlgTest, MissingLayoutFailsToOpen)
{
    // The platform tests' fixture skin has no "showmsg_win".
    platform::skin::SkinStyle* fixture =
        platform::skin::duLoadStyleW(testsupport::SourceDir() + "/tests/platform/fixtures/skin/config.xml");
    ASSERT_NE(fixture, nullptr);
    ModalScript script;
    CShowMsgDlg box("x", false);
    box.SetSkin(fixture);
    EXPECT_EQ(box.DoModal(), -1);
    EXPECT_EQ(box.m_nResult, 0);
    EXPECT_TRUE(script.Shown().empty());
    fixture->Release();
}

TEST_F(MsgDlgTest, ViewerCopiesWithinTheTextAndKeepsEscForItself)
{
    struct Case {
        const char* name;
        qint64 length;
        QString shown;
    };
    // The viewer shows at most `length` characters of "abcde": 5 shows all, 3 a prefix, 100 is
    // clamped to the whole text, and 0 or a negative length shows nothing.
    const std::vector<Case> cases = {
        {"whole text", 5, "abcde"},
        {"part of it", 3, "abc"},
        {"a length past the text", 100, "abcde"},
        {"no length", 0, ""},
        {"negative length", -4, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ModalScript script;
        QString text;
        script.Then([&](ModalContext& m) {
            text = m.Window()->findChild<QPlainTextEdit*>()->toPlainText();
            // Esc is kept by the viewer and does not close it; the close box does.
            m.PressKey(Qt::Key_Escape);
            EXPECT_TRUE(m.Window()->isVisible());
            m.Click("sysClose");
        });
        CShowSendErrorDes viewer("abcde", c.length);
        viewer.m_strCaption = "短信内容";
        viewer.DoModal();
        EXPECT_EQ(text, c.shown);
        ASSERT_EQ(script.Shown().size(), 1u);
        EXPECT_EQ(script.Shown()[0].caption, "短信内容");
    }
}
