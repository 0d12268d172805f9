#pragma once
// How the import dialogs name a workbook's worksheets: "Sheet1$", the sheet's name and a '$'
// (quoted, "'My Sheet$'", where the name has a space), and how such an entry finds its sheet.
#include <QString>
#include <QStringList>

namespace platform::sheet {

QString SheetEntryName(const QString& name);

// Index of the sheet entry `wanted` names in `names` (the workbook's sheet names): the exact name
// first, else the first that differs only in case; -1 when none does.
qsizetype FindSheet(const QStringList& names, const QString& wanted);

// The error of a read for a sheet the workbook does not have.
QString NoSheetNamed(const QString& wanted);

} // namespace platform::sheet
