// Import reads given up one after another on network folders that stop answering, each folder's
// server going away right after 取消 so that its read fails and ends: what each read's thread held,
// its stack above all, goes as the read ends, not only at the program's exit.
#include "shell/dialogs/GivenUpReads.h"
#include "shell/dialogs/ImportFileReads.h"
#include "support/StalledFolder.h"
#include "uisupport/BusyReads.h"
#include "uisupport/ModalScript.h"
#include "uisupport/UiTestSupport.h"

#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include <pthread.h>
#include <unistd.h>

namespace {

// The process's address space, in bytes.
qint64 AddressSpaceInUse()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (QByteArray line = status.readLine(); !line.isEmpty(); line = status.readLine())
        if (line.startsWith("VmSize:"))
            return line.mid(7).trimmed().split(' ').value(0).toLongLong() * 1024;
    return -1;
}

// The stack a thread gets when its maker asks for none in particular.
qint64 DefaultThreadStack()
{
    pthread_attr_t attr;
    size_t size = 0;
    if (::pthread_getattr_default_np(&attr) == 0) {
        ::pthread_attr_getstacksize(&attr, &size);
        ::pthread_attr_destroy(&attr);
    }
    return qint64(size);
}

// Reads given up on folders of their own under `root`, each folder's server ending after 取消.
class EndingReads {
public:
    EndingReads(const QString& root, QWidget& owner) : m_root(root), m_owner(owner) {}

    // Gives up `count` reads, each with 取消 by mouse on its busy dialog; false (with the fault
    // in `faults`) when one could not be made or was not given up.
    bool GiveUp(int count, QStringList& faults)
    {
        for (int i = 0; i < count; ++i) {
            const QString share = QStringLiteral("%1/share%2").arg(m_root).arg(m_folders++);
            int server = -1;
            if (!QDir().mkpath(share) || !testsupport::MountStalledFolder(share, &server)) {
                faults << QStringLiteral("no stalled folder at %1").arg(share);
                return false;
            }
            uitest::ModalScript script;
            uitest::CancelledRead read;
            script.Then([&read](uitest::ModalContext& busy) { read = uitest::CancelSlowRead(busy); });
            const shell::ImportFileSheets file = shell::ListImportFile(&m_owner, share + QStringLiteral("/名单.csv"));
            // The server goes away: the read's request fails and the read ends.
            ::close(server);
            if (!file.listed.cancelled || !read.closed) {
                faults << QStringLiteral("read %1 was not given up").arg(m_folders);
                return false;
            }
        }
        return true;
    }

private:
    QString m_root;
    QWidget& m_owner;
    int m_folders = 0;
};

// Waits until every read given up has been let go: reads held for ever hold the process until
// its alarm ends it.
void WaitAllLetGo()
{
    uitest::WaitUntil([] { return shell::GivenUpReadCount() == 0; });
}

// A first round settles what the process keeps from thread to thread anyway (the stacks the
// system keeps for reuse, the heap's per-thread arenas); a second round must then leave the
// address space as it found it, where 24 reads held would hold 24 thread stacks. In a process of
// its own, whose mounts go with it.
TEST(GivenUpReadsLetGo, ReadsThatEndAfterTheirCancelAreLetGoWithoutAnExit)
{
    QTemporaryDir dir;
    ASSERT_TRUE(QDir().mkpath(dir.filePath(QStringLiteral("probe"))));
    if (!testsupport::CanMountStalledFolder(dir.filePath(QStringLiteral("probe"))))
        GTEST_SKIP() << "no FUSE mount can be made on this machine";
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            ::alarm(testsupport::kTestTimeoutSeconds);
            constexpr int kReads = 24;
            uitest::LoadSkin();
            QWidget owner;
            owner.resize(300, 200);
            owner.show();
            EndingReads reads(dir.path(), owner);
            QStringList faults;
            if (reads.GiveUp(kReads, faults)) {
                WaitAllLetGo();
                const qint64 before = AddressSpaceInUse();
                if (reads.GiveUp(kReads, faults)) {
                    WaitAllLetGo();
                    const qint64 grown = AddressSpaceInUse() - before;
                    const qint64 stack = DefaultThreadStack();
                    if (stack <= 0 || grown >= kReads / 2 * stack)
                        faults << QStringLiteral("the address space grew by %1 MiB").arg(grown >> 20);
                }
            }
            for (const QString& fault : faults)
                std::fprintf(stderr, "%s\n", qUtf8Printable(fault));
            if (!faults.isEmpty())
                std::_Exit(3);
            std::fprintf(stderr, "every ended read was let go\n");
            std::_Exit(0);
        },
        ::testing::ExitedWithCode(0), "every ended read was let go");
}

} // namespace
