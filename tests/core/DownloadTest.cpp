// URL downloads against the service double: only a complete 2xx answer over http(s)
// becomes the file.
#include "core/download/DownloadUrlToFile.h"
#include "core/log/Logger.h"
#include "service/DoubleSuite.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace core;
using testsupport::ReadAll;
using testsupport::ServiceDouble;
using testsupport::WriteAll;

namespace {

// DoubleSuite provides s_double. Each test gets its own temporary folder in m_dir.
class DownloadTest : public testsupport::DoubleSuite {
protected:
    void SetUp() override
    {
        DoubleSuite::SetUp();
        // Default timeouts are restored per test because StalledServerEndsAfterTheIdleTimeout
        // lowers idleMs.
        SetDownloadTimeouts(DownloadTimeouts{});
    }
    QString Target(const QString& name = QStringLiteral("got.bin")) const { return m_dir.filePath(name); }
    // Nothing but the files the test put there: no temporary file is left behind.
    QStringList FolderEntries() const { return QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System); }

    static QByteArray Binary()
    {
        // Covers every byte value, including zero, so truncation or text-mode conversion would
        // change the file. For example, i = 256 gives (7936 + 1) & 0xFF = 1.
        QByteArray data;
        for (int i = 0; i < 300000; ++i)
            data.append(static_cast<char>((i * 31 + i / 256) & 0xFF));
        return data;
    }

    QTemporaryDir m_dir;
};

TEST_F(DownloadTest, BinaryBodyArrivesByteIdentical)
{
    const QByteArray data = Binary();
    s_double->ServeFile(QStringLiteral("/pkg/update.rar"), data);
    ASSERT_TRUE(DownloadUrlToFile(s_double->Url(QStringLiteral("/pkg/update.rar")), Target()));
    EXPECT_EQ(ReadAll(Target()), data);
    // The target is the only entry, so no temporary file stayed behind.
    EXPECT_EQ(FolderEntries(), QStringList{QStringLiteral("got.bin")});

    const auto requests = s_double->Requests();
    ASSERT_EQ(requests.size(), 1);
    EXPECT_EQ(requests[0].method, QStringLiteral("GET"));
    EXPECT_EQ(requests[0].Header(QStringLiteral("User-Agent")), QStringLiteral("DudeRE/1.0"));
}

TEST_F(DownloadTest, RedirectIsFollowedAndReplacesAnOldFile)
{
    const QByteArray data = Binary().left(5000);
    s_double->ServeFile(QStringLiteral("/chart.png"), data);
    // A 302 with a relative Location. Two requests in total means the redirect plus the file.
    s_double->ServeFile(QStringLiteral("/go"), "moved", 302, {{QStringLiteral("Location"), QStringLiteral("/chart.png")}});
    ASSERT_TRUE(WriteAll(Target(), "old content"));
    ASSERT_TRUE(DownloadUrlToFile(s_double->Url(QStringLiteral("/go")), Target()));
    EXPECT_EQ(ReadAll(Target()), data);
    EXPECT_EQ(s_double->RequestCount(), 2);
}

TEST_F(DownloadTest, FailuresLeaveNoFile)
{
    // The double sends status 200 and then cuts the body off partway.
    s_double->ServeFile(QStringLiteral("/half"), Binary(), 200, {}, /*dropMidBody=*/true);
    // A redirect to a file URL must not be followed.
    s_double->ServeFile(QStringLiteral("/to-file"), "", 302, {{QStringLiteral("Location"), QStringLiteral("file:///etc/hostname")}});
    s_double->ServeFile(QStringLiteral("/oops"), "<html>server error</html>", 500);
    const QString cases[] = {
        s_double->Url(QStringLiteral("/missing")), // 404 with an error page
        s_double->Url(QStringLiteral("/oops")),
        s_double->Url(QStringLiteral("/half")),
        s_double->Url(QStringLiteral("/to-file")),
        QStringLiteral("file:///etc/hostname"),
        QStringLiteral("ftp://127.0.0.1/x"),
        QStringLiteral("not a url"),
    };
    for (const QString& url : cases) {
        EXPECT_FALSE(DownloadUrlToFile(url, Target())) << qPrintable(url);
        EXPECT_FALSE(QFile::exists(Target())) << qPrintable(url);
        // The folder stays empty, so a failed download leaves neither a partial nor a temporary
        // file.
        EXPECT_TRUE(FolderEntries().isEmpty()) << qPrintable(url);
    }
    // An existing file stays as it was after a failed download.
    ASSERT_TRUE(WriteAll(Target(), "kept"));
    EXPECT_FALSE(DownloadUrlToFile(s_double->Url(QStringLiteral("/missing")), Target()));
    EXPECT_EQ(ReadAll(Target()), QByteArray("kept"));
}

TEST_F(DownloadTest, UnwritableTargetFails)
{
    s_double->ServeFile(QStringLiteral("/f"), "data");
    // Creates a regular file named plain, so plain/inside.bin has no directory to be created in.
    ASSERT_TRUE(WriteAll(Target(QStringLiteral("plain")), "x"));
    // The parent of the target is a regular file.
    EXPECT_FALSE(DownloadUrlToFile(s_double->Url(QStringLiteral("/f")), Target(QStringLiteral("plain/inside.bin"))));
}

TEST_F(DownloadTest, StalledServerEndsAfterTheIdleTimeout)
{
    s_double->ServeFile(QStringLiteral("/slow"), "late data");
    // The double holds the reply until Release, so only the 300 ms idle timeout can end the
    // download.
    s_double->Fault(QStringLiteral("hold"), 1); // answered only once the download gave up
    DownloadTimeouts timeouts;
    timeouts.idleMs = 300;
    SetDownloadTimeouts(timeouts);
    EXPECT_FALSE(DownloadUrlToFile(s_double->Url(QStringLiteral("/slow")), Target()));
    // Release frees the held reply so the double is not left blocked for later tests.
    s_double->Release();
    EXPECT_FALSE(QFile::exists(Target()));
}

} // namespace
