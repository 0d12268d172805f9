// The window's close, sent as the window system sends it, at the moments of a run: before the
// files are replaced it ends the run and the program at once, with no network step after it;
// from the replacement on the window stays and the run ends as it would have.
#include "updater/UpdaterFixture.h"

#include "support/SilentSecretService.h"
#include "updater/UpdaterApp.h"
#include "updater/UpdaterTexts.h"

#include <QElapsedTimer>
#include <QWindow>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace updatertest {
namespace {

using namespace updater;

// The close box of the window's frame: the platform window's close, delivered through the window
// system's events as a click on that box is.
void CloseAsTheWindowSystemDoes(QWidget* window)
{
    ASSERT_TRUE(window && window->windowHandle());
    window->windowHandle()->close();
}

// The window's close once `ready` holds, during a run started with "开始升级", through the
// program as it runs (UpdaterApp). `sinceClose` is started at the close; `closed` runs right
// after it.
struct CloseDuringRun {
    std::function<bool()> ready;
    std::function<void()> closed;
    QElapsedTimer sinceClose;
    UpdaterDialog* window = nullptr;

    void Close()
    {
        sinceClose.start();
        CloseAsTheWindowSystemDoes(window);
        if (closed)
            closed();
    }
    // The responder of the program's window.
    void Run(uitest::ModalContext& m)
    {
        window = static_cast<UpdaterDialog*>(m.Window());
        uitest::MouseClickOn(window->Control(kIdStart));
        if (ready) {
            ASSERT_TRUE(WaitFor(ready, 20000));
            Close();
        }
        EXPECT_TRUE(WaitFor([this] { return !window->isVisible(); }, 5000)) << "the window stayed";
    }
};

class WindowCloseTest : public UpdaterTest {};

// The version request waits for a server that is slow to answer: the close ends the request, the
// run and the program, and no package is fetched.
TEST_F(WindowCloseTest, ACloseWhileTheVersionRequestWaitsEndsTheRunAtOnce)
{
    MakeInstall();
    AnswerVersion("2.0.0.5", ServePackage(GoodPackage()));
    m_double.Fault("delay", 1, {{"seconds", 20}});
    CloseDuringRun close;
    close.ready = [this] { return m_double.RequestCount() == 1; };
    m_script->Then([&](uitest::ModalContext& m) { close.Run(m); });
    EXPECT_EQ(UpdaterApp().InitInstance(m_options), 0);
    ASSERT_TRUE(close.sinceClose.isValid());
    EXPECT_LT(close.sinceClose.elapsed(), 2000);
    EXPECT_EQ(m_double.RequestCount(), 1);
    EXPECT_EQ(m_script->Count(platform::ui::ModalKind::MessageBox), 0);
    EXPECT_FALSE(QFile::exists(CacheFolder() + "/Quillet/smsdownloads.rar"));
}

// The package's one large entry is being unpacked when the window is closed: the unpacking stops
// at its next block of data and takes away what it wrote, the package goes, the installation
// stays as it was, and the program ends. What was written after the close is read from the
// unpacked file itself, held open from before the close: its last size once the program ended.
TEST_F(WindowCloseTest, ACloseWhileALargeEntryIsUnpackedStopsTheUnpackingAtItsNextBlock)
{
    MakeInstall();
    constexpr qint64 kEntryBytes = qint64(256) << 20;
    // libarchive hands a stored entry over in blocks of its read size (64 KiB); the margin covers
    // any block size it may choose.
    constexpr qint64 kOneBlock = qint64(1) << 20;
    const QString big = Scratch() + "/big.bin";
    {
        QFile file(big);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.resize(kEntryBytes)); // holes: made at once
    }
    const QString package = Scratch() + "/big.rar";
    ASSERT_TRUE(archivefixtures::WriteRar(package, GoodPackage("2.0.0.5", {CopyEntry("lib/big.bin", big)})));
    QFile::remove(big);
    m_double.ServeFileFrom("/big.rar", package);
    AnswerVersion("2.0.0.5", m_double.Url("/big.rar"));
    const auto before = InstallSnapshot();

