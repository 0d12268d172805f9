#include "platform/sheet/CsvSheet.h"

#include "core/csv/CsvFile.h"

#include <QFile>
#include <QStringDecoder>
#include <algorithm>
#include <cerrno>
#include <iconv.h>

namespace platform::sheet {

namespace {

// GB18030 through iconv; a byte sequence iconv cannot take becomes U+FFFD and is skipped.
QString DecodeGb18030(const QByteArray& bytes)
{
    iconv_t cd = iconv_open("UTF-16LE", "GB18030");
    if (cd == reinterpret_cast<iconv_t>(-1))
        return QString::fromLatin1(bytes);
    QString text;
    text.reserve(bytes.size());
    char* in = const_cast<char*>(bytes.constData());
    size_t inLeft = static_cast<size_t>(bytes.size());
    char16_t buffer[8192];
    while (inLeft > 0) {
        char* out = reinterpret_cast<char*>(buffer);
        size_t outLeft = sizeof buffer;
        const size_t done = iconv(cd, &in, &inLeft, &out, &outLeft);
        text.append(reinterpret_cast<const QChar*>(buffer),
                    static_cast<qsizetype>((sizeof buffer - outLeft) / sizeof(char16_t)));
        if (done == static_cast<size_t>(-1) && errno != E2BIG) {
            // EILSEQ or a sequence cut off by the end of the file.
            text.append(QChar(QChar::ReplacementCharacter));
            ++in;
            --inLeft;
        }
    }
    iconv_close(cd);
    return text;
}

QString Decode(QStringConverter::Encoding encoding, QByteArrayView bytes)
{
    QStringDecoder decoder(encoding, QStringConverter::Flag::Stateless);
    return decoder.decode(bytes);
}

} // namespace

QString DecodeCsvBytes(const QByteArray& bytes)
{
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return Decode(QStringConverter::Utf8, QByteArrayView(bytes).sliced(3));
    if (bytes.startsWith("\xFF\xFE"))
        return Decode(QStringConverter::Utf16LE, QByteArrayView(bytes).sliced(2));
    if (bytes.startsWith("\xFE\xFF"))
        return Decode(QStringConverter::Utf16BE, QByteArrayView(bytes).sliced(2));
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (!utf8.hasError())
        return text;
    return DecodeGb18030(bytes);
}

bool ReadCsvFileRows(const QString& path, SheetRows& rows, QString* error)
{
    rows = SheetRows();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = file.errorString();
        return false;
    }
    if (file.size() > kMaxCsvBytes) {
        *error = QStringLiteral("file too large");
        return false;
    }
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        *error = file.errorString();
        return false;
    }
    core::CsvFile csv;
    csv.SetFilePath(path);
    csv.SetText(DecodeCsvBytes(bytes));
    bytes = QByteArray(); // only the text is needed from here: not both held beside the cells
    // No reservation from a count of the lines: counting costs a pass over the bytes that
    // the vector's own growth (a move of each row list, a few times over) does not.
    QStringList fields;
    bool first = true;
    while (csv.ReadCsvLine(fields)) {
        if (first) {
            rows.columnCount = static_cast<int>(std::min<qsizetype>(fields.size(), kMaxSheetColumns));
            first = false;
        }
        if (fields.isEmpty())
            continue;
        if (fields.size() > rows.columnCount)
            fields.resize(rows.columnCount);
        rows.rows.push_back(std::move(fields));
        // The reader fills a fresh list; sized for the columns, it does not regrow per field.
        fields = QStringList();
        fields.reserve(rows.columnCount);
    }
    return true;
}

} // namespace platform::sheet
