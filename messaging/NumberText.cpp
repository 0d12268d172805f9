/*
 * Turns number-file bytes into text and mobile numbers, and writes a recipient list back as UTF-16
 * text. DecodeNumberFile chooses a decoder by the leading byte order mark: FromUtf16Bytes handles
 * both UTF-16 orders and platform::sheet::DecodeCsvBytes handles the rest. MobileNumbersFromText
 * collects what numberlines::ForEachLineNumber reports. WriteNumberFile builds its output in one
 * reused buffer that it flushes to the device once the buffer reaches 1 MiB.
 */
#include "messaging/NumberText.h"

#include "messaging/NumberLines.h"
#include "platform/sheet/CsvSheet.h"

#include <QtEndian>

namespace messaging {
namespace {

QString FromUtf16Bytes(const QByteArray& bytes, qsizetype start, bool bigEndian)
{
    // The integer division drops an odd trailing byte: 7 bytes after a 2-byte mark give 5 / 2 = 2
    // units.
    const qsizetype units = (bytes.size() - start) / 2;
    QString text(units, Qt::Uninitialized);
    const auto* in = reinterpret_cast<const uchar*>(bytes.constData() + start);
    char16_t* out = reinterpret_cast<char16_t*>(text.data());
    for (qsizetype i = 0; i < units; ++i)
        out[i] = bigEndian ? qFromBigEndian<quint16>(in + 2 * i) : qFromLittleEndian<quint16>(in + 2 * i);
    return text;
}

} // namespace

QString DecodeNumberFile(const QByteArray& bytes)
{
    if (bytes.startsWith("\xFF\xFE"))
        return FromUtf16Bytes(bytes, 2, false);
    if (bytes.startsWith("\xFE\xFF"))
        return FromUtf16Bytes(bytes, 2, true);
    // A UTF-8 mark, or none (UTF-8 when valid, else GB18030).
    return platform::sheet::DecodeCsvBytes(bytes);
}

std::vector<QString> MobileNumbersFromText(QStringView text)
{
    std::vector<QString> numbers;
    numberlines::ForEachLineNumber(text, [&numbers](QStringView number) { numbers.push_back(number.toString()); });
    return numbers;
}

bool WriteNumberFile(QIODevice& file, const std::vector<RecipientRow>& rows)
{
    constexpr qsizetype kPieceBytes = qsizetype(1) << 20;
    QByteArray piece;
    piece.reserve(kPieceBytes);
    const auto put = [&piece](QStringView units) {
        const qsizetype at = piece.size();
        piece.resize(at + 2 * units.size());
        auto* out = reinterpret_cast<uchar*>(piece.data() + at);
        for (const QChar c : units) {
            qToLittleEndian<quint16>(c.unicode(), out);
            out += 2;
        }
    };
    // Flushes and empties the buffer; it gives false when the device took fewer bytes than it was
    // given.
    const auto written = [&file, &piece] {
        const bool ok = file.write(piece.constData(), piece.size()) == piece.size();
        piece.resize(0); // the room stays for the next piece
        return ok;
    };
    // The mark goes into the first piece only, so an empty list still writes its two mark bytes.
    put(u"\uFEFF");
    for (const RecipientRow& row : rows) {
        put(row.strMobile);
        put(u"\r\n");
        // The size is checked after each row, so a piece can pass 1 MiB by one row's bytes.
        if (piece.size() >= kPieceBytes && !written())
            return false;
    }
    return written();
}

} // namespace messaging
