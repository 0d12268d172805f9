#pragma once
// The sub-account page in the real main window (offscreen) against the scripted double: the
// page's list, its rows, and the message boxes with the button each one offered.
#include "RecordPagesTestSupport.h"

#include "accounts/subaccounts/ChildAccountPage.h"
#include "shell/controls/ListCtrlTypes.h"

namespace subaccounttest {

using namespace recordtest;

// One account of a ListCpyUsers answer.
struct UserRow {
    QString login;
    QString name;
    QString blocked = QStringLiteral("0");
    QString subNumber = QStringLiteral("0");
};

inline ScriptedReply ListReply(const QList<UserRow>& users)
{
    ScriptedReply reply;
    for (const UserRow& u : users)
        reply.items.append({QStringLiteral("CpyUser"),
                            {{QStringLiteral("LoginName"), u.login},
                             {QStringLiteral("UserName"), u.name},
                             {QStringLiteral("Department"), QStringLiteral("销售部")},
                             {QStringLiteral("UserTel"), QStringLiteral("13800000001")},
                             {QStringLiteral("SubNumber"), u.subNumber},
                             {QStringLiteral("AccountInfo"), QStringLiteral("普通短信:200")},
                             {QStringLiteral("Blocked"), u.blocked}}});
    return reply;
}

// One kind of a GetCpyUserSmsNum answer: its code, name, the user's count and the administrator's.
inline ScriptedReply::Item QuotaKind(const char* code, const char* name, const char* left, const char* admin)
{
    return ScriptedReply::Item{QStringLiteral("SmsNumInfo"),
                               {{QStringLiteral("SmsKind"), QString::fromUtf8(code)},
                                {QStringLiteral("SmsKindName"), QString::fromUtf8(name)},
                                {QStringLiteral("LeftNum"), QString::fromUtf8(left)},
                                {QStringLiteral("AdminLeftNum"), QString::fromUtf8(admin)}}};
}

inline ScriptedReply Code(const QString& code, const QString& desc = {})
{
    return ScriptedReply::Failure(code, desc);
}

class SubAccountTest : public RecordPagesTest {
protected:
    void SetUp() override
    {
        RecordPagesTest::SetUp();
        // The busy dialog is waited out; message boxes are read (their one button noted) and closed.
        m_script.Always([this](ModalContext& m) {
            if (m.Request().className == QLatin1String("CProgressGifDlg")) {
                QWidget* window = m.Window();
                m_busyClosedByTask.push_back(uitest::WaitUntil([window] { return !window->isVisible(); }));
            } else if (m.Request().className == QLatin1String("CShowMsgDlg")) {
                m_boxButtons << m.Text(QStringLiteral("btn_no"));
            }
        });
    }
    // The main window of the administrator "demo", on the sub-account page filled from `users`.
    void OpenPage(const QList<UserRow>& users)
    {
        if (!m_frame) {
            ASSERT_NE(Make(true), nullptr);
            m_frame->m_strLoginedName = QStringLiteral("Demo");
        }
        s_double->Script(QStringLiteral("ListCpyUsers"), ListReply(users));
        m_frame->ShowChildAccountPage(nullptr, 0, 0);
        EXPECT_TRUE(TaskEnded());
    }
    // The page's task has returned (its busy dialog closes a little before).
    bool TaskEnded() const
    {
        return uitest::WaitUntil([this] {
            return !m_frame->m_pTaskThread || m_frame->m_pTaskThread->ExitCode() != shell::kTaskStillActive;
        });
    }
    shell::CRSListCtrl* List() const { return m_frame->Part<accounts::ChildAccountPage>()->m_listChildAccount; }
    QStringList Row(int item) const
    {
        QStringList cells;
        for (int column = 0; column < 7; ++column)
            cells << List()->GetItemText(item, column);
        return cells;
    }
    void Select(const QString& login)
    {
        for (int item = 0; item < List()->GetItemCount(); ++item)
            if (List()->GetItemText(item, 0) == login)
                List()->SetItemState(item, shell::LVIS_SELECTED, shell::LVIS_SELECTED);
    }
    // A click on a page button, and the end of the refresh it may start.
    void Click(const char* button)
    {
        Control(QString::fromLatin1(button))->RaiseEvent(platform::skin::SKIN_EVENT_CLICK);
        EXPECT_TRUE(TaskEnded());
    }
    int Fetches() const { return RequestsOf(QStringLiteral("ListCpyUsers")).size(); }

    QStringList m_boxButtons; // "确定", or "强制退出" for a lost session
};

} // namespace subaccounttest
