#pragma once
// A static picture control that shows a picture file and plays multi-frame GIF files.
// The control cuts a GIF into one file per frame (GifDataParser), lets Qt's GIF reader decode each
// of them, and plays the frames into its own canvas on a timer of the UI thread. Still pictures
// (JPEG, BMP, a GIF with one image) are drawn once.
#include <QColor>
#include <QImage>
#include <QTimer>
#include <QWidget>

#include <vector>

namespace shell {

// One decoded frame of a multi-frame GIF.
struct GifFrame {
    QImage picture;    // the frame's own rectangle, cropped from the decoded logical screen
    int width = 0;
    int height = 0;
    int x = 0;
    int y = 0;
    int delay = -1;    // hundredths of a second, -1 without a graphic control extension
    int disposal = 0;  // 2: clear to the background, 3: restore what was under the frame
};

class CGifPicture : public QWidget {
    Q_OBJECT
public:
    explicit CGifPicture(QWidget* parent = nullptr);
    ~CGifPicture() override;

    // Reads a whole picture file and parses it. False on any read, parse or decode failure.
    bool OpenGifFile(const QString& path);
    // Parses picture data (a GIF, or any still format Qt reads) and prepares the canvas.
    bool ParseGifBuffer(const QByteArray& data);
    // Starts the animation of a multi-frame GIF (returns false, as nothing is drawn yet) or draws
    // a still picture (true when drawn). False when there is no canvas.
    bool StartGifAnimation();
    // Ends the animation. Callable from any thread: off the UI thread it waits for the UI thread.
    void StopGifAnimation();
    // Stops and frees everything parsed. Callable from any thread, as above.
    void ResetGifPicture();

    // The wait after a frame: delay x 10 ms when the delay, taken as unsigned, is 5 or more, else
    // 20 ms. A frame without a graphic control extension (-1) thus waits ~49.7 days.
    static qint64 FrameDelayMs(int delay);

    // One step of the animation: the current frame's wait is over. The timer calls it; tests may.
    void AdvanceGifFrame();

    // State, for the owner and for tests.
    int PictureWidth() const { return m_nWidth; }
    int PictureHeight() const { return m_nHeight; }
    bool IsGif() const { return m_bIsGif; }
    bool IsAnimating() const { return m_bAnimating; }
    bool IsCanvasReady() const { return m_bCanvasReady; }
    int CurrentFrame() const { return m_nCurFrame; }
    QColor BackgroundColor() const { return m_clrBackground; }
    const std::vector<GifFrame>& Frames() const { return m_vecFrames; }
    const QImage& Canvas() const { return m_canvas; }
    // How long the running animation waits before its next step; -1 when it waits for ever.
    int PendingDelayMs() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void ResetOnUiThread();
    void StopOnUiThread();
    bool PrepareGifCanvas(int width, int height);
    bool LoadFrames(class GifDataParser& parser);
    void ApplyDisposal(const GifFrame& frame);
    void ShowCurrentFrame();

    int m_nWidth = 0;
    int m_nHeight = 0;
    QColor m_clrBackground = Qt::white;
    int m_nCurFrame = 0;
    bool m_bIsGif = false;
    bool m_bAnimating = false;
    bool m_bCanvasReady = false;

    QImage m_canvas;
    QImage m_saved;      // the canvas area under a frame with disposal 3, null when none
    QImage m_pPicture;   // a still picture: one-frame GIF or another format
    std::vector<GifFrame> m_vecFrames;
    QTimer m_timer;      // single-shot; waits the current frame's delay
};

} // namespace shell
