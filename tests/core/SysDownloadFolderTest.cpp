/*
 * Checks where core::UpdateDownloadPaths puts the package file and the unpack folder, and how
 * core::DeleteDownloadFolder removes that folder. The fixture points XDG_CACHE_HOME at a temporary
 * folder so every path lands inside it. It remembers whether the variable was set, and its value,
 * so TearDown can restore or unset it. The tests expect a private folder under the cache with mode
 * 0700 that holds both paths. They expect a refusal when that private folder is a link. Deletion
 * must remove links themselves and never touch what they point to.
 */
#include "core/sys/DownloadFolder.h"

#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

class SysDownloadFolderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(cache.isValid());
        // Whether the variable existed is kept apart from its value, so a variable that was never
        // set is unset again instead of being set to the saved value.
        m_had = qEnvironmentVariableIsSet("XDG_CACHE_HOME");
        m_old = qgetenv("XDG_CACHE_HOME");
        qputenv("XDG_CACHE_HOME", cache.path().toUtf8());
    }
    void TearDown() override
    {
        if (m_had)
            qputenv("XDG_CACHE_HOME", m_old);
        else
            qunsetenv("XDG_CACHE_HOME");
    }
    static unsigned ModeOf(const QString& path)
    {
        struct stat st {};
        // lstat reports the entry itself, not a link's target. The mask keeps the permission,
        // setuid, setgid and sticky bits, so a result compares directly with 0700. 0xFFFF marks a
        // failed lstat and no masked mode can equal it.
        return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? (st.st_mode & 07777) : 0xFFFF;
    }
    // Temporary cache root for each test, removed with the fixture.
    QTemporaryDir cache;
    bool m_had = false;
    QByteArray m_old;
};

TEST_F(SysDownloadFolderTest, BothProgramsGetTheSamePrivatePaths)
{
    const core::DownloadPaths paths = core::UpdateDownloadPaths();
    ASSERT_TRUE(paths.ok);
    const QString base = cache.filePath(QStringLiteral("Quillet"));
    EXPECT_EQ(paths.packagePath, base + QStringLiteral("/smsdownloads.rar"));
    EXPECT_EQ(paths.folder, base + QStringLiteral("/smsdownloads"));
    EXPECT_EQ(ModeOf(base), 0700u);

    // A folder made too open by someone is narrowed again.
    ASSERT_EQ(::chmod(QFile::encodeName(base).constData(), 0777), 0);
    // The second call finds the existing folder at 0777; it must still report ok and set the mode
    // back to 0700.
    EXPECT_TRUE(core::UpdateDownloadPaths().ok);
    EXPECT_EQ(ModeOf(base), 0700u);
}

TEST_F(SysDownloadFolderTest, PrivateFolderThatIsALinkIsRefused)
{
    QTemporaryDir elsewhere;
    ASSERT_TRUE(elsewhere.isValid());
    // The link takes the private folder's place before any call has created it.
    ASSERT_TRUE(QFile::link(elsewhere.path(), cache.filePath(QStringLiteral("Quillet"))));
    const core::DownloadPaths paths = core::UpdateDownloadPaths();
    EXPECT_FALSE(paths.ok);
    EXPECT_TRUE(paths.folder.isEmpty());
    // Deletion is refused as well while the private folder is a link.
    EXPECT_FALSE(core::DeleteDownloadFolder());
}

TEST_F(SysDownloadFolderTest, RemovesTheFolderButNeverALinksTarget)
{
    const core::DownloadPaths paths = core::UpdateDownloadPaths();
    ASSERT_TRUE(paths.ok);
    EXPECT_FALSE(core::DeleteDownloadFolder()); // missing folder

    QTemporaryDir outside;
    ASSERT_TRUE(outside.isValid());
    ASSERT_TRUE(testsupport::WriteAll(outside.filePath(QStringLiteral("keep.txt")), "keep"));
    ASSERT_TRUE(QDir().mkpath(paths.folder + QStringLiteral("/lib/skin/blue")));
    ASSERT_TRUE(testsupport::WriteAll(paths.folder + QStringLiteral("/lib/Quillet"), "x"));
    // A file name outside ASCII must be removed like any other.
    ASSERT_TRUE(testsupport::WriteAll(paths.folder + QStringLiteral("/lib/skin/blue/图片.bmp"), "y"));
    // A link to a folder, a link to a file and a dangling link: each must go without being
    // followed.
    ASSERT_TRUE(QFile::link(outside.path(), paths.folder + QStringLiteral("/lib/to-folder")));
    ASSERT_TRUE(QFile::link(outside.filePath(QStringLiteral("keep.txt")), paths.folder + QStringLiteral("/to-file")));
    ASSERT_TRUE(QFile::link(QStringLiteral("/nonexistent"), paths.folder + QStringLiteral("/dangling")));

    EXPECT_TRUE(core::DeleteDownloadFolder());
    EXPECT_FALSE(QFileInfo::exists(paths.folder));
    // The file behind two of the links keeps its content.
    EXPECT_EQ(testsupport::ReadAll(outside.filePath(QStringLiteral("keep.txt"))), "keep");
    EXPECT_TRUE(QFileInfo(cache.filePath(QStringLiteral("Quillet"))).isDir()); // the private folder stays
}

TEST_F(SysDownloadFolderTest, UnpackFolderThatIsALinkLosesOnlyTheLink)
{
    const core::DownloadPaths paths = core::UpdateDownloadPaths();
    ASSERT_TRUE(paths.ok);
    QTemporaryDir outside;
    ASSERT_TRUE(outside.isValid());
    ASSERT_TRUE(testsupport::WriteAll(outside.filePath(QStringLiteral("keep.txt")), "keep"));
    // Here the unpack folder itself is a link to a folder outside.
    ASSERT_TRUE(QFile::link(outside.path(), paths.folder));
    EXPECT_TRUE(core::DeleteDownloadFolder());
    // Only the link is gone; the target's file is checked next.
    EXPECT_FALSE(QFileInfo(paths.folder).isSymLink());
    EXPECT_EQ(testsupport::ReadAll(outside.filePath(QStringLiteral("keep.txt"))), "keep");
}

} // namespace
