// Test helper: one file swap of the updater, alone in its process so that a test can watch its
// system calls. Arguments: the installation, the unpacked package, "full" or "update".
#include "updater/ClientFilesReplacement.h"
#include "updater/ConnectionSettings.h"

#include <QString>

int main(int argc, char** argv)
{
    if (argc != 4)
        return 2;
    const QString root = QString::fromLocal8Bit(argv[1]);
    updater::CheckLocalConfigMissing(root); // where the branding pictures are named
    const bool full = QString::fromLatin1(argv[3]) == QLatin1String("full");
    return updater::ReplaceClientFiles(root, QString::fromLocal8Bit(argv[2]), full) ? 0 : 1;
}
