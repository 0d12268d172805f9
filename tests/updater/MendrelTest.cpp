// The patch program on its own: started in a lib folder, it merges the package's configuration
// into the user's and answers with a result file.
#include "updater/UpdaterFixture.h"

#include <QDir>
#include <QFile>

namespace updatertest {
namespace {

// Fixture giving each test a temporary folder whose lib folder holds a copy of the built patch
// program, so every run reads and writes only that folder's files.
class MendrelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A temporary folder that could not be made stops the test here, before anything is copied
        // into it.
        ASSERT_TRUE(m_dir.isValid());
        m_lib = m_dir.filePath("lib");
        QDir().mkpath(m_lib);
        // The copy, not the built program, is what runs, so it finds its configuration files in
        // this test's lib folder.
        ASSERT_TRUE(QFile::copy(BuiltMendrel(), Lib("Mendrel")));
    }
    QString Lib(const QString& name) const { return m_lib + "/" + name; }
    // Gives only the exit code; the tests take 0 as success and look at the result files for the
    // rest.
    int RunMendrel()
    {
        // Started from elsewhere: it finds its lib folder by its own path.
        return testsupport::RunProcess(Lib("Mendrel"), {}).exitCode;
    }
    // Removed with the fixture, taking lib and every file written into it.
    QTemporaryDir m_dir;
    QString m_lib;
};

TEST_F(MendrelTest, MergesNewVersionAndMissingKeys)
{
    struct Case {
        const char* label;
        Keys user;
        Keys package;
        Keys expected;
    };
    // From the cases: the package's ClientVersion replaces the user's, keys only the package has
    // are added, and a key the user already has keeps the user's value even when empty, e.g.
    // ProxyIp "" stays "" though the package offers 10.0.0.1.
    const Case cases[] = {
        {"newer version, a new key, a package default",
         {{"UserName", "dXNlcg=="}, {"ClientVersion", "2.0.0.4"}, {"OemType", "Moraq"}},
         {{"UserName", "package"}, {"ClientVersion", "2.0.0.5"}, {"NewKey", "n"}},
         {{"UserName", "dXNlcg=="}, {"ClientVersion", "2.0.0.5"}, {"OemType", "Moraq"}, {"NewKey", "n"}}},
        {"user file without a version",
         {{"UserName", "u"}},
         {{"ClientVersion", "3.0"}},
         {{"UserName", "u"}, {"ClientVersion", "3.0"}}},
        {"empty values stay the user's",
         {{"ProxyIp", ""}, {"ClientVersion", "1"}},
         {{"ProxyIp", "10.0.0.1"}, {"ClientVersion", "2"}},
         {{"ProxyIp", ""}, {"ClientVersion", "2"}}},
        {"passwords kept in the keyring are not brought back",
         {{"UserPwd", ""}, {"ProxyUserPwd", ""}, {"ClientVersion", "1"}},
         {{"UserPwd", "cGFzcw=="}, {"ProxyUserPwd", "cHA="}, {"ClientVersion", "2"}},
         {{"UserPwd", ""}, {"ProxyUserPwd", ""}, {"ClientVersion", "2"}}},
    };
    for (const Case& c : cases) {
        WriteConfig(Lib("SmsLocalConfig.xml"), c.user);
        WriteConfig(Lib("SmsLocalConfig_new.xml"), c.package);
        EXPECT_EQ(RunMendrel(), 0) << c.label;
        EXPECT_TRUE(QFile::exists(Lib("Sms_UpgradeSuccess.txt"))) << c.label;
        EXPECT_FALSE(QFile::exists(Lib("Sms_UpgradeError.txt"))) << c.label;
        // A successful merge is expected to remove the package's file, so a later run finds
        // nothing to merge.
        EXPECT_FALSE(QFile::exists(Lib("SmsLocalConfig_new.xml"))) << c.label;
        for (const auto& [key, value] : c.expected)
            EXPECT_EQ(ConfigValue(Lib("SmsLocalConfig.xml"), key), value) << c.label << " " << key.toStdString();
        // Still a well-formed UTF-16 file for other readers.
        EXPECT_EQ(testsupport::RunProcess("xmllint", {"--noout", Lib("SmsLocalConfig.xml")}).exitCode, 0);
        // Removed so the next case's check sees only the answer of its own run.
        QFile::remove(Lib("Sms_UpgradeSuccess.txt"));
    }
}

// With no package file, the run still succeeds and leaves the user's file byte for byte as it was.
TEST_F(MendrelTest, NothingToMergeIsSuccess)
{
    WriteConfig(Lib("SmsLocalConfig.xml"), {{"ClientVersion", "2.0.0.5"}});
    const QByteArray before = testsupport::ReadAll(Lib("SmsLocalConfig.xml"));
    EXPECT_EQ(RunMendrel(), 0);
    EXPECT_TRUE(QFile::exists(Lib("Sms_UpgradeSuccess.txt")));
    EXPECT_EQ(testsupport::ReadAll(Lib("SmsLocalConfig.xml")), before);
}

TEST_F(MendrelTest, UnreadableFilesLeaveTheConfigurationAsItWas)
{
    struct Case {
        const char* label;
        const char* brokenFile;
    };
    // Each case first writes both files well, then overwrites one of them with bytes that are not
    // a configuration.
    for (const Case& c : {Case{"broken new file", "SmsLocalConfig_new.xml"}, Case{"broken user file", "SmsLocalConfig.xml"}}) {
        WriteConfig(Lib("SmsLocalConfig.xml"), {{"UserName", "u"}, {"ClientVersion", "1"}});
        WriteConfig(Lib("SmsLocalConfig_new.xml"), {{"ClientVersion", "2"}});
        testsupport::WriteAll(Lib(c.brokenFile), "\xFF\xFEnot xml");
        // Taken after the breaking, so when the user's file is the broken one it must stay exactly
        // as broken.
        const QByteArray before = testsupport::ReadAll(Lib("SmsLocalConfig.xml"));
        EXPECT_NE(RunMendrel(), 0) << c.label;
        EXPECT_TRUE(QFile::exists(Lib("Sms_UpgradeError.txt"))) << c.label;
        EXPECT_FALSE(QFile::exists(Lib("Sms_UpgradeSuccess.txt"))) << c.label;
        EXPECT_EQ(testsupport::ReadAll(Lib("SmsLocalConfig.xml")), before) << c.label;
        // Removed so the next case's check sees only the answer of its own run.
        QFile::remove(Lib("Sms_UpgradeError.txt"));
    }
}

} // namespace
} // namespace updatertest