    const QByteArray unpacked = QFile::encodeName(CacheFolder() + "/Quillet/smsdownloads/lib/big.bin");
    int fd = -1;
    qint64 writtenAtClose = -1;
    const auto writtenNow = [&fd] {
        struct stat st {};
        return ::fstat(fd, &st) == 0 ? qint64(st.st_size) : qint64(-1);
    };
    CloseDuringRun close;
    close.ready = [&] {
        fd = ::open(unpacked.constData(), O_RDONLY | O_CLOEXEC);
        return fd >= 0;
    };
    close.closed = [&] { writtenAtClose = writtenNow(); };
    m_script->Then([&](uitest::ModalContext& m) { close.Run(m); });
    EXPECT_EQ(UpdaterApp().InitInstance(m_options), 0);
    ASSERT_GE(fd, 0) << "the entry was never unpacked";
    const qint64 written = writtenNow();
    ::close(fd);
    ASSERT_LT(writtenAtClose, kEntryBytes) << "the close came after the entry was unpacked";
    EXPECT_LE(written - writtenAtClose, kOneBlock)
        << written << " bytes written, " << writtenAtClose << " at the close";
    EXPECT_FALSE(QFile::exists(QFile::decodeName(unpacked)));
    EXPECT_FALSE(QFile::exists(CacheFolder() + "/Quillet/smsdownloads"));
    EXPECT_FALSE(QFile::exists(CacheFolder() + "/Quillet/smsdownloads.rar"));
    EXPECT_TRUE(InstallSnapshot() == before);
    EXPECT_EQ(m_script->Count(platform::ui::ModalKind::MessageBox), 0);
}

// From the replacement on the close is refused: the swap and the patch program's result run to
// their end, and the window ends as after any successful update.
TEST_F(WindowCloseTest, ACloseWhileTheFilesAreReplacedKeepsTheWindowUntilTheRunEnds)
{
    MakeInstall();
    const QJsonArray package = GoodPackage();
    AnswerVersion("2.0.0.5", ServePackage(package));
    std::unique_ptr<UpdaterDialog> dialog;
    bool stayed = false;
    m_options.beforeReplace = [&] {
        platform::ui::Invoke([&] {
            CloseAsTheWindowSystemDoes(dialog.get());
            stayed = dialog->isVisible();
        });
    };
    dialog = MakeDialog();
    StartAndWait(*dialog);
    EXPECT_TRUE(stayed);
    EXPECT_EQ(Boxes(), QStringList{kUpgradeDoneText});
    EXPECT_EQ(ConfigValue(ConfigPath(), "ClientVersion"), "2.0.0.5");
    EXPECT_EQ(dialog->result(), platform::ui::IDOK);
}

// With a Secret Service that never answers (a keyring daemon that hangs), a proxy user without a
// stored password makes the run wait for the keyring; the window's close ends that wait, the run
// and the program at once, and the run goes no further: nothing reaches the network.
// Needs a private session bus without a Secret Service (ctest runs it so).
class KeyringNeverAnswersTest : public UpdaterTest {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(testsupport::OnPrivateSessionBus())
            << "this suite needs a session bus of its own: run it through scripts/private-session-bus, as ctest does";
        UpdaterTest::SetUp();
        ASSERT_TRUE(m_keyring.Register()) << "org.freedesktop.secrets is served already";
    }

    testsupport::SilentSecretService m_keyring;
};

TEST_F(KeyringNeverAnswersTest, ACloseWhileTheRunWaitsForTheKeyringEndsTheRunAndTheProgram)
{
    MakeInstall();
    Keys keys = UserConfig();
    // The proxy is the double: a request that went out after the close would be recorded there.
    keys << QPair<QString, QString>{"ProxyIp", m_double.Host()}
         << QPair<QString, QString>{"ProxyPort", QString::number(m_double.Port())}
         << QPair<QString, QString>{"ProxyUserName", "proxy-user"};
    WriteConfig(ConfigPath(), keys);
    AnswerVersion("2.0.0.4", "");
    CloseDuringRun close;
    // The close comes as soon as the keyring was asked, from the program's event loop.
    m_keyring.OnFirstCall([&close] { close.Close(); });
    m_script->Then([&](uitest::ModalContext& m) { close.Run(m); });
    EXPECT_EQ(UpdaterApp().InitInstance(m_options), 0);
    ASSERT_TRUE(close.sinceClose.isValid()) << "the keyring was never asked";
    EXPECT_LT(close.sinceClose.elapsed(), 2000);
    EXPECT_EQ(m_double.RequestCount(), 0);
    EXPECT_EQ(m_script->Count(platform::ui::ModalKind::MessageBox), 0);
}

} // namespace
} // namespace updatertest
