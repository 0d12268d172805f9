/*
 * Tests file helpers in a temporary folder with a scoped log folder, checking return values and
 * the log lines written on failure. FileExists and GetFileSizeByName report existence and size,
 * the latter with an error code. CopyFileOver replaces a target from a source and must leave the
 * target as it was on any failure. ListFolderFiles appends entry names to a caller's list. The
 * logger state is reset before each test.
 */
#include "core/log/Logger.h"
#include "core/util/FileOps.h"
#include "support/LogFolder.h"
#include "support/TestSupport.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <csignal>

namespace {

using testsupport::ReadAll;
using testsupport::WriteAll;

class UtilFileOps : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(logs.IsValid());
        core::ResetLogStateForTesting();
    }
    QString Path(const QString& name) const { return dir.filePath(name); }
    QString LogText() const { return logs.ClientLogText(); }
    QTemporaryDir dir;
    testsupport::ScopedLogFolder logs;
};

TEST_F(UtilFileOps, FileExistsAndSize)
{
    ASSERT_TRUE(WriteAll(Path("a.txt"), QByteArray(12345, 'x')));
    ASSERT_TRUE(QDir(dir.path()).mkdir("sub"));
    EXPECT_TRUE(core::FileExists(Path("a.txt")));
    EXPECT_TRUE(core::FileExists(Path("sub")));
    EXPECT_FALSE(core::FileExists(Path("missing")));
    EXPECT_FALSE(core::FileExists(QString()));

    qint64 size = -1;
    EXPECT_EQ(core::GetFileSizeByName(Path("a.txt"), size), core::kErrorSuccess);
    EXPECT_EQ(size, 12345);
    EXPECT_EQ(core::GetFileSizeByName(Path("sub"), size), core::kErrorSuccess);
    // A folder succeeds with size 0 rather than an error.
    EXPECT_EQ(size, 0);

    // size is set to -1 so the final check shows that no failure below writes it.
    size = -1;
    EXPECT_EQ(core::GetFileSizeByName(QString(), size), core::kErrorInvalidParameter);
    EXPECT_EQ(core::GetFileSizeByName(Path("missing"), size), core::kErrorFileNotFound);
    // A missing parent folder gives path-not-found, while a missing file in an existing folder
    // gives file-not-found.
    EXPECT_EQ(core::GetFileSizeByName(Path("nofolder/x"), size), core::kErrorPathNotFound);
    // A regular file used as a folder.
    EXPECT_EQ(core::GetFileSizeByName(Path("a.txt/x"), size), core::kErrorPathNotFound);
    EXPECT_EQ(size, -1);
    // The failure log names the path and the error id in hex.
    EXPECT_TRUE(LogText().contains("Failed to call GetFileAttributesEx file (" + Path("missing")
                                   + "), error id (0x2)"));
}

TEST_F(UtilFileOps, CopyFileOverReplacesTargetAndLeavesSourceAlone)
{
    const QString source = Path("backup.dll");
    const QString target = Path("sms.dll");
    // Just over 3 MiB of patterned data. The pattern repeats every 251 bytes, which no
    // power-of-two block size is a multiple of, so a block written at the wrong offset would not
    // match.
    QByteArray content(3 * 1024 * 1024 + 17, Qt::Uninitialized);
    for (qsizetype n = 0; n < content.size(); ++n)
        content[n] = static_cast<char>(n * 131 % 251);
    ASSERT_TRUE(WriteAll(source, content));
    ASSERT_TRUE(WriteAll(target, "old live database, longer than nothing"));
    // A read-only backup, as a user may keep one.
    const auto readOnly = QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther;
    ASSERT_TRUE(QFile::setPermissions(source, readOnly));
    const QDateTime stamp(QDate(2012, 3, 4), QTime(5, 6, 7));
    {
        QFile f(source);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(stamp, QFileDevice::FileModificationTime));
    }

    ASSERT_TRUE(core::CopyFileOver(source, target));
    EXPECT_EQ(ReadAll(target), content);
    // The source keeps its permission bits and its bytes.
    EXPECT_EQ(QFileInfo(source).permissions() & 0x7077, readOnly & 0x7077);
    EXPECT_EQ(ReadAll(source), content);
    const auto perms = QFileInfo(target).permissions();
    // The copy is owner-writable even though the source is read-only, so a later copy over it can
    // still succeed.
    EXPECT_TRUE(perms & QFileDevice::ReadOwner);
    EXPECT_TRUE(perms & QFileDevice::WriteOwner);
    // The modification time is carried over from the source.
    EXPECT_EQ(QFileInfo(target).lastModified(), stamp);

    // Copying again over the copy, and a smaller file over a bigger one.
    ASSERT_TRUE(WriteAll(Path("small"), "tiny"));
    // A smaller source must truncate the target, leaving no tail of the old content.
    ASSERT_TRUE(core::CopyFileOver(Path("small"), target));
    EXPECT_EQ(ReadAll(target), QByteArray("tiny"));
}

