/*
 * Implements the shared test helpers: the build's source and binary folders, a child process run
 * with its arguments, its standard input fed and its waits optionally bounded, a Python snippet
 * run through it, and whole-file reads and writes.
 */
#include "support/TestSupport.h"

#include <QFile>
#include <QProcess>

namespace testsupport {

QString SourceDir() { return QStringLiteral(QUILLET_SOURCE_DIR); }
QString BinaryDir() { return QStringLiteral(QUILLET_BINARY_DIR); }

ProcessResult RunProcess(const QString& program, const QStringList& args,
                         const QByteArray& input, int timeoutMs)
{
    ProcessResult result;
    QProcess process;
    process.start(program, args);
    // When the program cannot start, exitCode stays -1 and err carries Qt's reason.
    if (!process.waitForStarted(timeoutMs)) {
        result.err = process.errorString().toUtf8();
        return result;
    }
    if (!input.isEmpty())
        process.write(input);
    // Closing standard input gives the child end-of-file even when no input was sent, so a child
    // reading it does not wait for ever.
    process.closeWriteChannel();
    if (!process.waitForFinished(timeoutMs)) {
        process.kill();
        // The killed child is waited for without a bound so it is reaped before returning.
        process.waitForFinished(-1);
        result.err = "timed out";
        return result;
    }
    // A crash reports -1 instead of whatever exit code Qt last holds.
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.out = process.readAllStandardOutput();
    result.err = process.readAllStandardError();
    return result;
}

ProcessResult RunPython(const QString& code, const QStringList& args, const QByteArray& input)
{
    // With -c, the arguments after the code become the snippet's sys.argv[1:].
    QStringList all{QStringLiteral("-c"), code};
    all += args;
    return RunProcess(QString::fromLatin1(kPython), all, input);
}

QByteArray ReadAll(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

bool WriteAll(const QString& path, const QByteArray& data)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    // A short write counts as a failure.
    return f.write(data) == data.size();
}

} // namespace testsupport
