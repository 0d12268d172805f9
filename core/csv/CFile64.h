#pragma once
// A read-only handle on an existing file (the colour-message send reads its picture and sound
// files through it). Other processes may read and write the file meanwhile.
#include <QString>

#include <stdexcept>

namespace core {

// Raised by CFile64::Close when the system refuses to close the handle.
class FileCloseError : public std::runtime_error {
public:
    FileCloseError(const QString& path, int error);
    int SystemError() const { return m_error; }

private:
    int m_error;
};

class CFile64 {
public:
    CFile64() = default;
    ~CFile64(); // closes an open file; a failing close is ignored here
    CFile64(const CFile64&) = delete;
    CFile64& operator=(const CFile64&) = delete;

    // Opens an existing file (not a folder) for reading; true on success. An open file is closed first.
    bool Open(const QString& path);
    // Closes an open handle, then resets handle and path. Throws FileCloseError when the
    // system reports a failure (the state is reset all the same).
    void Close();

    // Reads up to `maxSize` bytes at the current position; the count read, 0 at the end, -1 on error.
    qint64 Read(char* buffer, qint64 maxSize);
    // The file's size in bytes, -1 when not open or on error.
    qint64 GetLength() const;

    bool IsOpen() const { return m_hFile >= 0; }
    QString GetFilePath() const { return m_strPath; }
    int Handle() const { return m_hFile; }

private:
    int m_hFile = -1;
    QString m_strPath;
};

} // namespace core