TEST_F(UtilFileOps, CopyFileOverFailuresLeaveTargetAsItWas)
{
    ASSERT_TRUE(WriteAll(Path("src"), QByteArray(4 * 1024 * 1024, 'z')));
    ASSERT_TRUE(WriteAll(Path("dst"), "keep me"));
    ASSERT_TRUE(QDir(dir.path()).mkdir("folder"));

    // Each of these fails before dst changes: a missing source, a folder as source, a target under
    // a file, and empty paths.
    EXPECT_FALSE(core::CopyFileOver(Path("missing"), Path("dst")));
    EXPECT_FALSE(core::CopyFileOver(Path("folder"), Path("dst")));
    EXPECT_FALSE(core::CopyFileOver(Path("src"), Path("dst/inside")));  // parent is a file
    EXPECT_FALSE(core::CopyFileOver(QString(), Path("dst")));
    EXPECT_FALSE(core::CopyFileOver(Path("src"), QString()));

    // A full disk half-way through: the size limit stops the write of the temporary copy.
    struct rlimit old {};
    // Caps any file this process writes at 1 MiB, so writing the 4 MiB temporary copy fails
    // part-way, as on a full disk.
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    struct rlimit small = old;
    small.rlim_cur = 1024 * 1024;
    // Going past the limit raises SIGXFSZ, which by default ends the process. Ignoring it turns
    // the overrun into a failed write instead.
    auto previous = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const bool copied = core::CopyFileOver(Path("src"), Path("dst"));
    // The limit and the signal handler are restored before any expectation is checked.
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, previous);
    EXPECT_FALSE(copied);

    EXPECT_EQ(ReadAll(Path("dst")), QByteArray("keep me"));
    QStringList names;
    core::ListFolderFiles(dir.path(), names);
    names.sort();
    // Only the three entries made above remain, so the failed copy removed its temporary file.
    EXPECT_EQ(names, QStringList({"dst", "folder", "src"})) << "no temporary copy left behind";
    const QString log = LogText();
    EXPECT_TRUE(log.contains("the in param is null."));
    // The two empty-path calls log the null-parameter line. The other four failed copies each log
    // the CopyFile failure: missing source, folder source, file as parent and the size-limited
    // copy.
    EXPECT_EQ(log.count("the CopyFile API is Failed"), 4);
}

TEST_F(UtilFileOps, ListFolderFilesAppendsEveryEntry)
{
    for (const char* name : {"a.txt", ".hidden", "名单.txt"})
        ASSERT_TRUE(WriteAll(Path(QString::fromUtf8(name)), "x"));
    ASSERT_TRUE(QDir(dir.path()).mkdir("sub"));
    ASSERT_TRUE(WriteAll(Path("sub/deeper"), "x"));
    // The list starts with "kept" to show that names are appended, not substituted.
    QStringList names{"kept"};
    core::ListFolderFiles(dir.path(), names);
    ASSERT_EQ(names.first(), QString("kept"));
    names.removeFirst();
    names.sort();
    // Hidden files and the subfolder are listed, but not the file inside sub.
    QStringList expected{".hidden", "a.txt", "sub", QString::fromUtf8("名单.txt")};
    expected.sort();
    EXPECT_EQ(names, expected);

    QStringList none;
    // A missing folder leaves the list untouched.
    core::ListFolderFiles(Path("missing"), none);
    EXPECT_TRUE(none.isEmpty());
}

} // namespace
