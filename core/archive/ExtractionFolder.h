#pragma once
// Writes files and folders below one destination folder, never through a symbolic link: every
// step is taken from an open folder handle with O_NOFOLLOW. It remembers what it wrote so a
// failed extraction can take it all away again.
#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

namespace core {

class ExtractionFolder {
public:
    ExtractionFolder() = default;
    ~ExtractionFolder();
    ExtractionFolder(const ExtractionFolder&) = delete;
    ExtractionFolder& operator=(const ExtractionFolder&) = delete;

    // Creates the folder (with its parents) when missing and opens it; false with ErrorText() set.
    bool Open(const QString& folder);

    // Creates the folder at `parts` below the destination (parents too); an existing folder is kept.
    bool MakeFolder(const QStringList& parts);
    // Creates or replaces the regular file at `parts` (parents created) and leaves it open for
    // WriteFileData; `mode` gives the permission bits (umask applies).
    bool BeginFile(const QStringList& parts, unsigned mode);
    bool WriteFileData(const void* data, size_t size, int64_t offset);
    // Closes the open file, setting its modification time when `mtime` is not negative.
    bool EndFile(int64_t mtime);

    // Removes every file written and every folder created, newest first.
    void RollBack();
    // Forgets what was written: it stays.
    void Keep();

    QString ErrorText() const { return m_error; }

private:
    struct Written {
        QString relative;
        bool folder;
    };
    int OpenParent(const QStringList& parts, int count);
    bool Fail(const QString& what, const QString& relative, int error);

    int m_root = -1;
    int m_file = -1;
    std::vector<Written> m_written;
    QString m_error;
};

} // namespace core
