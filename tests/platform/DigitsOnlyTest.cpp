// Digits-only edits: typed and pasted text keep to 0-9, blanks around a pasted number are dropped,
// and together with the typing limit a number stops at its length.
#include "platform/ui/DigitsOnly.h"
#include "platform/ui/TypedTextLimit.h"
#include "uisupport/UiTestSupport.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

namespace {

TEST(DigitsOnlyTest, TypedAndPastedTextKeepToDigitsWithinTheLimit)
{
    uitest::EnsureApp();
    QLineEdit edit;
    platform::ui::AcceptDigitsOnly(&edit);
    platform::ui::LimitTypedText(&edit, 11);
    QTest::keyClicks(&edit, QStringLiteral("13a8 -9"));
    EXPECT_EQ(edit.text(), QStringLiteral("1389")) << "letters, signs and blanks are refused";
    QApplication::clipboard()->setText(QStringLiteral("１"));
    edit.paste();
    EXPECT_EQ(edit.text(), QStringLiteral("1389")) << "so are full-width digits";

    edit.clear();
    QApplication::clipboard()->setText(QStringLiteral("\t139 1234 5678 \n"));
    edit.paste();
    EXPECT_EQ(edit.text(), QStringLiteral("13912345678"));

    edit.setText(QStringLiteral("139"));
    edit.end(false);
    QApplication::clipboard()->setText(QStringLiteral("12x4"));
    edit.paste();
    EXPECT_EQ(edit.text(), QStringLiteral("139"));
    QApplication::clipboard()->setText(QStringLiteral("123456789"));
    edit.paste();
    EXPECT_EQ(edit.text(), QStringLiteral("13912345678"));

    edit.setText(QStringLiteral("abc"));
    EXPECT_EQ(edit.text(), QStringLiteral("abc")) << "text the program sets is not checked";
}

} // namespace
