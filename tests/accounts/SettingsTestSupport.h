#pragma once
// The settings dialog under test: a fresh local database, the service double answering scripts
// (one for the suite), the login state of a logged-in user, the scripted modal runner and a shell
// that records the links it is asked to open.
#include "accounts/settings/CSmsSystemSetDlg.h"
#include "core/net/ConnectionGlobals.h"
#include "core/net/ServiceSettings.h"
#include "platform/ui/Shell.h"
#include "service/DoubleSuite.h"
#include "shell/DbTestSupport.h"
#include "shell/login/LoginGlobals.h"
#include "uisupport/ModalScript.h"
#include "uisupport/UiTestSupport.h"

#include "core/codec/TextCodec.h"

#include <QFile>

#include <functional>

namespace settingstest {

using testsupport::ScriptedReply;

class RecordingShell : public platform::ui::Shell {
public:
    bool OpenUrl(const QString& url) override
    {
        urls << url;
        return platform::ui::IsBrowserUrl(url);
    }
    bool StartProcess(const QString&, const QStringList&, const QString&) override { return false; }
    QStringList urls;
};

// A GetCpyInfo answer with every field the tab reads.
inline ScriptedReply CompanyReply(const QString& mailVerified = QStringLiteral("N"))
{
    ScriptedReply r;
    r.fields = {{"CpyMail", "info@firm.example"},
                {"CpyTel", "010-88886666"},
                {"CpyIm", "12345678"},
                {"CpyAddress", "长安街1号"},
                {"CpyName", "测试科技有限公司"},
                {"CpyInfo", "第一行\n第二行"},
                {"CpySignName", "测试"},
                {"CpyLinkman", "李四"},
                {"CpyProvince", "上海"},
                {"CpyVocation", "软件"},
                {"CpyIDCard", "110101199001011234"},
                {"CpyMobile", "13900001111"},
                {"CpyNickName", "测试企业"},
                {"IsMailVerify", mailVerified},
                {"AuthmailURL", "http://127.0.0.1:9/verify/mail?token=%s&x=%d%2F"},
                {"UserPhoneURL", "https://127.0.0.1:9/verify/phone?token=%s"}};
    return r;
}

inline ScriptedReply CodeReply(const QString& code, const QString& desc = {})
{
    ScriptedReply r;
    r.code = code;
    r.desc = desc;
    return r;
}

// A reply that arrives whole but is no XML document.
inline ScriptedReply UnreadableReply()
{
    ScriptedReply r;
    r.raw = QStringLiteral("<<garbage>> not a reply</Response>");
    return r;
}

class SettingsFixture : public testsupport::WithServiceDouble<dbtest::DbFixture> {
protected:
    static void SetUpTestSuite()
    {
        uitest::LoadSkin();
        WithServiceDouble::SetUpTestSuite();
    }
    void SetUp() override
    {
        DbFixture::SetUp();
        ClearDouble();
        s_double->Script(QStringLiteral("GetCpyInfo"), CompanyReply());
        s_double->Script(QStringLiteral("ChangeCpyInfo"), CodeReply(QStringLiteral("0")));
        s_double->Script(QStringLiteral("ChangePassword"), CodeReply(QStringLiteral("0")));
        PointAtDouble();
        core::g_strAccessToken = QStringLiteral("tok-123");
        shell::ResetLoginGlobals();
        shell::g_strLoginedUid = QStringLiteral("10001");
        shell::g_strSignName = QStringLiteral("【旧签名】");
        shell::g_strOemType = QStringLiteral("Moraq");
        platform::ui::SetShell(&m_shell);
        // Message boxes (anything no test step answers): remember the button, close the box.
        m_script.Always([this](uitest::ModalContext& m) {
            if (m.Request().className == QLatin1String("CShowMsgDlg"))
                m_boxButtons << m.Text(QStringLiteral("btn_no"));
        });
    }
    void TearDown() override
    {
        platform::ui::SetShell(nullptr);
        shell::ResetLoginGlobals();
        core::ResetConnectionGlobals();
        core::ResetServiceSettings();
        DbFixture::TearDown();
    }

    // Opens the dialog on `tab`; `drive` acts on it while it is shown (the window is
    // script.Shown()[0]). Returns DoModal's result.
    int Open(int tab, const std::function<void(uitest::ModalContext&)>& drive)
    {
        m_script.Then([&](uitest::ModalContext& m) { drive(m); });
        accounts::CSmsSystemSetDlg dialog(tab);
        return dialog.DoModal();
    }

    // The texts of the message boxes shown, in order.
    QStringList Messages() const
    {
        QStringList out;
        for (const auto& s : m_script.Shown()) {
            if (s.className == QLatin1String("CShowMsgDlg"))
                out << s.text;
        }
        return out;
    }

    // Both log files of the test (the client's and the HTTP library's).
    QString AllLogText() const
    {
        QFile http(m_logs.Path() + QStringLiteral("/tarnic.log"));
        QString text = LogText();
        if (http.open(QIODevice::ReadOnly))
            text += core::Utf16LeToWide(http.readAll());
        return text;
    }

    uitest::ModalScript m_script;
    QStringList m_boxButtons; // the one button of each message box: "确定", or "强制退出"
    RecordingShell m_shell;
};

} // namespace settingstest
