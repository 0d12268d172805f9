#pragma once
// Little-endian appends to a byte buffer: every integer in the compound document and in
// BIFF8 records is stored low byte first.
#include <QByteArray>
#include <QString>
#include <QtGlobal>

namespace workbook {

inline void AppendU8(QByteArray& out, quint8 v) { out.append(char(v)); }

inline void AppendU16(QByteArray& out, quint16 v)
{
    const char b[2] = {char(v & 0xFF), char(v >> 8)};
    out.append(b, 2);
}

inline void AppendU32(QByteArray& out, quint32 v)
{
    const char b[4] = {char(v & 0xFF), char((v >> 8) & 0xFF), char((v >> 16) & 0xFF), char(v >> 24)};
    out.append(b, 4);
}

inline void AppendI32(QByteArray& out, qint32 v) { AppendU32(out, quint32(v)); }

inline void AppendU64(QByteArray& out, quint64 v)
{
    AppendU32(out, quint32(v & 0xFFFFFFFFu));
    AppendU32(out, quint32(v >> 32));
}

// UTF-16 code units, each as two bytes.
inline void AppendUtf16(QByteArray& out, const QString& text)
{
    const qsizetype at = out.size();
    out.resize(at + text.size() * 2);
    char* p = out.data() + at;
    for (QChar c : text) {
        *p++ = char(c.unicode() & 0xFF);
        *p++ = char(c.unicode() >> 8);
    }
}

// The low byte of each code unit: the "compressed" 8-bit form of text whose units are all below 256.
inline void AppendLatin1(QByteArray& out, const QString& text)
{
    const qsizetype at = out.size();
    out.resize(at + text.size());
    char* p = out.data() + at;
    for (QChar c : text)
        *p++ = char(c.unicode() & 0xFF);
}

inline void PutU32(char* p, quint32 v)
{
    p[0] = char(v & 0xFF);
    p[1] = char((v >> 8) & 0xFF);
    p[2] = char((v >> 16) & 0xFF);
    p[3] = char(v >> 24);
}

inline void PutU16(char* p, quint16 v)
{
    p[0] = char(v & 0xFF);
    p[1] = char(v >> 8);
}

} // namespace workbook
