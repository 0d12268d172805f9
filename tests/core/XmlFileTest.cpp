/*
 * Checks configuration files on disk: reading through core::Read, writing through core::GetXML and
 * core::SaveXmlFile, and the error code core::XmlLastError holds after each failure. A tree read
 * from a fixture is changed, saved over a copy of the fixture, checked by xmllint and read back.
 * Each save is expected to leave only the target file in its folder. A save that fails part-way is
 * expected to leave the old bytes, and a successful save to keep the file's permissions.
 */
#include "core/xml/XmlFile.h"
#include "core/xml/XmlNode.h"
#include "core/xml/XmlWriter.h"

#include "XmlTestDump.h"
#include "XmlFixtures.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>

namespace {

using core::XmlNode;

using xmltest::Fixture;

// Lists every entry, hidden ones included, so that any file left next to the saved one shows up in
// the comparison.
QStringList Entries(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
}

TEST(XmlFileTest, ConfigurationReadChangedSavedAndReadAgain)
{
    XmlNode config;
    ASSERT_TRUE(core::Read(Fixture("SmsLocalConfig.xml"), config));
    EXPECT_EQ(config.Name(), QStringLiteral("SmsLocalConfig"));
    // Non-ASCII text and a URL holding '&' must come back decoded exactly.
    EXPECT_EQ(*config.GetChildValue(u"OemMainTitle"), QStringLiteral("岚雀讯达企业短信"));
    EXPECT_EQ(*config.GetChildValue(u"OemUserFreeRegUrl"), QStringLiteral("http://example.com/reg?a=1&b=2"));
    // The element exists but is empty, so GetChildValue gives a non-null, empty string.
    EXPECT_TRUE(config.GetChildValue(u"ProxyIp")->isEmpty());

    ASSERT_NE(config.SetChildValue(u"UserPwd", QStringLiteral("CGFZC3DVCMQ=")), nullptr); // case only
    ASSERT_NE(config.SetChildValue(u"OemCopyRight", QStringLiteral("<新> \"名\" & 'co'")), nullptr);
    ASSERT_NE(config.SetChildValue(u"ProxyIp", QStringLiteral("10.0.0.1")), nullptr);
    // Setting an empty value still finds the child and returns it.
    ASSERT_NE(config.SetChildValue(u"WinMinOnTray", QString()), nullptr);
    // The expected picture is taken before saving, so the read-back tree is compared with the
    // changed tree, not with the fixture.
    const QString expected = xmltest::Dump(config);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("SmsLocalConfig.xml"));
    // The fixture is copied first, so the save replaces an existing file rather than creating one.
    ASSERT_TRUE(QFile::copy(Fixture("SmsLocalConfig.xml"), path));
    ASSERT_TRUE(core::SaveXmlFile(core::GetXML(config), path));
    // With --noout, xmllint prints nothing and exits with 0 only when the saved file is
    // well-formed.
    const auto lint = testsupport::RunProcess(QStringLiteral("xmllint"), {QStringLiteral("--noout"), path});
    EXPECT_EQ(lint.exitCode, 0) << lint.err.toStdString();

    XmlNode again;
    ASSERT_TRUE(core::Read(path, again));
    EXPECT_EQ(xmltest::Dump(again), expected);
    EXPECT_EQ(*again.GetChildValue(u"UserPwd"), QStringLiteral("CGFZC3DVCMQ="));

    // Saving the tree read back gives the same bytes: the layout is stable.
    const QByteArray first = testsupport::ReadAll(path);
    ASSERT_TRUE(core::SaveXmlFile(core::GetXML(again), path));
    EXPECT_EQ(testsupport::ReadAll(path), first);
    // Only the target file may remain: neither save leaves a temporary file behind.
    EXPECT_EQ(Entries(dir.path()), QStringList{QStringLiteral("SmsLocalConfig.xml")});
}

