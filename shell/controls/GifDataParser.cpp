/*
 * Splits GIF data into per-frame files by walking its blocks with a single parse offset. Open
 * keeps the data, reads the logical screen descriptor and rewinds to the first block after the
 * global colour table. GetGifBlockType and GetGifBlockSize inspect the block at the offset, and
 * the Skip functions move past it. CountFrames starts from the beginning and leaves the offset
 * where its walk stopped, so Rewind must be called before ExtractNextFrame, which continues from
 * wherever the offset is. Every read goes through ByteAt, which yields nothing beyond the data.
 */
#include "shell/controls/GifDataParser.h"

namespace shell {
namespace {

constexpr qsizetype kHeaderSize = 13;  // "GIF89a" and the logical screen descriptor
constexpr quint8 kExtensionIntroducer = 0x21;
constexpr quint8 kImageSeparator = 0x2C;
constexpr quint8 kTrailer = 0x3B;

// Fixed part of each block before its data sub-blocks.
constexpr qsizetype kApplicationHead = 14;
constexpr qsizetype kCommentHead = 2;
constexpr qsizetype kGraphicControlSize = 8;
constexpr qsizetype kPlainTextHead = 15;
constexpr qsizetype kImageHead = 11;  // descriptor and the LZW minimum code size

qsizetype ColourTableSize(quint8 packed)
{
    // The top bit flags a table; the low three bits N give 2^(N+1) entries of 3 bytes each, so
    // 0x87 gives 3 * 256 = 768 bytes.
    return (packed & 0x80) ? 3 * (qsizetype(1) << ((packed & 7) + 1)) : 0;
}

} // namespace

std::optional<quint8> GifDataParser::ByteAt(qsizetype pos) const
{
    if (pos < 0 || pos >= m_nDataSize)
        return std::nullopt;
    return quint8(m_data.at(pos));
}

std::optional<int> GifDataParser::WordAt(qsizetype pos) const
{
    const auto lo = ByteAt(pos);
    const auto hi = ByteAt(pos + 1);
    if (!lo || !hi)
        return std::nullopt;
    // Little-endian, as GIF stores its 16-bit fields.
    return int(*lo) | (int(*hi) << 8);
}

bool GifDataParser::Open(const QByteArray& data)
{
    m_data = data;
    m_nDataSize = data.size();
    m_nOffset = 0;
    m_nGlobalTableSize = 0;
    m_nWidth = m_nHeight = 0;
    if (!data.startsWith("GIF"))
        return false;
    const auto width = WordAt(6);
    const auto height = WordAt(8);
    const auto packed = ByteAt(10);
    // Data shorter than the 13-byte header is rejected even when the width, height and packed byte
    // could be read.
    if (!width || !height || !packed || m_nDataSize < kHeaderSize)
        return false;
    m_nWidth = *width;
    m_nHeight = *height;
    m_nGlobalTableSize = ColourTableSize(*packed);
    Rewind();
    return true;
}

void GifDataParser::Rewind()
{
    // Example: with a 768-byte global table, the first block starts at 781.
    m_nOffset = kHeaderSize + m_nGlobalTableSize;
}

GifBlockType GifDataParser::GetGifBlockType() const
{
    const auto first = ByteAt(m_nOffset);
    if (!first)
        return GifBlockType::Unrecognised;
    if (*first == kImageSeparator)
        return GifBlockType::Image;
    if (*first == kTrailer)
        return GifBlockType::Trailer;
    if (*first != kExtensionIntroducer)
        return GifBlockType::Unrecognised;
    const auto label = ByteAt(m_nOffset + 1);
    if (!label)
        return GifBlockType::Unrecognised;
    switch (*label) {
    case 0x01: return GifBlockType::PlainText;
    case 0xF9: return GifBlockType::GraphicControl;
    case 0xFE: return GifBlockType::Comment;
    case 0xFF: return GifBlockType::Application;
    default: return GifBlockType::Unrecognised;
    }
}

qsizetype GifDataParser::SubBlocksLength(qsizetype pos) const
{
    qsizetype length = 0;
    for (;;) {
        const auto size = ByteAt(pos + length);
        if (!size)
            return 0;  // the chain runs into the end of the data
        if (*size == 0)
            return length + 1;
        // Each sub-block is its size byte plus that many bytes; sizes 3 then 0 give a length of 5.
        length += qsizetype(*size) + 1;
    }
}

qsizetype GifDataParser::GetGifBlockSize() const
{
    // A damaged chain (0) makes the whole block size 0.
    const auto withChain = [this](qsizetype head) -> qsizetype {
        const qsizetype chain = SubBlocksLength(m_nOffset + head);
        return chain > 0 ? head + chain : 0;
    };
    switch (GetGifBlockType()) {
    case GifBlockType::Application: return withChain(kApplicationHead);
    case GifBlockType::Comment: return withChain(kCommentHead);
    // The graphic control extension has a fixed length: introducer, label, block size, four data
    // bytes and terminator.
    case GifBlockType::GraphicControl: return kGraphicControlSize;
    case GifBlockType::PlainText: return withChain(kPlainTextHead);
    case GifBlockType::Image: {
        // The packed byte follows the separator and four 16-bit fields. Any local colour table
        // sits between the descriptor and the LZW code size byte, hence its addition to the head.
        const auto packed = ByteAt(m_nOffset + 9);
        if (!packed)
            return 0;
        return withChain(kImageHead + ColourTableSize(*packed));
    }
    case GifBlockType::Trailer: return 1;
    case GifBlockType::Unrecognised: break;
    }
    return -1;
}

bool GifDataParser::SkipGifBlock()
{
    const qsizetype size = GetGifBlockSize();
    // A zero size (damaged chain), -1 (unrecognised) or a block running past the end stops the
    // walk without moving the offset.
    if (size <= 0 || m_nOffset + size > m_nDataSize)
        return false;
    m_nOffset += size;
    return true;
}

bool GifDataParser::SkipExtensionsUntilFrameBlock(bool acceptGraphicControl)
{
    for (;;) {
        switch (GetGifBlockType()) {
        case GifBlockType::Application:
        case GifBlockType::Comment:
            if (!SkipGifBlock())
                return false;
            break;
        case GifBlockType::GraphicControl:
            // A graphic control counts as a frame's start only when none has been passed yet; a
            // second one before the image fails.
            return acceptGraphicControl;
        case GifBlockType::Image:
        case GifBlockType::PlainText:
            return true;
        // The trailer ends up here too, so frame walks stop at it.
        default:
            return false;
        }
    }
}

bool GifDataParser::SkipToNextFrame()
{
    if (!SkipExtensionsUntilFrameBlock(true))
        return false;
    if (GetGifBlockType() == GifBlockType::GraphicControl) {
        if (!SkipGifBlock() || !SkipExtensionsUntilFrameBlock(false))
            return false;
    }
    return SkipGifBlock();
}

int GifDataParser::CountFrames()
{
    Rewind();
    int count = 0;
    while (SkipToNextFrame())
        ++count;
    return count;
}

std::optional<GifFrameBytes> GifDataParser::ExtractNextFrame()
{
    GifFrameBytes frame;
    if (!SkipExtensionsUntilFrameBlock(true))
        return std::nullopt;
    const qsizetype start = m_nOffset;
    if (GetGifBlockType() == GifBlockType::GraphicControl) {
        // The packed byte follows the introducer, label and block size; disposal is bits 2 to 4,
        // and the delay follows as a 16-bit value.
        const auto packed = ByteAt(start + 3);
        const auto delay = WordAt(start + 4);
        if (!packed || !delay)
            return std::nullopt;
        frame.delay = *delay;
        frame.disposal = (*packed >> 2) & 7;
        if (!SkipGifBlock() || !SkipExtensionsUntilFrameBlock(false))
            return std::nullopt;
    }
    // A plain text block keeps the frame's zero geometry but is still cut out.
    if (GetGifBlockType() == GifBlockType::Image) {
        const auto x = WordAt(m_nOffset + 1);
        const auto y = WordAt(m_nOffset + 3);
        const auto w = WordAt(m_nOffset + 5);
        const auto h = WordAt(m_nOffset + 7);
        if (!x || !y || !w || !h)
            return std::nullopt;
        frame.x = *x;
        frame.y = *y;
        frame.width = *w;
        frame.height = *h;
    }
    if (!SkipGifBlock())
        return std::nullopt;

    const qsizetype prefix = kHeaderSize + m_nGlobalTableSize;
    // Guards against a global table declared larger than the data itself.
    if (prefix > m_nDataSize)
        return std::nullopt;
    // The file is the original header and global table, then the frame's blocks from its graphic
    // control (or image) on, then one trailer byte.
    frame.file.reserve(prefix + (m_nOffset - start) + 1);
    frame.file.append(m_data.constData(), prefix);
    frame.file.append(m_data.constData() + start, m_nOffset - start);
    frame.file.append(char(kTrailer));
    return frame;
}

} // namespace shell
