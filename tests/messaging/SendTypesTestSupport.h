/*
 * Builds scripted service-double replies for the balance query, and a fixture that points the send
 * pages at the one shared double. SetUp scripts an empty account reply and a three-type balance
 * reply, registers the user-info task, and only then builds the pages, waiting for the task their
 * creation starts. TearDown clears the after-user-info step and resets the connection globals.
 * RunStartupTask starts that same task again on the frame's task thread and waits for it, so a
 * test can change the script and fetch again.
 */
#pragma once
// The send pages with the service double answering the start-up task's requests (header and
// send types), one double for the suite.
#include "SendPagesTestSupport.h"

#include "core/net/ConnectionGlobals.h"
#include "messaging/SendTypes.h"
#include "service/DoubleSuite.h"
#include "shell/mainwindow/CurrentUserInfo.h"
#include "shell/task/TaskStarter.h"

namespace sendtest {

using testsupport::ScriptedReply;

// A Balance item.
inline ScriptedReply::Item BalanceItem(const QString& kind, const QString& count, const QString& name,
                                       const QString& length, const QString& element = QStringLiteral("Balance"))
{
    ScriptedReply::Item item{element, {{"BalanceType", kind}, {"BalanceCount", count}, {"GateTypeName", name}}};
    // A null length leaves MsgLength out entirely, while an empty string would still send an empty
    // field.
    if (!length.isNull())
        item.fields.append({QStringLiteral("MsgLength"), length});
    return item;
}

// Wraps the items in a reply with no top-level fields.
inline ScriptedReply BalanceReply(const QList<ScriptedReply::Item>& items)
{
    ScriptedReply reply;
    reply.items = items;
    return reply;
}

// 普通短信 101, 网址短信 810 and 彩信 809.
inline ScriptedReply ThreeTypes()
{
    return BalanceReply({BalanceItem("101", "5000", "普通短信", "70"), BalanceItem("810", "3000", "网址短信", "70"),
                         BalanceItem("809", "2000", "彩信", "0")});
}

class ServiceSendTest : public testsupport::WithServiceDouble<SendPagesTest> {
protected:
    void SetUp() override
    {
        // The double and its scripts must be in place before SendPagesTest::SetUp, because
        // creating the pages starts the task that sends both requests.
        PointAtDouble();
        ClearDouble();
        s_double->Script(QStringLiteral("GetAccountInfo"), ScriptedReply());
        s_double->Script(QStringLiteral("GetBalanceInfo"), ThreeTypes());
        shell::RegisterCurrentUserInfoTask();
        SendPagesTest::SetUp();
        ASSERT_TRUE(WaitTask());
    }
    void TearDown() override
    {
        SendPagesTest::TearDown();
        shell::SetAfterUserInfoStep({});
        core::ResetConnectionGlobals();
    }

    bool WaitTask()
    {
        // Polls until the frame's task thread reports that it has finished; a false result fails
        // the caller's assertion.
        return uitest::WaitUntil([this] { return shell::IsTaskThreadFinished(m_frame->m_pTaskThread); });
    }
    // The start-up task once more (the header and the send types).
    void RunStartupTask()
    {
        shell::TaskStartRequest request;
        request.name = QString::fromUtf16(shell::kTaskGetCurLoginUserInfo);
        request.owner = m_frame;
        // Any outcome other than Started fails at once, instead of waiting for a task that never
        // runs.
        ASSERT_EQ(shell::RunTaskStarter(m_frame->m_pTaskThread, request), shell::TaskStartOutcome::Started);
        ASSERT_TRUE(WaitTask());
    }
    static QList<testsupport::RecordedRequest> Requests(const QString& apiType) { return RequestsOf(apiType); }
};

} // namespace sendtest
