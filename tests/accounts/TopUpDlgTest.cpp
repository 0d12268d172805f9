// The prepaid top-up dialog against the scripted double: what it refuses unsent, what it sends,
// and what it shows for each answer, with both texts kept and the card password never logged.
#include "DetailTestSupport.h"

#include "accounts/topup/CUserTopUpDlg.h"

using accounts::CUserTopUpDlg;
using testsupport::RecordedRequest;
using testsupport::ScriptedReply;
using uitest::ModalContext;

namespace {

const QString kMobicarte = QStringLiteral("Mobicarte");
const QString kPassword = QStringLiteral("pw-Secret-9137");

class TopUpDlgTest : public accounts_test::DetailSuite {
protected:
    // Opens the dialog, runs `inside` in it, closes it; returns the message boxes' texts.
    QStringList Run(const std::function<void(ModalContext&)>& inside)
    {
        uitest::ModalScript script;
        script.Then([&](ModalContext& m) {
            inside(m);
            m.Click(QStringLiteral("btn_closewin"));
        });
        script.Always([this](ModalContext& m) {
            m_noButtons << m.Text(QStringLiteral("btn_no"));
            m.SystemClose();
        });
        CUserTopUpDlg dialog;
        dialog.DoModal();
        QStringList texts;
        for (const uitest::ShownModal& shown : script.Shown())
            if (shown.className == QLatin1String("CShowMsgDlg"))
                texts << shown.text;
        return texts;
    }
    QStringList m_noButtons;
};

TEST_F(TopUpDlgTest, BlankCardTextsAreRefusedUnsent)
{
    const QStringList texts = Run([](ModalContext& m) {
        m.SetText(QStringLiteral("edit_usertopup_cardid"), QStringLiteral("   "));
        m.SetText(QStringLiteral("edit_usertopup_cardpwd"), QStringLiteral("123456"));
        m.Click(QStringLiteral("btn_true"));
        m.SetText(QStringLiteral("edit_usertopup_cardid"), QStringLiteral("8888"));
        m.SetText(QStringLiteral("edit_usertopup_cardpwd"), QString());
        m.Click(QStringLiteral("btn_true"));
    });
    EXPECT_EQ(texts, QStringList(2, QStringLiteral("充值卡信息不全，请调整！")));
    EXPECT_TRUE(RequestsOf(kMobicarte).isEmpty());
}

TEST_F(TopUpDlgTest, EnterSendsTheTrimmedCardAndTheTextsStay)
{
    s_double->Script(kMobicarte, ScriptedReply());
    QString cardAfter, passwordAfter, typed;
    const QStringList texts = Run([&](ModalContext& m) {
        m.Type(QStringLiteral("edit_usertopup_cardid"), QString(31, u'7'));
        typed = m.Text(QStringLiteral("edit_usertopup_cardid"));
        m.SetText(QStringLiteral("edit_usertopup_cardid"), QStringLiteral("  8888000011112222 "));
        m.SetText(QStringLiteral("edit_usertopup_cardpwd"), QStringLiteral(" ") + kPassword + QStringLiteral("\t"));
        uitest::SaveScreenshot(m.Window(), QStringLiteral("topup.png"));
        m.PressKey(Qt::Key_Return);
        m.PressKey(Qt::Key_Escape); // does nothing
        cardAfter = m.Text(QStringLiteral("edit_usertopup_cardid"));
        passwordAfter = m.Text(QStringLiteral("edit_usertopup_cardpwd"));
    });
    EXPECT_EQ(typed, QString(30, u'7'));
    EXPECT_EQ(texts, QStringList{QStringLiteral("充值成功")});
    EXPECT_EQ(cardAfter, QStringLiteral("  8888000011112222 "));
    EXPECT_EQ(passwordAfter, QStringLiteral(" ") + kPassword + QStringLiteral("\t"));
    const QList<RecordedRequest> sent = RequestsOf(kMobicarte);
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent[0].text, QStringLiteral("<Request><accessToken>%1</accessToken><APIType>Mobicarte</APIType>"
                                           "<LoginedUid>10001</LoginedUid><PrepaidCard>8888000011112222</PrepaidCard>"
                                           "<PrepaidCardPWD>%2</PrepaidCardPWD></Request>\r\n")
                                .arg(accounts_test::kToken, kPassword));
    EXPECT_FALSE(s_logs->ClientLogText().contains(kPassword));
}

TEST_F(TopUpDlgTest, EachAnswerHasItsMessage)
{
    struct Case {
        const char* what;
        std::function<void()> answer;
        QString message;
        bool forceQuit;
    };
    const QList<Case> cases = {
        {"refused", [] { s_double->Script(kMobicarte, ScriptedReply::Failure("1", QStringLiteral("该充值卡已使用"))); },
         QStringLiteral("充值失败，原因：该充值卡已使用"), false},
        {"session gone", [] { s_double->Script(kMobicarte, ScriptedReply::Failure("52", QStringLiteral("登录已失效"))); },
         QStringLiteral("充值失败，原因：登录已失效"), true},
        {"garbage", [] { s_double->Script(kMobicarte, ScriptedReply::Raw(QStringLiteral("<Response><Code>0</Cod></Response>"))); },
         QStringLiteral("无法读取服务器的应答，请稍后查看余额确认是否充值成功！"), false},
        {"no reply", [] { s_double->Fault(QStringLiteral("refuse")); }, QStringLiteral("充值请求失败，请重试！"), false},
    };
    for (const Case& c : cases) {
        s_double->ClearFaults();
        c.answer();
        m_noButtons.clear();
        const QStringList texts = Run([](ModalContext& m) {
            m.SetText(QStringLiteral("edit_usertopup_cardid"), QStringLiteral("1234"));
            m.SetText(QStringLiteral("edit_usertopup_cardpwd"), kPassword);
            m.Click(QStringLiteral("btn_true"));
        });
        EXPECT_EQ(texts, QStringList{c.message}) << c.what;
        ASSERT_EQ(m_noButtons.size(), 1) << c.what;
        EXPECT_EQ(m_noButtons[0], c.forceQuit ? QStringLiteral("强制退出") : QStringLiteral("确定")) << c.what;
    }
    EXPECT_FALSE(s_logs->ClientLogText().contains(kPassword));
}

} // namespace
