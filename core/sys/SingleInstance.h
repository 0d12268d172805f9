#pragma once
// One process per installation: whoever starts it, a second process of the same installation
// finds the first one's lock and refuses to run. The client and the updater each hold a lock
// file of their own, so an updater started by a client that is still ending is not refused.
//
// The lock is the system's lock on the file (flock), not what the file says: the system lets
// it go when its process ends, however it ends, so neither a file left by a crash, an empty
// one, nor one written on another host blocks the next start.
#include <QString>

namespace core {

inline constexpr const char* kClientLockName = "Quillet.lock";

// A lock file held while the object lives (and removed when it ends); a file left by a process
// that died does not count, whatever it holds.
class InstanceLock {
public:
    InstanceLock(const QString& folder, const QString& name);
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    // True when another living process holds the lock. When it cannot be taken for another
    // reason (the folder cannot be written) the failure is logged and this is false: nobody
    // holds it, and whatever the caller wanted to protect is not writable either.
    bool HeldElsewhere() const { return m_heldElsewhere; }
    // True when this object holds the lock.
    bool Held() const;

private:
    QString m_path;
    int m_fd = -1; // open and locked while held
    bool m_heldElsewhere = false;
};

// True when another client of this installation runs. The first call takes the lock file
// "Quillet.lock" in the program's folder (the installation's lib folder) and holds it until the
// process ends (see InstanceLock for the cases that give false).
bool IsAlreadyRunning();

// The same for an explicit lock folder (the installation's lib folder).
bool IsAlreadyRunningIn(const QString& lockFolder);

} // namespace core
