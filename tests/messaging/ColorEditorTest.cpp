// The colour page's frame editor in the real main window: frames, their text and duration, the
// picture and sound choosers (answered by the scripted runner), the player and the preview.
#include "SendPagesTestSupport.h"

#include "messaging/ColorSound.h"
#include "platform/skin/SkinResources.h"
#include "platform/ui/CurrentSkin.h"

#include <QImage>
#include <QPlainTextEdit>

namespace sendtest {
namespace {

using messaging::MmsFrame;

// Records each path handed to Play instead of producing sound, so a test can check which file the
// play button asked for.
class RecordingPlayer : public messaging::SoundPlayer {
public:
    void Play(const QString& path) override { played << path; }
    QStringList played;
};

// Each test starts on the colour page's tab with this fixture's RecordingPlayer installed as the
// messaging sound player. The player is swapped back out again in TearDown.
class ColorEditor : public SendPagesTest {
protected:
    void SetUp() override
    {
        SendPagesTest::SetUp();
        Tab("SendColorSms_btn");
        // SetSoundPlayer hands back the player it replaces, kept in m_previous so TearDown can put
        // it back.
        m_previous = messaging::SetSoundPlayer(&m_player);
    }
    void TearDown() override
    {
        // Restored before the base teardown, so m_player, destroyed with the fixture, is never
        // left installed for later tests.
        messaging::SetSoundPlayer(m_previous);
        SendPagesTest::TearDown();
    }

    void SetFrameText(const QString& text) { Pages().m_editColorText->setPlainText(text); }
    // Goes through the seconds box by its skin name rather than writing nDuration, so the page's
    // own handling of the box decides what the frame stores.
    void SetDuration(int seconds) { uitest::SetText(Hwnd(), "edit_PreviewImage_bottom_sec_Color", QString::number(seconds)); }
    // Frames are numbered from 1, as the page's note shows them, so frame 1 is m_pMmsFrames[0];
    // the text is read up to kTextChars characters.
    QString FrameText(int frame) const { return MmsFrame::Text(m_pages->m_pMmsFrames[size_t(frame - 1)].szText, MmsFrame::kTextChars); }
    int Duration(int frame) const { return m_pages->m_pMmsFrames[size_t(frame - 1)].nDuration; }
    QString Note() const { return Text("static_edit_SMS_InfoNote_Color"); }
    // `count` frames "f1".. with durations 1.., the last one shown.
    void MakeFrames(int count)
    {
        // Frame 1 exists from the start, so the add button is clicked only from the second frame
        // on. For example, count 3 gives texts f1, f2, f3 with durations 1, 2, 3 and frame 3
        // current.
        for (int i = 1; i <= count; ++i) {
            if (i > 1)
                Click("btn_AddFrame_SMS_Color");
            SetFrameText(QStringLiteral("f%1").arg(i));
            SetDuration(i);
        }
    }
    QStringList Texts() const
    {
        QStringList texts;
        // Only the first m_nMmsFrameCount slots are read, so slots left behind by a delete are not
        // included.
        for (int i = 1; i <= m_pages->m_nMmsFrameCount; ++i)
            texts << FrameText(i);
        return texts;
    }
    QList<int> Durations() const
    {
        QList<int> durations;
        for (int i = 1; i <= m_pages->m_nMmsFrameCount; ++i)
            durations << Duration(i);
        return durations;
    }
    // A file of `bytes` bytes named `name` in the test folder.
    QString MakeFile(const QString& name, qint64 bytes) const
    {
        const QString path = m_dir.filePath(name);
        // The file holds `bytes` copies of 'x', so its size is exactly the number the size rules
        // are tested against, such as 51200 against 51201.
        testsupport::WriteAll(path, QByteArray(bytes, 'x'));
        return path;
    }
    void Choose(const QString& path)
    {
        // Queues the answer for the next modal chooser, so it must be called before the click that
        // opens it.
        m_script.Then([path](uitest::ModalContext& m) { m.ChoosePath(path); });
    }

