// The configuration file: every key in its form, exact-compare writes, no created file or key,
// a whole-file atomic save with mode 0600, and read-modify-write under one lock.
#include "shell/config/LocalConfig.h"

#include "core/xml/Xml.h"
#include "support/FileSizeLimit.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using shell::ConfigChanges;
using shell::ConfigKey;
using shell::ConfigValues;
using shell::ConfigWriteResult;

// Each test writes its own SmsLocalConfig.xml into a fresh temporary folder, which is removed with
// the fixture.
class ConfigFileTest : public ::testing::Test {
protected:
    // Writes a UTF-16 configuration file with the given root and one element per key; every
    // catalogue key but those in `skip` gets the value "v-<name>".
    QString MakeConfig(const QString& rootName = QStringLiteral("SmsLocalConfig"),
                       std::initializer_list<ConfigKey> skip = {})
    {
        core::XmlNode root;
        root.SetName(rootName);
        // Every catalogue key not listed in `skip` becomes one child element. A skipped key is
        // therefore absent from the file, not present with an empty value.
        for (const shell::ConfigKeyInfo& info : shell::ConfigCatalogue()) {
            if (std::find(skip.begin(), skip.end(), info.key) == skip.end())
                root.AppendChild(QString::fromUtf16(info.name),
                                 QStringLiteral("v-") + QString::fromUtf16(info.name));
        }
        const QString path = m_dir.filePath(QStringLiteral("SmsLocalConfig.xml"));
        // The result of SaveXmlFile is checked here so that a broken fixture fails loudly instead
        // of letting a later check fail for an unrelated reason.
        EXPECT_TRUE(core::SaveXmlFile(core::GetXML(root), path));
        ::chmod(QFile::encodeName(path).constData(), 0644);
        return path;
    }

    static ConfigValues ReadBack(const QString& path)
    {
        ConfigValues values;
        EXPECT_TRUE(shell::ReadLocalConfig(path, values));
        return values;
    }

    // The stored text of a key as xmllint reads it from the saved file.
    static QString XmllintValue(const QString& path, const QString& key)
    {
        int status = -1;
        QString text = QString::fromUtf8(
            RunXmllint({"--xpath", QStringLiteral("string(/*/%1)").arg(key).toStdString(), path.toStdString()}, &status));
        EXPECT_EQ(status, 0);
        // xmllint ends its output with a newline, which is not part of the stored value.
        if (text.endsWith(u'\n'))
            text.chop(1);
        return text;
    }

    // Runs xmllint through fork and exec (a plain fork keeps ThreadSanitizer's view of the
    // process exact, which a vfork-style spawn does not); gives its output and exit status.
    static QByteArray RunXmllint(const std::vector<std::string>& args, int* status)
    {
        int out[2];
        // If the pipe cannot be made, `status` is left as it was. A caller that preset -1 then
        // fails its status check instead of trusting empty output.
        if (::pipe(out) != 0)
            return {};
        const pid_t pid = ::fork();
        // In the child, stdout is redirected into the pipe and both pipe ends are closed.
        // _exit(127) runs only when exec fails, so a status of 127 means xmllint could not be
        // started.
        if (pid == 0) {
            ::dup2(out[1], STDOUT_FILENO);
            ::close(out[0]);
            ::close(out[1]);
            std::vector<char*> argv{const_cast<char*>("xmllint")};
            for (const std::string& a : args)
                argv.push_back(const_cast<char*>(a.c_str()));
            argv.push_back(nullptr);
            ::execvp("xmllint", argv.data());
            ::_exit(127);
        }
        ::close(out[1]);
        QByteArray bytes;
        char buffer[4096];
        // Reading stops at end-of-file (0) or at an error (-1).
        for (ssize_t n; (n = ::read(out[0], buffer, sizeof buffer)) > 0;)
            bytes.append(buffer, n);
        ::close(out[0]);
        int wstatus = 0;
        ::waitpid(pid, &wstatus, 0);
        *status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1;
        return bytes;
    }

    QTemporaryDir m_dir;
};

