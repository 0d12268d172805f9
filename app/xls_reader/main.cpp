// XlsReader: reads one .xls workbook for the client, which starts it for every listing or sheet
// read (see platform/sheet/XlsReaderProcess.h). A hostile file that upsets the parser ends this
// program, not the client, and finds it confined to reading (ReaderConfinement.h).
#include "app/xls_reader/ReaderConfinement.h"
#include "platform/sheet/XlsReaderProcess.h"

#include <QStringList>

// FreeXL loses a block on some damaged workbooks; under LeakSanitizer that would fail the read.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfreexl.so.1\n";
}

int main(int argc, char** argv)
{
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    return platform::sheet::ServeXlsReaderRequest(args, xls_reader::ConfineToReading);
}
