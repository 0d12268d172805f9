#pragma once
// Writes small GIF files byte by byte, so tests control every block: frame rectangles, delays,
// disposal methods, transparency, a missing trailer, damage. Pixels use a 4-colour table and are
// coded with a clear code after every two pixels, which keeps every LZW code 3 bits wide.
#include <QByteArray>
#include <QRgb>

#include <array>
#include <vector>

namespace giffixture {

struct Frame {
    int x = 0, y = 0, width = 1, height = 1;
    std::vector<quint8> pixels;  // colour indices 0..3, row by row; empty = all 0
    bool hasControl = true;      // write a graphic control extension
    int delay = 10;
    int disposal = 0;
    int transparent = -1;        // transparent colour index, -1 = none
};

struct Gif {
    int width = 4, height = 4;
    std::array<QRgb, 4> palette{qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255), qRgb(255, 255, 255)};
    bool netscapeLoop = true;
    bool comment = false;
    bool trailer = true;
    std::vector<Frame> frames;
};

inline void PutWord(QByteArray& out, int v)
{
    out.append(char(v & 0xFF));
    out.append(char((v >> 8) & 0xFF));
}

inline QByteArray ImageData(const Frame& f)
{
    constexpr int kClear = 4, kEnd = 5, kBits = 3;
    QByteArray codes;
    quint32 acc = 0;
    int nbits = 0;
    const auto put = [&](int code) {
        acc |= quint32(code) << nbits;
        nbits += kBits;
        while (nbits >= 8) {
            codes.append(char(acc & 0xFF));
            acc >>= 8;
            nbits -= 8;
        }
    };
    const size_t count = size_t(f.width) * size_t(f.height);
    for (size_t i = 0; i < count; ++i) {
        if (i % 2 == 0)
            put(kClear);
        put(i < f.pixels.size() ? f.pixels[i] & 3 : 0);
    }
    put(kEnd);
    if (nbits > 0)
        codes.append(char(acc & 0xFF));
    QByteArray out;
    out.append(char(2));  // LZW minimum code size
    for (qsizetype pos = 0; pos < codes.size(); pos += 255) {
        const QByteArray chunk = codes.mid(pos, 255);
        out.append(char(chunk.size()));
        out.append(chunk);
    }
    out.append(char(0));
    return out;
}

inline QByteArray Write(const Gif& gif)
{
    QByteArray out("GIF89a");
    PutWord(out, gif.width);
    PutWord(out, gif.height);
    out.append(char(0x80 | 0x01));  // global table of 2^(1+1) = 4 colours
    out.append(char(0));            // background index
    out.append(char(0));            // aspect
    for (QRgb c : gif.palette) {
        out.append(char(qRed(c)));
        out.append(char(qGreen(c)));
        out.append(char(qBlue(c)));
    }
    if (gif.netscapeLoop) {
        out.append("\x21\xFF\x0B" "NETSCAPE2.0", 14);
        out.append("\x03\x01\x00\x00\x00", 5);
    }
    if (gif.comment) {
        out.append("\x21\xFE\x05hello\x00", 9);
    }
    for (const Frame& f : gif.frames) {
        if (f.hasControl) {
            out.append("\x21\xF9\x04", 3);
            out.append(char((f.disposal & 7) << 2 | (f.transparent >= 0 ? 1 : 0)));
            PutWord(out, f.delay);
            out.append(char(f.transparent >= 0 ? f.transparent : 0));
            out.append(char(0));
        }
        out.append(char(0x2C));
        PutWord(out, f.x);
        PutWord(out, f.y);
        PutWord(out, f.width);
        PutWord(out, f.height);
        out.append(char(0));  // no local table, not interlaced
        out.append(ImageData(f));
    }
    if (gif.trailer)
        out.append(char(0x3B));
    return out;
}

// A frame filled with one colour index.
inline Frame Solid(int x, int y, int w, int h, quint8 index, int delay = 10, int disposal = 0)
{
    Frame f;
    f.x = x;
    f.y = y;
    f.width = w;
    f.height = h;
    f.pixels.assign(size_t(w) * size_t(h), index);
    f.delay = delay;
    f.disposal = disposal;
    return f;
}

} // namespace giffixture
