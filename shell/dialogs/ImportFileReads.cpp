#include "shell/dialogs/ImportFileReads.h"

#include "platform/sheet/SheetReader.h"
#include "platform/sheet/XlsReaderProcess.h"
#include "shell/dialogs/CProgressGifDlg.h"
#include "shell/task/TaskNames.h"

#include <functional>
#include <utility>

namespace shell {

namespace {

using platform::sheet::SheetFileKind;

// Runs `read` inside the busy dialog's loop over `owner` when the reader program does the
// reading, else in place. False when the user cancelled.
bool RunRead(QWidget* owner, const QString& path, const std::function<void()>& read)
{
    if (platform::sheet::DetectSheetFileKind(path) != SheetFileKind::Xls) {
        read();
        return true;
    }
    platform::sheet::XlsReadControl control;
    CProgressGifDlg busy(owner);
    busy.OfferCancel([&control] { control.Cancel(); });
    busy.ArmClose();
    bool started = false;
    const auto work = [&] {
        if (std::exchange(started, true))
            return;
        const platform::sheet::ScopedXlsReadControl scope(control);
        read();
        busy.CloseBusy();
    };
    // Queued: it runs in the dialog's loop, once the dialog shows.
    QMetaObject::invokeMethod(&busy, work, Qt::QueuedConnection);
    busy.RunModal(QString::fromUtf16(kBusyGifLoading));
    // A modal runner that ran no loop (a scripted one) leaves the read to be done here.
    work();
    return !control.IsCancelled();
}

ImportRead ReadOutcome(bool ok, bool cancelled, QString message)
{
    if (cancelled)
        return {false, true, {}};
    if (ok)
        return {true, false, {}};
    return {false, false, std::move(message)};
}

QString UnreadableMessage(const QString& path)
{
    return platform::sheet::DetectSheetFileKind(path) == SheetFileKind::Csv
               ? QStringLiteral("文件［%1］无法打开，请重新选择！").arg(path)
               : platform::sheet::UnreadableWorkbookMessage();
}

// Reads one sheet's rows (inside a run of RunRead); the outcome is settled after the run.
void ReadRows(const QString& path, const QString& sheet, ImportSheetRows& result)
{
    result.read.ok = platform::sheet::ReadSheetRows(path, sheet, result.rows);
}

// A failed or cancelled read keeps none of the rows it read before it ended.
void Settle(ImportSheetRows& result, bool cancelled, const QString& path)
{
    result.read = ReadOutcome(result.read.ok, cancelled, UnreadableMessage(path));
    if (!result.read.ok)
        result.rows = platform::sheet::SheetRows();
}

} // namespace

ImportFileSheets ListImportFile(QWidget* owner, const QString& path)
{
    ImportFileSheets result;
    platform::sheet::SheetListResult listed;
    const bool done = RunRead(owner, path, [&] {
        QStringList columns;
        listed = platform::sheet::ListSheets(result.sheets, columns, path);
        if (listed.ok && result.sheets.size() == 1) {
            result.onlySheetRead = true;
            ReadRows(path, result.sheets.constFirst(), result.onlySheet);
        }
    });
    result.listed = ReadOutcome(listed.ok, !done, listed.message);
    if (!result.listed.ok)
        result.sheets.clear();
    if (result.onlySheetRead)
        Settle(result.onlySheet, !done, path);
    return result;
}

ImportSheetRows ReadImportSheet(QWidget* owner, const QString& path, const QString& sheet)
{
    ImportSheetRows result;
    const bool done = RunRead(owner, path, [&] { ReadRows(path, sheet, result); });
    Settle(result, !done, path);
    return result;
}

QString NoRowsToImportMessage()
{
    return QStringLiteral("没有读到可导入的数据，请先选择文件和工作表！");
}

} // namespace shell
