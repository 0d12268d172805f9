#pragma once
// A test suite that runs one service double for all its tests, with the log files in a
// temporary folder; each test starts with no faults and no recorded requests.
#include "service/ServiceDouble.h"
#include "support/LogFolder.h"

#include <gtest/gtest.h>

namespace testsupport {

class DoubleSuite : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_logs = new ScopedLogFolder;
        s_double = new ServiceDouble;
        ASSERT_TRUE(s_double->Start()) << qPrintable(s_double->LastError());
    }
    static void TearDownTestSuite()
    {
        delete s_double;
        s_double = nullptr;
        delete s_logs;
        s_logs = nullptr;
    }
    void SetUp() override
    {
        s_double->ClearFaults();
        s_double->ClearRequests();
    }

    static inline ServiceDouble* s_double = nullptr;
    static inline ScopedLogFolder* s_logs = nullptr;
};

} // namespace testsupport