TEST(XmlFileTest, ReadFailures)
{
    QTemporaryDir dir;
    XmlNode node;
    const QString empty = dir.filePath(QStringLiteral("empty.xml"));
    ASSERT_TRUE(testsupport::WriteAll(empty, {}));
    EXPECT_FALSE(core::Read(empty, node));
    // A zero-length file has its own code rather than a parse failure.
    EXPECT_EQ(core::XmlLastError(), core::kXmlReadEmptyFile);

    const QString utf8 = dir.filePath(QStringLiteral("utf8.xml"));
    ASSERT_TRUE(testsupport::WriteAll(utf8, "<?xml version=\"1.0\"?><r><k>v</k></r>"));
    // Plain UTF-8 bytes, even with an XML declaration, do not read as a document.
    EXPECT_FALSE(core::Read(utf8, node));

    EXPECT_FALSE(core::Read(dir.filePath(QStringLiteral("missing.xml")), node));
    EXPECT_EQ(core::XmlLastError(), ENOENT);
    // Opening a folder as the file reports EISDIR.
    EXPECT_FALSE(core::Read(dir.path(), node));
    EXPECT_EQ(core::XmlLastError(), EISDIR);

    // No byte-order mark and an odd last byte: still whole UTF-16 units up to it.
    const QString odd = dir.filePath(QStringLiteral("odd.xml"));
    // Each ASCII byte followed by a zero byte makes little-endian UTF-16 without a byte-order
    // mark.
    QByteArray bytes = QStringLiteral("<r><k>v</k></r>").toUtf8();
    QByteArray utf16;
    for (char c : bytes)
        utf16 += QByteArray(1, c) + QByteArray(1, '\0');
    // The extra "x" makes the length odd: 30 bytes of text plus 1.
    ASSERT_TRUE(testsupport::WriteAll(odd, utf16 + "x"));
    ASSERT_TRUE(core::Read(odd, node));
    // The lone trailing byte is dropped, and the 15 whole units parse as r with child k.
    EXPECT_EQ(xmltest::Dump(node), QStringLiteral("r{k=\"v\"}"));
}

TEST(XmlFileTest, SaveFailuresLeaveTheOldFile)
{
    QTemporaryDir dir;
    const QString notAFolder = dir.filePath(QStringLiteral("plain"));
    ASSERT_TRUE(testsupport::WriteAll(notAFolder, "x"));
    // The parent path is a plain file, so the folder cannot be used and the error is ENOTDIR.
    EXPECT_FALSE(core::SaveXmlFile(QStringLiteral("\r\n<r/>"), notAFolder + "/SmsLocalConfig.xml"));
    EXPECT_EQ(core::XmlLastError(), ENOTDIR);

    // Both an empty text and an empty path are refused with EINVAL before anything is written.
    EXPECT_FALSE(core::SaveXmlFile(QString(), dir.filePath(QStringLiteral("a.xml"))));
    EXPECT_EQ(core::XmlLastError(), EINVAL);
    EXPECT_FALSE(core::SaveXmlFile(QStringLiteral("\r\n<r/>"), QString()));
    EXPECT_EQ(core::XmlLastError(), EINVAL);

    // A write that fails part-way, after the temporary file exists: the file size limit.
    const QString path = dir.filePath(QStringLiteral("SmsLocalConfig.xml"));
    const QByteArray old = testsupport::ReadAll(Fixture("SmsLocalConfig.xml"));
    ASSERT_TRUE(testsupport::WriteAll(path, old));
    // Permissions set to 0600 here are checked again after the successful save at the end.
    ASSERT_TRUE(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner));
    const QStringList before = Entries(dir.path());

    struct rlimit saved {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // SIGXFSZ is ignored so that crossing the file size limit makes the write fail with EFBIG
    // instead of ending the test process.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved;
    // 1024 bytes is far below the text of about 4010 characters, so the write passes the limit in
    // either UTF-8 or UTF-16.
    small.rlim_cur = 1024;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const bool ok = core::SaveXmlFile(QStringLiteral("\r\n<r>") + QString(4000, QLatin1Char('v')) +
                                          QStringLiteral("</r>"),
                                      path);
    // The code is taken at once, before the limit and the signal handler are restored.
    const int error = core::XmlLastError();
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_FALSE(ok);
    EXPECT_EQ(error, EFBIG);
    EXPECT_EQ(testsupport::ReadAll(path), old);
    // The folder listing is unchanged, so the partly written temporary file was removed.
    EXPECT_EQ(Entries(dir.path()), before);

    // A successful save keeps the file's permissions.
    ASSERT_TRUE(core::SaveXmlFile(QStringLiteral("\r\n<r/>"), path));
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
    // Only the permission bits are compared, and they must still be 0600.
    EXPECT_EQ(st.st_mode & 07777, 0600u);
}

} // namespace
