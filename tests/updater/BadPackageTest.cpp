// Packages and addresses that must not change the installation, and failures half-way through
// the replacement: the installation stays exactly as it was.
#include "updater/UpdaterFixture.h"

#include "core/archive/UnrarArchive.h"
#include "core/download/UpdatePackageDownload.h"
#include "core/util/FolderOps.h"
#include "core/util/ProgramPaths.h"
#include "updater/ClientFilesReplacement.h"
#include "updater/SwapJournal.h"
#include "updater/UpdaterApp.h"
#include "updater/UpdaterTexts.h"

#include <QDir>
#include <QFile>
#include <QProcess>

#include <sys/resource.h>

#include <csignal>

namespace updatertest {
namespace {

using namespace updater;

QJsonArray Without(QJsonArray entries, const QString& prefix)
{
    for (qsizetype i = entries.size() - 1; i >= 0; --i) {
        if (entries[i].toObject().value("name").toString().startsWith(prefix))
            entries.removeAt(i);
    }
    return entries;
}

QJsonArray With(QJsonArray entries, const QJsonObject& entry)
{
    entries.append(entry);
    return entries;
}

// A plain https server on 127.0.0.1 whose certificate is self-signed.
class SelfSignedServer {
public:
    bool Start(const QString& folder)
    {
        const QString key = folder + "/key.pem";
        const QString cert = folder + "/cert.pem";
        const auto made = testsupport::RunProcess(
            "openssl", {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-subj", "/CN=127.0.0.1", "-days", "1",
                        "-addext", "subjectAltName=IP:127.0.0.1", "-keyout", key, "-out", cert});
        if (made.exitCode != 0)
            return false;
        testsupport::WriteAll(folder + "/p.rar", "Rar!");
        m_process.setWorkingDirectory(folder);
        m_process.start(testsupport::kPython,
                        {"-c",
                         "import http.server, ssl, sys\n"
                         "s = http.server.HTTPServer(('127.0.0.1', 0), http.server.SimpleHTTPRequestHandler)\n"
                         "c = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER); c.load_cert_chain('cert.pem', 'key.pem')\n"
                         "s.socket = c.wrap_socket(s.socket, server_side=True)\n"
                         "print(s.server_address[1], flush=True)\n"
                         "s.serve_forever()\n"});
        if (!m_process.waitForReadyRead(20000))
            return false;
        m_port = m_process.readLine().trimmed().toInt();
        return m_port > 0;
    }
    ~SelfSignedServer()
    {
        m_process.kill();
        m_process.waitForFinished();
    }
    QString Url() const { return QStringLiteral("https://127.0.0.1:%1/p.rar").arg(m_port); }

private:
    QProcess m_process;
    int m_port = 0;
};

class BadPackageTest : public UpdaterTest {
protected:
    void SetUp() override
    {
        UpdaterTest::SetUp();
        MakeInstall();
        m_before = Snapshot(Root());
    }
    // Runs the window once; the step's message, status 1007 "失败", the installation unchanged.
    void ExpectRefused(const QString& url, const QString& message, const char* label)
    {
        ResetScript();
        AnswerVersion("2.0.0.5", url);
        auto dialog = MakeDialog();
        StartAndWait(*dialog);
        EXPECT_EQ(Boxes(), QStringList{message}) << label;
        EXPECT_EQ(Statuses(*dialog), (QStringList{kStatusDone, kStatusFailed, ""})) << label;
        EXPECT_TRUE(ButtonsEnabled(*dialog)) << label;
        EXPECT_TRUE(Snapshot(Root()) == m_before) << label;
        // The update ended: neither the package nor its unpacked files stay in the cache.
        EXPECT_FALSE(QFile::exists(CacheFolder() + "/Quillet/smsdownloads.rar")) << label;
        EXPECT_FALSE(QFile::exists(CacheFolder() + "/Quillet/smsdownloads")) << label;
    }
    QMap<QString, QByteArray> m_before;
};

TEST_F(BadPackageTest, RefusedPackagesLeaveTheInstallationUntouched)
{
    const QString absolute = Scratch() + "/abs-evil";
    struct Case {
        const char* label;
        QJsonArray entries;
        int truncate;
    };
    const QJsonArray good = GoodPackage();
    const Case cases[] = {
        {"truncated", good, -200},
        {"dot-dot", With(good, FileEntry("../evil", "outside")), -1},
        {"absolute", With(good, FileEntry(absolute, "outside")), -1},
        {"link", With(good, archivefixtures::Symlink("lib/link", "/etc")), -1},
        {"device", With(good, archivefixtures::CharDevice("lib/dev")), -1},
        {"no client", Without(good, "lib/Quillet"), -1},
        {"no patch program", Without(good, "lib/Mendrel"), -1},
        {"no skin", Without(good, "skin/"), -1},
    };
    for (const Case& c : cases)
        ExpectRefused(ServePackage(c.entries, c.truncate), kExtractFailedText, c.label);

    // A page served with 200 is a whole answer and fails as an archive; an error status fails the
    // download itself: its page is never kept.
    m_double.ServeFile("/page.rar", "<html><body>maintenance</body></html>", 200);
    ExpectRefused(m_double.Url("/page.rar"), kExtractFailedText, "html with 200");
    ExpectRefused(m_double.Url("/missing.rar"), kDownloadFailedText, "404");

    EXPECT_FALSE(QFile::exists(CacheFolder() + "/Quillet/evil"));
    EXPECT_FALSE(QFile::exists(absolute));
    EXPECT_FALSE(QFile::exists(CacheFolder() + "/Quillet/smsdownloads"));
}

TEST_F(BadPackageTest, UnsafeAddressesAreRefused)
{
    const int before = m_double.RequestCount();
    ExpectRefused("http://192.0.2.1/p.rar", QStringView(core::kUnsafePackageUrlText).toString(), "plain http");
    ExpectRefused("ftp://127.0.0.1/p.rar", QStringView(core::kUnsafePackageUrlText).toString(), "ftp");
    EXPECT_EQ(m_double.RequestCount(), before + 2); // the version requests only

    SelfSignedServer server;
    ASSERT_TRUE(server.Start(Scratch()));
    ExpectRefused(server.Url(), kDownloadFailedText, "self-signed https");
    EXPECT_FALSE(QFile::exists(CacheFolder() + "/Quillet/smsdownloads.rar"));
}

TEST_F(BadPackageTest, AFailedRenameAtAnyPointRollsBack)
{
    const QString package = UnpackedPackage(GoodPackage());
    for (const bool full : {false, true}) {
        if (full)
            QFile::remove(ConfigPath());
        const QMap<QString, QByteArray> before = Snapshot(Root());

        // How many renames a whole replacement takes, on a copy of the installation.
        const QString copy = Scratch() + "/copy";
        QDir(copy).removeRecursively();
        ASSERT_TRUE(core::CopyFolder(Root(), copy));
        const int renames = SwapCountingRenames(copy, package, full);
        ASSERT_GE(renames, 6);

        for (int failAt = 0; failAt < renames; ++failAt) {
            int calls = 0;
            ReplaceOptions failing;
            failing.rename = [&](const QString& from, const QString& to) {
                return calls++ != failAt && RenameNow(from, to);
            };
            EXPECT_FALSE(ReplaceClientFiles(Root(), package, full, failing)) << failAt;
            EXPECT_TRUE(Snapshot(Root()) == before) << (full ? "full, rename " : "update, rename ") << failAt;
        }
    }
}

TEST_F(BadPackageTest, ASwapCutShortIsUndoneWhenTheUpdaterStartsAgain)
{
    // A crash right after a rename: nothing of the run after it happens.
    const QString package = UnpackedPackage(GoodPackage());
    for (const bool full : {false, true}) {
        if (full)
            QFile::remove(ConfigPath());
        // The restore logs each step: the log is no part of what is compared.
        const QMap<QString, QByteArray> before = InstallSnapshot();
        for (int crashAfter = 1;; ++crashAfter) {
            if (!SwapCrashingAfter(Root(), package, full, crashAfter)) {
                ASSERT_GT(crashAfter, 6); // every rename had its turn; this run updated the install
                break;
            }
            SCOPED_TRACE((full ? "full, crash after rename " : "update, crash after rename ") +
                         std::to_string(crashAfter));
            ASSERT_FALSE(InstallSnapshot() == before);

            // The next start of the updater, closed by the user without updating.
            ResetScript();
            m_script->Then([](uitest::ModalContext& m) { m.SystemClose(); });
            EXPECT_EQ(UpdaterApp().InitInstance(m_options), 0);
            ASSERT_TRUE(InstallSnapshot() == before);
        }
        // The last run went through: back to the installation the next case starts from.
        QDir(Root()).removeRecursively();
        MakeInstall();
    }
}

// A journal that cannot be read (a damaged disk, a hand edit) leaves the backup where it is: the
// old files in it may be the only ones left.
TEST_F(BadPackageTest, AnUnreadableJournalKeepsTheBackup)
{
    const QString package = UnpackedPackage(GoodPackage());
    ASSERT_TRUE(SwapCrashingAfter(Root(), package, false, 2));
    const QString backup = core::JoinPath(Root(), QString::fromLatin1(updater::kBackupFolder));
    ASSERT_TRUE(testsupport::WriteAll(core::JoinPath(backup, QStringLiteral(".UpDate-journal")), "{\"targets\": [tru"));
    const QMap<QString, QByteArray> saved = Snapshot(backup);
    ASSERT_FALSE(saved.isEmpty());

    EXPECT_FALSE(updater::RestoreInterruptedSwap(Root()));
    EXPECT_TRUE(Snapshot(backup) == saved);
}

TEST_F(BadPackageTest, FailuresMidWayGiveTheReplaceMessage)
{
    const QString url = ServePackage(GoodPackage());
    int calls = 0;
    m_options.replace.rename = [&](const QString& from, const QString& to) {
        return ++calls != 4 && RenameNow(from, to);
    };
    ExpectRefused(url, kReplaceFailedText, "fourth rename");

    // A real failure: the file size limit stops the copy into the staging folder.
    m_options.replace = {};
    rlimit old {};
    ::getrlimit(RLIMIT_FSIZE, &old);
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    m_options.beforeReplace = [old] {
        rlimit small = old;
        small.rlim_cur = 64 * 1024;
        ::setrlimit(RLIMIT_FSIZE, &small);
    };
    ExpectRefused(url, kReplaceFailedText, "file size limit");
    ::setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_FALSE(QFile::exists(InRoot(".UpDate-staging")));
    EXPECT_FALSE(QFile::exists(InRoot(".UpDate-backup")));
}

} // namespace
} // namespace updatertest
