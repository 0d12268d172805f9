// Test helper: one file swap of the updater, alone in its process so that a test can watch its
// system calls, kill it or make them fail. Arguments: the installation, then the unpacked package
// and "full" or "update"; or "restore" alone, to undo an interrupted swap as the updater does when
// it starts. The updater's log goes into the installation, as the installed updater's does.
#include "core/log/Logger.h"
#include "updater/ClientFilesReplacement.h"
#include "updater/ConnectionSettings.h"
#include "updater/SwapJournal.h"

#include <QString>

int main(int argc, char** argv)
{
    if (argc < 3)
        return 2;
    const QString root = QString::fromLocal8Bit(argv[1]);
    core::SetLogFolderForTesting(root);
    if (argc == 3 && QString::fromLatin1(argv[2]) == QLatin1String("restore"))
        return updater::RestoreInterruptedSwap(root) ? 0 : 1;
    if (argc != 4)
        return 2;
    updater::CheckLocalConfigMissing(root); // where the branding pictures are named
    const bool full = QString::fromLatin1(argv[3]) == QLatin1String("full");
    return updater::ReplaceClientFiles(root, QString::fromLocal8Bit(argv[2]), full) ? 0 : 1;
}
