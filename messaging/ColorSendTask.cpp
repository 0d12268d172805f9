// The task "GetSendColorSmsToServer": the page read once, the SendMms request, the outcome.
#include "messaging/ColorSend.h"

#include "core/codec/Base64.h"
#include "core/log/Logger.h"
#include "core/net/ApiReply.h"
#include "core/net/ApiRequest.h"
#include "core/net/ApiTypes.h"
#include "messaging/ColorFrameFiles.h"
#include "messaging/SendPages.h"
#include "messaging/SendSteps.h"
#include "messaging/SendTypes.h"
#include "platform/skin/SkinControl.h"
#include "shell/dialogs/CShowMsgDlg.h"
#include "shell/frame/CMainFrame.h"
#include "shell/login/UserRequest.h"
#include "shell/task/TaskContext.h"
#include "shell/task/TaskNames.h"

namespace messaging {

namespace {

// Writes name and value between tags with no escaping of its own. Callers pass escaped numbers,
// Base64 or formatted integers.
void AppendElement(QString& out, QLatin1String name, QStringView value)
{
    out += QLatin1Char('<');
    out += name;
    out += QLatin1Char('>');
    out += value;
    out += QLatin1String("</");
    out += name;
    out += QLatin1Char('>');
}

void AppendFile(QString& out, QLatin1String dataName, QLatin1String typeName, const QString& path,
                const QByteArray& data)
{
    // With no path, nothing was read, so the data element is empty and the type element is empty
    // too.
    AppendElement(out, dataName, QString::fromLatin1(core::Base64Encode(data)));
    AppendElement(out, typeName, path.isEmpty() ? QString() : core::EscapeRequestValue(FrameFileType(path)));
}

// The Batch element: a sim per number, then the frames.
QString BatchElement(const ColorSendPage& page)
{
    // The reserve is an estimate so the string rarely grows: 16 for the Batch tags (15 characters)
    // and 11 per number for "<sim></sim>". Each frame adds 200 for its tags, plus its text, both
    // Base64 lengths and both paths, which stand in for the types. Escaping can only make the
    // string longer than reserved.
    constexpr qsizetype kTags = 200; // the tags around one frame
    qsizetype length = 16;
    for (const QString& number : page.numbers)
        length += number.size() + 11;
    for (const ColorSendFrame& frame : page.frames)
        length += kTags + frame.text.size() + core::Base64EncodedLength(frame.picture.size()) +
                  core::Base64EncodedLength(frame.sound.size()) + frame.picturePath.size() + frame.soundPath.size();
    QString batch;
    batch.reserve(length);
    batch += QLatin1String("<Batch>");
    for (const QString& number : page.numbers)
        AppendElement(batch, QLatin1String("sim"), core::EscapeRequestValue(number));
    for (const ColorSendFrame& frame : page.frames) {
        if (!frame.picturePath.isEmpty())
            QLOG_INFO("strPicFileExt is %s", qUtf8Printable(FrameFileType(frame.picturePath)));
        if (!frame.soundPath.isEmpty())
            QLOG_INFO("strSoundFileExt is %s", qUtf8Printable(FrameFileType(frame.soundPath)));
        batch += QLatin1String("<Frame>");
        AppendElement(batch, QLatin1String("Duration"), QString::number(frame.duration));
        AppendFile(batch, QLatin1String("ImgData"), QLatin1String("ImgType"), frame.picturePath, frame.picture);
        AppendFile(batch, QLatin1String("AudioData"), QLatin1String("AudioType"), frame.soundPath, frame.sound);
        batch += QLatin1String("<Context><![CDATA[");
        batch += core::SplitCDataEnd(frame.text);
        batch += QLatin1String("]]></Context></Frame>");
    }
    batch += QLatin1String("</Batch>");
    return batch;
}

SendOutcome Evaluate(const core::ApiReply& reply)
{
    // JudgeSendReply decides the kind and whether the send succeeded; only the two failure texts
    // are set here. A refusal shows the service's error description and its blackWords field. Any
    // other outcome keeps the text it came with.
    SendOutcome outcome = JudgeSendReply(reply);
    if (outcome.kind == SendOutcome::Kind::NotSent)
        outcome.text = QStringLiteral("发送失败!");
    else if (outcome.kind == SendOutcome::Kind::Answered && !outcome.ok)
        outcome.text = QStringLiteral("发送失败，原因：%1,%2").arg(reply.ErrorDesc(), reply.Field(u"blackWords"));
    return outcome;
}

void ShowOutcome(SendPages& pages, const SendOutcome& outcome)
{
    // The box is modal, so the list is cleared only after the user closes it.
    shell::CShowMsgDlg box(outcome.text, true, pages.Frame().GetHwnd(), false, QString(), 0, outcome.forceQuit);
    box.DoModal();
    // Only a send the service took empties the list.
    if (outcome.kind == SendOutcome::Kind::Answered && outcome.ok)
        pages.OnClearListColor();
}

ColorSendPage ReadColorSendPage(SendPages& pages)
{
    // Only the title and numbers are read here; the caller fills in the frames. Without the title
    // edit the title stays empty. There is one number per row, in row order, with duplicates kept.
    ColorSendPage page;
    if (platform::skin::SkinControl* title = pages.FindControl(u"edit_SmsTitle_Color"))
        page.title = title->GetText().trimmed();
    page.numbers.reserve(pages.m_vecRecipients.size());
    for (const RecipientRow& row : pages.m_vecRecipients)
        page.numbers.push_back(row.strMobile);
    return page;
}

} // namespace

QString BuildSendMmsText(const ColorSendPage& page, const QString& batchNo)
{
    // The whole page goes in a single batch, with CurrentBatch and TotalBatch both 1. The title is
    // wrapped as CDATA, and the Batch element is appended raw because it is already built.
    return shell::UserRequest(core::ApiType::SendMms)
        .Field(u"SmsKind", kColorSendKind)
        .CData(u"MMSTitle", page.title)
        .Field(u"BatchNo", batchNo)
        .Field(u"CurrentBatch", 1)
        .Field(u"TotalBatch", 1)
        .Raw(BatchElement(page))
        .Text(core::RequestEnding::OneBreak);
}

int SendMmsTask(const shell::TaskContext& ctx, int* sent)
{
    bool hasWindow = false;
    ColorSendPage page;
    QString refusal;
    // The lambda passes its results back through the captured locals hasWindow, page and refusal,
    // which are read right after RunOnUi.
    ctx.RunOnUi([&] {
        shell::CMainFrame* frame = ctx.Frame();
        hasWindow = frame && frame->GetSkinWindow();
        if (!hasWindow)
            return;
        SendPages& pages = SendPagesOf(*frame);
        page = ReadColorSendPage(pages);
        // The send button read the files; a task started without it reads them now.
        if (std::optional<std::vector<ColorSendFrame>> frames = TakeFramesForTask(pages))
            page.frames = std::move(*frames);
        else
            refusal = ReadColorSendFrames(pages, page.frames);
    });
    // Without a skin window nothing is sent, and `sent` is left untouched.
    if (!hasWindow)
        return -1;
    // A refusal from reading the files inside the task ends it without a request. The busy dialog
    // closes and the refusal is shown, with `sent` untouched.
    if (!refusal.isEmpty()) {
        CloseBusyAndShow(ctx, [&](SendPages& pages) { pages.ShowMessage(refusal); });
        return 0;
    }

    // Each send gets a fresh batch number.
    const core::ApiReply reply = core::CallApi(BuildSendMmsText(page, NewBatchNo()), false);
    const SendOutcome outcome = Evaluate(reply);
    WriteSentFlag(outcome, sent);

    CloseBusyAndShow(ctx, [&](SendPages& pages) { ShowOutcome(pages, outcome); });
    return 0;
}

void RegisterSendColorSmsTask()
{
    // Makes SendMmsTask the body of the task that the send button starts under the same name.
    SetSendTaskBody(shell::kTaskGetSendColorSmsToServer, SendMmsTask, true);
}

} // namespace messaging