    RecordingPlayer m_player;
    messaging::SoundPlayer* m_previous = nullptr;
};

TEST_F(ColorEditor, FrameTextKeepsItsLimit)
{
    // Spaces around the text are trimmed when it is stored: "  hello  " is kept as "hello".
    SetFrameText("  hello  ");
    EXPECT_EQ(FrameText(1), "hello");
    // 1001 characters are one over the limit: a box is shown and the frame keeps its earlier text,
    // while exactly 1000 is stored whole.
    SetFrameText(QString(1001, QChar(u'字')));
    EXPECT_EQ(BoxTexts(), QStringList({"当前输入内容，已经超过信息最大值1000！"}));
    EXPECT_EQ(FrameText(1), "hello");
    SetFrameText(QString(1000, QChar(u'字')));
    EXPECT_EQ(FrameText(1).size(), 1000);
    SetFrameText("");
    EXPECT_EQ(FrameText(1), "");
}

TEST_F(ColorEditor, FramesAreAddedAtTheEndAndStepped)
{
    MakeFrames(3);
    EXPECT_EQ(Note(), "当前第3帧/共3帧");
    // Stepping back loads frame 2's own text and its duration into the editor.
    Click("btn_PrePage_Color");
    EXPECT_EQ(Note(), "当前第2帧/共3帧");
    EXPECT_EQ(Pages().m_editColorText->toPlainText(), "f2");
    EXPECT_EQ(Text("edit_PreviewImage_bottom_sec_Color"), "2");
    // Added while frame 2 shows: frame 4, with the duration still shown.
    Click("btn_AddFrame_SMS_Color");
    EXPECT_EQ(Note(), "当前第4帧/共4帧");
    EXPECT_EQ(Pages().m_editColorText->toPlainText(), "");
    EXPECT_EQ(Duration(4), 2);
    // An empty frame cannot be followed by another.
    Click("btn_AddFrame_SMS_Color");
    SetFrameText("f4");
    Click("btn_AddFrame_SMS_Color");
    SetFrameText("f5");
    Click("btn_AddFrame_SMS_Color");
    Click("btn_NextPage_Color");
    EXPECT_EQ(BoxTexts(), QStringList({"至少从图片、声音、文本中填写一项！", "最多只能有五帧，您已添加了五帧！",
                                       "当前已经是最后一桢！"}));
    EXPECT_EQ(Texts(), QStringList({"f1", "f2", "f3", "f4", "f5"}));
    // Four steps back from frame 5 reach frame 1; the fifth step is refused and frame 1 stays
    // shown.
    for (int i = 0; i < 4; ++i)
        Click("btn_PrePage_Color");
    Click("btn_PrePage_Color");
    EXPECT_EQ(BoxTexts().last(), "当前已经是第一桢！");
    EXPECT_EQ(Note(), "当前第1帧/共5帧");
}

TEST_F(ColorEditor, DeletingMovesTheFollowingFramesWithTheirDurations)
{
    MakeFrames(5);
    // Three steps back from frame 5 reach frame 2.
    for (int i = 0; i < 3; ++i)
        Click("btn_PrePage_Color");
    ASSERT_EQ(Note(), "当前第2帧/共5帧");
    Click("btn_DeleteFrame_SMS_Color");
    EXPECT_EQ(Texts(), QStringList({"f1", "f3", "f4", "f5"}));
    EXPECT_EQ(Durations(), QList<int>({1, 3, 4, 5}));
    EXPECT_EQ(Note(), "当前第2帧/共4帧");
    EXPECT_EQ(Pages().m_editColorText->toPlainText(), "f3");
    EXPECT_EQ(Text("edit_PreviewImage_bottom_sec_Color"), "3");
    // The slot freed at the end of the array is cleared, so its duration reads 0.
    EXPECT_EQ(Pages().m_pMmsFrames[4].nDuration, 0);

    // The last of three: frame 2 of 2 with its own duration.
    Click("btn_DeleteFrame_SMS_Color");
    Click("btn_NextPage_Color");
    ASSERT_EQ(Note(), "当前第3帧/共3帧");
    Click("btn_DeleteFrame_SMS_Color");
    EXPECT_EQ(Note(), "当前第2帧/共2帧");
    EXPECT_EQ(Text("edit_PreviewImage_bottom_sec_Color"), "4");
    EXPECT_EQ(Durations(), QList<int>({1, 4}));
    // The first delete leaves one frame; the second is refused because at least one frame must
    // remain.
    Click("btn_DeleteFrame_SMS_Color");
    Click("btn_DeleteFrame_SMS_Color");
    EXPECT_EQ(BoxTexts(), QStringList({"至少要有一桢！"}));
    EXPECT_EQ(Pages().m_nMmsFrameCount, 1);
}

TEST_F(ColorEditor, PictureAndSoundFilesFollowTheSizeAndPathRules)
{
    // 51200 bytes is the largest picture or sound taken; one more byte is refused.
    const QString fits = MakeFile("fits.png", 51200);
    const QString over = MakeFile("over.png", 51201);
    // Names are padded so that the folder, the name and ".png" (4 characters) make a path of
    // exactly 199 or 200 characters; 199 is taken and 200 refused.
    const QString dirPart = m_dir.path() + QLatin1Char('/');
    const QString long199 = MakeFile(QString(199 - dirPart.size() - 4, QChar(u'a')) + ".png", 10);
    const QString long200 = MakeFile(QString(200 - dirPart.size() - 4, QChar(u'b')) + ".png", 10);
    ASSERT_EQ(long199.size(), 199);
    ASSERT_EQ(long200.size(), 200);
    const QString missing = m_dir.filePath("gone.wav");
    struct Case {
        bool picture;
        QString path;
        QString message; // empty: taken
    };
    const Case table[] = {
        {true, fits, {}},
        {true, over, "请选择50k以内的图片"},
        {true, long199, {}},
        {true, long200, QStringLiteral("文件［%1］的路径长度超出有效路径长度200，请重新选择！").arg(long200)},
        {true, m_dir.filePath("gone.png"), "文件不存在,请重新选择！"},
        {false, missing, QStringLiteral("文件［%1］不存在，请重新选择!").arg(missing)},
        {false, MakeFile("big.wav", 51201), "请选择50k以内的声音文件"},
        {false, MakeFile("ok.wav", 51200), {}},
    };
    // BoxTexts returns every box shown so far, so mid(boxesBefore) keeps only the boxes of the
    // current case.
    qsizetype boxesBefore = 0;
    for (const Case& c : table) {
        // Clearing first means a refused choice must leave the path empty rather than still
        // holding the previous case's path.
        Click("btn_ClearFrame_SMS_Color");
        Choose(c.path);
        Click(c.picture ? "btn_AddPic_SMS_Color" : "btn_AddSound_SMS_Color");
        const MmsFrame& frame = Pages().m_pMmsFrames[0];
        const QString stored = MmsFrame::Text(c.picture ? frame.szPicPath : frame.szSoundPath, MmsFrame::kPathChars);
        const QStringList boxes = BoxTexts();
        EXPECT_EQ(stored, c.message.isEmpty() ? c.path : QString()) << c.path.toStdString();
        EXPECT_EQ(boxes.mid(boxesBefore), c.message.isEmpty() ? QStringList() : QStringList{c.message})
            << c.path.toStdString();
        boxesBefore = boxes.size();
    }
    // The last row left ok.wav in frame 1, so Play hands that path to the recording player and
    // writes it to the log.
    Click("btn_PlaySound_SMS_Color");
    EXPECT_EQ(m_player.played, QStringList({m_dir.filePath("ok.wav")}));
    EXPECT_TRUE(Log().contains("strFilePath = " + m_dir.filePath("ok.wav")));
}

TEST_F(ColorEditor, TheThumbnailShowsTheChosenPictureUntilCleared)
{
    QImage red(40, 30, QImage::Format_RGB32);
    red.fill(Qt::red);
    const QString path = m_dir.filePath("red.png");
    ASSERT_TRUE(red.save(path));
    // Grabs the thumbnail control's rectangle from the window and samples its centre pixel, which
    // lies inside the scaled red picture.
    auto thumbnailCentre = [this] {
        platform::skin::SkinControl* thumbnail = uitest::Control(Hwnd(), "btn_PreviewImage_Color");
        const QImage shot = Hwnd()->grab(thumbnail->GetRect()).toImage();
        return shot.pixelColor(shot.width() / 2, shot.height() / 2);
    };
    Choose(path);
    Click("btn_AddPic_SMS_Color");
    EXPECT_EQ(thumbnailCentre(), QColor(Qt::red));
    SetFrameText("text");
    // Clearing empties both the picture and the frame text.
    Click("btn_ClearFrame_SMS_Color");
    EXPECT_NE(thumbnailCentre(), QColor(Qt::red));
    EXPECT_EQ(FrameText(1), "");
    EXPECT_EQ(MmsFrame::Text(Pages().m_pMmsFrames[0].szPicPath, MmsFrame::kPathChars), "");
}

TEST_F(ColorEditor, TheFirstFrameHoldsTheTimeItsBoxShows)
{
    // Nobody typed in the box: the frame holds what it shows, and the preview shows the frame
    // for that long.
    const QString shown = Text("edit_PreviewImage_bottom_sec_Color");
    ASSERT_EQ(shown, "3");
    EXPECT_EQ(Duration(1), 3);
    SetFrameText("one");
    // A long m_nPreviewSecondMs keeps the preview on frame 1 while it is checked; Stop ends it
    // afterwards.
    Pages().m_nPreviewSecondMs = 60000;
    Click("btn_Play_SendSMS_Color");
    // Lets queued events run before the preview's state is read.
    QCoreApplication::processEvents();
    EXPECT_TRUE(Pages().IsPreviewRunning());
    EXPECT_EQ(Text("layout_TextPreArea_Color"), "one");
    Click("btn_Stop_SendSMS_Color");
}

TEST_F(ColorEditor, ThePreviewShowsTheFramesInTurnAndStops)
{
    QImage blue(20, 20, QImage::Format_RGB32);
    blue.fill(Qt::blue);
    const QString picture = m_dir.filePath("blue.png");
    ASSERT_TRUE(blue.save(picture));
    Choose(picture);
    Click("btn_AddPic_SMS_Color");
    SetFrameText("one");
    SetDuration(2);
    Click("btn_AddFrame_SMS_Color");
    SetFrameText("two");
    // A duration of 0 makes the preview skip frame "two".
    SetDuration(0);
    Click("btn_AddFrame_SMS_Color");
    SetFrameText("three");
    SetDuration(3);
    // A short m_nPreviewSecondMs lets the whole preview run out within WaitUntil.
    Pages().m_nPreviewSecondMs = 20;
    platform::skin::SkinResourceStore* store = platform::ui::CurrentSkin()->GetResourceStore();

    // Frames in turn: "two" lasts no time, so "one" is followed by "three".
    QStringList seen;
    Click("btn_Play_SendSMS_Color");
    seen << Text("layout_TextPreArea_Color");
    // While the preview runs, the frame's picture is held in the skin's resource store under
    // PreviewSmsColor; it is removed both at the natural end and on Stop.
    EXPECT_TRUE(store->HasImage("PreviewSmsColor"));
    const QString shot = uitest::SaveScreenshot(Hwnd(), "color_page_preview.png");
    EXPECT_FALSE(shot.isEmpty());
    ASSERT_TRUE(uitest::WaitUntil([&] { return Text("layout_TextPreArea_Color") == "three"; }));
    seen << Text("layout_TextPreArea_Color");
    ASSERT_TRUE(uitest::WaitUntil([&] { return !Pages().IsPreviewRunning(); }));
    EXPECT_EQ(seen, QStringList({"one", "three"}));
    // At the natural end the text area is emptied, while Stop leaves the current frame's text
    // showing.
    EXPECT_EQ(Text("layout_TextPreArea_Color"), "");
    EXPECT_FALSE(store->HasImage("PreviewSmsColor"));

    // Stop mid-way: at once, the text stays, the picture goes.
    Pages().m_nPreviewSecondMs = 60000;
    Click("btn_Play_SendSMS_Color");
    ASSERT_TRUE(Pages().IsPreviewRunning());
    Click("btn_Stop_SendSMS_Color");
    EXPECT_FALSE(Pages().IsPreviewRunning());
    EXPECT_EQ(Text("layout_TextPreArea_Color"), "one");
    EXPECT_FALSE(store->HasImage("PreviewSmsColor"));
}

} // namespace
} // namespace sendtest
