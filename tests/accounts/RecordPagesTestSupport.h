#pragma once
// The record pages in the real main window (offscreen, shipped skin), talking to one scripted
// service double per suite, with the scripted user of the frame tests.
#include "shell/FrameTestSupport.h"

#include "accounts/AccountsFrame.h"
#include "core/net/ConnectionGlobals.h"
#include "platform/skin/SkinWindow.h"
#include "service/ServiceDouble.h"
#include "shell/controls/CRSListCtrl.h"

namespace recordtest {

using testsupport::RecordedRequest;
using testsupport::ScriptedReply;
using uitest::ModalContext;

inline const QString kToken = QStringLiteral("5c0ffee7d00d4a11");

class RecordPagesTest : public frametest::FrameTest {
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
        core::ResetConnectionGlobals();
        core::g_strServerIp = s_double->Host();
        core::g_strServerPort = QString::number(s_double->Port());
        core::g_strAccessToken = kToken;
        shell::g_strLoginedUid = QStringLiteral("10001");
        shell::g_strLoginName = QStringLiteral("zhangsan");
        accounts::RegisterFramePages();
    }
    void TearDown() override
    {
        FrameTest::TearDown();
        core::ResetConnectionGlobals();
    }

    platform::skin::SkinWindow* Window() const { return m_frame->GetSkinWindow(); }
    platform::skin::SkinControl* Control(const QString& name) const { return Window()->FindControl(name); }
    // The requests of one APIType the double received, in order.
    static QList<RecordedRequest> RequestsOf(const QString& apiType)
    {
        QList<RecordedRequest> found;
        for (const RecordedRequest& r : s_double->Requests())
            if (r.apiType == apiType)
                found << r;
        return found;
    }
    static ScriptedReply CpyUsers(const QStringList& names)
    {
        ScriptedReply reply;
        for (int i = 0; i < names.size(); ++i)
            reply.items.append({QStringLiteral("CpyUser"),
                                {{QStringLiteral("CpyUid"), QString::number(i + 1)},
                                 {QStringLiteral("UserName"), QStringLiteral("用户%1").arg(i + 1)},
                                 {QStringLiteral("LoginName"), names[i]}}});
        return reply;
    }

    static inline testsupport::ServiceDouble* s_double = nullptr;
};

} // namespace recordtest
