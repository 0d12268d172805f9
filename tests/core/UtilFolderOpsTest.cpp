/*
 * Tests CopyFolder on two paths. Copying a tree into an existing folder overwrites same-named
 * files, keeps files only the target has, creates nested folders, keeps the owner execute bit and
 * leaves the source unchanged. A source holding a symbolic link, or a missing source, makes it
 * return false.
 */
#include "core/util/FolderOps.h"

#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

TEST(FolderOpsTest, CopiesTheTreeOverAnExistingFolder)
{
    QTemporaryDir dir;
    const QString from = dir.filePath("from");
    const QString to = dir.filePath("to");
    QDir().mkpath(from + "/a/b");
    testsupport::WriteAll(from + "/top.txt", "new top");
    // The bytes include a zero, so any copy that stops at a zero byte would fail this check.
    testsupport::WriteAll(from + "/a/b/deep.bin", QByteArray("\0\1\2", 3));
    testsupport::WriteAll(from + "/run", "#!/bin/sh\n");
    QFile::setPermissions(from + "/run", QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QDir().mkpath(to);
    testsupport::WriteAll(to + "/top.txt", "old top");
    testsupport::WriteAll(to + "/kept.txt", "kept");

    ASSERT_TRUE(core::CopyFolder(from, to));
    EXPECT_EQ(testsupport::ReadAll(to + "/top.txt"), "new top");
    EXPECT_EQ(testsupport::ReadAll(to + "/a/b/deep.bin"), QByteArray("\0\1\2", 3));
    EXPECT_EQ(testsupport::ReadAll(to + "/kept.txt"), "kept");
    EXPECT_TRUE(QFile::permissions(to + "/run") & QFileDevice::ExeOwner);
    EXPECT_EQ(testsupport::ReadAll(from + "/top.txt"), "new top"); // the source is untouched
}

TEST(FolderOpsTest, RefusesLinksAndMissingSources)
{
    QTemporaryDir dir;
    const QString from = dir.filePath("from");
    QDir().mkpath(from);
    // A link pointing outside the tree refuses the whole copy, and the link is not recreated in
    // the target.
    ASSERT_TRUE(QFile::link("/etc/hostname", from + "/link"));
    EXPECT_FALSE(core::CopyFolder(from, dir.filePath("to")));
    EXPECT_FALSE(QFile::exists(dir.filePath("to/link")));
    EXPECT_FALSE(core::CopyFolder(dir.filePath("missing"), dir.filePath("to2")));
}

} // namespace
