#pragma once
// .xls workbooks are read by the client's reader program, which lives beside the client, not
// beside a test binary: tests that read them point the reader at the one this build made.
#include "platform/sheet/XlsReaderProcess.h"

#include <QString>

namespace testsupport {

inline void UseBuiltXlsReader()
{
    platform::sheet::SetXlsReaderProgram(QStringLiteral(QUILLET_XLS_READER));
}

} // namespace testsupport
