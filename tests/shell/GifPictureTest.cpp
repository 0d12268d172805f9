// CGifPicture: cutting GIF files into frames, timing, disposal on the canvas, damaged files, still
// pictures, and stopping from a worker thread.
#include "GifFixtures.h"
#include "shell/controls/CGifPicture.h"
#include "shell/controls/GifDataParser.h"
#include "support/TestSupport.h"
#include "uisupport/UiTestSupport.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <thread>

using namespace giffixture;
using shell::CGifPicture;

namespace {

// Forces the alpha byte to 0xFF, so a canvas pixel compares equal to the opaque qRgb constants
// below whatever alpha the canvas stores.
QRgb At(const CGifPicture& gif, int x, int y)
{
    return gif.Canvas().pixel(x, y) | 0xFF000000u;
}

// QColor::rgb() always reports alpha 255, so this compares directly with At().
QRgb Bg(const CGifPicture& gif)
{
    return gif.BackgroundColor().rgb();
}

// These match the fixture palette in index order (0 red, 1 green, 2 blue, 3 white), so Solid(...,
// 1) paints kGreen.
const QRgb kRed = qRgb(255, 0, 0);
const QRgb kGreen = qRgb(0, 255, 0);
const QRgb kBlue = qRgb(0, 0, 255);
const QRgb kWhite = qRgb(255, 255, 255);

} // namespace

// The fixture writer itself is checked against an independent reader.
TEST(GifPicture, FixtureFilesReadByPillow)
{
    // Frames on the default 4×4 screen: red over the whole screen, a 2×2 green frame at (1,1) with
    // delay 3 and disposal 2, then a 1×1 blue frame. Pillow must report three frames, the screen
    // size and red at (0,0).
    Gif gif;
    gif.frames = {Solid(0, 0, 4, 4, 0), Solid(1, 1, 2, 2, 1, 3, 2), Solid(0, 0, 1, 1, 2)};
    QTemporaryDir dir;
    const QString path = dir.filePath("f.gif");
    ASSERT_TRUE(testsupport::WriteAll(path, Write(gif)));
    const auto r = testsupport::RunPython(
        "import sys\nfrom PIL import Image\nim = Image.open(sys.argv[1])\n"
        "print(im.n_frames, im.size[0], im.size[1], im.convert('RGB').getpixel((0, 0)))\n",
        {path});
    ASSERT_EQ(r.exitCode, 0) << r.err.constData();
    EXPECT_EQ(r.out.trimmed(), QByteArray("3 4 4 (255, 0, 0)"));
}

// `parses` is the expected result of ParseGifBuffer; an empty `delays` means no frames are kept.
struct FrameCase {
    const char* name;
    std::function<QByteArray()> data;
    bool parses;
    std::vector<int> delays;      // expected delays, one per frame kept
    std::vector<int> disposals;   // empty: all 0
};

