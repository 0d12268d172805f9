#pragma once
// One service double for a whole test suite. WithServiceDouble mixes it over the suite's own
// fixture base (a frame test, a database fixture...); DoubleSuite is the plain suite with the log
// files in a temporary folder, where each test starts with no faults and no recorded requests.
#include "core/net/ConnectionGlobals.h"
#include "service/ServiceDouble.h"
#include "support/LogFolder.h"

#include <gtest/gtest.h>

namespace testsupport {

template <class Base>
class WithServiceDouble : public Base {
protected:
    static void SetUpTestSuite()
    {
        Base::SetUpTestSuite();
        s_double = new ServiceDouble;
        ASSERT_TRUE(s_double->Start()) << qPrintable(s_double->LastError());
    }
    static void TearDownTestSuite()
    {
        delete s_double;
        s_double = nullptr;
        Base::TearDownTestSuite();
    }
    // Fresh connection settings that lead to the double.
    static void PointAtDouble()
    {
        core::ResetConnectionGlobals();
        core::g_strServerIp = s_double->Host();
        core::g_strServerPort = QString::number(s_double->Port());
    }
    // Forgets what earlier tests scripted, faulted and sent.
    static void ClearDouble()
    {
        s_double->ClearScripts();
        s_double->ClearFaults();
        s_double->ClearRequests();
    }
    // The requests of one APIType the double received, in order.
    static QList<RecordedRequest> RequestsOf(const QString& apiType)
    {
        QList<RecordedRequest> found;
        for (const RecordedRequest& r : s_double->Requests()) {
            if (r.apiType == apiType)
                found << r;
        }
        return found;
    }

    static inline ServiceDouble* s_double = nullptr;
};

class DoubleSuite : public WithServiceDouble<::testing::Test> {
protected:
    static void SetUpTestSuite()
    {
        s_logs = new ScopedLogFolder;
        WithServiceDouble::SetUpTestSuite();
    }
    static void TearDownTestSuite()
    {
        WithServiceDouble::TearDownTestSuite();
        delete s_logs;
        s_logs = nullptr;
    }
    void SetUp() override
    {
        s_double->ClearFaults();
        s_double->ClearRequests();
    }

    static inline ScopedLogFolder* s_logs = nullptr;
};

} // namespace testsupport
