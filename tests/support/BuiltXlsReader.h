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

} // namespace testsupport
