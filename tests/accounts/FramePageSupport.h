#pragma once
// A suite for the account and report pages of the real main window: one scripted service double
// for the suite, the login as the pages read it, a recording Shell, the accounts subsystem
// registered, and the user's cache folder (where the charts go) in a temporary folder.
#include "shell/FrameTestSupport.h"

#include "accounts/AccountsFrame.h"
#include "core/net/ConnectionGlobals.h"
#include "service/ServiceDouble.h"
#include "uisupport/RecordingShell.h"

#include <QTemporaryDir>

namespace accounts_test {

using testsupport::RecordedRequest;
using testsupport::ScriptedReply;

class FramePageSuite : public frametest::FrameTest {
protected:
    static void SetUpTestSuite()
    {
        s_double = new testsupport::ServiceDouble;
        ASSERT_TRUE(s_double->Start()) << qPrintable(s_double->LastError());
    }
    static void TearDownTestSuite()
    {
        delete s_double;
        s_double = nullptr;
    }
    void SetUp() override
    {
        FrameTest::SetUp();
        s_double->ClearFaults();
        s_double->ClearScripts();
        s_double->ClearRequests();
        ASSERT_TRUE(m_cache.isValid());
        m_oldCache = qgetenv("XDG_CACHE_HOME");
        qputenv("XDG_CACHE_HOME", QFile::encodeName(m_cache.path()));
        core::ResetConnectionGlobals();
        core::g_strServerIp = s_double->Host();
        core::g_strServerPort = QString::number(s_double->Port());
        core::g_strAccessToken = QStringLiteral("5c0ffee7d00d4a11");
        shell::g_strLoginedUid = QStringLiteral("10001");
        shell::g_strLoginName = QStringLiteral("demo");
        platform::ui::SetShell(&m_shell);
        accounts::RegisterFramePages();
    }
    void TearDown() override
    {
        FrameTest::TearDown();
        platform::ui::SetShell(nullptr);
        core::ResetConnectionGlobals();
        qputenv("XDG_CACHE_HOME", m_oldCache);
    }

    static QList<RecordedRequest> RequestsOf(const QString& apiType)
    {
        QList<RecordedRequest> found;
        for (const RecordedRequest& r : s_double->Requests())
            if (r.apiType == apiType)
                found << r;
        return found;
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

    static inline testsupport::ServiceDouble* s_double = nullptr;
    QTemporaryDir m_cache;
    QByteArray m_oldCache;
    uitest::RecordingShell m_shell;
};

} // namespace accounts_test
