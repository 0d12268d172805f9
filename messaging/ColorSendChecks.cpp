// The send button of the colour page: the checks, the frames' files, the quiet question, the
// blacklist and the task start.
#include "messaging/ColorSend.h"

#include "messaging/ColorFrameFiles.h"
#include "messaging/SendPages.h"
#include "messaging/SendSteps.h"
#include "platform/skin/SkinControl.h"
#include "shell/frame/CMainFrame.h"
#include "shell/task/TaskNames.h"

namespace messaging {

using platform::skin::SkinControl;

namespace {

// The frames read by the last send button, until its task takes them.
struct PendingColorFrames {
    std::optional<std::vector<ColorSendFrame>> frames;
};

PendingColorFrames& PendingOf(SendPages& pages)
{
    shell::CMainFrame& frame = pages.Frame();
    if (PendingColorFrames* pending = frame.Part<PendingColorFrames>())
        return *pending;
    return *frame.AddPart(std::make_unique<PendingColorFrames>());
}

// The refusal of the first check before the frames, or empty; `silent` when the page has no
// title edit (the send ends without a word).
QString FirstRefusal(const SendPages& pages, bool& silent)
{
    const size_t rows = pages.m_vecRecipients.size();
    if (pages.m_vecColorSendTypes.empty())
        return QStringLiteral("请选择发送类型!");
    if (rows == 0)
        return QStringLiteral("请输入手机号码！");
    if (rows > size_t(kMaxColorRows))
        return QStringLiteral("发送彩信，单次提交量不能超过20万条！");
    if (SkinControl* type = pages.FindControl(u"combobox_sendType_Color"); type && type->GetText().trimmed().isEmpty())
        return QStringLiteral("请选择发送类型！");
    SkinControl* title = pages.FindControl(u"edit_SmsTitle_Color");
    if (!title) {
        silent = true;
        return {};
    }
    if (title->GetText().trimmed().isEmpty())
        return QStringLiteral("请输入彩信标题！");
    return {};
}

} // namespace

void KeepFramesForTask(SendPages& pages, std::vector<ColorSendFrame> frames)
{
    PendingOf(pages).frames = std::move(frames);
}

std::optional<std::vector<ColorSendFrame>> TakeFramesForTask(SendPages& pages)
{
    return std::exchange(PendingOf(pages).frames, std::nullopt);
}

QString ReadColorSendFrames(const SendPages& pages, std::vector<ColorSendFrame>& frames)
{
    frames.clear();
    const int count = std::clamp(pages.m_nMmsFrameCount, 0, kMaxMmsFrames);
    for (int i = 0; i < count; ++i) {
        const MmsFrame& frame = pages.m_pMmsFrames[size_t(i)];
        ColorSendFrame sent;
        sent.duration = frame.nDuration;
        sent.picturePath = MmsFrame::Text(frame.szPicPath, MmsFrame::kPathChars).trimmed();
        sent.soundPath = MmsFrame::Text(frame.szSoundPath, MmsFrame::kPathChars).trimmed();
        sent.text = MmsFrame::Text(frame.szText, MmsFrame::kTextChars);
        if (sent.picturePath.isEmpty() && sent.soundPath.isEmpty() && sent.text.trimmed().isEmpty())
            return QStringLiteral("对于彩信的每一帧需输入图片、声音、文字中的至少一项,第%1帧不符合规定,请调整！").arg(i + 1);
        frames.push_back(std::move(sent));
    }
    // The files after every frame has passed, so a frame without content is named first.
    for (ColorSendFrame& frame : frames) {
        if (!frame.picturePath.isEmpty())
            if (QString refusal = ReadFrameFile(FrameFile::Picture, frame.picturePath, frame.picture); !refusal.isEmpty())
                return refusal;
        if (!frame.soundPath.isEmpty())
            if (QString refusal = ReadFrameFile(FrameFile::Sound, frame.soundPath, frame.sound); !refusal.isEmpty())
                return refusal;
    }
    return {};
}

int OnSendColorSms(SendPages& pages)
{
    if (!pages.Window())
        return -1;
    bool silent = false;
    if (const QString refusal = FirstRefusal(pages, silent); !refusal.isEmpty() || silent) {
        if (!silent)
            pages.ShowMessage(refusal);
        return 0;
    }
    std::vector<ColorSendFrame> frames;
    if (const QString refusal = ReadColorSendFrames(pages, frames); !refusal.isEmpty()) {
        pages.ShowMessage(refusal);
        return 0;
    }
    if (!ConfirmQuietPeriod(pages))
        return 0;
    // The send goes on whatever the filter removed, every row included.
    if (pages.FilterBlackList(RecipientPage::Color) == BlacklistFilterResult::Unreadable) {
        pages.ShowMessage(UnreadableBlacklistText());
        return 0;
    }
    KeepFramesForTask(pages, std::move(frames));
    return StartSendTask(pages, shell::kTaskGetSendColorSmsToServer);
}

} // namespace messaging
