// The settings dialog's branding tab on a copy of the skin (the pictures go into its Image
// folder) with the main window open: what a load shows, the picture choosers, what an apply
// stores, copies and changes on the main window, and the failures that leave everything as it was.
#include "accounts/SettingsTestSupport.h"
#include "shell/FrameTestSupport.h"

#include "platform/skin/SkinEvent.h"
#include "shell/config/InstallConfig.h"
#include "shell/config/LocalConfig.h"
#include "shell/config/LocalConfigFile.h"
#include "shell/frame/FrameExtensions.h"
#include "support/FileSizeLimit.h"

#include <QBuffer>
#include <QImage>
#include <QLineEdit>

using namespace settingstest;
using shell::ConfigKey;
using uitest::ModalContext;

namespace {

// Builds a 60×40 picture filled with one colour and returns its PNG bytes, so a test can compare a
// copied file byte for byte and check the colour the window shows.
QByteArray OneColourPng(const QColor& colour)
{
    QImage image(QSize(60, 40), QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    // The buffer writes into `bytes`, so the PNG encoding ends up in the array that is returned.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Adds three things to the settings suite: a local configuration installed into a temporary
// folder, a skin copy whose Image folder receives the chosen pictures, and a bare main window for
// the apply to brand.
class OemTabTest : public SettingsFixture {
protected:
    void SetUp() override
    {
        SettingsFixture::SetUp();
        ASSERT_TRUE(m_tmp.isValid());
        // The configuration is a copy in `m_tmp`, so stores and applies never touch the shipped
        // file.
        m_config = m_tmp.filePath(QStringLiteral("SmsLocalConfig.xml"));
        ASSERT_TRUE(shell::InstallLocalConfig(testsupport::SourceDir() + QStringLiteral("/app/install/SmsLocalConfig.xml"),
                                              m_config, QStringLiteral("1.0.0.0")));
        // Points the code under test at the copy. TearDown clears this path again.
        shell::g_strLocalConfFile = m_config;
        // The skin is loaded from the copy, so its Image folder can be written, removed or
        // replaced by a test.
        ASSERT_NE(uitest::LoadSkin(m_skin.Config()), nullptr);
        // Ends with a slash, so a tests can append a stored file name directly; `chopped(1)` gives
        // back the folder path itself.
        m_image = QFileInfo(m_skin.Config()).absolutePath() + QStringLiteral("/Image/");
        // The main window the apply brands (a bare frame: no page subsystem registered).
        shell::ClearFrameExtensions();
        m_frame = new shell::CMainFrame;
        // Registered as the main frame object; the apply tests then read the branding from this
        // window.
        shell::SetMainFrameObject(m_frame);
        ASSERT_TRUE(m_frame->Create());
        m_frame->ShowWindow();
    }
    // Undoes SetUp in reverse: the window is destroyed and unregistered before pending events run,
    // then the configuration path is cleared and the default skin reloaded.
    void TearDown() override
    {
        // The window may be missing if SetUp stopped at a failed assertion.
        if (m_frame && m_frame->GetHwnd())
            m_frame->DestroyWindow();
        shell::SetMainFrameObject(nullptr);
        uitest::ProcessEvents();
        shell::g_strLocalConfFile.clear();
        uitest::LoadSkin();
        SettingsFixture::TearDown();
    }
    // Seeds one key through the same writer the dialog uses, and asserts that it was saved, so a
    // load sees the value.
    void Store(ConfigKey key, const QString& value)
    {
        ASSERT_EQ(shell::WriteLocalConfig(m_config, shell::ConfigChanges().Set(key, value)), shell::ConfigWriteResult::Saved);
    }
    // Reads the file again on each call. It uses EXPECT rather than ASSERT because gtest's fatal
    // assertions only work in functions that return void.
    QString Stored(ConfigKey key) const
    {
        shell::ConfigValues values;
        EXPECT_TRUE(shell::ReadLocalConfig(m_config, values));
        return values.Stored(key);
    }
    // Looks up an edit by its numeric control id. When none matches, it records a failure and
    // returns nullptr.
    static QLineEdit* Edit(ModalContext& m, int id)
    {
        for (QLineEdit* edit : m.Window()->findChildren<QLineEdit*>())
            if (platform::skin::ControlIdOf(edit) == id)
                return edit;
        ADD_FAILURE() << "no edit " << id;
        return nullptr;
    }
    QString Header(const QString& name) const { return uitest::Text(m_frame->GetHwnd(), name); }

    QTemporaryDir m_tmp;
    // The transform returns the text unchanged, so the skin is an exact copy.
    frametest::SkinCopy m_skin{QStringLiteral("config.xml"), [](QByteArray text) { return text; }};
    QString m_config;
    QString m_image;
    shell::CMainFrame* m_frame = nullptr;
};

TEST_F(OemTabTest, LoadShowsStoredTextsAndOnlyPicturesInTheImageFolder)
{
    Store(ConfigKey::OemMainTitle, QStringLiteral(" 岚雀短信 "));
    Store(ConfigKey::OemUserManualUrl, QStringLiteral("http://example.com/manual"));
    Store(ConfigKey::BusiPicFilePath, QStringLiteral("busi.png")); // shipped in Image
    Store(ConfigKey::LoginPicFilePath, QStringLiteral("gone.png"));
    Open(accounts::CSmsSystemSetDlg::kTabBaseInfo, [&](ModalContext& m) {
        // Both choosers start disabled, follow their boxes, and open only while the box is ticked.
        EXPECT_FALSE(m.Control(QStringLiteral("btn_selectfile_Oem"))->IsEnabled());
        EXPECT_FALSE(m.Control(QStringLiteral("btn_selectfile_Oem_Login"))->IsEnabled());
        m.Click(QStringLiteral("tab_Oem"));
        EXPECT_EQ(m.Text(QStringLiteral("edit_Oem_MainTitle")), QStringLiteral("岚雀短信"));
        EXPECT_EQ(Edit(m, 1104)->text(), QStringLiteral("http://example.com/manual"));
        EXPECT_EQ(Edit(m, 1601)->text(), m_image + QStringLiteral("busi.png"));
        EXPECT_TRUE(Edit(m, 1601)->isReadOnly());
        EXPECT_TRUE(Edit(m, 1602)->text().isEmpty());

        const size_t shownBefore = m_script.Shown().size();
        // The click event is raised directly, so it reaches the handler whatever the button's
        // enabled state is.
        m.Raise(QStringLiteral("btn_selectfile_Oem"), platform::skin::SKIN_EVENT_CLICK); // box not ticked
        m.Click(QStringLiteral("checkbox_Oem_LoginPic"));
        EXPECT_TRUE(m.Control(QStringLiteral("btn_selectfile_Oem_Login"))->IsEnabled());
        // The chooser's answer is queued before the click that opens it.
        m_script.Then([](ModalContext& chooser) { chooser.ChoosePath(QStringLiteral("/elsewhere/login.jpg")); });
        m.Click(QStringLiteral("btn_selectfile_Oem_Login"));
        ASSERT_EQ(m_script.Shown().size(), shownBefore + 1); // the unticked box's button opened nothing
        // An open dialog (not a save dialog) whose filter starts with the jpg, jpeg and png
        // picture types.
        EXPECT_TRUE(m_script.Shown().back().file.filter.startsWith(QStringLiteral("图片文件(*.jpg *.jpeg *.png)")));
        EXPECT_FALSE(m_script.Shown().back().file.save);
        // A picture outside the Image folder shows its full path until an apply copies it.
        EXPECT_EQ(Edit(m, 1602)->text(), QStringLiteral("/elsewhere/login.jpg"));
        // Unticking the box disables its chooser again.
        m.Click(QStringLiteral("checkbox_Oem_LoginPic"));
        EXPECT_FALSE(m.Control(QStringLiteral("btn_selectfile_Oem_Login"))->IsEnabled());

        // A title typed and not applied is gone when the tab is selected again.
        m.SetText(QStringLiteral("edit_Oem_MainTitle"), QStringLiteral("未保存"));
        // Leaving the tab and selecting it again reloads from the stored configuration.
        m.Click(QStringLiteral("tab_remind"));
        m.Click(QStringLiteral("tab_Oem"));
        EXPECT_EQ(m.Text(QStringLiteral("edit_Oem_MainTitle")), QStringLiteral("岚雀短信"));
        EXPECT_FALSE(uitest::SaveScreenshot(m.Window(), QStringLiteral("settings_tab4_oem.png")).isEmpty());
    });
    // Neither the load nor the choosers brought up a message box.
    EXPECT_TRUE(Messages().isEmpty());
}

TEST_F(OemTabTest, ApplyCopiesThePictureStoresItsNameAndBrandsTheMainWindow)
{
    const QString chosen = m_tmp.filePath(QStringLiteral("top-red.png"));
    const QByteArray picture = OneColourPng(QColor(220, 0, 0));
    ASSERT_TRUE(testsupport::WriteAll(chosen, picture));
    Store(ConfigKey::LoginPicFilePath, QStringLiteral("login.png"));
    Open(accounts::CSmsSystemSetDlg::kTabBaseInfo, [&](ModalContext& m) {
        m.Click(QStringLiteral("tab_Oem"));
        m.Click(QStringLiteral("checkbox_Oem_BusiPic"));
        m_script.Then([&](ModalContext& chooser) { chooser.ChoosePath(chosen); });
        m.Click(QStringLiteral("btn_selectfile_Oem"));
        Edit(m, 1602)->clear(); // no login picture: its key becomes empty
        m.SetText(QStringLiteral("edit_Oem_MainTitle"), QStringLiteral(" 岚雀企业短信 "));
        m.SetText(QStringLiteral("edit_Oem_CopyRight"), QStringLiteral("岚雀讯达"));
        m.SetText(QStringLiteral("edit_Oem_ServiceTele"), QStringLiteral("400-123-4567"));
        Edit(m, 1101)->setText(QStringLiteral(" http://example.com/reg "));
        m.Click(QStringLiteral("btn_true"));
        // The next load shows the copy in the Image folder.
        m.Click(QStringLiteral("tab_remind"));
        m.Click(QStringLiteral("tab_Oem"));
        // After the apply, the busi picture's edit points at the copy inside the Image folder.
        EXPECT_EQ(Edit(m, 1601)->text(), m_image + QStringLiteral("top-red.png"));
    });
    EXPECT_EQ(Messages(), QStringList{QStringLiteral("OEM设置成功！")});
    EXPECT_EQ(Stored(ConfigKey::OemMainTitle), QStringLiteral("岚雀企业短信"));
    EXPECT_EQ(Stored(ConfigKey::OemUserFreeRegUrl), QStringLiteral("http://example.com/reg"));
    // Only the file name is stored, not the chosen path.
    EXPECT_EQ(Stored(ConfigKey::BusiPicFilePath), QStringLiteral("top-red.png"));
    EXPECT_EQ(Stored(ConfigKey::LoginPicFilePath), QString());
    EXPECT_EQ(testsupport::ReadAll(m_image + QStringLiteral("top-red.png")), picture);
    EXPECT_EQ(m_frame->GetHwnd()->windowTitle(), QStringLiteral("岚雀企业短信"));
    EXPECT_EQ(Header(QStringLiteral("copyright_text")), QStringLiteral("版权所有：岚雀讯达   全国客服电话：400-123-4567"));
    QWidget* top = uitest::Control(m_frame->GetHwnd(), QStringLiteral("layout_top_busi_pic"))->Widget();
    const QImage shown = top->grab().toImage();
    // The pixel at the middle of the top banner has the picture's red, so the copied picture is
    // what the window shows.
    EXPECT_EQ(shown.pixelColor(shown.width() / 2, shown.height() / 2), QColor(220, 0, 0));
}

TEST_F(OemTabTest, AFailedCopyOrUnreadableConfigurationChangesNothing)
{
    const QString chosen = m_tmp.filePath(QStringLiteral("pic.png"));
    ASSERT_TRUE(testsupport::WriteAll(chosen, OneColourPng(Qt::blue)));
    // The Image folder is a regular file: the copy cannot be made, not even by root.
    ASSERT_TRUE(QDir(m_image).removeRecursively());
    // With the slash dropped, the file takes the folder's own path.
    ASSERT_TRUE(testsupport::WriteAll(m_image.chopped(1), "not a folder"));
    const QByteArray before = testsupport::ReadAll(m_config);
    const QString titleBefore = m_frame->GetHwnd()->windowTitle();
    Open(accounts::CSmsSystemSetDlg::kTabBaseInfo, [&](ModalContext& m) {
        m.Click(QStringLiteral("tab_Oem"));
        m.Click(QStringLiteral("checkbox_Oem_BusiPic"));
        m_script.Then([&](ModalContext& chooser) { chooser.ChoosePath(chosen); });
        m.Click(QStringLiteral("btn_selectfile_Oem"));
        m.SetText(QStringLiteral("edit_Oem_MainTitle"), QStringLiteral("新标题"));
        // The first apply fails while copying the picture.
        m.Click(QStringLiteral("btn_true"));
        // The second apply runs with the configuration path naming a file that does not exist.
        shell::g_strLocalConfFile = m_tmp.filePath(QStringLiteral("missing.xml"));
        m.Click(QStringLiteral("btn_true"));
    });
    // One failure message for each of the two applies.
    EXPECT_EQ(Messages(), QStringList(2, QStringLiteral("OEM设置失败，请重试！")));
    EXPECT_EQ(testsupport::ReadAll(m_config), before);
    EXPECT_EQ(m_frame->GetHwnd()->windowTitle(), titleBefore);
}

TEST_F(OemTabTest, PicturesOfOneNameNeverReplaceEachOther)
{
    // Separate folders let both source pictures carry the same name, logo.png.
    ASSERT_TRUE(QDir().mkpath(m_tmp.filePath(QStringLiteral("a"))) && QDir().mkpath(m_tmp.filePath(QStringLiteral("b"))));
    const QString busi = m_tmp.filePath(QStringLiteral("a/logo.png"));
    const QString login = m_tmp.filePath(QStringLiteral("b/logo.png"));
    const QByteArray red = OneColourPng(QColor(220, 0, 0));
    const QByteArray green = OneColourPng(QColor(0, 200, 0));
    ASSERT_TRUE(testsupport::WriteAll(busi, red));
    ASSERT_TRUE(testsupport::WriteAll(login, green));
    // Ticks a box, queues the chooser's answer, then clicks the box's chooser button.
    const auto choose = [&](ModalContext& m, const char* box, const char* button, const QString& path) {
        m.Click(QString::fromLatin1(box));
        m_script.Then([&](ModalContext& chooser) { chooser.ChoosePath(path); });
        m.Click(QString::fromLatin1(button));
    };
    Open(accounts::CSmsSystemSetDlg::kTabBaseInfo, [&](ModalContext& m) {
        m.Click(QStringLiteral("tab_Oem"));
        choose(m, "checkbox_Oem_BusiPic", "btn_selectfile_Oem", busi);
        choose(m, "checkbox_Oem_LoginPic", "btn_selectfile_Oem_Login", login);
        m.Click(QStringLiteral("btn_true"));
    });
    EXPECT_EQ(Messages().last(), QStringLiteral("OEM设置成功！"));
    const QString busiName = Stored(ConfigKey::BusiPicFilePath);
    const QString loginName = Stored(ConfigKey::LoginPicFilePath);
    EXPECT_NE(busiName, loginName);
    EXPECT_EQ(testsupport::ReadAll(m_image + busiName), red);
    EXPECT_EQ(testsupport::ReadAll(m_image + loginName), green);

    // Another logo.png whose save fails: the stored pictures stay as they were, and no copy is left.
    const QStringList imagesBefore = QDir(m_image).entryList(QDir::Files);
    const QString other = m_tmp.filePath(QStringLiteral("logo.png"));
    ASSERT_TRUE(testsupport::WriteAll(other, OneColourPng(Qt::blue)));
    Open(accounts::CSmsSystemSetDlg::kTabBaseInfo, [&](ModalContext& m) {
        m.Click(QStringLiteral("tab_Oem"));
        choose(m, "checkbox_Oem_BusiPic", "btn_selectfile_Oem", other);
        // Big enough for the picture, too small for the configuration file.
        testsupport::ScopedFileSizeLimit limit(2048);
        // Without a working limit the save would not fail, and the checks below would prove
        // nothing.
        ASSERT_TRUE(limit.Ok());
        m.Click(QStringLiteral("btn_true"));
    });
    EXPECT_EQ(Messages().last(), QStringLiteral("OEM设置失败，请重试！"));
    EXPECT_EQ(Stored(ConfigKey::BusiPicFilePath), busiName);
    EXPECT_EQ(testsupport::ReadAll(m_image + busiName), red);
    EXPECT_EQ(testsupport::ReadAll(m_image + loginName), green);
    // An unchanged file list shows that the apply left no copy of the blue picture behind.
    EXPECT_EQ(QDir(m_image).entryList(QDir::Files), imagesBefore);
}

} // namespace
