#pragma once
// The record pages in the real main window (offscreen, shipped skin), talking to one scripted
// service double per suite, with the scripted user of the frame tests.
#include "shell/FrameTestSupport.h"

#include "accounts/AccountsFrame.h"
#include "core/net/ConnectionGlobals.h"
#include "platform/skin/SkinWindow.h"
#include "service/DoubleSuite.h"
#include "TestToken.h"
#include "shell/controls/CRSListCtrl.h"
#include "uisupport/ListTexts.h"

namespace recordtest {

using testsupport::RecordedRequest;
using testsupport::ScriptedReply;
using uitest::ColumnTitles;
using uitest::ModalContext;
using uitest::RowTexts;

using accounts_test::kToken;

class RecordPagesTest : public testsupport::WithServiceDouble<frametest::FrameTest> {
protected:
    void SetUp() override
    {
        FrameTest::SetUp();
        ClearDouble();
        PointAtDouble();
        core::g_strAccessToken = kToken;
        shell::g_strLoginedUid = QStringLiteral("10001");
        shell::g_strLoginName = QStringLiteral("zhangsan");
        accounts::RegisterFramePages();
        // Busy dialogs are waited out as the frame tests do; each message box notes whether a
        // busy dialog was still on screen when it came, and is answered by the box answer.
        m_script.Always([this](ModalContext& m) {
            if (m.Request().className == "CProgressGifDlg") {
                QWidget* window = m.Window();
                m_busyClosedByTask.push_back(frametest::WaitUntil([window] { return !window->isVisible(); }));
                // The task ends just after it closed the dialog; the next click must not meet it.
                frametest::WaitUntil([this] { return shell::IsTaskThreadFinished(m_frame->m_pTaskThread); });
            } else if (m.Request().className == "CShowMsgDlg") {
                m_busyOpenAtBox.push_back(m_frame && m_frame->m_dlgBusy.isVisible());
                m_boxNoTexts << m.Text(QStringLiteral("btn_no"));
                // Enter answers a one-button box (its "强制退出" would close the window).
                m.Click(m_boxAnswer);
            }
        });
    }
    void TearDown() override
    {
        FrameTest::TearDown();
        core::ResetConnectionGlobals();
    }

    platform::skin::SkinWindow* Window() const { return m_frame->GetSkinWindow(); }
    platform::skin::SkinControl* Control(const QString& name) const { return Window()->FindControl(name); }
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

    // A reply of SendRecord items, each field as given.
    using Fields = QList<QPair<QString, QString>>;
    static ScriptedReply SendRecords(const QList<Fields>& records)
    {
        ScriptedReply reply;
        for (const Fields& fields : records)
            reply.items.append({QStringLiteral("SendRecord"), fields});
        return reply;
    }
    static Fields SentFields(const QString& id, const QString& text = QStringLiteral("你好"))
    {
        return {{QStringLiteral("SendId"), id},         {QStringLiteral("SmsKindName"), QStringLiteral("普通短信")},
                {QStringLiteral("Context"), text},      {QStringLiteral("Subject"), QStringLiteral("彩信") + id},
                {QStringLiteral("SendNum"), QStringLiteral("3")}, {QStringLiteral("SuccNum"), QStringLiteral("2")},
                {QStringLiteral("FailNum"), QStringLiteral("1")}, {QStringLiteral("State"), QStringLiteral("发送完成")},
                {QStringLiteral("SendTime"), QStringLiteral("2013-02-05 10:00:00")},
                {QStringLiteral("UpdateTime"), QStringLiteral("2013-02-05 10:05:00")},
                {QStringLiteral("MobiNum"), QStringLiteral("1")}, {QStringLiteral("UnicNum"), QStringLiteral("1")},
                {QStringLiteral("CdmaNum"), QStringLiteral("1")}, {QStringLiteral("SenderName"), QStringLiteral("demo")}};
    }
    bool Visible(const QString& name) const
    {
        platform::skin::SkinControl* control = Control(name);
        return control && control->IsVisible();
    }
    // Whether each busy dialog shown so far was closed by its task before anything else happened.
    bool AllBusyClosedByTask() const
    {
        for (bool closed : m_busyClosedByTask)
            if (!closed)
                return false;
        return true;
    }

    std::vector<bool> m_busyOpenAtBox;
    QStringList m_boxNoTexts; // "强制退出" marks a box in force-quit mode
    QString m_boxAnswer = QStringLiteral("btn_yes");
};

} // namespace recordtest
