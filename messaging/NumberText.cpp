#include "messaging/NumberText.h"

#include "messaging/NumberLines.h"
#include "platform/sheet/CsvSheet.h"

#include <QtEndian>

namespace messaging {
namespace {

QString FromUtf16Bytes(const QByteArray& bytes, qsizetype start, bool bigEndian)
{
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

QByteArray NumberFileBytes(const std::vector<RecipientRow>& rows)
{
    qsizetype units = 1;
    for (const RecipientRow& row : rows)
        units += row.strMobile.size() + 2;
    QByteArray bytes(units * 2, Qt::Uninitialized);
    auto* out = reinterpret_cast<uchar*>(bytes.data());
    auto put = [&out](char16_t unit) {
        qToLittleEndian<quint16>(unit, out);
        out += 2;
    };
    put(0xFEFF);
    for (const RecipientRow& row : rows) {
        for (const QChar c : row.strMobile)
            put(c.unicode());
        put(u'\r');
        put(u'\n');
    }
    return bytes;
}

} // namespace messaging
