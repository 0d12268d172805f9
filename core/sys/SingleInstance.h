#pragma once
// One process per installation: whoever starts it, a second process of the same installation
// finds the first one's lock and refuses to run. The client and the updater each hold a lock
// file of their own, so an updater started by a client that is still ending is not refused.
//
// The lock is the system's lock on the file (flock), not what the file says: the system lets
// it go when its process ends, however it ends, so neither a file left by a crash, an empty
// one, nor one written on another host blocks the next start. flock needs no write access, so
// a lock file left by a run under another user (root's, 0644) is locked through a read-only
// open.
#include <QString>

namespace core {

inline constexpr const char* kClientLockName = "Quillet.lock";

enum class LockState {
    Held,          // this process holds the lock
    HeldElsewhere, // another living process holds it
    // Something other than a lock file this process can open is at the lock's path: a link, a
    // folder, another kind of special file, or a file it may neither write nor read. It is left
    // as it is (a link is never followed, a folder's content never deleted), and nobody can
    // hold the lock until someone removes it.
    Blocked,
    // No lock file can be made (the folder is missing or cannot be written) or the system
    // refused the lock; logged under the client's tag.
    Failed,
};

// A lock file held while the object lives (and removed when it ends); a file left by a process
// that died does not count, whatever it holds.
class InstanceLock {
public:
    InstanceLock(const QString& folder, const QString& name);
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    LockState State() const { return m_state; }
    bool HeldElsewhere() const { return m_state == LockState::HeldElsewhere; }
    bool Held() const { return m_state == LockState::Held; }
    // The lock file's path, for a message naming it.
    QString Path() const { return m_path; }

private:
    QString m_path;
    int m_fd = -1; // open and locked while held
    LockState m_state = LockState::Failed;
};

// The client's lock: the first call takes the lock file "Quillet.lock" in `lockFolder` (the
// installation's lib folder) and, once held, keeps it until the process ends; a later call of
// the process that holds it answers Held.
LockState TakeClientLock(const QString& lockFolder);

// Lets go of the client's lock at once (its file removed), for an end that cannot wait for the
// process to go: a thread of it still waiting in the system (a read of a network folder that
// never answers) keeps the process's descriptors, the lock's with them, open for as long as it
// waits, even once the process was killed. Nothing when it is not held.
void ReleaseClientLock();

} // namespace core
