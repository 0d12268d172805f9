/*
 * Generates 100000 GUID strings and checks that each is 36 upper-case hex characters in the
 * version-4 layout, with variant 8, 9, A or B, and that none repeats.
 */
#include "core/util/Guid.h"

#include <QRegularExpression>
#include <QSet>
#include <gtest/gtest.h>

namespace {

TEST(UtilGuid, StandardFormAndUnique)
{
    const QRegularExpression form(
        QStringLiteral("^[0-9A-F]{8}-[0-9A-F]{4}-4[0-9A-F]{3}-[89AB][0-9A-F]{3}-[0-9A-F]{12}$"));
    QSet<QString> seen;
    seen.reserve(100000);
    for (int n = 0; n < 100000; ++n) {
        const QString guid = core::GetNewGuidStr();
        ASSERT_EQ(guid.size(), 36);
        ASSERT_TRUE(form.match(guid).hasMatch()) << qPrintable(guid);
        seen.insert(guid);
    }
    EXPECT_EQ(seen.size(), 100000);
}

} // namespace