TEST_F(ConfigFileTest, EveryKeyIsWrittenInItsFormAndReadBack)
{
    const QString path = MakeConfig();
    struct Case {
        ConfigKey key;
        QString value;  // readable form
        // A stored text equal to the readable value marks a key kept as plain text; the others are
        // stored base64-encoded.
        QString stored; // expected text in the file (base64 computed by Python's codec)
    };
    const std::vector<Case> cases = {
        {ConfigKey::CompanyName, QStringLiteral("岚雀讯达"), QStringLiteral("5bKa6ZuA6K6v6L6+")},
        {ConfigKey::UserName, QStringLiteral("admin"), QStringLiteral("YWRtaW4=")},
        {ConfigKey::UserPwd, QStringLiteral("密码Ab1"), QStringLiteral("5a+G56CBQWIx")},
        {ConfigKey::ProxyUserPwd, QStringLiteral("proxy pw"), QStringLiteral("cHJveHkgcHc=")},
        {ConfigKey::SelComuCompany, QStringLiteral("Unicom"), QStringLiteral("Unicom")},
        {ConfigKey::ProxyUserName, QStringLiteral("a&b<c>"), QStringLiteral("a&b<c>")},
    };
    ConfigChanges changes;
    for (const Case& c : cases)
        changes.Set(c.key, c.value);
    // Every other text key gets a value of its own.
    for (const shell::ConfigKeyInfo& info : shell::ConfigCatalogue()) {
        if (info.form == shell::ConfigForm::Text && info.key != ConfigKey::ProxyUserName)
            changes.Set(info.key, QStringLiteral("new ") + QString::fromUtf16(info.name));
    }
    // SetFlag returns the changes object, so the three flags can be chained.
    changes.SetFlag(ConfigKey::NeedProxyCert, true)
        .SetFlag(ConfigKey::SmsAutoStart, false)
        .SetFlag(ConfigKey::WinMinOnTray, true);
    ASSERT_EQ(shell::WriteLocalConfig(path, changes), ConfigWriteResult::Saved);

    const ConfigValues values = ReadBack(path);
    for (const Case& c : cases) {
        const QString name = shell::ConfigKeyName(c.key);
        EXPECT_EQ(values.Stored(c.key), c.stored) << qPrintable(name);
        EXPECT_EQ(values.Text(c.key), c.value) << qPrintable(name);
        EXPECT_EQ(XmllintValue(path, name), c.stored) << qPrintable(name);
    }
    for (const shell::ConfigKeyInfo& info : shell::ConfigCatalogue()) {
        if (info.form == shell::ConfigForm::Text && info.key != ConfigKey::ProxyUserName) {
            EXPECT_EQ(values.Text(info.key), QStringLiteral("new ") + QString::fromUtf16(info.name));
        }
    }
    EXPECT_EQ(XmllintValue(path, QStringLiteral("NeedProxyCert")), QStringLiteral("true"));
    EXPECT_EQ(XmllintValue(path, QStringLiteral("SmsAutoStart")), QStringLiteral("false"));
    EXPECT_TRUE(values.Flag(ConfigKey::NeedProxyCert));
    EXPECT_FALSE(values.Flag(ConfigKey::SmsAutoStart));
    EXPECT_TRUE(values.Flag(ConfigKey::WinMinOnTray));

    // The saved file is UTF-16 with a byte-order mark and parses as a whole.
    EXPECT_TRUE(testsupport::ReadAll(path).startsWith("\xFF\xFE"));
    int status = -1;
    // --noout makes xmllint parse the whole file without printing it; only its exit status counts.
    RunXmllint({"--noout", path.toStdString()}, &status);
    EXPECT_EQ(status, 0);
}

