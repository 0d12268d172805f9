#pragma once
// How the imports read the chosen file from their window: the spreadsheet import dialogs its
// sheets (platform/sheet), the text import a number list's bytes and what it makes of them.
// Every read runs on a thread of its own while the busy dialog's modal loop runs over the window,
// with a "取消" button: the window goes on being drawn and its timers fire while the file is
// read, and 取消 (or a close of the busy dialog) gives the read up at once and leaves nothing of
// it. Nothing of the file is looked at on the window's thread, not even its kind, so a file on a
// folder that stops answering holds the reading thread only. The thread is told to stop on 取消:
// an .xls file's reader program, started and waited for there, is ended at once; a read that does
// not stop at once (one waiting in the system) is left to end by itself, its result dropped; the
// program's exit waits for it a bounded time, see GivenUpReads.h. A chosen file that is missing
// or no plain file (ImportFileRefusal) is refused by the listing's read without being opened, its
// message shown once the busy dialog closed. The readers open only plain files, without waiting
// on a FIFO; a read that fails because the file is gone says so ("文件［…］不存在，请重新选择！").
#include "platform/sheet/SheetRows.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

namespace shell {

// How one read went. `message` is for a one-button message box and is set when the read
// failed; a read the user cancelled has nothing to say. A read that ran out of memory (what the
// file holds does not fit) failed, and left nothing of what it made.
struct ImportRead {
    bool ok = false;
    bool cancelled = false;
    QString message;
    bool outOfMemory = false;
};

// The rows of one sheet; empty unless the read was ok.
struct ImportSheetRows {
    ImportRead read;
    platform::sheet::SheetRows rows;
};

// A chosen file: its sheet list ("name$" for a workbook's sheets, the file's name for a CSV
// file) and, for a file of one sheet, that sheet's rows, read in the same busy run.
struct ImportFileSheets {
    ImportRead listed;
    QStringList sheets;
    bool onlySheetRead = false;
    ImportSheetRows onlySheet;
};

ImportFileSheets ListImportFile(QWidget* owner, const QString& path);
ImportSheetRows ReadImportSheet(QWidget* owner, const QString& path, const QString& sheet);

// Looks at a chosen file the dialog does not read (its name names no kind it imports) as
// ListImportFile looks first: not ok, with the message, for a file that is missing or no plain
// file; ok for any other.
ImportRead LookAtImportFile(QWidget* owner, const QString& path);

// How the read of a chosen number list went.
struct ImportTextRead {
    ImportRead read;
    bool tooLarge = false; // refused for its size; any other failure is one to open or read it
};

// The largest file the text import reads: far above any number list (a million numbers of 11
// digits, a line each, take some 13 MB), so that a file chosen by mistake is not read into memory.
inline constexpr qint64 kMaxImportTextBytes = qint64(64) << 20;

// Reads a chosen text file whole and hands its bytes to `digest` on the reading thread, under the
// same busy dialog, which closes once `digest` returns: what is made of a large file is made off
// the window's thread too. The file is refused first as ListImportFile refuses one (missing, no
// plain file), then refused unread when larger than kMaxImportTextBytes ("文件［…］太大，…");
// `digest` is called only for a file read whole. It must own what it writes, as it may go on past
// this call after 取消, and should stop soon once platform::sheet::ReadCancelled() says so; what it
// made is the caller's only when the read is ok.
ImportTextRead ReadImportTextFile(QWidget* owner, const QString& path,
                                  std::function<void(QByteArray bytes)> digest);

// Said when the user confirms an import with no rows read.
QString NoRowsToImportMessage();

} // namespace shell
