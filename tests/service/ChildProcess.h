#pragma once
// A helper program run as a child with posix_spawn, spoken to in lines over its standard input
// and output; its standard error goes to a file, read back when it fails to come up.
//
// QProcess starts children with a vfork-style clone, after which ThreadSanitizer no longer sees
// the locks the starting thread takes; the double is started this way so that the tests that
// send through it can run under ThreadSanitizer.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryFile>

#include <sys/types.h>

namespace testsupport {

class ChildProcess {
public:
    ChildProcess() = default;
    // Closes its input, waits up to 3 s for it to end, then kills it.
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // False, with the reason in `error`, when it could not be started.
    bool Start(const QString& program, const QStringList& arguments, QString* error);
    bool WriteLine(const QByteArray& line);
    // The next line without its "\n"; false when none came within `timeoutMs` (-1: no bound)
    // or the child closed its output.
    bool ReadLine(int timeoutMs, QByteArray* line);
    // What it wrote to its standard error so far.
    QByteArray ErrorOutput() const;

private:
    pid_t m_pid = -1;
    int m_input = -1;
    int m_output = -1;
    QByteArray m_buffer;
    QTemporaryFile m_errors;
};

} // namespace testsupport
