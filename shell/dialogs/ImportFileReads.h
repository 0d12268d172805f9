#pragma once
// How the spreadsheet import dialogs read the chosen file (platform/sheet) from their window.
// A file that the reader program reads (.xls) is read inside the busy dialog's modal loop over the
// window, with a "取消" button: the window goes on being drawn and its timers fire while the
// reader works, and 取消 ends the reader at once. Other files are read in place (no other
// program, nothing that can keep the window waiting).
#include "platform/sheet/SheetRows.h"

#include <QString>
#include <QStringList>

class QWidget;

namespace shell {

// How one read went. `message` is for a one-button message box and is set when the read
// failed; a read the user cancelled has nothing to say.
struct ImportRead {
    bool ok = false;
    bool cancelled = false;
    QString message;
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

// Said when the user confirms an import with no rows read.
QString NoRowsToImportMessage();

} // namespace shell