TEST_F(ConfigFileTest, FlagsReadTrueIgnoringCaseAndAnythingElseAsFalse)
{
    const QString path = MakeConfig();
    // Only "true" in any letter case reads as true. The leading-space case shows the value is not
    // trimmed, and "1" or "yes" count as false.
    const std::vector<std::pair<QString, bool>> cases = {
        {QStringLiteral("TRUE"), true}, {QStringLiteral("True"), true}, {QStringLiteral("true"), true},
        {QStringLiteral("1"), false},   {QStringLiteral("yes"), false}, {QString(), false},
        {QStringLiteral(" true"), false},
    };
    for (const auto& [stored, expected] : cases) {
        // Set writes the flag's text exactly as given, which lets the test store values that
        // SetFlag itself would never produce.
        ASSERT_EQ(shell::WriteLocalConfig(path, ConfigChanges().Set(ConfigKey::NeedProxyCert, stored)),
                  ConfigWriteResult::Saved);
        EXPECT_EQ(ReadBack(path).Flag(ConfigKey::NeedProxyCert), expected) << qPrintable(stored);
    }
}

// Writes compare old and new stored text exactly. A change that differs only in letter case,
// whether in base64 output or in a plain value, must still reach the file.
TEST_F(ConfigFileTest, ChangeOfLetterCaseAloneIsSaved)
{
    const QString path = MakeConfig();
    // "aaa" and "aaG" encode to "YWFh" and "YWFH": base64 texts equal when case is ignored.
    ASSERT_EQ(shell::WriteLocalConfig(path, ConfigChanges().Set(ConfigKey::UserPwd, QStringLiteral("aaa"))),
              ConfigWriteResult::Saved);
    ASSERT_EQ(ReadBack(path).Stored(ConfigKey::UserPwd), QStringLiteral("YWFh"));
    ASSERT_EQ(shell::WriteLocalConfig(path, ConfigChanges()
                                                .Set(ConfigKey::UserPwd, QStringLiteral("aaG"))
                                                .Set(ConfigKey::OemMainTitle, QStringLiteral("V-OEMMAINTITLE"))),
              ConfigWriteResult::Saved);
    const ConfigValues values = ReadBack(path);
    EXPECT_EQ(values.Stored(ConfigKey::UserPwd), QStringLiteral("YWFH"));
    EXPECT_EQ(values.Text(ConfigKey::UserPwd), QStringLiteral("aaG"));
    EXPECT_EQ(values.Text(ConfigKey::OemMainTitle), QStringLiteral("V-OEMMAINTITLE"));
}

// UserPwd and ProxyIp are absent from the file. Setting them must neither add their elements nor
// stop the UserName change from being saved.
TEST_F(ConfigFileTest, MissingKeyReadsEmptyAndIsNeverCreated)
{
    // Another root name works the same.
    const QString path = MakeConfig(QStringLiteral("Settings"), {ConfigKey::UserPwd, ConfigKey::ProxyIp});
    ASSERT_EQ(shell::WriteLocalConfig(path, ConfigChanges()
                                                .Set(ConfigKey::UserPwd, QStringLiteral("secret"))
                                                .Set(ConfigKey::ProxyIp, QStringLiteral("10.0.0.1"))
                                                .Set(ConfigKey::UserName, QStringLiteral("bob"))),
              ConfigWriteResult::Saved);
    const ConfigValues values = ReadBack(path);
    EXPECT_FALSE(values.Has(ConfigKey::UserPwd));
    EXPECT_TRUE(values.Text(ConfigKey::UserPwd).isEmpty());
    EXPECT_FALSE(values.Has(ConfigKey::ProxyIp));
    EXPECT_EQ(values.Text(ConfigKey::UserName), QStringLiteral("bob"));
    const QByteArray bytes = testsupport::ReadAll(path);
    // The two BOM bytes are skipped and the rest is read as UTF-16, so a new <UserPwd element
    // would show up in this search.
    EXPECT_EQ(QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData() + 2), (bytes.size() - 2) / 2)
                  .indexOf(QStringLiteral("<UserPwd")),
              -1);
    // "bob" is stored as its base64 text "Ym9i".
    EXPECT_EQ(XmllintValue(path, QStringLiteral("UserName")), QStringLiteral("Ym9i"));
}

