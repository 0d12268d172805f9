#pragma once
// In a sanitizer build, a report of a sanitizer in any process a test starts (UpDate, the client,
// the reader, the patch program, a helper, and what those start) fails that test, however that
// process ends. The binary's own runtime has read its options before main: only the processes it
// starts log their reports to files in a folder of the binary's own, which is looked at after each
// test and once more after the last. The binary's own reports still go to its standard error.
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <cstdlib>
#include <string>

namespace testsupport {
namespace childreports {

// The folder the started processes write their reports in; empty when this is no sanitizer build.
inline QString& Folder()
{
    static auto& folder = *new QString;
    return folder;
}

// Each report found, with the file it came in, taken out of the folder.
inline std::string TakeReports()
{
    std::string text;
    if (Folder().isEmpty())
        return text;
    const QDir folder(Folder());
    for (const QString& name : folder.entryList(QDir::Files, QDir::Name)) {
        const QString path = folder.filePath(name);
        text += "---- " + path.toStdString() + "\n" + ReadAll(path).toStdString() + "\n";
        QFile::remove(path);
    }
    return text;
}

class FailOnReports : public ::testing::EmptyTestEventListener {
public:
    void OnTestEnd(const ::testing::TestInfo&) override
    {
        const std::string reports = TakeReports();
        EXPECT_TRUE(reports.empty()) << "a process the test started reported a sanitizer finding:\n" << reports;
    }
};

// A report written after the last test ended (a process that outlived it) fails the binary.
class FailOnLateReports : public ::testing::Environment {
public:
    void TearDown() override
    {
        const std::string reports = TakeReports();
        EXPECT_TRUE(reports.empty()) << "a process a test started reported a sanitizer finding after its test:\n"
                                     << reports;
        QDir(Folder()).removeRecursively();
    }
};

// `variable` with `options` after what it holds already.
inline void AddOptions(const char* variable, const QString& options)
{
    const QByteArray before = qgetenv(variable);
    qputenv(variable, before.isEmpty() ? options.toLocal8Bit() : before + ':' + options.toLocal8Bit());
}

} // namespace childreports

// Called once in main, after InitGoogleTest. Nothing in a build without sanitizers.
inline void FailOnChildSanitizerReports()
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    QByteArray folder = QDir::tempPath().toLocal8Bit() + "/quillet-child-reports.XXXXXX";
    if (!::mkdtemp(folder.data())) {
        ADD_FAILURE() << "no folder for the sanitizer reports of started processes";
        return;
    }
    childreports::Folder() = QString::fromLocal8Bit(folder);
    const QString logPath = QStringLiteral("log_path=%1/report").arg(childreports::Folder());
    for (const char* variable : {"ASAN_OPTIONS", "UBSAN_OPTIONS", "TSAN_OPTIONS"})
        childreports::AddOptions(variable, logPath);
    childreports::AddOptions(
        "LSAN_OPTIONS",
        logPath + QStringLiteral(":suppressions=%1/tests/lsan-system-libraries.supp:print_suppressions=0").arg(SourceDir()));
    ::testing::UnitTest::GetInstance()->listeners().Append(new childreports::FailOnReports);
    ::testing::AddGlobalTestEnvironment(new childreports::FailOnLateReports);
#endif
}

} // namespace testsupport
