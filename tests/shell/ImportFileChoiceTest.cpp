// A file to import, chosen as both imports choose it (shell::ChooseImportFile, then
// shell::ListImportFile): nothing of it is looked at on the window's thread. The chooser takes the
// path as it is; the read under the busy dialog refuses a file that is missing or no plain file,
// without opening it, and a file on a folder that stops answering holds only that read.
#include "shell/dialogs/FileChoosers.h"
#include "shell/dialogs/ImportFileReads.h"
#include "support/NoPlainFile.h"
#include "support/StalledFolder.h"
#include "uisupport/BusyReads.h"
#include "uisupport/ModalScript.h"
#include "uisupport/UiTestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include <unistd.h>

namespace {

using uitest::ModalContext;

const QString kImportFilter = QStringLiteral("Excel文件(*.xls;*.xlsx;*.csv)|*.xls;*.xlsx;*.csv||");

// What one choice came to.
struct Choice {
    bool chosen = false;
    QString path;
    shell::ImportFileSheets file;
    bool busyShown = false;
    bool busyClosedByItself = false; // the read ended and closed its busy dialog, no 取消
};

// Chooses `path` in the import's chooser and lists it, the busy dialog left to close by itself.
Choice ChooseAndList(QWidget& owner, const QString& path)
{
    Choice choice;
    uitest::ModalScript script;
    script.Then([&path](ModalContext& chooser) { chooser.ChoosePath(path); });
    script.Then([&choice](ModalContext& busy) {
        choice.busyShown = busy.Request().className == QStringLiteral("CProgressGifDlg");
        choice.busyClosedByItself = uitest::BusyClosedByItself(busy);
    });
    choice.chosen = shell::ChooseImportFile(&owner, kImportFilter, choice.path);
    if (choice.chosen)
        choice.file = shell::ListImportFile(&owner, choice.path);
    EXPECT_EQ(script.Count(uitest::ModalKind::Dialog), 1) << "a box or a busy dialog too many";
    return choice;
}

class ImportFileChoice : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        uitest::LoadSkin();
        m_owner.resize(300, 200);
        m_owner.show();
    }

    QTemporaryDir m_dir;
    QWidget m_owner;
};

// A path that names nothing, a FIFO, a device and a folder: each is taken by the chooser and
// refused by the read under the busy dialog, which closes by itself, with what the import says
// of it. A FIFO or a device is never opened (where a FIFO's open could wait for ever and a
// device's could do anything).
TEST_F(ImportFileChoice, WhatIsNoPlainFileIsRefusedByTheReadWithoutBeingOpened)
{
    using testsupport::NoPlainFile;
    struct Case {
        const char* name;
        NoPlainFile kind;
    };
    const Case cases[] = {{"missing.xlsx", NoPlainFile::Nothing},
                          {"pipe.csv", NoPlainFile::Fifo},
                          {"pipe.xlsx", NoPlainFile::Fifo},
                          {"zero.csv", NoPlainFile::Device},
                          {"folder.xlsx", NoPlainFile::Folder}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = m_dir.filePath(QString::fromLatin1(c.name));
        const testsupport::NoPlainFileAt file(path, c.kind);
        if (!file.Made() && c.kind == NoPlainFile::Device)
            continue; // no right to make a device node here
        ASSERT_TRUE(file.Made());
        const Choice choice = ChooseAndList(m_owner, path);
        ASSERT_TRUE(choice.chosen);
        EXPECT_EQ(choice.path, path);
        EXPECT_TRUE(choice.busyShown);
        EXPECT_TRUE(choice.busyClosedByItself);
        EXPECT_FALSE(choice.file.listed.ok);
        EXPECT_FALSE(choice.file.listed.cancelled);
        EXPECT_EQ(choice.file.listed.message, file.Refusal());
        EXPECT_TRUE(choice.file.sheets.isEmpty());
        EXPECT_FALSE(file.Opened());
    }
}

// A file on a network folder that stopped answering before it was chosen: the window's thread
// goes on (its timer ticks) while the read waits under the busy dialog, and 取消 gives it up. In
// a process of its own, which an alarm ends should the window's thread wait on the file.
TEST_F(ImportFileChoice, AFileOnAFolderThatStoppedAnsweringIsLookedAtOnlyUnderTheBusyDialog)
{
    const QString stalled = m_dir.filePath(QStringLiteral("network"));
    ASSERT_TRUE(QDir().mkpath(stalled));
    if (!testsupport::CanMountStalledFolder(stalled))
        GTEST_SKIP() << "no FUSE mount can be made on this machine";
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            ::alarm(testsupport::kTestTimeoutSeconds);
            if (!testsupport::MountStalledFolder(stalled))
                std::_Exit(2);
            const QString book = stalled + QStringLiteral("/名单.xlsx");
            uitest::ModalScript script;
            uitest::CancelledRead read;
            script.Then([&book](ModalContext& chooser) { chooser.ChoosePath(book); });
            script.Then([&read](ModalContext& busy) { read = uitest::CancelSlowRead(busy); });
            QString path;
            if (!shell::ChooseImportFile(&m_owner, kImportFilter, path) || path != book)
                std::_Exit(3);
            const shell::ImportFileSheets file = shell::ListImportFile(&m_owner, path);
            if (!file.listed.cancelled || !read.closed || read.ticksWhileReading < 3)
                std::_Exit(4);
            std::fprintf(stderr, "given up under the busy dialog\n");
            // The read still waits on the folder: the process ends without it.
            std::_Exit(0);
        },
        ::testing::ExitedWithCode(0), "given up under the busy dialog");
}

} // namespace
