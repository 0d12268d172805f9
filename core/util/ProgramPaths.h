#pragma once
// Where the running program and its installation live. The installed tree is
// <root>/UpDate, <root>/lib/Quillet, <root>/lib/SmsLocalConfig.xml, <root>/skin/blue/config.xml.
#include <QString>

namespace core {

// The folder of the running program file (no trailing slash); empty when it cannot be found.
QString ProgramFolder();

// Joins a folder and a relative path written with either separator ("skin\blue\config.xml").
QString JoinPath(const QString& folder, const QString& relative);

} // namespace core
