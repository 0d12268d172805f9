// Mendrel: the patch program an update package brings. The updater starts it from the
// installation's lib folder without arguments and waits for its result file there.
#include "core/util/ProgramPaths.h"
#include "updater/mendrel/ConfigMerge.h"

#include <QFileInfo>

int main()
{
    // The program lives in <root>/lib.
    return mendrel::RunPatch(QFileInfo(core::ProgramFolder()).absolutePath());
}
