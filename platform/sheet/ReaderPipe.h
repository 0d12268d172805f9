#pragma once
// The pipe a reader program answers over: the client reads it itself, straight into the buffers
// the answer ends in, rather than through a QProcess channel's own buffer (one copy of a dense
// sheet's hundreds of megabytes less), in reads of up to a megabyte.
#include <QtGlobal>

namespace platform::sheet {

class ReaderPipe {
public:
    ReaderPipe();
    ~ReaderPipe();
    ReaderPipe(const ReaderPipe&) = delete;
    ReaderPipe& operator=(const ReaderPipe&) = delete;

    // Whether the pipe could be made (errno tells why not).
    bool IsOpen() const { return m_read >= 0 && m_write >= 0; }

    // In the child, between fork and exec (QProcess::setChildProcessModifier): makes the pipe's
    // writing end the child's standard output. Only async-signal-safe calls.
    void BecomeStandardOutputInChild() const;
    // Once the child has started: the client keeps only the reading end, so that the pipe ends
    // when the child (and whatever shares its output) has closed it.
    void CloseWritingEnd();

    // Waits until there is something to read or the pipe has ended, at most `milliseconds`.
    void Wait(int milliseconds) const;
    // Reads at most `most` bytes into `to`: how many, or 0 when nothing is there now or the pipe
    // has ended (Ended() then tells).
    qint64 ReadSome(char* to, qint64 most);
    bool Ended() const { return m_ended; }

private:
    int m_read = -1;
    int m_write = -1;
    bool m_ended = false;
};

} // namespace platform::sheet
