#pragma once
// Cuts a GIF file into one small GIF file per frame, so that each frame can be decoded on its own
// by an ordinary single-image GIF reader. Every read is checked against the end of the data: a
// truncated or hostile file ends the frame list where the damage starts.
#include <QByteArray>

#include <optional>

namespace shell {

// The blocks the parser tells apart at the parse position.
enum class GifBlockType {
    PlainText,
    GraphicControl,
    Comment,
    Application,
    Image,
    Trailer,
    Unrecognised,
};

// One frame cut out of the data: a complete GIF file of its own (header, logical screen
// descriptor, global colour table, the frame's blocks and a trailer) and its geometry and timing.
struct GifFrameBytes {
    QByteArray file;
    int delay = -1;    // hundredths of a second; -1 when the frame has no graphic control extension
    int disposal = 0;  // 0..7 from the graphic control extension, 0 when none
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

class GifDataParser {
public:
    // Takes the data (shared, not copied) and reads the logical screen descriptor. False when the
    // data does not start with "GIF" or is too short for its descriptor.
    bool Open(const QByteArray& data);

    int Width() const { return m_nWidth; }
    int Height() const { return m_nHeight; }
    qsizetype GlobalTableSize() const { return m_nGlobalTableSize; }

    // Moves the parse position back to the first block after the global colour table.
    void Rewind();
    // Number of frames from the first block on, counted up to the trailer or the first damage.
    int CountFrames();
    // The next frame, or nothing at the trailer or at damage.
    std::optional<GifFrameBytes> ExtractNextFrame();

    // The block at the parse position and its size in bytes: -1 for an unrecognised block, 0 when
    // its sub-block chain runs into the end of the data.
    GifBlockType GetGifBlockType() const;
    qsizetype GetGifBlockSize() const;
    qsizetype Offset() const { return m_nOffset; }

private:
    bool SkipGifBlock();
    bool SkipToNextFrame();
    // Skips application and comment extensions; false at anything but the block types wanted.
    bool SkipExtensionsUntilFrameBlock(bool acceptGraphicControl);
    qsizetype SubBlocksLength(qsizetype pos) const;
    std::optional<quint8> ByteAt(qsizetype pos) const;
    std::optional<int> WordAt(qsizetype pos) const;

    QByteArray m_data;
    qsizetype m_nDataSize = 0;
    qsizetype m_nOffset = 0;
    qsizetype m_nGlobalTableSize = 0;
    int m_nWidth = 0;
    int m_nHeight = 0;
};

} // namespace shell
