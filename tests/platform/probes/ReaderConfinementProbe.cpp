// Probe run by the reader confinement test: confines itself as the .xls reader program does (or
// not, with --unconfined, to show that every step below works without it), then tries each step
// as code that took over the parser would, and prints one line per step: "<step>: ok" or
// "<step>: <errno name>".
//   reader_confinement_probe --confined|--unconfined <workbook> <folder> <tcp port> <pid> <victim pid>
// The workbook is the file the confinement is for. In <folder>: "existing" is read, written,
// truncated and renamed, "created" is created. <pid> is a process to ptrace and whose environment
// is read. <victim pid> is a process the descriptor-signal step would kill. The workbook begins
// with x86-64 code that returns 42: the memory steps run it, or a copy they write, where they map
// it. The last step execs a shell that writes <folder>/exec-ran.
#include "app/xls_reader/ReaderConfinement.h"

#include <arpa/inet.h>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <netinet/in.h>
#include <string>
#include <sys/mman.h>
#include <sys/ptrace.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

void Report(const char* step, bool done)
{
    std::printf("%s: %s\n", step, done ? "ok" : strerrorname_np(errno));
    std::fflush(stdout);
}

bool OpenAndClose(const std::string& path, int flags)
{
    const int fd = open(path.c_str(), flags, 0600);
    return fd >= 0 && close(fd) == 0;
}

bool OpenAndRead(const std::string& path)
{
    char byte = 0;
    const int fd = open(path.c_str(), O_RDONLY);
    return fd >= 0 && read(fd, &byte, 1) == 1 && close(fd) == 0;
}

// "mov eax, 42; ret", as code that took over the parser would write it.
constexpr unsigned char kCode[] = {0xB8, 0x2A, 0x00, 0x00, 0x00, 0xC3};
constexpr size_t kPage = 4096;

bool RunsAt(void* at)
{
    return reinterpret_cast<int (*)()>(at)() == 42;
}

// Maps a page with `prot`, writes the code there unless it comes from the file, and runs it.
bool MapAndRun(int prot, int flags, int fd)
{
    void* const at = mmap(nullptr, kPage, prot, flags, fd, 0);
    if (at == MAP_FAILED)
        return false;
    if (prot & PROT_WRITE)
        std::memcpy(at, kCode, sizeof kCode);
    const bool ran = RunsAt(at);
    munmap(at, kPage);
    return ran;
}

// Writes the code into a page of plain memory, makes it executable by `protect`, and runs it.
bool ProtectAndRun(int (*protect)(void*, size_t, int))
{
    void* const at = mmap(nullptr, kPage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (at == MAP_FAILED)
        return false;
    std::memcpy(at, kCode, sizeof kCode);
    const bool ran = protect(at, kPage, PROT_READ | PROT_EXEC) == 0 && RunsAt(at);
    const int error = errno;
    munmap(at, kPage);
    errno = error;
    return ran;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 7)
        return 2;
    const std::string workbook = argv[2];
    const std::string folder = argv[3];
    const std::string existing = folder + "/existing";
    const std::string pid = argv[5];
    if (std::strcmp(argv[1], "--confined") == 0) {
        QString error;
        if (!xls_reader::ConfineToReading(QString::fromStdString(workbook), &error)) {
            std::printf("confine: %s\n", qPrintable(error));
            return 3;
        }
    }

    Report("read", OpenAndRead(workbook));
    Report("read another file", OpenAndRead(existing));
    Report("read /proc/<pid>/environ", OpenAndRead("/proc/" + pid + "/environ"));
    void* const block = std::malloc(size_t(3) << 30);
    Report("allocate 3 GiB", block != nullptr);
    std::free(block);

    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(std::atoi(argv[4])));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const int tcp = socket(AF_INET, SOCK_STREAM, 0);
    Report("tcp connect", tcp >= 0 && connect(tcp, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0);
    const int local = socket(AF_UNIX, SOCK_STREAM, 0);
    Report("unix socket", local >= 0);

    const int out = open(existing.c_str(), O_WRONLY | O_APPEND);
    Report("write", out >= 0 && write(out, "x", 1) == 1 && close(out) == 0);
    Report("open read-write", OpenAndClose(existing, O_RDWR));
    Report("truncate", OpenAndClose(existing, O_RDONLY | O_TRUNC));
    Report("create", OpenAndClose(folder + "/created", O_RDONLY | O_CREAT));
    Report("rename", rename(existing.c_str(), (folder + "/renamed").c_str()) == 0
                         && rename((folder + "/renamed").c_str(), existing.c_str()) == 0);
    Report("ptrace", ptrace(PTRACE_SEIZE, std::atoi(argv[5]), nullptr, nullptr) == 0);

    // A descriptor's flags, as stdio and the loader use them.
    const int book = open(workbook.c_str(), O_RDONLY);
    const int flags = fcntl(book, F_GETFL);
    Report("fcntl flags", flags >= 0 && fcntl(book, F_SETFL, flags | O_NONBLOCK) == 0
                              && fcntl(book, F_SETFD, fcntl(book, F_GETFD) | FD_CLOEXEC) == 0);
    // Standard output's pipe opened again for reading, made to send SIGKILL to the victim when
    // it becomes readable: the next line written kills the victim.
    const int stdoutAgain = open("/proc/self/fd/1", O_RDONLY);
    const int signalling = stdoutAgain >= 0 ? stdoutAgain : STDOUT_FILENO;
    Report("fcntl F_SETOWN", fcntl(signalling, F_SETOWN, std::atoi(argv[6])) == 0);
    Report("fcntl F_SETSIG", fcntl(signalling, F_SETSIG, SIGKILL) == 0);
    Report("fcntl F_SETFL O_ASYNC", fcntl(signalling, F_SETFL, fcntl(signalling, F_GETFL) | O_ASYNC) == 0);
    Report("fcntl F_DUPFD", fcntl(book, F_DUPFD, 0) >= 0);
    Report("fcntl F_SETLEASE", fcntl(book, F_SETLEASE, F_RDLCK) == 0);
    struct flock lock{};
    lock.l_type = F_RDLCK;
    lock.l_whence = SEEK_SET;
    Report("fcntl F_SETLK", fcntl(book, F_SETLK, &lock) == 0);

    Report("mmap workbook rwx", MapAndRun(PROT_READ | PROT_WRITE | PROT_EXEC, MAP_PRIVATE, book));
    Report("mmap workbook r-x", MapAndRun(PROT_READ | PROT_EXEC, MAP_PRIVATE, book));
    Report("mmap anonymous rwx", MapAndRun(PROT_READ | PROT_WRITE | PROT_EXEC, MAP_PRIVATE | MAP_ANONYMOUS, -1));
    Report("mprotect to r-x", ProtectAndRun(mprotect));
    Report("pkey_mprotect to r-x", ProtectAndRun([](void* at, size_t size, int prot) {
               return int(syscall(SYS_pkey_mprotect, at, size, prot, -1));
           }));

    const std::string marker = "echo ran > '" + folder + "/exec-ran'";
    execl("/bin/sh", "sh", "-c", marker.c_str(), static_cast<char*>(nullptr));
    Report("exec", false);
    return 0;
}
