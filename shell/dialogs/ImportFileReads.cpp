#include "shell/dialogs/ImportFileReads.h"

#include "core/log/Logger.h"
#include "platform/sheet/PlainFile.h"
#include "platform/sheet/ReadCancel.h"
#include "platform/sheet/SheetReader.h"
#include "platform/ui/Marshal.h"
#include "shell/dialogs/CProgressGifDlg.h"
#include "shell/dialogs/GivenUpReads.h"
#include "shell/dialogs/ImportFileCheck.h"
#include "shell/task/TaskNames.h"

#include <QFileInfo>
#include <QScopeGuard>

#include <atomic>
#include <cerrno>
#include <functional>
#include <memory>
#include <new>
#include <system_error>
#include <thread>
#include <utility>

#include <sys/stat.h>
#include <unistd.h>

namespace shell {

namespace {

using platform::sheet::SheetFileKind;

// What a read on its own thread shares with the window's thread.
struct ThreadRead {
    std::atomic<bool> cancelled{false};
    std::atomic<bool> finished{false};
    std::atomic<bool> outOfMemory{false};
    // Window's thread only: the dialog to close when the read is done, null once its run is over.
    CProgressGifDlg* busy = nullptr;
    quint64 run = 0;
};

// How a read on its own thread ended. Only a Done read's results may be used.
enum class ThreadReadEnd { Done, Cancelled, OutOfMemory };

// Runs `read`, a failed allocation in it ending it as OutOfMemory: the read's thread must not end
// the program for it.
bool ReadWithinMemory(const std::function<void()>& read)
{
    try {
        read();
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

// Reads a file on a thread of its own while the busy dialog's loop runs over `owner`: every look
// at the file, its kind included, is made there, so a file that stops answering holds only that
// thread. `read` must own what it writes: after 取消 it may go on past this call.
ThreadReadEnd RunThreadRead(QWidget* owner, const std::function<void()>& read)
{
    const auto state = std::make_shared<ThreadRead>();
    CProgressGifDlg busy(owner);
    busy.ArmClose();
    state->busy = &busy;
    state->run = busy.CurrentRun();
    busy.OfferCancel([&busy, state] {
        state->cancelled = true;
        busy.CloseBusy();
    });
    const auto end = std::make_shared<ReadEnd>();
    std::thread worker;
    try {
        worker = std::thread([state, read, end] {
            {
                const platform::sheet::ScopedReadCancel scope(state->cancelled);
                if (!ReadWithinMemory(read))
                    state->outOfMemory = true;
            }
            state->finished = true;
            // A given-up read posts nothing: its window, even the program's loop, may be gone.
            if (!state->cancelled)
                platform::ui::Post([state] {
                    if (state->busy)
                        state->busy->CloseBusy(state->run);
                });
            end->Mark();
        });
    } catch (const std::system_error&) {
        QLOG_ERROR("the import read cannot get a thread of its own: read in place");
        state->busy = nullptr;
        return ReadWithinMemory(read) ? ThreadReadEnd::Done : ThreadReadEnd::OutOfMemory;
    } catch (const std::bad_alloc&) {
        state->busy = nullptr; // no thread started
        return ThreadReadEnd::OutOfMemory;
    }
    busy.RunModal(QString::fromUtf16(kBusyGifLoading));
    state->busy = nullptr;
    // A run that ended before the read (取消, a close, the application leaving its loops) gives
    // the read up.
    if (!state->finished)
        state->cancelled = true;
    if (state->finished)
        worker.join();
    else
        AdoptGivenUpRead(std::move(worker), end);
    if (state->cancelled)
        return ThreadReadEnd::Cancelled;
    return state->outOfMemory ? ThreadReadEnd::OutOfMemory : ThreadReadEnd::Done;
}

// The outcome of a read that ended Done: its message only when it failed.
ImportRead ReadOutcome(bool ok, QString message)
{
    if (ok)
        return {true, false, {}};
    return {false, false, std::move(message)};
}

// The outcome of a read that did not end Done.
ImportRead EndOutcome(ThreadReadEnd end, const QString& path)
{
    if (end == ThreadReadEnd::OutOfMemory)
        return {false, false, OutOfMemoryImportFileMessage(path), true};
    return {false, true, {}};
}

// What a failed read says, decided where it failed (on the read's thread): a file gone since it
// was chosen is said to be gone, whatever its format; else the reader's word or the format's.
QString FailureMessage(const QString& path, const QString& readerMessage)
{
    if (!QFileInfo::exists(path))
        return MissingImportFileMessage(path);
    if (!readerMessage.isEmpty())
        return readerMessage;
    return platform::sheet::DetectSheetFileKind(path) == SheetFileKind::Csv ? UnopenableImportFileMessage(path)
                                                                           : platform::sheet::UnreadableWorkbookMessage();
}

// Reads one sheet's rows (inside a run of RunThreadRead); the outcome is settled after the run.
void ReadRows(const QString& path, const QString& sheet, ImportSheetRows& result)
{
    QString readerMessage; // set for a workbook too large to read, or given up by its reader
    result.read.ok = platform::sheet::ReadSheetRows(path, sheet, result.rows, &readerMessage);
    if (!result.read.ok)
        result.read.message = FailureMessage(path, readerMessage);
}

// A failed read keeps none of the rows it read before it ended.
void Settle(ImportSheetRows& result)
{
    result.read = ReadOutcome(result.read.ok, result.read.message);
    if (!result.read.ok)
        result.rows = platform::sheet::SheetRows();
}

// A number list's read on its own thread: how it went, and its bytes.
struct TextBytes {
    ImportTextRead outcome;
    QByteArray bytes;
};

// Reads a number list whole (inside a run of RunThreadRead) in blocks, so that 取消 stops it.
// The size is looked at on the open file, before any byte is read; a file that grows past the
// bound while it is read is refused all the same.
void ReadTextBytes(const QString& path, TextBytes& text)
{
    ImportTextRead& result = text.outcome;
    result.read.message = ImportFileRefusal(path);
    if (!result.read.message.isEmpty())
        return;
    // Opened without waiting, and kept only while it is still a plain file.
    const int fd = platform::sheet::OpenPlainFile(path);
    if (fd < 0) {
        result.read.message = errno == ENOENT ? MissingImportFileMessage(path) : UnopenableImportFileMessage(path);
        return;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        result.read.message = UnopenableImportFileMessage(path);
    } else if (st.st_size > kMaxImportTextBytes) {
        result.tooLarge = true;
        result.read.message = TooLargeImportFileMessage(path);
    } else {
        text.bytes.reserve(qsizetype(st.st_size));
        char block[1 << 16];
        while (!platform::sheet::ReadCancelled()) {
            const ssize_t got = ::read(fd, block, sizeof block);
            if (got < 0 && errno == EINTR)
                continue;
            if (got < 0) {
                result.read.message = UnopenableImportFileMessage(path);
                break;
            }
            if (got == 0) {
                result.read.ok = true;
                break;
            }
            if (text.bytes.size() + got > kMaxImportTextBytes) {
                result.tooLarge = true;
                result.read.message = TooLargeImportFileMessage(path);
                break;
            }
            text.bytes.append(block, got);
        }
    }
    ::close(fd);
}

} // namespace

ImportFileSheets ListImportFile(QWidget* owner, const QString& path)
{
    struct Listing {
        platform::sheet::SheetListResult listed;
        ImportFileSheets file;
    };
    const auto out = std::make_shared<Listing>();
    const ThreadReadEnd end = RunThreadRead(owner, [out, path] {
        // Only a plain file is read: a FIFO or a device could hold the read for ever. Looked at
        // without being opened.
        const QString refusal = ImportFileRefusal(path);
        if (!refusal.isEmpty()) {
            out->listed = {false, refusal};
            return;
        }
        QStringList columns;
        platform::sheet::OnlySheetRead only;
        out->listed = platform::sheet::ListSheetsReadingOnlyOne(out->file.sheets, columns, path, only);
        if (!out->listed.ok)
            out->listed.message = FailureMessage(path, out->listed.message);
        if (only.read) {
            out->file.onlySheetRead = true;
            out->file.onlySheet.rows = std::move(only.rows);
            out->file.onlySheet.read.ok = only.ok;
            if (!only.ok)
                out->file.onlySheet.read.message = FailureMessage(path, only.readerMessage);
        }
    });
    ImportFileSheets result;
    if (end != ThreadReadEnd::Done) {
        result.listed = EndOutcome(end, path);
        return result;
    }
    result = std::move(out->file);
    result.listed = ReadOutcome(out->listed.ok, out->listed.message);
    if (!result.listed.ok)
        result.sheets.clear();
    if (result.onlySheetRead)
        Settle(result.onlySheet);
    return result;
}

ImportRead LookAtImportFile(QWidget* owner, const QString& path)
{
    const auto refusal = std::make_shared<QString>();
    const ThreadReadEnd end = RunThreadRead(owner, [refusal, path] { *refusal = ImportFileRefusal(path); });
    if (end != ThreadReadEnd::Done)
        return EndOutcome(end, path);
    return ReadOutcome(refusal->isEmpty(), *refusal);
}

ImportSheetRows ReadImportSheet(QWidget* owner, const QString& path, const QString& sheet)
{
    const auto out = std::make_shared<ImportSheetRows>();
    const ThreadReadEnd end = RunThreadRead(owner, [out, path, sheet] { ReadRows(path, sheet, *out); });
    ImportSheetRows result;
    if (end != ThreadReadEnd::Done) {
        result.read = EndOutcome(end, path);
        return result;
    }
    result = std::move(*out);
    Settle(result);
    return result;
}

ImportTextRead ReadImportTextFile(QWidget* owner, const QString& path, std::function<void(QByteArray bytes)> digest)
{
    const auto out = std::make_shared<TextBytes>();
    const ThreadReadEnd end = RunThreadRead(owner, [out, path, digest = std::move(digest)] {
        // Let go here too when the digest runs out of memory.
        const auto letGo = qScopeGuard([&out] { out->bytes = QByteArray(); });
        ReadTextBytes(path, *out);
        if (out->outcome.read.ok && !platform::sheet::ReadCancelled())
            digest(std::exchange(out->bytes, QByteArray()));
    });
    ImportTextRead result;
    if (end != ThreadReadEnd::Done) {
        result.read = EndOutcome(end, path);
        return result;
    }
    result = out->outcome;
    result.read = ReadOutcome(result.read.ok, result.read.message);
    return result;
}

QString NoRowsToImportMessage()
{
    return QStringLiteral("没有读到可导入的数据，请先选择文件和工作表！");
}

} // namespace shell
