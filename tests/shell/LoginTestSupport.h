#pragma once
// A staged installation for the login tests: a temporary folder with lib/SmsLocalConfig.xml made
// from the shipped configuration, its carriers pointed at the demo service double, the repository's
// skin, the log files in a folder of their own, and a shell that records the links it is asked
// to open.
#include "core/net/ConnectionGlobals.h"
#include "platform/ui/Shell.h"
#include "service/ServiceDouble.h"
#include "shell/config/InstallConfig.h"
#include "shell/login/LoginGlobals.h"
#include "shell/login/VersionCheckThread.h"
#include "support/LogFolder.h"
#include "support/TestSupport.h"
#include "uisupport/ModalScript.h"
#include "uisupport/UiTestSupport.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace logintest {

inline const QString kDemoVersion = QStringLiteral("0.1");

class RecordingShell : public platform::ui::Shell {
public:
    bool OpenUrl(const QString& url) override
    {
        urls.append(url);
        return true;
    }
    bool StartProcess(const QString&, const QStringList&, const QString& = {}) override { return false; }
    QStringList urls;
};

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

} // namespace logintest
