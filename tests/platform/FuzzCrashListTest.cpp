// fuzz/outside_freexl.sh, which sorts the crashes a fuzzing run of the .xls reader kept, over a
// stand-in for the fuzz target that fails only from its n-th run on, with its faulting frame in
// a library the input names.
#include "support/TestSupport.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Called as the fuzz target is: <options> <input>; the input holds "<failing run> <library>".
const char* kFlakyTarget = R"SH(#!/bin/sh
input=$2
runs=$(( $(cat "$input.runs" 2>/dev/null || echo 0) + 1 ))
echo $runs > "$input.runs"
read first library < "$input"
[ "$runs" -ge "$first" ] || exit 0
echo "==1==ERROR: AddressSanitizer: stack-overflow on address 0x7ffc00000000"
echo "    #0 0x7f0000000001 in __interceptor_iconv (/build/fuzz_xls_reader+0x1)"
echo "    #1 0x7f0000000002 in gconv_step ($library+0x2)"
echo "SUMMARY: AddressSanitizer: stack-overflow"
exit 1
)SH";

// A crash that comes back only on a later run is still sorted: listed when its faulting frame is
// outside FreeXL, passed over when inside; one that never comes back is passed over.
TEST(FuzzCrashList, CrashesThatComeBackOnlySometimesAreStillListed)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString target = dir.filePath("fuzz_xls_reader");
    ASSERT_TRUE(testsupport::WriteAll(target, kFlakyTarget));
    ASSERT_TRUE(QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    const std::pair<const char*, const char*> inputs[] = {
        {"crash-in-libc", "4 /lib/x86_64-linux-gnu/libc.so.6"},
        {"crash-in-freexl", "3 /lib/x86_64-linux-gnu/libfreexl.so.1"},
        {"crash-fixed", "1000 /lib/x86_64-linux-gnu/libc.so.6"},
    };
    QStringList args{QStringLiteral(QUILLET_SOURCE_DIR "/fuzz/outside_freexl.sh"), target};
    for (const auto& [name, content] : inputs) {
        args << dir.filePath(QLatin1String(name));
        ASSERT_TRUE(testsupport::WriteAll(args.last(), content));
    }

    qputenv("TRIES", "6");
    const auto run = testsupport::RunProcess(QStringLiteral("/bin/bash"), args);
    qunsetenv("TRIES");
    EXPECT_EQ(run.exitCode, 1) << run.err.constData();
    EXPECT_EQ(QString::fromUtf8(run.out),
              dir.filePath("crash-in-libc")
                  + ": ==1==ERROR: AddressSanitizer: stack-overflow on address 0x7ffc00000000 at gconv_step (/lib/x86_64-linux-gnu/libc.so.6+0x2)\n");
    EXPECT_TRUE(run.err.contains("crash-fixed: no failure in 6 runs")) << run.err.constData();
    EXPECT_EQ(testsupport::ReadAll(dir.filePath("crash-fixed.runs")).trimmed(), "6");
}

} // namespace
