#pragma once
// .xls workbooks are read by the client's reader program, which lives beside the client, not
// beside a test binary: tests that read them point the reader at the one this build made.
#include "platform/sheet/XlsReaderProcess.h"
#include "support/TestSupport.h"

#include <QDataStream>
#include <QFile>
#include <QString>
#include <QStringList>

namespace testsupport {

inline void UseBuiltXlsReader()
{
    platform::sheet::SetXlsReaderProgram(QStringLiteral(QUILLET_XLS_READER));
}

// Writes at `path` a stand-in for the reader that lists a workbook's sheets as the built one does (a
// call without a sheet name) and never answers for a sheet's rows; false when it cannot be written.
inline bool WriteHangingXlsReader(const QString& path)
{
    return WriteAll(path, "#!/bin/sh\n[ -z \"$2\" ] && exec '" QUILLET_XLS_READER "' \"$@\"\nexec sleep 300\n")
           && QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

// Which runs a hanging stand-in hangs on: a sheet's read alone (a listing, which for a workbook of
// one sheet reads that sheet too, is the built reader's), or every run that reads rows, the
// listing that reads a one-sheet workbook's sheet too.
enum class ReaderHangs { OnSheetReads, OnEveryRowsRead };

// The same stand-in, whose hanging run first writes its process id to `pidFile`.
inline bool WriteHangingXlsReader(const QString& path, const QString& pidFile,
                                  ReaderHangs hangs = ReaderHangs::OnSheetReads)
{
    const QByteArray listing = hangs == ReaderHangs::OnSheetReads ? "[ -z \"$2\" ]" : "[ $# -eq 1 ]";
    const QByteArray script = "#!/bin/sh\n" + listing + " && exec '" QUILLET_XLS_READER "' \"$@\"\n"
                              "echo $$ > '" + pidFile.toUtf8() + ".part' && mv '" + pidFile.toUtf8() + ".part' '"
                              + pidFile.toUtf8() + "'\nexec sleep 300\n";
    return WriteAll(path, script)
           && QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

// The head of a sheet's rows answer and of its first block, `head` (SheetRowsAnswer.h), as the
// reader writes them.
inline QByteArray RowsAnswerHead(const platform::sheet::SheetRowsBlockHead& head)
{
    return QByteArray("QXLS\2", 5) + QByteArray(reinterpret_cast<const char*>(&head), sizeof head);
}

// Writes at `path` a stand-in for the reader that lists a workbook's sheets as the built one does
// and answers for a sheet's rows with `answer`, then runs the shell command `then` (e.g. "exec
// sleep 300"); false when it cannot be written.
inline bool WriteXlsReaderAnsweringRows(const QString& path, const QByteArray& answer, const QByteArray& then)
{
    const QByteArray answerPath = path.toUtf8() + ".answer";
    return WriteAll(QString::fromUtf8(answerPath), answer)
           && WriteAll(path, "#!/bin/sh\n[ -z \"$2\" ] && exec '" QUILLET_XLS_READER "' \"$@\"\ncat '" + answerPath
                                 + "'\n" + then + "\n")
           && QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

// The head of a sheet listing answer of `count` names (the names follow), as the reader writes it.
inline QByteArray SheetsAnswerHead(quint32 count)
{
    QByteArray bytes("QXLS\1", 5);
    QDataStream(&bytes, QIODevice::Append) << count;
    return bytes;
}

// A whole sheet listing answer of `names`, as the reader writes it.
inline QByteArray SheetsAnswer(const QStringList& names)
{
    QByteArray bytes("QXLS\1", 5);
    QDataStream stream(&bytes, QIODevice::Append);
    stream.setVersion(QDataStream::Qt_6_0);
    stream << names;
    return bytes;
}

// What a stand-in for the reader answers to one kind of request: `bytes`, then the shell command
// `then` (more bytes, e.g. "head -c 4194304 /dev/zero", or "exec sleep 300").
struct StandInAnswer {
    QByteArray bytes;
    QByteArray then;
};

// Writes at `path` a stand-in for the reader that answers a listing (a call without a sheet name)
// with `listing` and a sheet's rows with `rows`; false when it cannot be written.
inline bool WriteXlsReaderAnswering(const QString& path, const StandInAnswer& listing, const StandInAnswer& rows)
{
    const QByteArray listingPath = path.toUtf8() + ".listing";
    const QByteArray rowsPath = path.toUtf8() + ".answer";
    return WriteAll(QString::fromUtf8(listingPath), listing.bytes) && WriteAll(QString::fromUtf8(rowsPath), rows.bytes)
           && WriteAll(path, "#!/bin/sh\nif [ -z \"$2\" ]; then\ncat '" + listingPath + "'\n" + listing.then
                                 + "\nexit 0\nfi\ncat '" + rowsPath + "'\n" + rows.then + "\n")
           && QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

} // namespace testsupport
