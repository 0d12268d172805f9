/*
 * Reads a CSV file into SheetRows. The file is opened through OpenPlainFile so that only a plain
 * file is read, refused above kMaxCsvBytes, decoded whole by DecodeCsvBytes, and then split record
 * by record by core::CsvFile. The cells are views into the text that CsvFile holds, so that text
 * is handed to the rows before the first cell is added. A cancel flag set on this thread ends the
 * read between records, leaving empty rows and kReadCancelledError.
 */
#include "platform/sheet/CsvSheet.h"

#include "core/codec/AnsiCodec.h"
#include "core/csv/CsvFile.h"
#include "platform/sheet/PlainFile.h"
#include "platform/sheet/ReadCancel.h"

#include <QFile>
#include <QStringDecoder>
#include <algorithm>
#include <cerrno>
#include <cstring>

#include <unistd.h>

namespace platform::sheet {

namespace {

QString Decode(QStringConverter::Encoding encoding, QByteArrayView bytes)
{
    // Stateless: each call decodes one complete buffer, and no partial sequence is carried into a
    // later call.
    QStringDecoder decoder(encoding, QStringConverter::Flag::Stateless);
    return decoder.decode(bytes);
}

} // namespace

QString DecodeCsvBytes(const QByteArray& bytes)
{
    // Each mark is sliced off so that it does not end up as a U+FEFF at the start of the first
    // cell.
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return Decode(QStringConverter::Utf8, QByteArrayView(bytes).sliced(3));
    if (bytes.startsWith("\xFF\xFE"))
        return Decode(QStringConverter::Utf16LE, QByteArrayView(bytes).sliced(2));
    if (bytes.startsWith("\xFE\xFF"))
        return Decode(QStringConverter::Utf16BE, QByteArrayView(bytes).sliced(2));
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    QString text = utf8.decode(bytes);
    // One invalid sequence anywhere sends the whole file to GB18030. An empty file decodes as
    // UTF-8 to an empty text.
    if (!utf8.hasError())
        return text;
    return core::Gb18030ToWide(bytes);
}

bool ReadCsvFileRows(const QString& path, SheetRows& rows, QString* error)
{
    // Cleared first, so that a failed read leaves no rows from an earlier call.
    rows = SheetRows();
    QFile file;
    const int fd = OpenPlainFile(path);
    // QFile takes over fd only when its open succeeds (AutoCloseHandle), so a failed open closes
    // the descriptor here by hand.
    if (fd < 0 || !file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        *error = QString::fromLocal8Bit(std::strerror(errno));
        if (fd >= 0)
            ::close(fd);
        return false;
    }
    // Checked before readAll, since the bytes and the decoded text are both held for a while.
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
    // The fields end in the decoded text itself: the rows keep that text and the fields' places.
    std::vector<QStringView> fields;
    bool first = true;
    while (csv.ReadCsvLine(fields)) {
        // Checked once per record, so a cancel stops the read after at most one more record's
        // work.
        if (ReadCancelled()) {
            rows = SheetRows();
            *error = QLatin1String(kReadCancelledError);
            return false;
        }
        // The first record, even an empty one, fixes columnCount (capped at kMaxSheetColumns).
        // UseText gives the rows the CsvFile text that the field views point into.
        if (first) {
            rows.UseText(csv.Text());
            rows.columnCount = static_cast<int>(std::min<size_t>(fields.size(), kMaxSheetColumns));
            first = false;
        }
        if (fields.empty())
            continue;
        // Example: with 3 columns, a record of 5 fields keeps its first 3 cells, and a record of 2
        // adds 2 cells before EndRow ends it short.
        const size_t kept = std::min<size_t>(fields.size(), size_t(rows.columnCount));
        for (size_t i = 0; i < kept; ++i)
            rows.AddCellInText(fields[i]);
        rows.EndRow();
    }
    return true;
}

} // namespace platform::sheet
