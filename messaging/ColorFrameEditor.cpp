// The colour page's frame editor: frames added, deleted, cleared and stepped through, each
// frame's text, duration, picture and sound, the sound played and the message previewed.
#include "messaging/ColorFrameFiles.h"
#include "messaging/ColorSound.h"
#include "messaging/SendPages.h"

#include "core/log/Logger.h"
#include "core/util/FileChoice.h"
#include "platform/skin/SkinControl.h"
#include "platform/skin/SkinResources.h"
#include "platform/skin/SkinStyle.h"
#include "platform/skin/SkinWindow.h"
#include "platform/ui/CurrentSkin.h"
#include "platform/ui/ModalRunner.h"
#include "shell/frame/CMainFrame.h"

#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTimer>

namespace messaging {

using platform::skin::SkinControl;
using platform::skin::SkinWindow;

namespace {

// Limit on the trimmed frame text, in characters; the refusal message states the same number.
constexpr int kMaxFrameText = 1000;
// Paths this long or longer are refused when chosen.
constexpr int kMaxPathChars = 200;

// Names of skin controls and resources. Each lookup may find nothing, and every use below checks
// for that.
const QString kDurationEdit = QStringLiteral("edit_PreviewImage_bottom_sec_Color");
const QString kFrameNote = QStringLiteral("static_edit_SMS_InfoNote_Color");
const QString kThumbnail = QStringLiteral("btn_PreviewImage_Color");
const QString kThumbnailStyle = QStringLiteral("btn_PreviewImage_style");
const QString kThumbnailImage = QStringLiteral("testpreview");
const QString kDefaultThumbnail = QStringLiteral("button_PreviewImage");
const QString kPreviewPicture = QStringLiteral("layout_PicPreArea_Color");
const QString kPreviewStyle = QStringLiteral("phone_picpre_color_style_imnode");
const QString kPreviewImage = QStringLiteral("PreviewSmsColor");
const QString kPreviewText = QStringLiteral("layout_TextPreArea_Color");

// Shared by all SendPages through SetSoundPlayer and CurrentSoundPlayer. While it is null,
// OnPlaySound plays nothing.
SoundPlayer* g_soundPlayer = nullptr;

// Leading decimal digits after trimming; none give 0.
int LeadingNumber(const QString& text)
{
    // Only ASCII digits count, and at most nine of them, so the result always fits an int. " 12s"
    // gives 12, "999999999999" gives 999999999, and "x5" gives 0.
    const QString trimmed = text.trimmed();
    qsizetype digits = 0;
    while (digits < trimmed.size() && digits < 9 && trimmed[digits].isDigit() && trimmed[digits].unicode() < 128)
        ++digits;
    return digits ? trimmed.left(digits).toInt() : 0;
}

// Null when no skin is current; each caller then skips its resource work.
platform::skin::SkinResourceStore* Store()
{
    platform::skin::SkinStyle* style = platform::ui::CurrentSkin();
    return style ? style->GetResourceStore() : nullptr;
}

// store must not be null. A missing style or first item leaves everything unchanged.
void SetStyleImage(platform::skin::SkinResourceStore* store, const QString& styleName, const QString& image)
{
    if (platform::skin::SkinStyleEntry* entry = store->GetStyle(styleName, platform::skin::SKIN_RESOURCE_STYLE))
        if (platform::skin::SkinStyleItem* item = entry->GetItem(0))
            item->SetImageName(image);
}

// Loads `path` as the image resource `name` and names it in the style's first item.
void ShowImageResource(const QString& name, const QString& styleName, const QString& path)
{
    if (platform::skin::SkinResourceStore* store = Store()) {
        // Each call rebuilds the named resource (removed, created, loaded, added), so the style
        // names a picture of the latest path.
        store->RemoveResource(name, platform::skin::SKIN_RESOURCE_IMAGE);
        platform::skin::SkinImage* image = store->CreateImage(name, platform::skin::SKIN_RESOURCE_IMAGE);
        if (!path.isEmpty())
            image->LoadFile(path); // an empty path leaves an empty picture
        store->AddResource(image);
        SetStyleImage(store, styleName, name);
    }
}

} // namespace

// Returns the previous player so a caller can put it back. The pointer is only stored; nothing
// here deletes it.
SoundPlayer* SetSoundPlayer(SoundPlayer* player)
{
    SoundPlayer* previous = g_soundPlayer;
    g_soundPlayer = player;
    return previous;
}

SoundPlayer* CurrentSoundPlayer()
{
    return g_soundPlayer;
}

// ---- change handlers -----------------------------------------------------------------------------

void SendPages::ConnectColorEditors()
{
    // Both handlers write into whichever frame is current when they fire, so editing always
    // changes the frame on screen.
    if (m_editColorText)
        QObject::connect(m_editColorText, &QPlainTextEdit::textChanged, m_editColorText, [this] { OnColorTextChange(); });
    SkinWindow* window = Window();
    SkinControl* duration = window ? window->FindControl(kDurationEdit) : nullptr;
    // The duration handler is connected only when the skin control wraps a QLineEdit.
    if (auto* edit = duration ? qobject_cast<QLineEdit*>(duration->GetEditHwnd()) : nullptr)
        QObject::connect(edit, &QLineEdit::textChanged, edit, [this] { OnFrameDurationChange(); });
    // The first frame starts with the time the box shows, as every later frame does.
    if (duration)
        OnFrameDurationChange();
}

void SendPages::OnColorTextChange()
{
    if (!m_editColorText)
        return;
    const QString text = m_editColorText->toPlainText().trimmed();
    if (text.size() > kMaxFrameText) {
        // The frame keeps the text it had; the edit keeps what was typed.
        ShowMessage(QStringLiteral("当前输入内容，已经超过信息最大值1000！"));
        return;
    }
    // Only the trimmed text reaches the frame's fixed field of kTextChars, so leading and trailing
    // blanks never do.
    MmsFrame::CopyText(CurrentFrame().szText, MmsFrame::kTextChars, text);
}

int SendPages::DurationEditValue() const
{
    SkinWindow* window = Window();
    SkinControl* edit = window ? window->FindControl(kDurationEdit) : nullptr;
    // A missing window or control gives 0, as does text with no leading digits.
    return edit ? LeadingNumber(edit->GetText()) : 0;
}

void SendPages::OnFrameDurationChange()
{
    // Runs on every keystroke, so a value being typed is stored as it grows: typing "15" stores 1,
    // then 15.
    CurrentFrame().nDuration = DurationEditValue();
}

// ---- showing a frame -----------------------------------------------------------------------------

void SendPages::ShowCurrentFrame()
{
    // setPlainText fires textChanged, so OnColorTextChange copies the trimmed text back into this
    // same frame. The note counts from 1: frame two of three reads as m_nCurMmsFrame 2,
    // m_nMmsFrameCount 3.
    const MmsFrame& frame = CurrentFrame();
    if (m_editColorText)
        m_editColorText->setPlainText(MmsFrame::Text(frame.szText, MmsFrame::kTextChars));
    ShowFramePicture(MmsFrame::Text(frame.szPicPath, MmsFrame::kPathChars));
    SkinWindow* window = Window();
    if (SkinControl* note = window ? window->FindControl(kFrameNote) : nullptr) {
        note->SetText(QStringLiteral("当前第%1帧/共%2帧").arg(m_nCurMmsFrame).arg(m_nMmsFrameCount));
        note->Redraw();
    }
}

// Reads the frame that is current now, so it runs after m_nCurMmsFrame has changed.
void SendPages::ShowDurationOfCurrentFrame()
{
    SkinWindow* window = Window();
    if (SkinControl* edit = window ? window->FindControl(kDurationEdit) : nullptr)
        edit->SetText(QString::number(CurrentFrame().nDuration));
}

void SendPages::ShowFramePicture(const QString& path)
{
    // An empty path points the thumbnail style back at the default image but keeps the last loaded
    // resource; ResetFramePicture also removes that resource.
    if (path.isEmpty()) {
        if (platform::skin::SkinResourceStore* store = Store())
            SetStyleImage(store, kThumbnailStyle, kDefaultThumbnail);
    } else {
        ShowImageResource(kThumbnailImage, kThumbnailStyle, path);
    }
    if (SkinWindow* window = Window())
        if (SkinControl* thumbnail = window->FindControl(kThumbnail))
            thumbnail->Redraw();
}

void SendPages::ResetFramePicture()
{
    if (platform::skin::SkinResourceStore* store = Store()) {
        store->RemoveResource(kThumbnailImage, platform::skin::SKIN_RESOURCE_IMAGE);
        SetStyleImage(store, kThumbnailStyle, kDefaultThumbnail);
    }
    if (SkinWindow* window = Window())
        if (SkinControl* thumbnail = window->FindControl(kThumbnail))
            thumbnail->Redraw();
}

void SendPages::ShowPreviewPicture(const QString& path)
{
    ShowImageResource(kPreviewImage, kPreviewStyle, path);
    if (SkinWindow* window = Window())
        if (SkinControl* area = window->FindControl(kPreviewPicture))
            area->Redraw();
}

// Runs from the timer after the last frame's time. Unlike OnStopColorPreview, it also empties the
// preview text.
void SendPages::EndColorPreview()
{
    if (platform::skin::SkinResourceStore* store = Store()) {
        store->RemoveResource(kPreviewImage, platform::skin::SKIN_RESOURCE_IMAGE);
        SetStyleImage(store, kPreviewStyle, QString());
    }
    SkinWindow* window = Window();
    if (!window)
        return;
    if (SkinControl* area = window->FindControl(kPreviewPicture))
        area->Redraw();
    if (SkinControl* text = window->FindControl(kPreviewText))
        text->SetText(QString());
}

// ---- frames --------------------------------------------------------------------------------------

int SendPages::OnAddFrame()
{
    SkinWindow* window = Window();
    if (!window)
        return 0;
    // The shown frame is saved from the editors before the emptiness check, so the check sees what
    // is on screen.
    MmsFrame& current = CurrentFrame();
    if (m_editColorText)
        MmsFrame::CopyText(current.szText, MmsFrame::kTextChars, m_editColorText->toPlainText().trimmed());
    const bool hasDurationEdit = window->FindControl(kDurationEdit) != nullptr;
    if (hasDurationEdit)
        current.nDuration = DurationEditValue();
    // A frame counts as empty only when picture, text and sound all start with a terminating zero.
    if (!current.szPicPath[0] && !current.szText[0] && !current.szSoundPath[0]) {
        ShowMessage(QStringLiteral("至少从图片、声音、文本中填写一项！"));
        return 0;
    }
    // Once kMaxMmsFrames frames exist, nothing is added, and the shown frame keeps what was just
    // saved.
    if (m_nMmsFrameCount >= kMaxMmsFrames) {
        ShowMessage(QStringLiteral("最多只能有五帧，您已添加了五帧！"));
        return 0;
    }
    // A frame is always added at the end, whichever one was shown.
    ++m_nMmsFrameCount;
    // Example: with 3 frames and frame 1 shown, the count becomes 4 and frame 4 is shown.
    m_nCurMmsFrame = m_nMmsFrameCount;
    // The index changes before the edit is cleared. clear() fires textChanged, so the handler
    // empties the new frame's text, not the text just saved.
    if (m_editColorText)
        m_editColorText->clear();
    ResetFramePicture();
    if (SkinControl* note = window->FindControl(kFrameNote)) {
        note->SetText(QStringLiteral("当前第%1帧/共%2帧").arg(m_nCurMmsFrame).arg(m_nMmsFrameCount));
        note->Redraw();
    }
    // The new frame starts with the duration still shown.
    if (hasDurationEdit)
        CurrentFrame().nDuration = DurationEditValue();
    return 0;
}

int SendPages::OnDeleteFrame()
{
    // The only frame can't be deleted; OnClearFrame empties it instead.
    if (m_nMmsFrameCount <= 1) {
        ShowMessage(QStringLiteral("至少要有一桢！"));
        return 0;
    }
    if (!Window())
        return 0;
    // The frames after the deleted one move down with everything they hold, their durations
    // included; the freed last slot is emptied.
    for (int k = m_nCurMmsFrame - 1; k < m_nMmsFrameCount - 1; ++k)
        m_pMmsFrames[size_t(k)] = m_pMmsFrames[size_t(k + 1)];
    // Example: with 4 frames, deleting frame 2 copies slots 2 and 3 down into slots 1 and 2
    // (0-based) and empties slot 3. The count becomes 3, and frame 2, formerly frame 3, is shown.
    m_pMmsFrames[size_t(m_nMmsFrameCount - 1)] = MmsFrame{};
    --m_nMmsFrameCount;
    // Deleting the last frame shows the one before it: frame 4 of 4 becomes frame 3 of 3.
    m_nCurMmsFrame = std::min(m_nCurMmsFrame, m_nMmsFrameCount);
    // The edit shows the shown frame's own duration (its change handler stores that same value).
    ShowDurationOfCurrentFrame();
    ShowCurrentFrame();
    return 0;
}

int SendPages::OnClearFrame()
{
    // Clearing the edit fires its handler, which empties the frame's text as well. The duration is
    // left unchanged.
    if (m_editColorText)
        m_editColorText->clear();
    MmsFrame& frame = CurrentFrame();
    // OnAddFrame's emptiness check reads only the first character, so zeroing it is enough to make
    // the frame count as empty.
    frame.szSoundPath[0] = 0;
    frame.szPicPath[0] = 0;
    frame.szText[0] = 0;
    ResetFramePicture();
    return 0;
}

int SendPages::OnPrevFrame()
{
    // Frames count from 1, so frame 1 has no previous frame.
    if (m_nCurMmsFrame <= 1) {
        ShowMessage(QStringLiteral("当前已经是第一桢！"));
        return 0;
    }
    --m_nCurMmsFrame;
    ShowCurrentFrame();
    ShowDurationOfCurrentFrame();
    return 0;
}

int SendPages::OnNextFrame()
{
    // Stops at the last existing frame; kMaxMmsFrames is a further bound on the index.
    if (m_nCurMmsFrame >= kMaxMmsFrames || m_nCurMmsFrame == m_nMmsFrameCount) {
        ShowMessage(QStringLiteral("当前已经是最后一桢！"));
        return 0;
    }
    ++m_nCurMmsFrame;
    ShowCurrentFrame();
    ShowDurationOfCurrentFrame();
    return 0;
}

// ---- files ---------------------------------------------------------------------------------------

QString SendPages::ChooseFrameFile(bool picture)
{
    // Cancelling and every refusal give an empty string, each refusal after its message, so
    // callers test only for empty.
    platform::ui::FileChooserSpec spec;
    spec.folder = QDir::currentPath();
    // The pipe-style filter becomes Qt name filters joined by ";;", the separator Qt file dialogs
    // use.
    spec.filter = core::NameFiltersFromPipeFilter(
                      picture ? QStringLiteral("图片文件(*.gif;*.jpg;*.jpeg;*.png)|*.gif;*.jpg;*.jpeg;*.png||")
                              : QStringLiteral("声音文件(*.wav;*.mid;*.amr)|*.wav;*.mid;*.amr||"))
                      .join(QStringLiteral(";;"));
    spec.owner = m_frame.GetHwnd();
    const QString path = platform::ui::ChooseFile(spec);
    if (path.isEmpty())
        return {};
    QLOG_INFO("strFilePath = %s", qUtf8Printable(path));
    // Length is tested before trimming: a 199-character path passes, and one of 200 is refused.
    if (path.size() >= kMaxPathChars) {
        ShowMessage(QStringLiteral("文件［%1］的路径长度超出有效路径长度200，请重新选择！").arg(path));
        return {};
    }
    const QFileInfo file(path);
    // FrameFileRefusal gets the existence and size read here. A non-empty answer is the message to
    // show.
    if (const QString refusal =
            FrameFileRefusal(picture ? FrameFile::Picture : FrameFile::Sound, path, file.exists(), file.size());
        !refusal.isEmpty()) {
        ShowMessage(refusal);
        return {};
    }
    // The trimmed path is what the frame stores.
    return path.trimmed();
}

int SendPages::OnAddPicture()
{
    const QString path = ChooseFrameFile(true);
    if (path.isEmpty())
        return 0;
    // The path goes into the frame's fixed kPathChars field, and the thumbnail is then loaded from
    // that same path.
    MmsFrame::CopyText(CurrentFrame().szPicPath, MmsFrame::kPathChars, path);
    ShowFramePicture(path);
    return 0;
}

int SendPages::OnAddSound()
{
    const QString path = ChooseFrameFile(false);
    if (!path.isEmpty())
        MmsFrame::CopyText(CurrentFrame().szSoundPath, MmsFrame::kPathChars, path);
    return 0;
}

int SendPages::OnPlaySound()
{
    // Plays the sound stored in the shown frame. No path or no player does nothing.
    const QString path = MmsFrame::Text(CurrentFrame().szSoundPath, MmsFrame::kPathChars);
    if (!path.isEmpty())
        if (SoundPlayer* player = CurrentSoundPlayer())
            player->Play(path);
    return 0;
}

// ---- preview -------------------------------------------------------------------------------------

void SendPages::ShowPreviewFrame(int index)
{
    // index is 0-based into m_pMmsFrames, unlike m_nCurMmsFrame.
    m_nPreviewFrame = index;
    const MmsFrame& frame = m_pMmsFrames[size_t(index)];
    ShowPreviewPicture(MmsFrame::Text(frame.szPicPath, MmsFrame::kPathChars));
    SkinWindow* window = Window();
    if (SkinControl* text = window ? window->FindControl(kPreviewText) : nullptr) {
        text->SetText(MmsFrame::Text(frame.szText, MmsFrame::kTextChars));
        text->Redraw();
    }
    // The wait is the frame's duration in preview seconds: a duration of 3 with m_nPreviewSecondMs
    // at 1000 waits 3000 ms. A negative duration counts as 0.
    m_previewTimer->start(std::max(0, frame.nDuration) * m_nPreviewSecondMs);
}

int SendPages::OnPlayColorPreview()
{
    // The timer is made once and is single-shot. Each timeout shows the next frame, which starts
    // the timer again; after the last frame the preview ends.
    if (!m_previewTimer) {
        m_previewTimer = std::make_unique<QTimer>();
        m_previewTimer->setSingleShot(true);
        QObject::connect(m_previewTimer.get(), &QTimer::timeout, m_previewTimer.get(), [this] {
            if (m_nPreviewFrame + 1 < m_nMmsFrameCount)
                ShowPreviewFrame(m_nPreviewFrame + 1);
            else
                EndColorPreview();
        });
    }
    // Stopped first, so pressing play during a preview starts over at the first frame.
    m_previewTimer->stop();
    ShowPreviewFrame(0);
    return 0;
}

// False before the first play, and after the last frame's timeout, since a single-shot timer stops
// when it fires.
bool SendPages::IsPreviewRunning() const
{
    return m_previewTimer && m_previewTimer->isActive();
}

// Also works before any preview: no timer is stopped then, but the picture resource is still
// removed.
int SendPages::OnStopColorPreview()
{
    if (m_previewTimer)
        m_previewTimer->stop();
    // The picture goes; the text stays.
    if (platform::skin::SkinResourceStore* store = Store()) {
        store->RemoveResource(kPreviewImage, platform::skin::SKIN_RESOURCE_IMAGE);
        SetStyleImage(store, kPreviewStyle, QString());
    }
    if (SkinWindow* window = Window())
        if (SkinControl* area = window->FindControl(kPreviewPicture))
            area->Redraw();
    return 0;
}

} // namespace messaging
