/*
 * Checks core::CFile64, a read-only file handle: Open a path, read its length, then Read in chunks
 * until it returns 0, and Close. Close clears the path and the handle. Open fails on a missing
 * file, a folder or an empty path. A failed read returns -1 rather than 0. A failing Close throws
 * FileCloseError but still leaves the object closed.
 */
#include "core/csv/CFile64.h"

#include "support/TestSupport.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <unistd.h>

namespace {

TEST(CFile64Test, ReadsAnExistingFileAndResetsOnClose)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The name has CJK characters and a blank, so the path must reach the system unchanged.
    const QString path = dir.filePath(QStringLiteral("图片 1.gif"));
    // The file is 6 + 70000 = 70006 bytes. The first read fills 65536 bytes, the second returns
    // the other 4470, and the third returns 0 at end of file.
    const QByteArray data = QByteArray("GIF89a") + QByteArray(70000, '\x5A');
    ASSERT_TRUE(testsupport::WriteAll(path, data));

    core::CFile64 file;
    ASSERT_TRUE(file.Open(path));
    EXPECT_TRUE(file.IsOpen());
    EXPECT_EQ(file.GetFilePath(), path);
    EXPECT_EQ(file.GetLength(), data.size());
    QByteArray buffer(65536, '\0');
    ASSERT_EQ(file.Read(buffer.data(), buffer.size()), 65536);
    EXPECT_EQ(buffer, data.left(65536));
    EXPECT_EQ(file.Read(buffer.data(), buffer.size()), data.size() - 65536);
    EXPECT_EQ(file.Read(buffer.data(), buffer.size()), 0);
    file.Close();
    EXPECT_FALSE(file.IsOpen());
    EXPECT_TRUE(file.GetFilePath().isEmpty());
    // A read on a closed file gives -1, which is distinct from the 0 returned at end of file.
    EXPECT_EQ(file.Read(buffer.data(), 1), -1);
    file.Close(); // closing a closed file does nothing
}

TEST(CFile64Test, RefusesMissingFilesAndFolders)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    core::CFile64 file;
    EXPECT_FALSE(file.Open(dir.filePath(QStringLiteral("missing.wav"))));
    EXPECT_FALSE(file.Open(dir.path()));
    EXPECT_FALSE(file.Open(QString()));
    EXPECT_FALSE(file.IsOpen());
    // GetLength reports -1 while no file is open.
    EXPECT_EQ(file.GetLength(), -1);
}

TEST(CFile64Test, ReadErrorIsReportedNotHidden)
{
    // The process's own memory file opens but its offset 0 is unmapped, so read fails with EIO.
    core::CFile64 file;
    ASSERT_TRUE(file.Open(QStringLiteral("/proc/self/mem")));
    char buffer[16];
    EXPECT_EQ(file.Read(buffer, sizeof buffer), -1);
}

TEST(CFile64Test, FailingCloseThrowsAndResets)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("a.bin"));
    ASSERT_TRUE(testsupport::WriteAll(path, "x"));
    core::CFile64 file;
    ASSERT_TRUE(file.Open(path));
    // Handle exposes the raw descriptor. Closing it directly makes the object's own close call
    // fail with EBADF.
    ASSERT_EQ(::close(file.Handle()), 0); // the handle goes away behind the object's back
    EXPECT_THROW(file.Close(), core::FileCloseError);
    // Even after the throw, the object counts as closed and Handle reads -1.
    EXPECT_FALSE(file.IsOpen());
    EXPECT_EQ(file.Handle(), -1);
}

} // namespace
