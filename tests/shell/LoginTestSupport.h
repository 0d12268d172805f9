#pragma once
// A staged installation for the login tests: a temporary folder with lib/SmsLocalConfig.xml made
// from the shipped configuration, its carriers pointed at the demo service double, the repository's
// skin, the log files in a folder of their own, and a shell that records the links it is asked
// to open.
#include "core/net/ConnectionGlobals.h"
#include "platform/ui/Shell.h"
#include "service/ServiceDouble.h"
#include "shell/config/InstallConfig.h"
#include "shell/login/CNetSetLogin.h"
#include "shell/login/CUserLoginDlg.h"
#include "shell/login/LoginGlobals.h"
#include "shell/login/VersionCheckThread.h"
#include "support/LogFolder.h"
#include "support/TestSupport.h"
#include "uisupport/ModalScript.h"
#include "uisupport/RecordingShell.h"
#include "uisupport/UiTestSupport.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

namespace logintest {

inline const QString kDemoVersion = QStringLiteral("0.1");

using uitest::RecordingShell;

// The company of the demo login.
inline const QString kDemoCompany = QStringLiteral("演示企业");

inline QString ShippedConfig()
{
    return testsupport::SourceDir() + QStringLiteral("/app/install/SmsLocalConfig.xml");
}

class LoginFixture : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        uitest::EnsureApp();
        uitest::LoadSkin();
        s_logs = new testsupport::ScopedLogFolder;
        s_demo = new testsupport::ServiceDouble;
        ASSERT_TRUE(s_demo->StartDemo(kDemoVersion)) << qPrintable(s_demo->LastError());
    }
    static void TearDownTestSuite()
    {
        delete s_demo;
        s_demo = nullptr;
        delete s_logs;
        s_logs = nullptr;
    }
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        ASSERT_TRUE(QDir(m_dir.path()).mkpath(QStringLiteral("lib")));
        m_config = m_dir.filePath(QStringLiteral("lib/SmsLocalConfig.xml"));
        ASSERT_TRUE(shell::InstallLocalConfig(ShippedConfig(), m_config, kDemoVersion));
        ASSERT_EQ(shell::PointCarriersAt(m_config, s_demo->Host(), QString::number(s_demo->Port())),
                  shell::ConfigWriteResult::Saved);
        shell::g_strLocalConfFile = m_config;
        core::ResetConnectionGlobals();
        shell::ResetLoginGlobals();
        s_demo->ClearScripts();
        s_demo->ClearFaults();
        s_demo->ClearRequests();
        platform::ui::SetShell(&m_shell);
    }
    void TearDown() override
    {
        shell::StopVersionCheckThreads();
        platform::ui::SetShell(nullptr);
        shell::g_strLocalConfFile.clear();
        core::ResetConnectionGlobals();
        shell::ResetLoginGlobals();
    }

    void Set(shell::ConfigKey key, const QString& readable)
    {
        ASSERT_EQ(shell::WriteLocalConfig(m_config, shell::ConfigChanges().Set(key, readable)),
                  shell::ConfigWriteResult::Saved);
    }
    // The requests of the login itself: the window's start-up thread asks GetClientVersion beside
    // it, at a time of its own.
    static QList<testsupport::RecordedRequest> LoginRequests()
    {
        QList<testsupport::RecordedRequest> requests;
        for (const testsupport::RecordedRequest& request : s_demo->Requests())
            if (request.apiType != QLatin1String("GetClientVersion"))
                requests.append(request);
        return requests;
    }

    shell::ConfigValues Config() const
    {
        shell::ConfigValues values;
        EXPECT_TRUE(shell::ReadLocalConfig(m_config, values));
        return values;
    }

    QTemporaryDir m_dir;
    QString m_config;
    RecordingShell m_shell;
    static inline testsupport::ServiceDouble* s_demo = nullptr;
    static inline testsupport::ScopedLogFolder* s_logs = nullptr;
};

// What one run of the login window showed and left.
struct LoginRun {
    int loginOk = -1;
    QStringList boxes;       // texts of the message boxes, in order
    QStringList boxButtons;  // the text of each box's button (its mode)
    QStringList shownClasses;
    QList<bool> downloadLinks; // whether each box offered the client download
};

// The login window and the proxy settings dialog, driven as a user drives them.
class LoginWindowFixture : public LoginFixture {
protected:
    using ModalContext = uitest::ModalContext;

    // Runs the login window; `act` is what the user does in it. Message boxes are read and
    // closed with their button.
    LoginRun Run(const std::function<void(ModalContext&)>& act)
    {
        LoginRun run;
        {
            shell::CUserLoginDlg dialog;
            uitest::ModalScript script;
            script.Then([&](ModalContext& m) { act(m); });
            script.Always([&](ModalContext& m) {
                // The busy dialog of the update install: the user waits until the task closes it.
                if (m.Request().className == QLatin1String("CProgressGifDlg")) {
                    QWidget* busy = m.Window();
                    EXPECT_TRUE(uitest::WaitUntil([busy] { return !busy->isVisible(); }));
                }
                if (m.Request().className == QLatin1String("CShowMsgDlg")) {
                    run.boxes << m.Text(QStringLiteral("msgtext"));
                    run.boxButtons << m.Text(QStringLiteral("btn_no"));
                    run.downloadLinks << uitest::IsVisible(m.Window(), QStringLiteral("btn_Client_Download"));
                    m.Click(QStringLiteral("btn_no"));
                }
            });
            dialog.DoModal();
            run.loginOk = dialog.m_bLoginOk;
            for (const auto& shown : script.Shown())
                run.shownClasses << shown.className;
        }
        return run;
    }
    static std::function<void(ModalContext&)> Login(const QString& company, const QString& user,
                                                     const QString& password, bool remember = false)
    {
        return [=](ModalContext& m) {
            // Chinese cannot be typed as key clicks: set as an input method would.
            m.SetText(QStringLiteral("edit_loginwin_cpyname"), company);
            m.Type(QStringLiteral("edit_loginwin_username"), user);
            m.Type(QStringLiteral("edit_loginwin_pwd"), password);
            if (remember)
                m.Click(QStringLiteral("checkbox_loginwin_remeberpwd"));
            m.Click(QStringLiteral("btn_login"));
        };
    }
    // Runs the proxy settings dialog with `act`; message boxes are closed. The texts of the boxes.
    QStringList RunProxyDialog(const std::function<void(ModalContext&, shell::CNetSetLogin&)>& act)
    {
        QStringList boxes;
        shell::CNetSetLogin dialog;
        uitest::ModalScript script;
        script.Then([&](ModalContext& m) { act(m, dialog); });
        script.Always([&](ModalContext& m) {
            boxes << m.Request().text;
            m.Click(QStringLiteral("btn_no"));
        });
        dialog.DoModal();
        return boxes;
    }
};

} // namespace logintest
