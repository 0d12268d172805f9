/*
 * Tests how core::UpdaterProgramPath places the updater next to the given folder, and how
 * core::StartUpdaterFrom starts the updater or reports a failure through a callback. Recorder
 * turns a Notice into that callback; the Notice counts the calls and keeps the last text and
 * title, so a test can tell whether a failure was shown and how. The start test uses a shell
 * script as the updater. The script writes its argument count and working directory to a report
 * file. WaitForFile polls that file until the script's closing line is there.
 */
#include "core/sys/Updater.h"

#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

namespace {

// What the failure callback received: how many calls, and the text and title of the last one.
struct Notice {
    int count = 0;
    QString text;
    QString title;
};

core::UpdaterFailureNotice Recorder(Notice& notice)
{
    // The lambda captures notice by reference, so the Notice must outlive every call made through
    // the returned callback.
    return [&notice](const QString& text, const QString& title) {
        ++notice.count;
        notice.text = text;
        notice.title = title;
    };
}

// The file once the updater has written it whole, however long that takes.
QByteArray WaitForFile(const QString& path)
{
    // Polls every 20 ms with no time limit; a partial read is retried until the closing "end" line
    // shows the script has finished writing.
    for (;;) {
        const QByteArray data = testsupport::ReadAll(path);
        if (data.endsWith("end\n"))
            return data;
        QThread::msleep(20);
    }
}

TEST(SysUpdaterTest, UpdaterPathIsBesideTheClientFolder)
{
    // The last folder name gives way to UpDate in its parent: "/opt/q/lib/" gives "/opt/q/UpDate"
    // despite the trailing slash, and "/lib" gives "/UpDate" at the root.
    EXPECT_EQ(core::UpdaterProgramPath(QStringLiteral("/opt/my app/lib")), QStringLiteral("/opt/my app/UpDate"));
    EXPECT_EQ(core::UpdaterProgramPath(QStringLiteral("/opt/q/lib/")), QStringLiteral("/opt/q/UpDate"));
    EXPECT_EQ(core::UpdaterProgramPath(QStringLiteral("/lib")), QStringLiteral("/UpDate"));
}

TEST(SysUpdaterTest, StartsTheUpdaterOfAPathWithBlanks)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString root = dir.filePath(QStringLiteral("My Programs/Quillet 2"));
    ASSERT_TRUE(QDir().mkpath(root + "/lib"));
    // A decoy at the first blank: a shell would start "My" with arguments.
    const QString report = dir.filePath(QStringLiteral("report.txt"));
    const QString decoy = dir.filePath(QStringLiteral("My"));
    // If the path were split at its blanks, this script would run instead and write "decoy" to the
    // report.
    ASSERT_TRUE(testsupport::WriteAll(decoy, "#!/bin/sh\necho decoy > \"" + report.toUtf8() + "\"\n"));
    const QString updater = root + "/UpDate";
    // Writes $#, then the physical working directory, then "end", so the test sees the argument
    // count and where the updater ran.
    ASSERT_TRUE(testsupport::WriteAll(updater, "#!/bin/sh\nprintf '%s\\n%s\\nend\\n' \"$#\" \"$(pwd -P)\" > \"" +
                                                   report.toUtf8() + "\"\n"));
    for (const QString& script : {decoy, updater})
        ASSERT_TRUE(QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));

    Notice notice;
    EXPECT_TRUE(core::StartUpdaterFrom(root + "/lib", Recorder(notice)));
    EXPECT_EQ(notice.count, 0);
    const QList<QByteArray> lines = WaitForFile(report).split('\n');
    ASSERT_GE(lines.size(), 3) << "the updater did not run";
    EXPECT_EQ(lines[0], "0"); // no arguments
    // pwd -P resolves links, so the test's own working directory is compared in canonical form.
    EXPECT_EQ(QString::fromUtf8(lines[1]), QFileInfo(QDir::currentPath()).canonicalFilePath());
}

TEST(SysUpdaterTest, MissingUpdaterShowsTheFailureText)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(QDir().mkpath(dir.filePath(QStringLiteral("lib"))));
    Notice notice;
    EXPECT_FALSE(core::StartUpdaterFrom(dir.filePath(QStringLiteral("lib")), Recorder(notice)));
    // A single failed start calls the notice exactly once, with the fixed text and title below.
    EXPECT_EQ(notice.count, 1);
    EXPECT_EQ(notice.text, QStringLiteral("启动升级程序失败！"));
    EXPECT_EQ(notice.title, QStringLiteral("提示"));

    // A file that is there but cannot be run fails the same way.
    ASSERT_TRUE(testsupport::WriteAll(dir.filePath(QStringLiteral("UpDate")), "not a program"));
    // The same Notice is reused, so its count goes from 1 to 2.
    EXPECT_FALSE(core::StartUpdaterFrom(dir.filePath(QStringLiteral("lib")), Recorder(notice)));
    EXPECT_EQ(notice.count, 2);
}

} // namespace
