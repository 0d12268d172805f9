#pragma once
// One client per installation: whoever starts it, a second client of the same installation
// finds the first one's lock and refuses to run.
#include <QString>

namespace core {

// True when another client of this installation runs. The first call takes the lock file
// "Quillet.lock" in the program's folder (the installation's lib folder) and holds it until the
// process ends; a lock left by a process that died does not count. When the lock cannot be taken
// for another reason (the folder cannot be written), the failure is logged and false returned.
bool IsAlreadyRunning();

// The same for an explicit lock folder (the installation's lib folder).
bool IsAlreadyRunningIn(const QString& lockFolder);

} // namespace core
