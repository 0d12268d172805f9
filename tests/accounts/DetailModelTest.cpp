// The pieces of the detail dialogs that need no window: the paging model, the batch counts the
// openers hand over, the summary filling, the status texts and the export formats.
#include "accounts/detail/BatchCounts.h"
#include "accounts/detail/DetailPaging.h"
#include "accounts/detail/DetailTexts.h"
#include "accounts/detail/TimedExports.h"
#include "core/net/ApiReply.h"

#include <gtest/gtest.h>

#include <limits>

using namespace accounts;

// LeadingDecimal skips leading whitespace, takes one sign, then ASCII digits up to the first other
// character, and saturates at the qint64 limits. So "\t\n 7x" gives 7 and "1 2" gives 1. "- 5"
// gives 0 because the sign must be followed directly by a digit.
TEST(DetailPaging, PageTextsReadByTheDecimalRule)
{
    const struct {
        const char* text;
        qint64 value;
    } cases[] = {
        {"3", 3},           {"  3", 3},          {"\t\n 7x", 7},     {"3ab", 3},  {"+12", 12},
        {"-4", -4},         {"", 0},             {"abc", 0},         {" ", 0},    {"- 5", 0},
        {"0012", 12},       {"1 2", 1},          {"９", 0}, // a full-width digit is no digit
        {"9223372036854775807", std::numeric_limits<qint64>::max()},
        {"9223372036854775808", std::numeric_limits<qint64>::max()},
        {"99999999999999999999999", std::numeric_limits<qint64>::max()},
        {"-9223372036854775808", std::numeric_limits<qint64>::min()},
        {"-99999999999999999999999", std::numeric_limits<qint64>::min()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(core::LeadingDecimal(QString::fromUtf8(c.text)), c.value) << c.text;
}

// PageToRequest returns the page text to fetch, or nothing when the action has nowhere to go.
// Previous with 6 of 5 and Next with 0 of 5 both ask for nothing. Last hands back the total text
// exactly as stored. Go reads the typed text's leading number and accepts only values from 1 to
// the total, so "3ab" asks for "3".
TEST(DetailPaging, EachActionAsksForItsPageOrNone)
{
    const struct {
        const char* cur;
        const char* total;
        PageAction action;
        const char* typed;
        const char* page; // null: nothing asked
    } cases[] = {
        {"1", "5", PageAction::First, "", nullptr},
        {"3", "5", PageAction::First, "", "1"},
        {"0", "5", PageAction::First, "", "1"},
        {"1", "5", PageAction::Previous, "", nullptr},
        {"3", "5", PageAction::Previous, "", "2"},
        {"6", "5", PageAction::Previous, "", nullptr},
        {"5", "5", PageAction::Next, "", nullptr},
        {"3", "5", PageAction::Next, "", "4"},
        {"0", "5", PageAction::Next, "", nullptr},
        {"5", "5", PageAction::Last, "", nullptr},
        {"3", "5", PageAction::Last, "", "5"},
        {"1", "0", PageAction::Last, "", "0"},      // as the model has it: the total text as it stands
        {"1", " 05", PageAction::Last, "", " 05"},  // unchanged
        {"1", "5", PageAction::Go, "3", "3"},
        {"1", "5", PageAction::Go, "0", nullptr},
        {"1", "5", PageAction::Go, "9", nullptr},
        {"1", "5", PageAction::Go, "abc", nullptr},
        {"1", "5", PageAction::Go, "", nullptr},
        {"1", "5", PageAction::Go, " 3", "3"},
        {"1", "5", PageAction::Go, "3ab", "3"},
        {"3", "5", PageAction::Go, "3", "3"},       // the page on show is fetched again
        {"1", "15", PageAction::Go, "1", "1"},
        {"1", "15", PageAction::Go, "12", "12"},
        {"4294967296", "4294967297", PageAction::Next, "", "4294967297"}, // 64 bits, not 32
    };
    for (const auto& c : cases) {
        // A fresh state per case, so only the current and total texts vary.
        DetailPageState state;
        state.curPage = QString::fromUtf8(c.cur);
        state.totalPages = QString::fromUtf8(c.total);
        const auto page = PageToRequest(c.action, state, QString::fromUtf8(c.typed));
        SCOPED_TRACE(testing::Message() << c.cur << "/" << c.total << " action " << int(c.action) << " '" << c.typed << "'");
        if (c.page) {
            ASSERT_TRUE(page.has_value());
            EXPECT_EQ(*page, QString::fromUtf8(c.page));
        } else {
            EXPECT_FALSE(page.has_value());
        }
    }
}

// The first row number is (cur - 1) * size + 1 when both parse positive, and 1 otherwise. If any
// row's number on the page would pass the qint64 maximum, it is 1. For 461168601842738791 at size
// 20, the first row is 9223372036854775801: one row fits, but an eighth would need ...808, above
// ...807.
TEST(DetailPaging, FirstSequenceNumberAndFooters)
{
    const struct {
        const char* cur;
        const char* size;
        qint64 rows;
        qint64 first;
    } cases[] = {
        {"1", "20", 20, 1},    {"3", "20", 20, 41}, {"0", "20", 5, 1},  {"", "20", 5, 1},
        {"-2", "20", 5, 1},    {"2", "", 5, 1},     {"2", "7", 7, 8},
        {"922337203685477580", "20", 1, 1},                 // the product does not fit in 64 bits
        {"461168601842738790", "20", 2, 9223372036854775781}, // fits
        {"461168601842738791", "20", 1, 9223372036854775801}, // the first fits ...
        {"461168601842738791", "20", 8, 1},                   // ... but the eighth would not
    };
    for (const auto& c : cases) {
        DetailPageState state;
        state.curPage = QString::fromUtf8(c.cur);
        state.pageSize = QString::fromUtf8(c.size);
        EXPECT_EQ(FirstSequenceNumber(state, c.rows), c.first) << c.cur << " x " << c.size;
    }

    DetailPageState state;
    state.curPage = QStringLiteral("2");
    state.totalPages = QStringLiteral("3");
    state.pageSize = QStringLiteral("15");
    // The detail footer uses the state's own size. The opening footer always says 20 per page and
    // page 1, taking only the total from the state.
    EXPECT_EQ(DetailPageFooter(state), QStringLiteral("15条/页 页次：2/3"));
    EXPECT_EQ(OpeningPageFooter(state), QStringLiteral("20条/页 页次：1/3"));
    state.totalPages = QStringLiteral("%1");
    // A total containing %1 shows literally; the footer text is not substituted a second time.
    EXPECT_EQ(DetailPageFooter(state), QStringLiteral("15条/页 页次：2/%1"));
}

TEST(BatchCounts, OpenersTrimAndCutEachText)
{
    // Each count is trimmed and then cut to 259 UTF-16 units. A surrogate pair that would be split
    // by the cut is dropped whole, and a terminating zero follows at index 259.
    const QString long259 = QString(259, u'7');
    const QString long300 = QString(300, u'8');
    // 258 units, then a pair (U+1F600) whose low half would be unit 260.
    const QString pairAtEnd = QString(258, u'a') + QString::fromUtf8("😀") + QStringLiteral("b");

    const SendBatchCounts counts = MakeSendBatchCounts(QStringLiteral("  45 "), QStringLiteral("\t30\n"),
                                                       long300, long259, pairAtEnd, QString());
    EXPECT_EQ(BatchCountString(counts.submitted), QStringLiteral("45"));
    EXPECT_EQ(BatchCountString(counts.succeeded), QStringLiteral("30"));
    EXPECT_EQ(BatchCountString(counts.failed), QString(259, u'8'));
    EXPECT_EQ(BatchCountString(counts.mobile), long259);
    EXPECT_EQ(BatchCountString(counts.unicom), QString(258, u'a')); // the pair is left out whole
    EXPECT_EQ(BatchCountString(counts.telecom), QString());
    EXPECT_EQ(counts.failed[259], u'\0');

    const TimedBatchCounts timed = MakeTimedBatchCounts(QStringLiteral(" 张三 "), QStringLiteral("10"), QStringLiteral("25"));
    EXPECT_EQ(BatchCountString(timed.sender), QStringLiteral("张三"));
    EXPECT_EQ(BatchCountString(timed.completed), QStringLiteral("10"));
    EXPECT_EQ(BatchCountString(timed.submitted), QStringLiteral("25"));
}

TEST(DetailTexts, PlaceholdersFillInOnePass)
{
    // Each %s takes the next value in a single pass, so a value that itself reads %s or %1 is
    // never substituted again.
    EXPECT_EQ(FillPlaceholders(QStringLiteral("【%s】成功提交%s条信息，已完成%s条信息"),
                               {QStringLiteral("%1"), QStringLiteral("%s"), QStringLiteral("%2")}),
              QStringLiteral("【%1】成功提交%s条信息，已完成%2条信息"));
    // A %s with no value left becomes empty, and a lone trailing % is kept as it is.
    EXPECT_EQ(FillPlaceholders(QStringLiteral("a%sb%sc%"), {QStringLiteral("1")}), QStringLiteral("a1bc%"));
}

TEST(DetailTexts, StatusTexts)
{
    // Values without their own row fall to the last branch: 失败 for send and MMS, 未知 for receive,
    // and 等待 for timed. Only 0 gives 完成 for timed.
    const struct {
        const char* value;
        const char* send;
        const char* receive;
        const char* timed;
    } cases[] = {
        {"1", "成功", "成功", "等待"}, {"0", "等待", "等待", "完成"}, {"2", "失败", "失败", "等待"},
        {"3", "失败", "未知", "等待"}, {"", "失败", "未知", "等待"},  {"9", "失败", "未知", "等待"},
    };
    for (const auto& c : cases) {
        const QString value = QString::fromUtf8(c.value);
        EXPECT_EQ(SendStatusText(value), QString::fromUtf8(c.send)) << c.value;
        EXPECT_EQ(MmsStatusText(value), QString::fromUtf8(c.send)) << c.value;
        EXPECT_EQ(ReceiveStatusText(value), QString::fromUtf8(c.receive)) << c.value;
        EXPECT_EQ(TimedStatusText(value), QString::fromUtf8(c.timed)) << c.value;
    }
}

TEST(TimedExports, NumberListAndCompletionRate)
{
    QStringList numbers;
    for (int i = 0; i < 20; ++i)
        numbers << QString::number(13800000000LL + i);
    // Output is UTF-16LE after the FF FE mark, with CR LF after each number. Twenty 11-digit
    // numbers take (11 + 2) * 2 = 26 bytes each, so 520 bytes plus the 2-byte mark gives 522.
    const QByteArray bytes = NumberListBytes(numbers);
    EXPECT_EQ(bytes.size(), 522);
    EXPECT_TRUE(bytes.startsWith("\xFF\xFE"));
    EXPECT_EQ(bytes.mid(2, 26), QByteArray("1\0" "3\0" "8\0" "0\0" "0\0" "0\0" "0\0" "0\0" "0\0" "0\0" "0\0" "\r\0\n\0", 26));
    EXPECT_EQ(NumberListBytes({}), QByteArray("\xFF\xFE", 2));

    // The rate is completed over submitted, as a percentage with two decimals, rounded so that 2/3
    // gives 66.67%. It is empty when submitted does not parse positive. An empty completed counts
    // as 0, and the rate never goes above 100.00%.
    const struct {
        const char* completed;
        const char* submitted;
        const char* rate;
    } cases[] = {
        {"50", "200", "25.00%"}, {"200", "200", "100.00%"}, {"1", "3", "33.33%"}, {"2", "3", "66.67%"},
        {"5", "0", ""},          {"5", "abc", ""},          {"", "10", "0.00%"},  {"99999999999", "2147483647", "100.00%"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CompletionRate(QString::fromUtf8(c.completed), QString::fromUtf8(c.submitted)), QString::fromUtf8(c.rate))
            << c.completed << "/" << c.submitted;
}
