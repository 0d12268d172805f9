#pragma once
// Base64 (RFC 4648, standard alphabet, "=" padding) as the service API uses it, and the
// clean-up of a reply body before it is decoded.
#include <QByteArray>
#include <QByteArrayView>

#include <optional>

namespace core {

// Length of the base64 text for n bytes: n rounded up to a multiple of 3, times 4/3.
qsizetype Base64EncodedLength(qsizetype n);

// Standard alphabet with "=" padding, no line breaks.
QByteArray Base64Encode(QByteArrayView data);

enum class Base64Padding {
    // Every group of four characters gives three bytes; the bytes that stand for "=" are zero
    // (the API's reply decoding relies on this fixed length).
    ZeroFill,
    // The bytes that stand for "=" are dropped, giving exactly the encoded data.
    Drop,
};

// Decodes whole groups of four characters. std::nullopt (and nothing decoded) when the length
// is not a multiple of four, when a character lies outside the alphabet (blanks and line breaks
// included), or when "=" appears anywhere but as the last one or two characters of the text.
std::optional<QByteArray> Base64Decode(QByteArrayView text,
                                       Base64Padding padding = Base64Padding::ZeroFill);

// Reply clean-up: the body is taken in slices of 500 bytes; each slice is cut at its first zero
// byte, trimmed of white space at both ends, CR and LF become blanks, every blank is removed,
// and the slice is trimmed again before it is appended. The result is what Base64Decode gets.
QByteArray CleanReplyText(QByteArrayView body);

inline constexpr qsizetype kReplySliceLength = 500;

} // namespace core
