#pragma once
// The account and report pages of the real main window: the record pages' suite (one scripted
// double, the login, the accounts subsystem registered) with a recording Shell, the login name
// "demo", and the user's cache folder (where the charts go) in a temporary folder.
#include "RecordPagesTestSupport.h"

#include "shell/task/CTaskThread.h"
#include "uisupport/RecordingShell.h"

#include <QTemporaryDir>

namespace accounts_test {

using testsupport::RecordedRequest;
using testsupport::ScriptedReply;

class FramePageSuite : public recordtest::RecordPagesTest {
protected:
    void SetUp() override
    {
        RecordPagesTest::SetUp();
        ASSERT_TRUE(m_cache.isValid());
        m_oldCache = qgetenv("XDG_CACHE_HOME");
        qputenv("XDG_CACHE_HOME", QFile::encodeName(m_cache.path()));
        shell::g_strLoginName = QStringLiteral("demo");
        platform::ui::SetShell(&m_shell);
    }
    void TearDown() override
    {
        RecordPagesTest::TearDown();
        platform::ui::SetShell(nullptr);
        qputenv("XDG_CACHE_HOME", m_oldCache);
    }

    // A navigation item's click, through the window's real dispatch; returns once its task has
    // ended.
    void ClickNavItem(int item)
    {
        uitest::Raise(Hwnd(), QStringLiteral("impane_item_template_user_name_%1").arg(item), 0xF06);
        WaitForTaskEnd();
    }
    // A click on a button of the window; returns once the task it started (if any) has ended.
    void ClickButton(const QString& name)
    {
        uitest::Click(Hwnd(), name);
        WaitForTaskEnd();
    }
    // The busy dialog closes before the task's last steps (the page shown, the stop check).
    void WaitForTaskEnd()
    {
        ASSERT_TRUE(uitest::WaitUntil([this] {
            return !m_frame || !m_frame->m_pTaskThread || shell::IsTaskThreadFinished(m_frame->m_pTaskThread);
        }));
        uitest::ProcessEvents();
    }

    QTemporaryDir m_cache;
    QByteArray m_oldCache;
    uitest::RecordingShell m_shell;
};

} // namespace accounts_test
