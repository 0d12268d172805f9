/*
 * Opens an .xlsx zip read-only with libzip, either from a file descriptor or from a caller's
 * buffer, and streams single parts out of it under size and ratio limits. Both openers hand the
 * archive to the package, which discards it when destroyed. HasPart and ReadPart find parts by
 * name without letter case, after dropping one leading '/'.
 */
#include "platform/sheet/XlsxPackage.h"

#include "platform/sheet/PlainFile.h"
#include "platform/sheet/ReadCancel.h"

#include <QFile>
#include <zip.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <unistd.h>

namespace platform::sheet {

namespace {

// Drops one leading '/', so "/xl/workbook.xml" and "xl/workbook.xml" name the same entry; an empty
// name stays empty.
std::string PartName(const std::string& name)
{
    return !name.empty() && name.front() == '/' ? name.substr(1) : name;
}

} // namespace

XlsxPackage::~XlsxPackage()
{
    // Closes the read-only archive without writing anything; the archive owns its source, so this
    // also lets go of the file.
    zip_discard(archive_);
}

std::unique_ptr<XlsxPackage> XlsxPackage::OpenFile(const QString& path, QString* error)
{
    const int fd = OpenPlainFile(path);
    if (fd < 0) {
        *error = QStringLiteral("cannot open the file: ") + QString::fromLocal8Bit(std::strerror(errno));
        return nullptr;
    }
    FILE* file = ::fdopen(fd, "rb");
    // Until fdopen succeeds no FILE owns the descriptor, so it is closed by hand here.
    if (!file) {
        ::close(fd);
        *error = QStringLiteral("cannot open the file: ") + QString::fromLocal8Bit(std::strerror(errno));
        return nullptr;
    }
    // The source owns the file once made, and the archive owns the source once open.
    zip_error_t zerror;
    zip_error_init(&zerror);
    zip_source_t* source = zip_source_filep_create(file, 0, -1, &zerror);
    zip* archive = source ? zip_open_from_source(source, ZIP_RDONLY, &zerror) : nullptr;
    if (!archive) {
        *error = QStringLiteral("not a zip file: ") + QString::fromUtf8(zip_error_strerror(&zerror));
        // Once the source was made it owns the file, so freeing the source is the only close;
        // otherwise the FILE still has to be closed here.
        if (source)
            zip_source_free(source);
        else
            std::fclose(file);
        zip_error_fini(&zerror);
        return nullptr;
    }
    zip_error_fini(&zerror);
    return std::unique_ptr<XlsxPackage>(new XlsxPackage(archive));
}

std::unique_ptr<XlsxPackage> XlsxPackage::OpenBuffer(const QByteArray& data, QString* error)
{
    zip_error_t zerror;
    zip_error_init(&zerror);
    // With no free flag the buffer is read in place rather than copied, which is why `data` must
    // outlive the package.
    zip_source_t* source = zip_source_buffer_create(data.constData(), data.size(), 0, &zerror);
    zip* archive = source ? zip_open_from_source(source, ZIP_RDONLY, &zerror) : nullptr;
    if (!archive) {
        *error = QStringLiteral("not a zip file: ") + QString::fromUtf8(zip_error_strerror(&zerror));
        if (source)
            zip_source_free(source);
        zip_error_fini(&zerror);
        return nullptr;
    }
    zip_error_fini(&zerror);
    return std::unique_ptr<XlsxPackage>(new XlsxPackage(archive));
}

bool XlsxPackage::HasPart(const std::string& name) const
{
    return zip_name_locate(archive_, PartName(name).c_str(), ZIP_FL_NOCASE) >= 0;
}

bool XlsxPackage::ReadPart(const std::string& name, const Sink& sink, QString* error) const
{
    const QString shown = QString::fromStdString(name);
    const zip_int64_t index = zip_name_locate(archive_, PartName(name).c_str(), ZIP_FL_NOCASE);
    zip_stat_t stat;
    if (index < 0 || zip_stat_index(archive_, index, 0, &stat) != 0) {
        *error = QStringLiteral("missing part ") + shown;
        return false;
    }
    // The packed size bounds what libzip reads from the file, so the ratio below is honest
    // even when the declared unpacked size lies.
    const qint64 packed = (stat.valid & ZIP_STAT_COMP_SIZE) ? static_cast<qint64>(stat.comp_size) : 0;
    zip_file_t* file = zip_fopen_index(archive_, index, 0);
    if (!file) {
        *error = QStringLiteral("cannot open part %1: %2").arg(shown, QString::fromUtf8(zip_strerror(archive_)));
        return false;
    }
    char buffer[64 * 1024];
    // Bytes inflated so far. Both limits are checked before each chunk reaches the sink, so a
    // chunk that crosses a limit is never handed on.
    qint64 total = 0;
    bool ok = true;
    for (;;) {
        const zip_int64_t got = zip_fread(file, buffer, sizeof buffer);
        if (got < 0) {
            *error = QStringLiteral("damaged part %1: %2").arg(shown, QString::fromUtf8(zip_file_strerror(file)));
            ok = false;
            break;
        }
        if (got == 0)
            break;
        // Cancellation is checked once per non-empty chunk, so at most every 64 KiB of output.
        if (ReadCancelled()) {
            *error = QLatin1String(kReadCancelledError);
            ok = false;
            break;
        }
        total += got;
        // Example: a part packed into 10,000 bytes fails as soon as it passes 1 MiB (1,048,576
        // bytes), since that is already over 100 × 10,000. When no packed size is known the
        // divisor is 1, so any part past 1 MiB fails.
        if (total > kMaxPartBytes
            || (total > kRatioGraceBytes && total > kMaxCompressionRatio * std::max<qint64>(packed, 1))) {
            *error = QStringLiteral("part %1 inflates past the limits (zip bomb?)").arg(shown);
            ok = false;
            break;
        }
        // A false from the sink ends the read with `error` left untouched, so the caller has to
        // take the reason from the sink's side.
        if (!sink(buffer, static_cast<size_t>(got))) {
            ok = false;
            break;
        }
    }
    // Reached on every path once the part is open, whether or not the read succeeded.
    zip_fclose(file);
    return ok;
}

} // namespace platform::sheet
