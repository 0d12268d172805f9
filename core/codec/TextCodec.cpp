/*
 * Converts between UTF-8, QString's UTF-16 and little-endian UTF-16 bytes. Both UTF-8 functions
 * cut their input at the first zero. WideToUtf8 first scans for a lone surrogate and only then
 * builds a repaired copy with U+FFFD in its place. The UTF-16LE pair copies code units with Qt's
 * endian helpers and never reads or writes a byte-order mark.
 */
#include "core/codec/TextCodec.h"

#include <QtEndian>

namespace core {

QString Utf8ToWide(QByteArrayView utf8)
{
    const qsizetype zero = utf8.indexOf('\0');
    if (zero >= 0)
        utf8 = utf8.first(zero);
    return QString::fromUtf8(utf8);
}

QByteArray WideToUtf8(QStringView text)
{
    const qsizetype zero = text.indexOf(QChar(u'\0'));
    if (zero >= 0)
        text = text.first(zero);

    // Qt writes '?' for a lone surrogate; Windows writes U+FFFD. Repair only when needed so
    // the common case stays a single pass.
    bool lone = false;
    for (qsizetype n = 0; n < text.size() && !lone; ++n) {
        const char16_t u = text[n].unicode();
        if (QChar::isHighSurrogate(u)) {
            if (n + 1 < text.size() && QChar::isLowSurrogate(text[n + 1].unicode()))
                ++n;
            else
                lone = true;
        } else if (QChar::isLowSurrogate(u)) {
            lone = true;
        }
    }
    if (!lone)
        return text.toUtf8();

    QString repaired;
    repaired.reserve(text.size());
    for (qsizetype n = 0; n < text.size(); ++n) {
        const char16_t u = text[n].unicode();
        if (QChar::isHighSurrogate(u) && n + 1 < text.size()
            && QChar::isLowSurrogate(text[n + 1].unicode())) {
            repaired.append(text[n]);
            repaired.append(text[n + 1]);
            ++n;
        } else if (QChar::isSurrogate(u)) {
            repaired.append(QChar(QChar::ReplacementCharacter));
        } else {
            repaired.append(text[n]);
        }
    }
    return repaired.toUtf8();
}

QByteArray WideToUtf16Le(QStringView text)
{
    if (text.isEmpty())
        return {}; // an empty view may have no data to copy from
    QByteArray bytes(text.size() * 2, Qt::Uninitialized);
    qToLittleEndian<quint16>(text.utf16(), text.size(), bytes.data());
    return bytes;
}

QString Utf16LeToWide(QByteArrayView bytes)
{
    // Fewer than two bytes cannot hold a code unit, so the result is empty.
    if (bytes.size() < 2)
        return {};
    // The division rounds down: 5 bytes give 2 units, and the fifth byte is ignored.
    QString text(bytes.size() / 2, Qt::Uninitialized);
    qFromLittleEndian<quint16>(bytes.data(), text.size(), text.data());
    return text;
}

} // namespace core
