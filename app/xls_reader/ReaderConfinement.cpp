#include "app/xls_reader/ReaderConfinement.h"

#include "app/xls_reader/ReadablePaths.h"
#include "platform/sheet/XlsReaderProcess.h"

#include <QFile>
#include <seccomp.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <iconv.h>
#include <iterator>
#include <link.h>
#include <memory>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace xls_reader {

namespace {

using Filter = std::unique_ptr<void, decltype(&seccomp_release)>;

// The open flags that would write, create or truncate; glibc's O_TMPFILE carries its own bit.
constexpr scmp_datum_t kWritingOpenFlags = O_ACCMODE | O_CREAT | O_TRUNC | 020000000;

struct Rule {
    const char* name;
    int syscall;
    unsigned argCount;
    scmp_arg_cmp args[2];
};

// Processor time: as long as the client waits for an answer.
constexpr rlim_t kProcessorSeconds = platform::sheet::kXlsReaderTimeoutMs / 1000;
// Address space: the program and its libraries take some 50 MB and FreeXL's grid of a full sheet
// 268 MB whatever the file holds; the cells read, their text and the answer take some 130 bytes
// a cell, and a cell takes at least 6 bytes of the file. A request past that fails at once instead
// of being granted and filled.
constexpr rlim_t kAddressSpaceFloor = rlim_t(1) << 30;
constexpr rlim_t kAddressSpacePerWorkbookByte = 32;

// Calls that only read, wait or manage the process's own memory and signals.
constexpr int kAllowed[] = {
    // files opened for reading, and what fopen, fread and the dynamic loader ask about them
    SCMP_SYS(read), SCMP_SYS(pread64), SCMP_SYS(readv), SCMP_SYS(lseek), SCMP_SYS(close),
    SCMP_SYS(fstat), SCMP_SYS(newfstatat), SCMP_SYS(stat), SCMP_SYS(lstat), SCMP_SYS(statx),
    SCMP_SYS(getdents), SCMP_SYS(getdents64), SCMP_SYS(readlink), SCMP_SYS(readlinkat),
    SCMP_SYS(access), SCMP_SYS(faccessat), SCMP_SYS(faccessat2), SCMP_SYS(getcwd),
    // memory
    SCMP_SYS(brk), SCMP_SYS(munmap), SCMP_SYS(mremap), SCMP_SYS(madvise),
    // the process itself: locks, signals to itself, time, ending
    SCMP_SYS(futex), SCMP_SYS(rt_sigaction), SCMP_SYS(rt_sigprocmask), SCMP_SYS(rt_sigreturn),
    SCMP_SYS(sigaltstack), SCMP_SYS(sched_yield), SCMP_SYS(nanosleep), SCMP_SYS(clock_nanosleep),
    SCMP_SYS(clock_gettime), SCMP_SYS(gettimeofday), SCMP_SYS(getrandom), SCMP_SYS(getpid),
    SCMP_SYS(gettid), SCMP_SYS(restart_syscall), SCMP_SYS(exit), SCMP_SYS(exit_group),
#ifdef QUILLET_SANITIZER_RUNTIME
    // The sanitizers' runtime: the leak check at exit stops the process's threads from a tracer
    // thread of its own (clone, then ptrace of this process); a check whether memory is readable
    // (UndefinedBehaviorSanitizer's check of a dynamic type) writes it into a pipe of its own.
    SCMP_SYS(clone), SCMP_SYS(wait4), SCMP_SYS(prctl), SCMP_SYS(getppid), SCMP_SYS(sched_getaffinity),
    SCMP_SYS(pipe2), SCMP_SYS(write),
#endif
};

// A libseccomp call's result is the negated errno.
QString Failed(const char* step, int result)
{
    return ConfinementFailure(step, -result);
}

bool Limit(int resource, rlim_t value, const char* name, QString* error)
{
    const rlimit limit{value, value};
    if (setrlimit(resource, &limit) == 0)
        return true;
    *error = Failed(name, -errno);
    return false;
}

bool LimitResources(const QString& workbook, QString* error)
{
    if (!Limit(RLIMIT_CPU, kProcessorSeconds, "the processor time limit", error))
        return false;
#ifdef QUILLET_SANITIZER_RUNTIME
    // The sanitizers reserve terabytes of address space for their shadow memory.
    Q_UNUSED(workbook);
    return true;
#else
    struct stat info{};
    const rlim_t size = stat(QFile::encodeName(workbook).constData(), &info) == 0 ? rlim_t(info.st_size) : 0;
    return Limit(RLIMIT_AS, kAddressSpaceFloor + kAddressSpacePerWorkbookByte * size, "the address space limit",
                 error);
#endif
}

// The character sets FreeXL (1.0.6) converts workbook text from, by the names it gives iconv: a
// BIFF8 workbook's text is UTF-16LE, an older one's is in the code page its CODEPAGE record names.
// glibc knows neither CP720 nor MacRoman, so FreeXL cannot read those either way.
constexpr const char* kWorkbookCharsets[] = {
    "UTF-16LE", "ASCII",  "CP437",  "CP720",  "CP737",  "CP775",  "CP850",  "CP852",  "CP855",
    "CP857",    "CP858",  "CP860",  "CP861",  "CP862",  "CP863",  "CP864",  "CP865",  "CP866",
    "CP869",    "CP874",  "CP932",  "CP936",  "CP949",  "CP950",  "CP1250", "CP1251", "CP1252",
    "CP1253",   "CP1254", "CP1255", "CP1256", "CP1257", "CP1258", "CP1361", "MacRoman",
};

// glibc maps a converter's code from its module file when iconv_open first asks for it, and unmaps
// it again once no descriptor of it is open. One descriptor of each converter FreeXL may ask for,
// opened before the filter and never closed, keeps them all mapped, so that the confined reader
// maps no code at all.
iconv_t g_keptConverters[std::size(kWorkbookCharsets)];

void LoadWorkbookConverters()
{
    for (size_t i = 0; i < std::size(kWorkbookCharsets); ++i)
        g_keptConverters[i] = iconv_open("UTF-8", kWorkbookCharsets[i]);
}

// What the reader opens once confined, besides the workbook: locale data, and the program's own
// files (the sanitizers' reports read their symbols).
std::vector<QByteArray> ReadablePathsBesides(const QString& workbook)
{
    std::vector<QByteArray> paths{QFile::encodeName(workbook)};
    paths.push_back("/usr/lib/locale");
    paths.push_back("/usr/share/locale");
    char program[PATH_MAX];
    if (realpath("/proc/self/exe", program))
        paths.push_back(program);
    dl_iterate_phdr(
        [](dl_phdr_info* object, size_t, void* into) {
            if (object->dlpi_name && object->dlpi_name[0] == '/')
                static_cast<std::vector<QByteArray>*>(into)->push_back(object->dlpi_name);
            return 0;
        },
        &paths);
#ifdef QUILLET_SANITIZER_RUNTIME
    // The leak check lists the process's threads and memory map in its /proc folder.
    paths.push_back("/proc/self");
#endif
    return paths;
}

} // namespace

