// Probe run by the reader confinement test: confines itself as the .xls reader program does (or
// not, with --unconfined, to show that every step below works without it), then tries each step
// and prints one line per step: "<step>: ok" or "<step>: <errno name>".
//   reader_confinement_probe --confined|--unconfined <readable file> <folder> <tcp port> <pid>
// In <folder>: "existing" is written, truncated and renamed, "created" is created. <pid> is a
// process to ptrace. The last step execs a shell that writes <folder>/exec-ran.
#include "app/xls_reader/ReaderConfinement.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <netinet/in.h>
#include <string>
#include <sys/ptrace.h>
#include <sys/socket.h>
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

} // namespace

int main(int argc, char** argv)
{
    if (argc != 6)
        return 2;
    if (std::strcmp(argv[1], "--confined") == 0) {
        QString error;
        if (!xls_reader::ConfineToReading(&error)) {
            std::printf("confine: %s\n", qPrintable(error));
            return 3;
        }
    }
    const std::string readable = argv[2];
    const std::string folder = argv[3];
    const std::string existing = folder + "/existing";

    char byte = 0;
    const int in = open(readable.c_str(), O_RDONLY);
    Report("read", in >= 0 && read(in, &byte, 1) == 1 && close(in) == 0);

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

    const std::string marker = "echo ran > '" + folder + "/exec-ran'";
    execl("/bin/sh", "sh", "-c", marker.c_str(), static_cast<char*>(nullptr));
    Report("exec", false);
    return 0;
}
