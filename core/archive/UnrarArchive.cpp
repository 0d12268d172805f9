/*
 * Extracts RAR archives through libarchive in two passes over the file. CheckAnnouncedSize reads
 * every header first and refuses an archive whose entry count or announced sizes pass the limits,
 * before anything is written; ExtractArchive then reopens the archive and writes each entry
 * through an ExtractionFolder, rolling back everything on any failure. RefusalReason decides per
 * entry whether it may be written at all. The limits are a process-wide value that each extraction
 * copies once at its start, and reading runs inside a Utf8LocaleScope so entry names convert to
 * UTF-8.
 */
#include "core/archive/UnrarArchive.h"

#include "core/archive/ArchiveEntryPath.h"
#include "core/archive/ExtractionFolder.h"
#include "core/archive/Utf8LocaleScope.h"
#include "core/util/GuardedValue.h"

#include <QFile>

#include <archive.h>
#include <archive_entry.h>

#include <memory>

namespace core {

namespace {

// Deleter for the unique_ptr, so every early return frees the reader.
struct ArchiveCloser {
    void operator()(struct archive* a) const { archive_read_free(a); }
};
using ArchivePtr = std::unique_ptr<struct archive, ArchiveCloser>;

// Opens a RAR archive for reading; null when it is missing or no RAR archive.
ArchivePtr OpenRar(const QString& path)
{
    ArchivePtr a(archive_read_new());
    if (!a)
        return nullptr;
    // Both formats are registered, so RAR 4 and RAR 5 archives open through the same reader; the
    // file is read in 64 KiB blocks.
    archive_read_support_format_rar(a.get());
    archive_read_support_format_rar5(a.get());
    const QByteArray native = QFile::encodeName(path);
    if (native.isEmpty() || archive_read_open_filename(a.get(), native.constData(), 64 * 1024) != ARCHIVE_OK)
        return nullptr;
    return a;
}

QString LibraryError(struct archive* a, const char* fallback)
{
    const char* text = archive_error_string(a);
    return QString::fromUtf8(text ? text : fallback);
}

QString EntryName(struct archive_entry* entry)
{
    // An entry whose name has no UTF-8 form yields an empty name, which RefusalReason refuses.
    const char* utf8 = archive_entry_pathname_utf8(entry);
    return utf8 ? QString::fromUtf8(utf8) : QString();
}

// Why an entry may not be written; empty when it may.
QString RefusalReason(struct archive_entry* entry, const QString& name)
{
    if (name.isEmpty())
        return QStringLiteral("entry name cannot be read");
    // Checked before the file type, so a hard link is refused whatever type its entry carries.
    if (archive_entry_hardlink(entry))
        return QStringLiteral("hard link refused: ") + name;
    switch (archive_entry_filetype(entry)) {
    case AE_IFREG:
    case AE_IFDIR:
        break;
    case AE_IFLNK:
        return QStringLiteral("symbolic link refused: ") + name;
    default:
        return QStringLiteral("special file refused: ") + name;
    }
    // ExtractArchive dereferences SafeEntryComponents without a check, relying on this refusal.
    if (!SafeEntryComponents(name))
        return QStringLiteral("path outside the destination refused: ") + name;
    return {};
}

// Read by CurrentExtractionLimits and replaced by SetExtractionLimits.
GuardedValue<ExtractionLimits> g_limits;

QString OverLimitText(const char* what, uint64_t limit)
{
    // ("entries", 100000) gives "archive too large: more than 100000 entries".
    return QStringLiteral("archive too large: more than %1 %2").arg(limit).arg(QLatin1StringView(what));
}

} // namespace

ExtractionLimits CurrentExtractionLimits()
{
    return g_limits.Get();
}

void SetExtractionLimits(const ExtractionLimits& limits)
{
    g_limits.Set(limits);
}

bool UnrarArchive::CheckAnnouncedSize(const ExtractionLimits& limits)
{
    ArchivePtr a = OpenRar(m_archivePath);
    if (!a) {
        m_error = QString::fromLatin1(kUnrarOpenError);
        return false;
    }
    uint64_t entries = 0;
    uint64_t bytes = 0;
    struct archive_entry* entry = nullptr;
    int r = ARCHIVE_OK;
    while ((r = archive_read_next_header(a.get(), &entry)) == ARCHIVE_OK || r == ARCHIVE_WARN) {
        if (StopRequested()) {
            m_error = QString::fromLatin1(kUnrarStoppedError);
            return false;
        }
        // Pre-increment means a limit of N lets exactly N entries through and fails on the N+1th.
        if (++entries > limits.entries) {
            m_error = QStringLiteral("Extract Error: ") + OverLimitText("entries", limits.entries);
            return false;
        }
        // An unset or negative size counts as 0 bytes.
        const la_int64_t size = archive_entry_size_is_set(entry) ? archive_entry_size(entry) : 0;
        bytes += static_cast<uint64_t>(size < 0 ? 0 : size);
        if (bytes > limits.bytes) {
            m_error = QStringLiteral("Extract Error: ") + OverLimitText("bytes", limits.bytes);
            return false;
        }
        // The header pass ends here still returning true; the extraction then meets the same
        // damage and reports it.
        if (archive_read_data_skip(a.get()) != ARCHIVE_OK)
            break; // a damaged archive fails in the extraction itself, with its own text
    }
    return true;
}

bool UnrarArchive::ListArchiveEntries(const QString& archivePath)
{
    m_error.clear();
    // A failed open must not leave the list of an archive read earlier.
    m_entries.clear();
    Utf8LocaleScope utf8;
    ArchivePtr a = OpenRar(archivePath);
    if (!a) {
        m_error = QString::fromLatin1(kUnrarOpenError);
        return false;
    }
    struct archive_entry* entry = nullptr;
    int r = ARCHIVE_OK;
    // A warning still lists the entry and continues.
    while ((r = archive_read_next_header(a.get(), &entry)) == ARCHIVE_OK || r == ARCHIVE_WARN) {
        const la_int64_t size = archive_entry_size_is_set(entry) ? archive_entry_size(entry) : 0;
        m_entries.push_back({EntryName(entry), static_cast<uint64_t>(size < 0 ? 0 : size)});
        if (archive_read_data_skip(a.get()) != ARCHIVE_OK) {
            // Forced to a non-EOF value so the check below reports the failed skip.
            r = ARCHIVE_FATAL;
            break;
        }
    }
    // Only reaching EOF counts as a complete list; the entries read before a break stay in
    // m_entries.
    if (r != ARCHIVE_EOF) {
        m_error = QStringLiteral("Read Error: ") + LibraryError(a.get(), "damaged archive");
        return false;
    }
    return true;
}

bool UnrarArchive::ExtractArchive()
{
    m_error.clear();
    Utf8LocaleScope utf8;
    // Copied once, so a SetExtractionLimits call during this extraction does not change it.
    const ExtractionLimits limits = CurrentExtractionLimits();
    if (!CheckAnnouncedSize(limits))
        return false;
    // The header pass used its own reader, so the data is read from a fresh one.
    ArchivePtr a = OpenRar(m_archivePath);
    if (!a) {
        m_error = QString::fromLatin1(kUnrarOpenError);
        return false;
    }
    ExtractionFolder folder;
    if (!folder.Open(m_destFolder)) {
        m_error = QStringLiteral("Extract Error: ") + folder.ErrorText();
        return false;
    }
    // Rolls back first and returns false, so every failure is `return fail(...)` and leaves
    // nothing written behind.
    auto fail = [&](const QString& why) {
        folder.RollBack();
        m_error = QStringLiteral("Extract Error: ") + why;
        return false;
    };
    auto stop = [&] {
        folder.RollBack();
        m_error = QString::fromLatin1(kUnrarStoppedError);
        return false;
    };

    // A header can understate its entry: what is actually written counts too.
    uint64_t written = 0;
    uint64_t entries = 0;
    struct archive_entry* entry = nullptr;
    int r = ARCHIVE_OK;
    while ((r = archive_read_next_header(a.get(), &entry)) == ARCHIVE_OK || r == ARCHIVE_WARN) {
        if (StopRequested())
            return stop();
        // Counted the same way as in the header pass.
        if (++entries > limits.entries)
            return fail(OverLimitText("entries", limits.entries));
        const QString name = EntryName(entry);
        const QString refused = RefusalReason(entry, name);
        if (!refused.isEmpty())
            return fail(refused);
        // Has a value here, because RefusalReason already refused any name without one.
        const QStringList parts = *SafeEntryComponents(name);
        if (archive_entry_filetype(entry) == AE_IFDIR) {
            if (!folder.MakeFolder(parts))
                return fail(folder.ErrorText());
            continue;
        }
        // Execute bits are kept for entries that carry them (packages built on Unix).
        const unsigned mode = (archive_entry_perm(entry) & 0111) ? 0755 : 0644;
        // Example: permissions 0640 carry no execute bit, so the file is created with 0644, and
        // the umask still applies.
        if (!folder.BeginFile(parts, mode))
            return fail(folder.ErrorText());
        const void* block = nullptr;
        size_t size = 0;
        la_int64_t offset = 0;
        int d = ARCHIVE_OK;
        // The offset libarchive gives is passed to pwrite, so a gap between blocks is left
        // unwritten instead of shifting later data.
        while ((d = archive_read_data_block(a.get(), &block, &size, &offset)) == ARCHIVE_OK) {
            // Between blocks, not only between entries: one entry can take seconds to write.
            if (StopRequested())
                return stop();
            written += size;
            // Checked before the write, so a block that would cross the limit is never written:
            // with a limit of 2 GiB and 2 GiB minus 10 bytes written, the next 64 KiB block fails
            // here.
            if (written > limits.bytes)
                return fail(OverLimitText("bytes", limits.bytes));
            if (!folder.WriteFileData(block, size, offset))
                return fail(folder.ErrorText());
        }
        // A warning or fatal result ends the entry as damaged and names it.
        if (d != ARCHIVE_EOF)
            return fail(LibraryError(a.get(), "damaged archive") + QStringLiteral(": ") + name);
        // -1 when the archive gives no time, which leaves the file's own modification time.
        if (!folder.EndFile(archive_entry_mtime_is_set(entry) ? archive_entry_mtime(entry) : -1))
            return fail(folder.ErrorText());
    }
    if (r != ARCHIVE_EOF)
        return fail(LibraryError(a.get(), "damaged archive"));
    // Reached only after every entry was written, so nothing is rolled back after this.
    folder.Keep();
    return true;
}

} // namespace core
