#pragma once
// Lists and extracts a RAR archive (RAR 4 or RAR 5) through libarchive, for the update package.
//
// Extraction writes only regular files and folders below the destination folder: an entry with
// an absolute name, a ".." component, a symbolic or hard link, or a device, pipe or socket makes
// the whole extraction fail. So does a damaged or truncated archive. On failure everything this
// extraction wrote is removed again, so a partial package is never taken for a whole one.
#include <QString>

#include <cstdint>
#include <functional>
#include <vector>

namespace core {

inline constexpr const char* kUnrarOpenError = "Open Error: Failed to open RAR file";
inline constexpr const char* kUnrarStoppedError = "Extract Error: stopped";

// What one extraction may write: an archive whose headers announce more, or that writes more
// than its headers said, is refused and nothing of it stays.
inline constexpr uint64_t kMaxExtractBytes = uint64_t(2) << 30; // 2 GiB
inline constexpr uint64_t kMaxExtractEntries = 100000;

struct ExtractionLimits {
    uint64_t bytes = kMaxExtractBytes;
    uint64_t entries = kMaxExtractEntries;
};
ExtractionLimits CurrentExtractionLimits();
// Replaces the limits for extractions started from now on (tests lower them).
void SetExtractionLimits(const ExtractionLimits& limits);

struct UnrarEntry {
    QString name;          // relative name with "/" separators, as the archive holds it
    uint64_t unpackedSize; // bytes of the entry's content (0 for a folder)
};

class UnrarArchive {
public:
    // Reads the entry list of the archive at `archivePath` into Entries(). False with the open
    // error text when it is no readable RAR archive; false with a read error text when the
    // archive breaks off part way (the entries read before stay listed).
    bool ListArchiveEntries(const QString& archivePath);

    // Extracts ArchivePath() into DestFolder(), creating the folder when missing. True only when
    // every entry was written; see the class comment for what fails. The headers are read first:
    // past the extraction limits nothing is written at all.
    bool ExtractArchive();

    void SetArchivePath(const QString& path) { m_archivePath = path; }
    QString ArchivePath() const { return m_archivePath; }
    void SetDestFolder(const QString& folder) { m_destFolder = folder; }
    QString DestFolder() const { return m_destFolder; }
    // Asked before each header and each block of data an extraction takes (a block is at most
    // the read size of the archive or of its decompressor, so a whole entry is never waited
    // for): once it answers true the extraction removes what it wrote and fails with
    // kUnrarStoppedError. Called on the extracting thread.
    void SetStopRequest(std::function<bool()> stopRequested) { m_stopRequested = std::move(stopRequested); }

    // Empty unless a step failed.
    QString ErrorText() const { return m_error; }
    const std::vector<UnrarEntry>& Entries() const { return m_entries; }

private:
    // Reads every header and refuses an archive that announces more than `limits` allow.
    bool CheckAnnouncedSize(const ExtractionLimits& limits);
    bool StopRequested() const { return m_stopRequested && m_stopRequested(); }

    std::function<bool()> m_stopRequested;
    QString m_error;
    QString m_destFolder;
    QString m_archivePath;
    std::vector<UnrarEntry> m_entries;
};

} // namespace core
