#pragma once
// The XML files the configuration and writer tests read and compare against.
#include "support/TestSupport.h"

#include <QString>

namespace xmltest {

inline QString Fixture(const char* name)
{
    return testsupport::SourceDir() + "/tests/fixtures/xml/" + name;
}

} // namespace xmltest
