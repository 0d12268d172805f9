// A build with QUILLET_BACKUP_HOST=127.0.0.1 has that fallback host on port 8080.
#include "core/net/ServiceSettings.h"

#include <gtest/gtest.h>

TEST(BackupHost, BuiltInHostAndPort)
{
    const core::ServiceSettings settings = core::DefaultServiceSettings();
    EXPECT_EQ(settings.backupHost, QStringLiteral("127.0.0.1"));
    EXPECT_EQ(settings.backupPort, 8080);
    EXPECT_EQ(core::CurrentServiceSettings().backupHost, QStringLiteral("127.0.0.1"));
}
