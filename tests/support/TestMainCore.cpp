// Test entry for binaries that need Qt's core event loop but no widgets.
#include <QCoreApplication>
#include <gtest/gtest.h>

#include "ChildSanitizerReports.h"
#include "HangWatch.h"
#include "PrivateSessionBus.h"

int main(int argc, char** argv)
{
    testsupport::KeepOffTheUsersSessionBus();
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    testsupport::FailOnChildSanitizerReports();
    return testsupport::RunAllTestsWatchedForHangs(argc, argv);
}
