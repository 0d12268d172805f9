/*
 * Loads a picture and shows it on the widget. ParseGifBuffer resets all state, then keeps either
 * one still image or a list of GifFrames, which GifDataParser cuts out of a multi-frame GIF and Qt
 * decodes. PrepareGifCanvas sizes the widget and an offscreen canvas. StartGifAnimation then draws
 * the still image or the current frame, and after that the single-shot timer calls
 * AdvanceGifFrame, which undoes the outgoing frame's disposal before drawing the next frame.
 * paintEvent only copies the canvas to the widget.
 */
#include "shell/controls/CGifPicture.h"

#include "shell/controls/GifDataParser.h"
#include "platform/skin/UiThread.h"

#include <QFile>
#include <QPainter>
#include <QPalette>

#include <climits>

namespace shell {

CGifPicture::CGifPicture(QWidget* parent) : QWidget(parent)
{
    // Single-shot because ShowCurrentFrame restarts the timer with each frame's own delay.
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &CGifPicture::AdvanceGifFrame);
}

CGifPicture::~CGifPicture()
{
    m_timer.stop();
}

qint64 CGifPicture::FrameDelayMs(int delay)
{
    // Taken as unsigned, so delay 3 gives 20 ms and delay 7 gives 70 ms.
    const quint32 hundredths = quint32(delay);
    return hundredths >= 5 ? qint64(hundredths) * 10 : 20;
}

bool CGifPicture::OpenGifFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray data = file.readAll();
    // A read error is checked apart from the open, so data cut short by it is never parsed.
    if (file.error() != QFileDevice::NoError)
        return false;
    file.close();
    return ParseGifBuffer(data);
}

bool CGifPicture::ParseGifBuffer(const QByteArray& data)
{
    ResetGifPicture();
    if (!data.startsWith("GIF")) {
        // Some other picture format: one still picture of its own pixel size.
        m_pPicture = QImage::fromData(data);
        if (m_pPicture.isNull())
            return false;
        return PrepareGifCanvas(m_pPicture.width(), m_pPicture.height());
    }

    GifDataParser parser;
    if (!parser.Open(data))
        return false;
    m_bIsGif = true;
    m_nWidth = parser.Width();
    m_nHeight = parser.Height();
    // A GIF whose frames cannot be counted fails here, even though its size and m_bIsGif are
    // already set.
    const int count = parser.CountFrames();
    if (count == 0)
        return false;
    // A single image is kept as a still picture with no frame list, so StartGifAnimation draws it
    // once.
    if (count == 1) {
        m_pPicture = QImage::fromData(data, "GIF");
        if (m_pPicture.isNull())
            return false;
        return PrepareGifCanvas(m_nWidth, m_nHeight);
    }
    parser.Rewind();
    if (!LoadFrames(parser))
        return false;
    return PrepareGifCanvas(m_nWidth, m_nHeight);
}

bool CGifPicture::LoadFrames(GifDataParser& parser)
{
    // Frames that Qt cannot decode are skipped, so the list may be shorter than the counted
    // frames; the load fails only when none decoded.
    while (auto bytes = parser.ExtractNextFrame()) {
        // Qt decodes a frame onto the whole logical screen: keep only the frame's own rectangle.
        QImage decoded = QImage::fromData(bytes->file, "GIF");
        if (decoded.isNull())
            continue;
        decoded = decoded.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        // The crop stays inside the decoded image: a frame at x 90 and 20 wide on a 100-wide
        // screen gives a 10-pixel crop, while frame.width stays 20.
        const QRect own = QRect(bytes->x, bytes->y, bytes->width, bytes->height)
                              .intersected(decoded.rect());
        GifFrame frame;
        frame.picture = decoded.copy(own);
        frame.width = bytes->width;
        frame.height = bytes->height;
        frame.x = bytes->x;
        frame.y = bytes->y;
        frame.delay = bytes->delay;
        frame.disposal = bytes->disposal;
        m_vecFrames.push_back(std::move(frame));
    }
    return !m_vecFrames.empty();
}

bool CGifPicture::PrepareGifCanvas(int width, int height)
{
    // A zero or negative size, such as a 0x0 logical screen, fails the whole parse.
    if (width <= 0 || height <= 0)
        return false;
    QImage canvas(width, height, QImage::Format_ARGB32_Premultiplied);
    if (canvas.isNull())
        return false;  // too large to allocate
    resize(width, height);
    m_nWidth = width;
    m_nHeight = height;
    // Disposal 2 and the wrap back to the first frame use the Button colour, while the first fill
    // uses the Window colour.
    m_clrBackground = palette().color(QPalette::Button);
    canvas.fill(palette().color(QPalette::Window));
    m_canvas = std::move(canvas);
    m_bCanvasReady = true;
    return true;
}

