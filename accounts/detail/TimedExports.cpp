/*
 * Writes the timed dialog's two exports. The number list is UTF-16LE text with a byte-order mark,
 * written atomically; a failure is logged by its errno kind. The report is an .xls workbook with a
 * summary block above the detail rows.
 */
#include "accounts/detail/TimedExports.h"

#include "core/codec/TextCodec.h"
#include "core/log/Logger.h"
#include "core/net/ApiReply.h"
#include "core/util/AtomicFile.h"
#include "workbook/XlsBook.h"

#include <algorithm>
#include <cerrno>
#include <limits>

namespace accounts {

namespace {

// The number as a 32-bit value: beyond it stops at the largest (smallest) one.
qint32 ReadDecimal32(const QString& text)
{
    // E.g. "5000000000" reads as 2147483647.
    const qint64 value = core::LeadingDecimal(text);
    return qint32(std::clamp<qint64>(value, std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max()));
}

bool IsWriteError(int error)
{
    // These errno values are logged as write failures; any other as a file creation failure.
    return error == EFBIG || error == ENOSPC || error == EIO || error == EDQUOT;
}

void SetText(workbook::XlsBook& book, workbook::XlsSheet* sheet, int row, int column, const QString& text)
{
    workbook::SetCellWideString(book.GetCell(sheet, row, column), text);
}

} // namespace

QByteArray NumberListBytes(const QStringList& numbers)
{
    QString text;
    for (const QString& number : numbers)
        text += number + QStringLiteral("\r\n");
    // FF FE marks UTF-16LE; each number ends with CRLF.
    return QByteArray("\xFF\xFE", 2) + core::WideToUtf16Le(text);
}

bool WriteNumberList(const QString& path, const QStringList& numbers)
{
    int error = 0;
    if (core::WriteFileAtomically(path, NumberListBytes(numbers), &error))
        return true;
    if (IsWriteError(error))
        QLOG_INFO("Export Phone Number Failed.");
    else
        QLOG_INFO("Export Phone Number CreateFile Failed.");
    return false;
}

QString CompletionRate(const QString& completed, const QString& submitted)
{
    const qint32 total = ReadDecimal32(submitted);
    // A zero submitted count gives an empty rate instead of dividing by zero.
    if (total == 0)
        return {};
    // E.g. completed "3" of submitted "4" gives "75.00%".
    const double rate = double(ReadDecimal32(completed)) / double(total) * 100.0;
    return QString::asprintf("%.2f", rate) + u'%';
}

bool SaveTimedReport(const QString& path, const TimedReport& report)
{
    workbook::XlsBook book;
    book.NewBook();
    book.RenameDefaultSheet(QStringLiteral("MyReportBook"));
    workbook::XlsSheet* sheet = book.FindSheet(QStringLiteral("MyReportBook"));
    // The sheet is found by its new name; when it is missing, nothing is saved and the result is
    // false.
    if (!sheet)
        return false;

    const QStringList titles = {QStringLiteral("总提交条数"), QStringLiteral("完成条数"), QStringLiteral("完成率"),
                                QStringLiteral("发送人"), QStringLiteral("成功率")};
    for (int c = 0; c < titles.size(); ++c)
        SetText(book, sheet, 0, c, titles.at(c));
    SetText(book, sheet, 1, 0, report.submitted);
    SetText(book, sheet, 1, 1, report.completed);
    SetText(book, sheet, 1, 2, CompletionRate(report.completed, report.submitted));
    SetText(book, sheet, 1, 3, report.sender);
    // Layout: titles in row 0, values in row 1, note in row 3, headings in row 5, detail rows from
    // row 6.
    SetText(book, sheet, 3, 0, QStringLiteral("以下是详细记录"));
    const QStringList headings = {QStringLiteral("序号"), QStringLiteral("手机号码"), QStringLiteral("内容"),
                                  QStringLiteral("待发送时间"), QStringLiteral("状态")};
    for (int c = 0; c < headings.size(); ++c)
        SetText(book, sheet, 5, c, headings.at(c));
    for (size_t n = 0; n < report.rows.size(); ++n) {
        const QStringList& row = report.rows[n];
        // At most five cells per row, each trimmed.
        for (int c = 0; c < 5 && c < row.size(); ++c)
            SetText(book, sheet, 6 + int(n), c, row.at(c).trimmed());
    }
    return book.SaveBookAs(path);
}

} // namespace accounts
