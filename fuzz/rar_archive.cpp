// libFuzzer target: any bytes as a RAR archive, listed and extracted into a temporary folder.
// The extraction limits keep every run finite; whatever an extraction refuses, it leaves
// nothing behind.
// Seeds: archives from tests/tools/rar4writer.py (fuzz/make_seeds.sh).
#include "core/archive/UnrarArchive.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTemporaryFile>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool limited = [] {
        core::SetExtractionLimits({64 * 1024 * 1024, 1000});
        return true;
    }();
    (void)limited;
    QTemporaryFile file;
    if (!file.open() || file.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size)) != qint64(size))
        return 0;
    file.close();
    core::UnrarArchive archive;
    archive.ListArchiveEntries(file.fileName());

    QTemporaryDir dir;
    const QString dest = dir.filePath(QStringLiteral("out"));
    archive.SetArchivePath(file.fileName());
    archive.SetDestFolder(dest);
    if (!archive.ExtractArchive() &&
        !QDir(dest).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System).isEmpty())
        __builtin_trap(); // a failed extraction leaves nothing
    return 0;
}
