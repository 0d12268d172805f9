#pragma once
// Small helpers shared by every test binary.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <ostream>

// Readable QStrings in test failure messages (one definition for every test binary).
inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace testsupport {

// The repository's root and the build folder, for fixtures and peer scripts.
QString SourceDir();
QString BinaryDir();

// How long ctest lets a test binary run (its TIMEOUT, cmake/QuilletTargets.cmake): what tells a
// hang from a slow machine. What must end by itself all the same (an alarm in a process of its
// own, a server that would outlive whoever started it) ends after this.
inline constexpr int kTestTimeoutSeconds = 1200;
// How long one wait for what the program does by itself may last before the test takes it for a
// hang and fails, named, leaving the binary's other tests the rest of its time.
inline constexpr int kHangSeconds = kTestTimeoutSeconds / 4;

// Debian's python, never whatever python comes first on PATH.
inline constexpr const char* kPython = "/usr/bin/python3";

struct ProcessResult {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// Runs a program with an argument list (no shell) and waits for it, with no bound unless
// `timeoutMs` gives one (then it is killed once that passed); stdin gets `input`.
ProcessResult RunProcess(const QString& program, const QStringList& args,
                         const QByteArray& input = {}, int timeoutMs = -1);

// Runs a Python snippet with Debian's python; argv[1..] are `args`.
ProcessResult RunPython(const QString& code, const QStringList& args = {},
                        const QByteArray& input = {});

QByteArray ReadAll(const QString& path);
bool WriteAll(const QString& path, const QByteArray& data);

} // namespace testsupport
