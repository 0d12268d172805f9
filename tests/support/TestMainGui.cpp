// Test entry for widget tests: one QApplication on the offscreen platform for the whole binary.
#include <QApplication>
#include <gtest/gtest.h>

#include "ChildSanitizerReports.h"
#include "HangWatch.h"
#include "PrivateSessionBus.h"

int main(int argc, char** argv)
{
    testsupport::KeepOffTheUsersSessionBus();
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    testsupport::FailOnChildSanitizerReports();
    return testsupport::RunAllTestsWatchedForHangs(argc, argv);
}
