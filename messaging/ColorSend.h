#pragma once
// Sending the colour page: the checks of "btn_SendSMS_Color" (OnSendColorSms), the SendMms
// request, and the task "GetSendColorSmsToServer" that sends it and shows the result.
//
// The frames' files are read once, by the send button after the frame check (a file that went
// missing or grew too large since it was chosen refuses the send); the task takes them with the
// title and the numbers in one UI step, builds and sends on its worker, and shows the outcome on
// the UI thread.
#include <QByteArray>
#include <QString>

#include <optional>
#include <vector>

namespace shell {
class TaskContext;
}

namespace messaging {

class SendPages;

// Rows of one colour send.
inline constexpr int kMaxColorRows = 200000;

// One frame as it is sent.
struct ColorSendFrame {
    int duration = 0;
    QString picturePath; // trimmed; empty: no picture
    QByteArray picture;
    QString soundPath;   // trimmed; empty: no sound
    QByteArray sound;
    QString text;
};

struct ColorSendPage {
    QString title; // trimmed
    std::vector<QString> numbers;
    std::vector<ColorSendFrame> frames;
};

// The send button: the checks in order, the frames' files, the quiet question, the blacklist,
// then the task behind the busy dialog. 0, or -1 without a skin window or when the task did not
// start.
int OnSendColorSms(SendPages& pages);

// The page's frames with their files read. Empty result: `frames` is complete; otherwise the
// refusal of the first frame that has no content (by number) or whose file cannot be sent.
QString ReadColorSendFrames(const SendPages& pages, std::vector<ColorSendFrame>& frames);

// The frames the send button read, handed to its task: kept until the task takes them.
void KeepFramesForTask(SendPages& pages, std::vector<ColorSendFrame> frames);
std::optional<std::vector<ColorSendFrame>> TakeFramesForTask(SendPages& pages);

// The SendMms request text; the kind is always the colour kind.
QString BuildSendMmsText(const ColorSendPage& page, const QString& batchNo);

// The body's work: sends the page and shows the outcome. `sent` becomes 1 when the service
// answered (a readable reply), 0 when nothing reached it; it stays as it was for an unreadable
// reply. -1 without a skin window.
int SendMmsTask(const shell::TaskContext& ctx, int* sent);

// Fills the body of "GetSendColorSmsToServer": the send, then the header, the send types and
// their comboboxes when the service answered.
void RegisterSendColorSmsTask();

} // namespace messaging