TEST(GifPicture, FrameTable)
{
    const auto threeFrames = [] {
        Gif g;
        // The third frame is 2×2, so its image data is 7 bytes: code size, length 4, four code
        // bytes and the zero terminator.
        g.frames = {Solid(0, 0, 4, 4, 0, 10), Solid(1, 1, 2, 2, 1, 20), Solid(0, 0, 2, 2, 2, 30)};
        return g;
    };
    const std::vector<FrameCase> cases = {
        {"two frames", [] {
             Gif g;
             g.frames = {Solid(0, 0, 4, 4, 0, 10), Solid(0, 0, 2, 2, 1, 3)};
             return Write(g);
         }, true, {10, 3}, {}},
        {"disposal values", [] {
             Gif g;
             g.frames = {Solid(0, 0, 4, 4, 0, 10, 2), Solid(0, 0, 2, 2, 1, 10, 3),
                         Solid(0, 0, 1, 1, 1, 10, 1)};
             return Write(g);
         }, true, {10, 10, 10}, {2, 3, 1}},
        {"no graphic control extensions", [] {
             Gif g;
             g.frames = {Solid(0, 0, 4, 4, 0), Solid(0, 0, 2, 2, 1)};
             g.frames[0].hasControl = g.frames[1].hasControl = false;
             // Frames without a graphic control extension are expected to report delay -1.
             return Write(g);
         }, true, {-1, -1}, {}},
        {"comment and application blocks before the frames", [] {
             Gif g;
             g.comment = true;
             g.frames = {Solid(0, 0, 4, 4, 0, 7), Solid(0, 0, 2, 2, 1, 8)};
             return Write(g);
         }, true, {7, 8}, {}},
        {"no trailer", [threeFrames] {
             Gif g = threeFrames();
             g.trailer = false;
             return Write(g);
         }, true, {10, 20, 30}, {}},
        {"cut inside the third frame", [threeFrames] {
             QByteArray d = Write(threeFrames());
             // Dropping 6 bytes removes the trailer, the terminator and the four code bytes,
             // leaving only the third frame's code size and length byte.
             return d.left(d.size() - 6);
         }, true, {10, 20}, {}},
        {"sub-block length running past the end", [threeFrames] {
             QByteArray d = Write(threeFrames());
             d.chop(1);                     // trailer
             // Once the trailer is chopped, the last byte is the third frame's zero terminator. As
             // 0xFF it claims 255 bytes past the end, so only the first two frames survive.
             d[d.size() - 1] = char(0xFF);  // the closing zero-length block now claims 255 bytes
             return d;
         }, true, {10, 20}, {}},
        {"unrecognised block after two frames", [threeFrames] {
             Gif g = threeFrames();
             g.frames.pop_back();
             g.trailer = false;
             // 0x99 is none of 0x21, 0x2C or 0x3B, so parsing stops there with the two whole
             // frames kept.
             return Write(g) + QByteArray("\x99\x01\x02\x03", 4);
         }, true, {10, 20}, {}},
        {"header only", [] { return Write(Gif{}).left(13); }, false, {}, {}},
        {"cut inside the global colour table", [] { return Write(Gif{}).left(15); }, false, {}, {}},
        {"not even a header", [] { return QByteArray("GIF8"); }, false, {}, {}},
    };
    for (const FrameCase& c : cases) {
        SCOPED_TRACE(c.name);
        CGifPicture gif;
        // Each case gets a fresh object. The size is asserted before the loop so that Frames() is
        // never indexed past its end.
        ASSERT_EQ(gif.ParseGifBuffer(c.data()), c.parses);
        ASSERT_EQ(gif.Frames().size(), c.delays.size());
        for (size_t i = 0; i < c.delays.size(); ++i) {
            EXPECT_EQ(gif.Frames()[i].delay, c.delays[i]) << "frame " << i;
            EXPECT_EQ(gif.Frames()[i].disposal, c.disposals.empty() ? 0 : c.disposals[i]) << "frame " << i;
        }
        if (c.parses) {
            EXPECT_TRUE(gif.IsGif());
            EXPECT_TRUE(gif.IsCanvasReady());
            // Every case uses the default 4×4 logical screen, so size() follows the screen and not
            // a frame rectangle.
            EXPECT_EQ(gif.size(), QSize(4, 4));
        }
    }
}

TEST(GifPicture, DelayRule)
{
    // Delays come in hundredths of a second: 0 to 4 become 20 ms and larger values are multiplied
    // by 10, so 5 gives 50 ms.
    for (int d : {0, 1, 2, 3, 4})
        EXPECT_EQ(CGifPicture::FrameDelayMs(d), 20) << d;
    EXPECT_EQ(CGifPicture::FrameDelayMs(5), 50);
    EXPECT_EQ(CGifPicture::FrameDelayMs(10), 100);
    EXPECT_EQ(CGifPicture::FrameDelayMs(65535), 655350);
    // The expected value is 4294967295 × 10, i.e. -1 taken as an unsigned 32-bit count before
    // scaling.
    EXPECT_EQ(CGifPicture::FrameDelayMs(-1), 42949672950LL);

    Gif g;
    g.frames = {Solid(0, 0, 4, 4, 0, 2), Solid(0, 0, 4, 4, 1, 10)};
    CGifPicture gif;
    ASSERT_TRUE(gif.ParseGifBuffer(Write(g)));
    gif.StartGifAnimation();
    // The first frame has delay 2, which the clamp turns into 20 ms; the second frame has delay
    // 10, which becomes 100 ms.
    EXPECT_EQ(gif.PendingDelayMs(), 20);
    gif.AdvanceGifFrame();
    EXPECT_EQ(gif.PendingDelayMs(), 100);

    // Without a graphic control extension the frame stays until the animation is stopped.
    g.frames[0].hasControl = false;
    // The same object is parsed again, replacing the earlier frames.
    ASSERT_TRUE(gif.ParseGifBuffer(Write(g)));
    gif.StartGifAnimation();
    EXPECT_TRUE(gif.IsAnimating());
    EXPECT_EQ(gif.PendingDelayMs(), -1);
}

