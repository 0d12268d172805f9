#pragma once
// Where the installation's configuration file is: "SmsLocalConfig.xml" beside the program
// file. Set once by start-up before any other thread runs; read everywhere after.
#include <QString>

namespace shell {

extern QString& g_strLocalConfFile;

} // namespace shell
