/*
 * Confines the process's file opens with Landlock. LandlockAbi asks the kernel which ABI it
 * offers. ConfineOpensTo builds a ruleset that handles every file-system right of that ABI, adds a
 * read-only rule beneath each given path, sets no_new_privs and then restricts the calling thread.
 * Fd closes each descriptor when its scope ends, so every return path releases the ruleset and the
 * path descriptors. Failures become text through ConfinementFailure, with errno's message.
 */
#include "app/xls_reader/ReadablePaths.h"

#include <linux/landlock.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace xls_reader {

namespace {

// Every file-system right of Landlock's first ABI: what is handled and not granted is refused.
constexpr __u64 kAbi1Rights = LANDLOCK_ACCESS_FS_EXECUTE | LANDLOCK_ACCESS_FS_WRITE_FILE
                              | LANDLOCK_ACCESS_FS_READ_FILE | LANDLOCK_ACCESS_FS_READ_DIR
                              | LANDLOCK_ACCESS_FS_REMOVE_DIR | LANDLOCK_ACCESS_FS_REMOVE_FILE
                              | LANDLOCK_ACCESS_FS_MAKE_CHAR | LANDLOCK_ACCESS_FS_MAKE_DIR
                              | LANDLOCK_ACCESS_FS_MAKE_REG | LANDLOCK_ACCESS_FS_MAKE_SOCK
                              | LANDLOCK_ACCESS_FS_MAKE_FIFO | LANDLOCK_ACCESS_FS_MAKE_BLOCK
                              | LANDLOCK_ACCESS_FS_MAKE_SYM;

// Owns one descriptor. A negative value means none is held. Copying is deleted so that the
// descriptor is closed exactly once.
class Fd {
public:
    explicit Fd(int fd) : m_fd(fd) {}
    ~Fd()
    {
        if (m_fd >= 0)
            close(m_fd);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return m_fd; }

private:
    int m_fd;
};

// Reads errno at once, right after the failed call, before anything else can change it.
QString Failed(const char* step)
{
    return ConfinementFailure(step, errno);
}

} // namespace

QString ConfinementFailure(const char* step, int errnum)
{
    return QStringLiteral("cannot confine the reader: %1 failed (%2)")
        .arg(QLatin1String(step), QString::fromLocal8Bit(std::strerror(errnum)));
}

int LandlockAbi()
{
    // With a null attribute, size 0 and the VERSION flag, the call returns the ABI number rather
    // than a ruleset descriptor. Any error, such as a kernel without Landlock, maps to 0.
    const long abi = syscall(SYS_landlock_create_ruleset, nullptr, 0, LANDLOCK_CREATE_RULESET_VERSION);
    return abi < 0 ? 0 : static_cast<int>(abi);
}

PathConfinement ConfineOpensTo(const std::vector<QByteArray>& readable, QString* error)
{
    const int abi = LandlockAbi();
    if (abi < 1)
        return PathConfinement::Unavailable;
    landlock_ruleset_attr handled{};
    // The REFER right exists from ABI 2 on, so it is handled only there; an unknown right would
    // make the ruleset's creation fail. No rule grants it, so linking or renaming across folders
    // is refused.
    handled.handled_access_fs = kAbi1Rights | (abi >= 2 ? LANDLOCK_ACCESS_FS_REFER : 0);
    const Fd ruleset(static_cast<int>(syscall(SYS_landlock_create_ruleset, &handled, sizeof handled, 0)));
    if (ruleset.get() < 0) {
        *error = Failed("landlock_create_ruleset");
        return PathConfinement::Failed;
    }
    for (const QByteArray& path : readable) {
        // O_PATH opens the place without needing read rights on it. A path that cannot be opened
        // or stat'ed is skipped rather than failing the whole confinement.
        const Fd place(open(path.constData(), O_PATH | O_CLOEXEC));
        struct stat info{};
        if (place.get() < 0 || fstat(place.get(), &info) != 0)
            continue;
        landlock_path_beneath_attr rule{};
        rule.parent_fd = place.get();
        // Landlock rejects directory rights on a rule for a single file. A folder such as
        // /usr/lib/locale gets READ_FILE|READ_DIR, while the workbook gets READ_FILE alone.
        rule.allowed_access = LANDLOCK_ACCESS_FS_READ_FILE | (S_ISDIR(info.st_mode) ? LANDLOCK_ACCESS_FS_READ_DIR : 0);
        if (syscall(SYS_landlock_add_rule, ruleset.get(), LANDLOCK_RULE_PATH_BENEATH, &rule, 0) != 0) {
            *error = Failed("landlock_add_rule");
            return PathConfinement::Failed;
        }
    }
    // Landlock refuses restrict_self for an unprivileged process unless no_new_privs is set first.
    if (prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0) {
        *error = Failed("no_new_privs");
        return PathConfinement::Failed;
    }
    // Once this succeeds the restriction cannot be lifted. Closing the ruleset descriptor on
    // return leaves it in force.
    if (syscall(SYS_landlock_restrict_self, ruleset.get(), 0) != 0) {
        *error = Failed("landlock_restrict_self");
        return PathConfinement::Failed;
    }
    return PathConfinement::Confined;
}

} // namespace xls_reader