// Every prefix of a file yields exactly the frames that lie whole inside it, and never reads past it.
TEST(GifPicture, EveryPrefixKeepsTheWholeFrames)
{
    Gif g;
    g.comment = true;
    g.frames = {Solid(0, 0, 4, 4, 0, 10), Solid(1, 1, 3, 3, 1, 20), Solid(0, 0, 2, 2, 2, 30)};
    const QByteArray full = Write(g);
    std::vector<qsizetype> frameEnds;
    for (size_t n = 1; n <= g.frames.size(); ++n) {
        Gif part = g;
        part.frames.resize(n);
        part.trailer = false;
        // Each entry is the byte length of the file cut right after frame n, with no trailer. A
        // prefix of length len holds frame n whole once len reaches that length.
        frameEnds.push_back(Write(part).size());
    }
    for (qsizetype len = 0; len <= full.size(); ++len) {
        SCOPED_TRACE(len);
        int whole = 0;
        for (qsizetype end : frameEnds)
            whole += end <= len ? 1 : 0;
        CGifPicture gif;
        const bool ok = gif.ParseGifBuffer(full.left(len));
        if (whole == 0) {
            EXPECT_FALSE(ok);
        } else if (whole == 1) {
            // A single whole image parses as a still picture, so no frame table is kept.
            EXPECT_TRUE(ok);  // one image: shown still
            EXPECT_TRUE(gif.Frames().empty());
        } else {
            EXPECT_TRUE(ok);
            EXPECT_EQ(int(gif.Frames().size()), whole);
        }
    }
}

TEST(GifPicture, DisposalTwoClearsTheFrameArea)
{
    Gif g;
    g.frames = {Solid(0, 0, 4, 4, 0, 10, 2), Solid(2, 2, 2, 2, 1)};
    CGifPicture gif;
    ASSERT_TRUE(gif.ParseGifBuffer(Write(g)));
    ASSERT_EQ(gif.Frames().size(), 2u);
    // The frame's picture is stored at its own 2×2 size, so its (0,0) is the green pixel drawn at
    // canvas (2,2).
    EXPECT_EQ(gif.Frames()[1].picture.size(), QSize(2, 2));  // cropped to its own rectangle
    EXPECT_EQ(gif.Frames()[1].picture.pixel(0, 0) | 0xFF000000u, kGreen);

    gif.StartGifAnimation();
    EXPECT_EQ(At(gif, 0, 0), kRed);
    EXPECT_EQ(At(gif, 3, 3), kRed);
    gif.AdvanceGifFrame();
    EXPECT_EQ(gif.CurrentFrame(), 1);
    // Frame 0 has disposal 2, so its whole area returns to the background before frame 1 is drawn;
    // only frame 1's rectangle turns green.
    EXPECT_EQ(At(gif, 0, 0), Bg(gif));
    EXPECT_EQ(At(gif, 1, 1), Bg(gif));
    EXPECT_EQ(At(gif, 2, 2), kGreen);
    EXPECT_EQ(At(gif, 3, 3), kGreen);
}

TEST(GifPicture, DisposalThreeRestoresWhatWasUnder)
{
    Gif g;
    // Frame 0 (red, disposal 1) stays on the canvas. Frame 1 (blue at (1,1), disposal 3) is undone
    // before frame 2, so its area shows red again while frame 2 puts white at (0,0).
    g.frames = {Solid(0, 0, 4, 4, 0, 10, 1), Solid(1, 1, 2, 2, 2, 10, 3), Solid(0, 0, 1, 1, 3)};
    CGifPicture gif;
    ASSERT_TRUE(gif.ParseGifBuffer(Write(g)));
    gif.StartGifAnimation();
    gif.AdvanceGifFrame();
    EXPECT_EQ(At(gif, 1, 1), kBlue);
    EXPECT_EQ(At(gif, 2, 2), kBlue);
    gif.AdvanceGifFrame();
    EXPECT_EQ(At(gif, 1, 1), kRed);
    EXPECT_EQ(At(gif, 2, 2), kRed);
    EXPECT_EQ(At(gif, 0, 0), kWhite);
}

