// The skin's own pictures: the script in the repository makes exactly the committed files, and the
// busy animations play frame by frame as an independent reader (Pillow) composes them.
#include "shell/controls/CGifPicture.h"
#include "shell/controls/CRSListCtrl.h"
#include "support/TestSupport.h"
#include "uisupport/UiTestSupport.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Points into the source tree, not the build output. The trailing slash lets asset names,
// including subfolder paths, be appended directly.
QString SkinFolder()
{
    return testsupport::SourceDir() + "/skin/blue/";
}

// Paths relative to the skin folder; the script writes each one under the same relative path in
// its output folder.
const char* const kAssets[] = {"loading.gif",           "sending.gif",           "downloading.gif",
                               "listview/headerctrl.bmp", "treectrl/treestate.bmp", "checkbox/tick.png",
                               "checkbox/tick_disabled.png"};

} // namespace

TEST(GifAssets, ScriptMakesTheCommittedFiles)
{
    QTemporaryDir out;
    // Runs the generator into an empty temporary folder so every compared file is freshly made.
    const auto r = testsupport::RunProcess(
        testsupport::kPython, {testsupport::SourceDir() + "/scripts/make_skin_assets.py", out.path()});
    ASSERT_EQ(r.exitCode, 0) << r.err.constData();
    for (const char* name : kAssets) {
        SCOPED_TRACE(name);
        const QByteArray committed = testsupport::ReadAll(SkinFolder() + name);
        // Guards against a missing committed file, which would read as empty.
        ASSERT_FALSE(committed.isEmpty());
        EXPECT_EQ(testsupport::ReadAll(out.filePath(name)), committed);
    }
}

TEST(GifAssets, BusyAnimationsPlayAsPillowComposesThem)
{
    for (const char* name : {"loading.gif", "sending.gif", "downloading.gif"}) {
        SCOPED_TRACE(name);
        const QString path = SkinFolder() + name;
        QTemporaryDir dir;
        const QString raw = dir.filePath("frames.rgb");
        // Pillow writes every frame, fully composed, as raw RGB bytes: 3 per pixel, frames back to
        // back.
        const auto r = testsupport::RunPython(
            "import sys\nfrom PIL import Image\nim = Image.open(sys.argv[1])\n"
            "with open(sys.argv[2], 'wb') as out:\n"
            "    for i in range(im.n_frames):\n"
            "        im.seek(i)\n"
            "        out.write(im.convert('RGB').tobytes())\n",
            {path, raw});
        ASSERT_EQ(r.exitCode, 0) << r.err.constData();
        const QByteArray expected = testsupport::ReadAll(raw);

        shell::CGifPicture gif;
        ASSERT_TRUE(gif.OpenGifFile(path));
        ASSERT_EQ(gif.Frames().size(), 12u);
        ASSERT_EQ(gif.size(), QSize(272, 92));
        // 272 × 92 × 3 = 75072 bytes per frame, so 12 frames give 900864 bytes.
        const qsizetype frameBytes = 272 * 92 * 3;
        ASSERT_EQ(expected.size(), frameBytes * 12);
        gif.StartGifAnimation();
        // Right after starting, the first frame is expected to wait 80 ms.
        EXPECT_EQ(gif.PendingDelayMs(), 80);
        for (int i = 0; i < 12; ++i) {
            const QImage canvas = gif.Canvas().convertToFormat(QImage::Format_RGB888);
            int differing = 0;
            for (int y = 0; y < 92; ++y) {
                const uchar* ours = canvas.constScanLine(y);
                // Frame i starts at i × 75072 bytes, and row y at y × 816 bytes within it.
                const char* theirs = expected.constData() + i * frameBytes + y * 272 * 3;
                // Counts differing rows, not pixels, so a failure reports how many rows of the
                // frame are off.
                differing += memcmp(ours, theirs, 272 * 3) != 0 ? 1 : 0;
            }
            EXPECT_EQ(differing, 0) << "frame " << i;
            // Advancing after the comparison makes the first check the canvas as it is right after
            // the start.
            gif.AdvanceGifFrame();
        }
        gif.StopGifAnimation();
    }
}

TEST(GifAssets, HeaderAndTreeBitmapsLoad)
{
    // A list takes its header bitmap from the current skin's folder.
    ASSERT_NE(uitest::LoadSkin(), nullptr);
    shell::CRSListCtrl list;
    list.InsertColumn(0, "号码");
    // The header bitmap is 40 × 26. The tree bitmap is read straight from the file, not through a
    // control.
    EXPECT_EQ(list.GetHeaderCtrl()->HeaderBitmap().size(), QSize(40, 26));
    EXPECT_EQ(QImage(SkinFolder() + "treectrl/treestate.bmp").size(), QSize(64, 16));
}
