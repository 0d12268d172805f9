// The login window with its start-up thread against the demo double: the maker's edition fetches
// the branding pictures into a copy of the skin and the new banner shows on the open window;
// a window closed while the version reply is on its way takes nothing of it.
#include "LoginTestSupport.h"

#include "shell/login/CUserLoginDlg.h"
#include "shell/login/VersionCheckThread.h"

#include <QBuffer>
#include <QDirIterator>
#include <QImage>

#include <gtest/gtest.h>

namespace {

using testsupport::ReadAll;
using testsupport::ScriptedReply;
using uitest::ModalContext;

const QColor kBannerColour(0xc8, 0x3a, 0x2e);

QByteArray OneColourPng(const QSize& size, const QColor& colour)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

class LoginStartupTest : public logintest::LoginFixture {
protected:
    void SetUp() override
    {
        LoginFixture::SetUp();
        // The pictures land in the skin folder: a copy of the repository's skin.
        const QString source = testsupport::SourceDir() + QStringLiteral("/skin/blue");
        m_skin = m_dir.filePath(QStringLiteral("skin/blue"));
        QDirIterator it(source, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString file = it.next();
            const QString target = m_skin + file.mid(source.size());
            QDir().mkpath(QFileInfo(target).path());
            ASSERT_TRUE(QFile::copy(file, target));
        }
        ASSERT_NE(uitest::LoadSkin(m_skin + QStringLiteral("/config.xml")), nullptr);
    }
    void TearDown() override
    {
        LoginFixture::TearDown();
        uitest::LoadSkin(); // the repository's skin for the other tests
    }

    QString m_skin;
};

TEST_F(LoginStartupTest, MakersEditionShowsTheNewBannerOnTheOpenWindow)
{
    const QByteArray banner = OneColourPng(QSize(440, 110), kBannerColour);
    const QByteArray busi = OneColourPng(QSize(40, 40), Qt::blue);
    s_demo->ServeFile(QStringLiteral("/brand/login-banner.png"), banner);
    s_demo->ServeFile(QStringLiteral("/brand/top.jpg"), busi);
    ScriptedReply reply;
    reply.fields = {{QStringLiteral("StartBanner"), QStringLiteral(" y ")},
                    {QStringLiteral("TopRightBanner"), s_demo->Url(QStringLiteral("/brand/top.jpg"))},
                    {QStringLiteral("LoginBanner"), s_demo->Url(QStringLiteral("/brand/login-banner.png"))},
                    {QStringLiteral("UpdateServerIP"), QStringLiteral("N")}};
    s_demo->Script(QStringLiteral("GetClientVersion"), reply);
    Set(shell::ConfigKey::BusiPicFilePath, QStringLiteral("busi.png"));
    Set(shell::ConfigKey::LoginPicFilePath, QStringLiteral("login.png"));
    ASSERT_EQ(Config().Text(shell::ConfigKey::OemType), QStringLiteral("Moraq"));

    shell::CUserLoginDlg dialog;
    uitest::ModalScript script;
    script.Then([&](ModalContext& m) {
        const QRect area = uitest::Control(m.Window(), QStringLiteral("layout_loginwin_banner"))->GetRect();
        // The thread runs beside the open window; the banner changes once it has the picture.
        EXPECT_TRUE(uitest::WaitUntil(
            [&] { return m.Window()->grab().toImage().pixelColor(area.center()) == kBannerColour; }));
        EXPECT_FALSE(uitest::SaveScreenshot(m.Window(), QStringLiteral("login/loginwin_startup_banner.png")).isEmpty());
        m.SystemClose();
    });
    dialog.DoModal();

    EXPECT_EQ(ReadAll(m_skin + QStringLiteral("/ImageTmp/login.png")), banner);
    EXPECT_EQ(ReadAll(m_skin + QStringLiteral("/ImageTmp/busi.jpg")), busi);
    std::lock_guard lock(dialog.m_bannerMutex);
    EXPECT_EQ(dialog.m_strStartBanner, QStringLiteral("y"));
    EXPECT_EQ(dialog.m_strLoginBanner, s_demo->Url(QStringLiteral("/brand/login-banner.png")));
}

TEST_F(LoginStartupTest, WindowClosedWhileTheReplyIsSlowTakesNothing)
{
    ScriptedReply reply;
    reply.fields = {{QStringLiteral("StartBanner"), QStringLiteral("Y")},
                    {QStringLiteral("LoginBanner"), s_demo->Url(QStringLiteral("/brand/none.png"))}};
    s_demo->Script(QStringLiteral("GetClientVersion"), reply);
    s_demo->Fault(QStringLiteral("hold"), 1);
    {
        shell::CUserLoginDlg dialog;
        uitest::ModalScript script;
        script.Then([&](ModalContext& m) {
            // The request is at the double, its answer held until the end.
            EXPECT_TRUE(uitest::WaitUntil([] { return s_demo->RequestCount() > 0; }));
            m.SystemClose();
        });
        dialog.DoModal();
        std::lock_guard lock(dialog.m_bannerMutex);
        EXPECT_TRUE(dialog.m_strStartBanner.isEmpty());
    }
    // The program's end: the transfer in flight is aborted and the thread joined.
    EXPECT_EQ(shell::StopVersionCheckThreads(), 1);
    s_demo->Release();
    EXPECT_FALSE(QFileInfo::exists(m_skin + QStringLiteral("/ImageTmp")));
}

} // namespace
