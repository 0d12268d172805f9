#pragma once
// The title the import dialogs give a sheet's column in their previews and column choices.
#include <QString>

namespace shell {

// "A列" for column 0, … "Z列", then "AA列", "AB列" … as a spreadsheet names its columns.
QString ImportColumnTitle(int column);

} // namespace shell
