#pragma once
// UTF-8 <-> UTF-16 conversions of the service API and the configuration values.
// Like the Windows conversions they replace, they never fail: an ill-formed sequence becomes
// U+FFFD, so a reply with a stray byte after "</Response>" still decodes.
#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

namespace core {

// Converts the bytes before the first zero byte (the whole text when there is none).
// Each byte of an ill-formed UTF-8 sequence (stray continuation byte, truncated or overlong
// sequence, encoded surrogate, value past U+10FFFF) becomes one U+FFFD.
QString Utf8ToWide(QByteArrayView utf8);

// Converts the units before the first zero unit. A lone surrogate becomes U+FFFD (EF BF BD).
QByteArray WideToUtf8(QStringView text);

// The files written as UTF-16 (logs, configuration): the text's units as little-endian bytes,
// all of them, without a byte-order mark; and back, an odd last byte dropped.
QByteArray WideToUtf16Le(QStringView text);
QString Utf16LeToWide(QByteArrayView bytes);

} // namespace core
