#pragma once
// .xls workbooks are read by the client's reader program, which lives beside the client, not
// beside a test binary: tests that read them point the reader at the one this build made.
#include "platform/sheet/XlsReaderProcess.h"
#include "support/TestSupport.h"

#include <QFile>
#include <QString>

namespace testsupport {

inline void UseBuiltXlsReader()
{
    platform::sheet::SetXlsReaderProgram(QStringLiteral(QUILLET_XLS_READER));
}

// Writes at `path` a stand-in for the reader that lists a workbook's sheets as the built one does (a
// call with the path alone) and never answers for a sheet's rows; false when it cannot be written.
inline bool WriteHangingXlsReader(const QString& path)
{
    return WriteAll(path, "#!/bin/sh\n[ $# -eq 1 ] && exec '" QUILLET_XLS_READER "' \"$@\"\nexec sleep 300\n")
           && QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

// The same stand-in, whose hanging run first writes its process id to `pidFile`.
inline bool WriteHangingXlsReader(const QString& path, const QString& pidFile)
{
    const QByteArray script = "#!/bin/sh\n[ $# -eq 1 ] && exec '" QUILLET_XLS_READER "' \"$@\"\n"
                              "echo $$ > '" + pidFile.toUtf8() + ".part' && mv '" + pidFile.toUtf8() + ".part' '"
                              + pidFile.toUtf8() + "'\nexec sleep 300\n";
    return WriteAll(path, script)
           && QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

// The head of a sheet's rows answer with `header` (SheetRowsAnswer.h), as the reader writes it.
inline QByteArray RowsAnswerHead(const platform::sheet::SheetRowsHeader& header)
{
    return QByteArray("QXLS\2", 5) + QByteArray(reinterpret_cast<const char*>(&header), sizeof header);
}

// Writes at `path` a stand-in for the reader that lists a workbook's sheets as the built one does
// and answers for a sheet's rows with `answer`, then runs the shell command `then` (e.g. "exec
// sleep 300"); false when it cannot be written.
inline bool WriteXlsReaderAnsweringRows(const QString& path, const QByteArray& answer, const QByteArray& then)
{
    const QByteArray answerPath = path.toUtf8() + ".answer";
    return WriteAll(QString::fromUtf8(answerPath), answer)
           && WriteAll(path, "#!/bin/sh\n[ $# -eq 1 ] && exec '" QUILLET_XLS_READER "' \"$@\"\ncat '" + answerPath
                                 + "'\n" + then + "\n")
           && QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

} // namespace testsupport