bool CGifPicture::StartGifAnimation()
{
    if (!m_bCanvasReady)
        return false;
    if (!m_vecFrames.empty()) {
        m_timer.stop();
        m_bAnimating = true;
        if (m_nCurFrame >= int(m_vecFrames.size()))
            m_nCurFrame = 0;
        // On a restart after StopGifAnimation, the current frame's disposal is applied again,
        // clearing or restoring its area, before the frame is redrawn.
        ApplyDisposal(m_vecFrames[size_t(m_nCurFrame)]);
        ShowCurrentFrame();
        return false;
    }
    if (m_pPicture.isNull())
        return false;
    QPainter painter(&m_canvas);
    // Scaled into the canvas: for another format the sizes match, and for a one-image GIF this is
    // the logical screen size.
    painter.drawImage(QRect(0, 0, m_nWidth, m_nHeight), m_pPicture);
    painter.end();
    update();
    return true;
}

void CGifPicture::ShowCurrentFrame()
{
    const GifFrame& frame = m_vecFrames[size_t(m_nCurFrame)];
    const QRect area = QRect(frame.x, frame.y, frame.width, frame.height).intersected(m_canvas.rect());
    // The area is saved before drawing so that ApplyDisposal can restore it when the frame ends.
    if (frame.disposal == 3)
        m_saved = m_canvas.copy(area);
    QPainter painter(&m_canvas);
    painter.drawImage(QPoint(frame.x, frame.y), frame.picture);
    painter.end();
    update();
    const qint64 wait = FrameDelayMs(frame.delay);
    // QTimer takes an int, so unsigned delays above 214748364, -1 among them, start no timer.
    if (wait <= INT_MAX)
        m_timer.start(int(wait));
    // A longer wait (no graphic control extension) keeps the frame until the animation stops.
}

void CGifPicture::AdvanceGifFrame()
{
    if (!m_bAnimating || m_vecFrames.empty())
        return;
    ApplyDisposal(m_vecFrames[size_t(m_nCurFrame)]);
    // After the last frame the whole canvas is cleared to the background, so each loop starts from
    // an empty picture.
    if (++m_nCurFrame >= int(m_vecFrames.size())) {
        m_nCurFrame = 0;
        m_canvas.fill(m_clrBackground);
    }
    ShowCurrentFrame();
}

void CGifPicture::ApplyDisposal(const GifFrame& frame)
{
    const QRect area = QRect(frame.x, frame.y, frame.width, frame.height).intersected(m_canvas.rect());
    if (frame.disposal == 2) {
        QPainter painter(&m_canvas);
        painter.fillRect(area, m_clrBackground);
    } else if (frame.disposal == 3 && !m_saved.isNull()) {
        QPainter painter(&m_canvas);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        // Source mode makes the saved pixels replace the canvas, transparent ones included,
        // instead of blending over it.
        painter.drawImage(area.topLeft(), m_saved);
        painter.end();
        // Cleared so the restore happens only once per saved area.
        m_saved = QImage();
    }
}

int CGifPicture::PendingDelayMs() const
{
    // This is the interval of the last start; it is also -1 after a stop.
    return m_timer.isActive() ? m_timer.interval() : -1;
}

void CGifPicture::StopGifAnimation()
{
    // A QTimer can be stopped only from its own thread, hence the hop to the UI thread.
    platform::skin::RunOnUi([this] { StopOnUiThread(); });
}

void CGifPicture::StopOnUiThread()
{
    m_bAnimating = false;
    m_timer.stop();
}

void CGifPicture::ResetGifPicture()
{
    platform::skin::RunOnUi([this] { ResetOnUiThread(); });
}

void CGifPicture::ResetOnUiThread()
{
    StopOnUiThread();
    m_pPicture = QImage();
    m_vecFrames.clear();
    m_canvas = QImage();
    m_saved = QImage();
    m_nCurFrame = 0;
    m_bIsGif = false;
    m_bCanvasReady = false;
    m_clrBackground = Qt::white;
    update();
}

void CGifPicture::paintEvent(QPaintEvent*)
{
    // Nothing is painted until a canvas exists.
    if (!m_bCanvasReady)
        return;
    QPainter painter(this);
    painter.drawImage(QPoint(0, 0), m_canvas);
}

} // namespace shell
