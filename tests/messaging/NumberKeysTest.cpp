// Numbers as packed keys: the order and the matches must be those of the texts themselves,
// whichever road (packed integers or the texts) a list takes.
#include "messaging/NumberKeys.h"

#include <gtest/gtest.h>

#include <QSet>

#include <algorithm>
#include <random>

namespace {

using messaging::FirstRowOfEachNumber;
using messaging::NumberSet;
using messaging::RecipientRow;

// What the filter must give: the rows sorted by number (ordinal), the earliest of equal numbers.
std::vector<uint32_t> Expected(const std::vector<RecipientRow>& rows)
{
    std::vector<uint32_t> order(rows.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = uint32_t(i);
    std::stable_sort(order.begin(), order.end(),
                     [&rows](uint32_t a, uint32_t b) { return messaging::RecipientNumberLess()(rows[a], rows[b]); });
    std::vector<uint32_t> kept;
    for (size_t i = 0; i < order.size(); ++i)
        if (i == 0 || rows[order[i - 1]].strMobile != rows[order[i]].strMobile)
            kept.push_back(order[i]);
    return kept;
}

std::vector<RecipientRow> RowsOf(const QStringList& numbers)
{
    std::vector<RecipientRow> rows;
    for (const QString& n : numbers)
        rows.emplace_back(QString(), n);
    return rows;
}

TEST(NumberKeysTest, RepeatsGoInTextOrderWhateverTheNumbersHold)
{
    const QString nul(QChar(0));
    struct Case {
        const char* what;
        QStringList numbers;
    };
    const Case cases[] = {
        {"empty", {}},
        {"one row", {"13900000001"}},
        {"all the same", {"139", "139", "139"}},
        {"digits and plus", {"13900000003", "+8613900000001", "13900000001", "13900000003", "1390000000", "13900000001"}},
        {"prefixes and a unit zero", {"1", "1" + nul, "10", "1" + nul + "0", "", "1", ""}},
        {"Latin-1 and wider units", {"13é", "13e", "13\u4e00", "13é", "13\uff11", "13e"}},
        {"sixteen and seventeen units", {"1234567890123456", "12345678901234567", "1234567890123456", "12345678901234560",
                                         "12345678901234567"}},
        {"upper and lower case", {"a1", "A1", "a1", "B1"}},
        {"spaces", {"139 ", "139", " 139", "139 "}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<RecipientRow> rows = RowsOf(c.numbers);
        EXPECT_EQ(FirstRowOfEachNumber(rows), Expected(rows));
    }
}

TEST(NumberKeysTest, LargeListsTakeTheSameOrderAsTheTexts)
{
    // Many rows, so that the row positions take many bits; once with numbers differing in many
    // places, once with one that does not pack mixed in.
    std::mt19937 random(11);
    for (const bool mixed : {false, true}) {
        SCOPED_TRACE(mixed ? "mixed" : "packed");
        QStringList numbers;
        for (int i = 0; i < 70000; ++i) {
            const int n = int(random() % 50000);
            numbers << (i % 3 ? QStringLiteral("139%1").arg(n, 8, 10, QLatin1Char('0'))
                              : QStringLiteral("+86%1%2").arg(random() % 10).arg(n));
        }
        if (mixed)
            numbers << QStringLiteral("１３９００") << QStringLiteral("139000000000000000001");
        const std::vector<RecipientRow> rows = RowsOf(numbers);
        EXPECT_EQ(FirstRowOfEachNumber(rows), Expected(rows));
    }
}

TEST(NumberKeysTest, SetsMatchExactlyAsTheirTexts)
{
    NumberSet set;
    EXPECT_TRUE(set.empty());
    EXPECT_FALSE(set.Contains(QStringLiteral("139")));
    const QStringList stored = {"13900000001", "13900000002 ", "a1", "", "13é", "１３９", "12345678901234567"};
    QSet<QString> reference;
    for (const QString& n : stored) {
        set.Insert(n);
        reference.insert(n);
    }
    // Through the database's UTF-8 as well; also enough to grow the table several times.
    for (int i = 0; i < 5000; ++i) {
        const QString n = QStringLiteral("138%1").arg(i * 7, 8, 10, QLatin1Char('0'));
        set.InsertUtf8(n.toUtf8());
        reference.insert(n);
    }
    set.InsertUtf8(QStringLiteral("张三").toUtf8());
    reference.insert(QStringLiteral("张三"));
    EXPECT_FALSE(set.empty());
    QStringList probes = {"13900000001", "13900000002", "13900000002 ", "A1", "a1", "", " ", "13é", "13e", "１３９",
                          "139", "12345678901234567", "1234567890123456", "张三", "张"};
    for (int i = 0; i < 700; ++i)
        probes << QStringLiteral("138%1").arg(i * 5, 8, 10, QLatin1Char('0'));
    for (const QString& probe : probes) {
        set.Prefetch(probe);
        EXPECT_EQ(set.Contains(probe), reference.contains(probe)) << probe.toStdString();
    }
}

} // namespace