TEST_F(ConfigFileTest, MissingFileIsNeitherReadNorCreated)
{
    const QString path = m_dir.filePath(QStringLiteral("SmsLocalConfig.xml"));
    ConfigValues values;
    int error = 0;
    // The errno of the failed read is handed back through `error`; ENOENT here distinguishes a
    // missing file from an unreadable one.
    EXPECT_FALSE(shell::ReadLocalConfig(path, values, &error));
    EXPECT_EQ(error, ENOENT);
    // A write first reads the existing file, so a missing file gives ReadFailed and no file is
    // created.
    EXPECT_EQ(shell::WriteLocalConfig(path, ConfigChanges().Set(ConfigKey::UserName, QStringLiteral("x"))),
              ConfigWriteResult::ReadFailed);
    EXPECT_FALSE(QFileInfo::exists(path));
    // Hidden entries are listed too, so a leftover temporary file would also make this check fail.
    EXPECT_TRUE(QDir(m_dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty());
}

TEST_F(ConfigFileTest, SavedFileIsPrivateToItsOwner)
{
    const QString path = MakeConfig();
    struct stat before {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &before), 0);
    // This precondition comes from MakeConfig's chmod to 0644.
    ASSERT_EQ(before.st_mode & 0777, 0644u);
    ASSERT_EQ(shell::WriteLocalConfig(path, ConfigChanges().Set(ConfigKey::UserPwd, QStringLiteral("pw"))),
              ConfigWriteResult::Saved);
    struct stat after {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &after), 0);
    EXPECT_EQ(after.st_mode & 0777, 0600u);
}

TEST_F(ConfigFileTest, FailedSaveLeavesOldFileByteIdentical)
{
    const QString path = MakeConfig();
    const QByteArray old = testsupport::ReadAll(path);
    // A file size limit below the file's size makes the write of the new file fail.
    ConfigWriteResult result;
    {
        // The limit lasts only for this block, so the checks below run without it. 64 bytes is
        // below the size of the full file, so writing the new copy fails.
        testsupport::ScopedFileSizeLimit limit(64);
        ASSERT_TRUE(limit.Ok());
        result = shell::WriteLocalConfig(path, ConfigChanges().Set(ConfigKey::UserName, QStringLiteral("changed")));
    }

    EXPECT_EQ(result, ConfigWriteResult::SaveFailed);
    // The old file is unchanged and it is the only entry in the folder. The save therefore writes
    // a separate file and replaces the old one only on success.
    EXPECT_EQ(testsupport::ReadAll(path), old);
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("SmsLocalConfig.xml")});
}

TEST_F(ConfigFileTest, TwoThreadsChangingOtherKeysLoseNothing)
{
    const QString path = MakeConfig();
    constexpr int kChanges = 500;
    // Each thread checks before every change that its previous value survived the other
    // thread's rewrites; a lost update shows as an older value.
    auto writer = [&path](ConfigKey key, const char* prefix, int* lost) {
        // The starting value matches what MakeConfig wrote for every key.
        QString last = QStringLiteral("v-") + shell::ConfigKeyName(key);
        for (int i = 0; i < kChanges; ++i) {
            ConfigValues values;
            // Stored is compared with the written text, so these two keys are kept as plain text;
            // a failed read also counts as a loss.
            if (!shell::ReadLocalConfig(path, values) || values.Stored(key) != last)
                ++*lost;
            last = QStringLiteral("%1%2").arg(QLatin1String(prefix)).arg(i);
            if (shell::WriteLocalConfig(path, ConfigChanges().Set(key, last)) != ConfigWriteResult::Saved)
                ++*lost;
        }
    };
    int lostA = 0;
    int lostB = 0;
    std::thread a(writer, ConfigKey::TelecomServerIp, "a", &lostA);
    std::thread b(writer, ConfigKey::MobileServerIp, "b", &lostB);
    a.join();
    b.join();
    EXPECT_EQ(lostA, 0);
    EXPECT_EQ(lostB, 0);
    const ConfigValues values = ReadBack(path);
    // Each thread's last value is its prefix followed by kChanges - 1, which is 499 here.
    EXPECT_EQ(values.Stored(ConfigKey::TelecomServerIp), QStringLiteral("a%1").arg(kChanges - 1));
    EXPECT_EQ(values.Stored(ConfigKey::MobileServerIp), QStringLiteral("b%1").arg(kChanges - 1));
}

} // namespace
