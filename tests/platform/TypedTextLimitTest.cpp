// The typing limit: what the user types or pastes stops at the limit, text set by the program
// stays whole and can still be shortened.
#include "platform/ui/TypedTextLimit.h"
#include "uisupport/UiTestSupport.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QStyle>
#include <QTest>

#include <gtest/gtest.h>

namespace {

TEST(TypedTextLimitTest, TypingAndPastingStopAtTheLimit)
{
    uitest::EnsureApp();
    QLineEdit edit;
    platform::ui::LimitTypedText(&edit, 5);
    QTest::keyClicks(&edit, QStringLiteral("abcdefg"));
    EXPECT_EQ(edit.text(), QStringLiteral("abcde"));

    edit.setText(QStringLiteral("ab"));
    edit.setCursorPosition(1);
    QApplication::clipboard()->setText(QStringLiteral("XYZW"));
    edit.paste();
    EXPECT_EQ(edit.text(), QStringLiteral("aXYZb")); // only what fits of the pasted text, in place
    EXPECT_EQ(edit.cursorPosition(), 4);

    // A surrogate pair that does not fit whole is left out whole.
    edit.setText(QStringLiteral("abcd"));
    edit.setCursorPosition(4);
    QApplication::clipboard()->setText(QString::fromUtf8("\xF0\x9F\x98\x80"));
    edit.paste();
    EXPECT_EQ(edit.text(), QStringLiteral("abcd"));
}

TEST(TypedTextLimitTest, ProgramTextStaysWholeAndCanBeShortened)
{
    uitest::EnsureApp();
    QLineEdit edit;
    platform::ui::LimitTypedText(&edit, 20);
    const QString company = QStringLiteral("岚雀讯达信息科技有限公司上海分公司第二营业部门");
    ASSERT_GT(company.size(), 20);
    edit.setText(company);
    EXPECT_EQ(edit.text(), company);

    edit.end(false);
    QTest::keyClicks(&edit, QStringLiteral("x"));
    EXPECT_EQ(edit.text(), company);
    QTest::keyClick(&edit, Qt::Key_Backspace);
    EXPECT_EQ(edit.text(), company.left(company.size() - 1));
}

TEST(TypedTextLimitTest, PasswordsShowStars)
{
    uitest::EnsureApp();
    QLineEdit password;
    password.setStyleSheet(QStringLiteral("QLineEdit { color: #123456; }"));
    platform::ui::ShowAsPassword(&password);
    password.ensurePolished();
    EXPECT_EQ(password.echoMode(), QLineEdit::Password);
    EXPECT_EQ(password.style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter, nullptr, &password), int(u'*'));
    EXPECT_EQ(password.palette().color(QPalette::Text), QColor(0x12, 0x34, 0x56)); // the edit keeps its own sheet
}

} // namespace