bool ConfineToReading(const QString& workbook, QString* error)
{
    LoadWorkbookConverters();
    if (!LimitResources(workbook, error))
        return false;
    if (ConfineOpensTo(ReadablePathsBesides(workbook), error) == PathConfinement::Failed)
        return false;
    const Filter filter(seccomp_init(SCMP_ACT_ERRNO(EPERM)), &seccomp_release);
    if (!filter) {
        *error = QStringLiteral("cannot confine the reader: seccomp_init failed");
        return false;
    }
    void* const ctx = filter.get();
    const scmp_datum_t self = scmp_datum_t(getpid());
    const Rule rules[] = {
        {"openat", SCMP_SYS(openat), 1, {SCMP_A2(SCMP_CMP_MASKED_EQ, kWritingOpenFlags, O_RDONLY)}},
        {"open", SCMP_SYS(open), 1, {SCMP_A1(SCMP_CMP_MASKED_EQ, kWritingOpenFlags, O_RDONLY)}},
        {"write to stdout", SCMP_SYS(write), 1, {SCMP_A0(SCMP_CMP_EQ, STDOUT_FILENO)}},
        {"write to stderr", SCMP_SYS(write), 1, {SCMP_A0(SCMP_CMP_EQ, STDERR_FILENO)}},
        {"writev to stdout", SCMP_SYS(writev), 1, {SCMP_A0(SCMP_CMP_EQ, STDOUT_FILENO)}},
        {"writev to stderr", SCMP_SYS(writev), 1, {SCMP_A0(SCMP_CMP_EQ, STDERR_FILENO)}},
        // stdio and the loader ask for and set a descriptor's flags; no other command (a lease, a
        // lock, a signal owner or a copy onto another descriptor reaches beyond this process)
        {"fcntl F_GETFD", SCMP_SYS(fcntl), 1, {SCMP_A1(SCMP_CMP_EQ, F_GETFD)}},
        {"fcntl F_SETFD", SCMP_SYS(fcntl), 1, {SCMP_A1(SCMP_CMP_EQ, F_SETFD)}},
        {"fcntl F_GETFL", SCMP_SYS(fcntl), 1, {SCMP_A1(SCMP_CMP_EQ, F_GETFL)}},
        {"fcntl F_SETFL",
         SCMP_SYS(fcntl),
         2,
         {SCMP_A1(SCMP_CMP_EQ, F_SETFL), SCMP_A2(SCMP_CMP_MASKED_EQ, O_ASYNC, 0)}},
        // No new code, from memory or from a file: every converter is mapped already
        // (LoadWorkbookConverters); pkey_mprotect is refused with the rest.
        {"mmap", SCMP_SYS(mmap), 1, {SCMP_A2(SCMP_CMP_MASKED_EQ, PROT_EXEC, 0)}},
        {"mprotect", SCMP_SYS(mprotect), 1, {SCMP_A2(SCMP_CMP_MASKED_EQ, PROT_EXEC, 0)}},
        // stdio asks whether standard output is a terminal; no other terminal request (one could
        // type into the user's terminal)
        {"ioctl TCGETS", SCMP_SYS(ioctl), 1, {SCMP_A1(SCMP_CMP_EQ, TCGETS)}},
        // abort() and raise() signal the process itself
        {"tgkill", SCMP_SYS(tgkill), 1, {SCMP_A0(SCMP_CMP_EQ, self)}},
        {"kill", SCMP_SYS(kill), 1, {SCMP_A0(SCMP_CMP_EQ, self)}},
#ifdef QUILLET_SANITIZER_RUNTIME
        {"ptrace", SCMP_SYS(ptrace), 1, {SCMP_A1(SCMP_CMP_EQ, self)}},
#endif
    };

    int result = seccomp_attr_set(ctx, SCMP_FLTATR_CTL_TSYNC, 1);
    if (result < 0) {
        *error = Failed("seccomp_attr_set", result);
        return false;
    }
    for (const int call : kAllowed) {
        if ((result = seccomp_rule_add(ctx, SCMP_ACT_ALLOW, call, 0)) < 0) {
            *error = Failed("seccomp_rule_add", result);
            return false;
        }
    }
    for (const Rule& rule : rules) {
        if ((result = seccomp_rule_add_array(ctx, SCMP_ACT_ALLOW, rule.syscall, rule.argCount, rule.args)) < 0) {
            *error = Failed(rule.name, result);
            return false;
        }
    }
    if ((result = seccomp_load(ctx)) < 0) {
        *error = Failed("seccomp_load", result);
        return false;
    }
    return true;
}

} // namespace xls_reader
