// The SendSms text built from 200,000 ordinary rows and from 20,000 personalised rows of 300
// characters, beside QStringList::join of the same numbers and texts in the same run.
#include "messaging/SmsSend.h"

#include <QCoreApplication>
#include <QStringList>

#include <benchmark/benchmark.h>

namespace {

// Each of the 200,000 rows gets "139" plus i zero-padded to 8 digits (i = 42 gives 13900000042)
// and two empty fields; the single message text is set once on the page.
messaging::SmsSendPage OrdinaryPage()
{
    messaging::SmsSendPage page;
    page.mode = 0;
    page.text = QStringLiteral("【演示】尊敬的客户，您预订的商品已发货，请注意查收。");
    for (int i = 0; i < 200000; ++i)
        page.rows.push_back({QStringLiteral("139%1").arg(i, 8, 10, QLatin1Char('0')), QString(), QString()});
    return page;
}

// Each of the 20,000 rows carries its own 300-character content, one character repeated, picked
// from seven consecutive code points starting at 字 by i % 7, so neighbouring rows differ.
messaging::SmsSendPage PersonalPage()
{
    messaging::SmsSendPage page;
    page.mode = 2;
    page.perSms = true;
    page.source = 1;
    for (int i = 0; i < 20000; ++i)
        page.rows.push_back({QStringLiteral("139%1").arg(i, 8, 10, QLatin1Char('0')),
                             QString(300, QChar(u'字' + i % 7)), QString()});
    return page;
}

// The page is built once before the loop, so each iteration times only BuildSendSmsText;
// DoNotOptimize keeps its result from being discarded.
void BM_OrdinaryRequest(benchmark::State& state)
{
    const messaging::SmsSendPage page = OrdinaryPage();
    for (auto _ : state)
        benchmark::DoNotOptimize(messaging::BuildSendSmsText(page, QStringLiteral("GUID"), QStringLiteral("12:00")));
}
BENCHMARK(BM_OrdinaryRequest)->Unit(benchmark::kMillisecond);

// The numbers are copied into the list outside the timed loop, so the baseline times the comma
// join alone.
void BM_OrdinaryJoin(benchmark::State& state)
{
    const messaging::SmsSendPage page = OrdinaryPage();
    QStringList numbers;
    for (const auto& row : page.rows)
        numbers << row.mobile;
    for (auto _ : state)
        benchmark::DoNotOptimize(numbers.join(QLatin1Char(',')));
}
BENCHMARK(BM_OrdinaryJoin)->Unit(benchmark::kMillisecond);

void BM_PersonalRequest(benchmark::State& state)
{
    const messaging::SmsSendPage page = PersonalPage();
    for (auto _ : state)
        benchmark::DoNotOptimize(messaging::BuildSendSmsText(page, QStringLiteral("GUID"), QStringLiteral("12:00")));
}
BENCHMARK(BM_PersonalRequest)->Unit(benchmark::kMillisecond);

// Each row adds its content and then its mobile, so 40,000 strings are joined, close to what the
// personalised text holds.
void BM_PersonalJoin(benchmark::State& state)
{
    const messaging::SmsSendPage page = PersonalPage();
    QStringList parts;
    for (const auto& row : page.rows)
        parts << row.content << row.mobile;
    for (auto _ : state)
        benchmark::DoNotOptimize(parts.join(QLatin1Char(',')));
}
BENCHMARK(BM_PersonalJoin)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