TEST(GifPicture, WrapClearsTheCanvasAndTransparencyKeepsIt)
{
    Gif g;
    g.frames = {Solid(0, 0, 2, 2, 0), Solid(2, 2, 2, 2, 1), Solid(0, 0, 2, 1, 2)};
    // The third frame covers (0,0) and (1,0) with blue and index 3; index 3 is then marked
    // transparent.
    g.frames[2].pixels = {2, 3};
    g.frames[2].transparent = 3;
    CGifPicture gif;
    ASSERT_TRUE(gif.ParseGifBuffer(Write(g)));
    gif.StartGifAnimation();
    // This pixel is read before frame 1 paints it, which lets the final check show that the green
    // came from frame 1 alone.
    const QRgb untouched = At(gif, 3, 3);
    EXPECT_EQ(At(gif, 0, 0), kRed);
    gif.AdvanceGifFrame();
    EXPECT_EQ(At(gif, 3, 3), kGreen);
    gif.AdvanceGifFrame();
    EXPECT_EQ(At(gif, 0, 0), kBlue);
    EXPECT_EQ(At(gif, 1, 0), kRed);  // transparent pixel
    gif.AdvanceGifFrame();
    EXPECT_EQ(gif.CurrentFrame(), 0);
    EXPECT_EQ(At(gif, 0, 0), kRed);
    // Going back to frame 0 clears the canvas, so frame 1's green at (3,3) is gone.
    EXPECT_EQ(At(gif, 3, 3), Bg(gif));
    EXPECT_NE(untouched, kGreen);
}

TEST(GifPicture, StillPictures)
{
    QImage source(5, 3, QImage::Format_RGB32);
    source.fill(qRgb(10, 200, 30));
    for (const char* format : {"BMP", "JPG", "PNG"}) {
        SCOPED_TRACE(format);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        // Non-GIF images parse as still pictures of their own size.
        ASSERT_TRUE(source.save(&buffer, format));
        CGifPicture gif;
        ASSERT_TRUE(gif.ParseGifBuffer(bytes));
        EXPECT_FALSE(gif.IsGif());
        EXPECT_EQ(gif.size(), QSize(5, 3));
        EXPECT_TRUE(gif.StartGifAnimation());
        EXPECT_FALSE(gif.IsAnimating());
        const QColor c(gif.Canvas().pixel(2, 1));
        // JPEG compression is lossy, hence the tolerance of 8.
        EXPECT_NEAR(c.green(), 200, 8);
        EXPECT_NEAR(c.red(), 10, 8);
    }

    Gif one;
    one.frames = {Solid(1, 1, 2, 2, 2)};
    CGifPicture gif;
    ASSERT_TRUE(gif.ParseGifBuffer(Write(one)));
    EXPECT_TRUE(gif.IsGif());
    EXPECT_TRUE(gif.Frames().empty());
    EXPECT_TRUE(gif.StartGifAnimation());
    EXPECT_FALSE(gif.IsAnimating());
    // A single-frame GIF is drawn at its offset: the 2×2 blue frame at (1,1) shows on the canvas.
    EXPECT_EQ(At(gif, 1, 1), kBlue);

    // A failed parse leaves no canvas behind, even on an object that earlier held a picture, so
    // starting fails.
    EXPECT_FALSE(gif.ParseGifBuffer(QByteArray("not a picture")));
    EXPECT_FALSE(gif.IsCanvasReady());
    EXPECT_FALSE(gif.StartGifAnimation());
    EXPECT_FALSE(gif.OpenGifFile("/nonexistent/loading.gif"));
}

TEST(GifPicture, TimerPlaysAndWorkerStopsAndResets)
{
    Gif g;
    // Delay 1 clamps to 20 ms, so the timer reaches frame 1 soon after starting.
    g.frames = {Solid(0, 0, 4, 4, 0, 1), Solid(0, 0, 4, 4, 1, 1)};
    CGifPicture gif;
    ASSERT_TRUE(gif.ParseGifBuffer(Write(g)));
    gif.StartGifAnimation();
    ASSERT_TRUE(uitest::WaitUntil([&] { return gif.CurrentFrame() == 1; }));

    std::atomic<bool> done{false};
    std::thread worker([&] {
        gif.StopGifAnimation();
        gif.ResetGifPicture();
        done = true;
    });
    const bool finished = uitest::WaitUntil([&] { return done.load(); });
    // The thread is joined before any ASSERT can return, because destroying a joinable std::thread
    // would terminate the test.
    worker.join();
    ASSERT_TRUE(finished);
    EXPECT_FALSE(gif.IsAnimating());
    // After the stop and reset called from the worker thread, nothing is left: no pending delay,
    // no canvas and no frames.
    EXPECT_EQ(gif.PendingDelayMs(), -1);
    EXPECT_FALSE(gif.IsCanvasReady());
    EXPECT_TRUE(gif.Frames().empty());
}
