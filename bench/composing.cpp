// One change of the message text on the personalised page (20,000 rows of 26 columns, an import
// without a content column) and on the reminder page (10,000 rows): every row's text composed by
// the send pages' composer, beside the plain chained QString::replace loop over the same rows in
// the same run. Both must give the same texts (checked before timing). The list page's refresh
// (1,000 rows at most) is not part of it.
#include "messaging/Composing.h"
#include "messaging/RecipientRow.h"
#include "shell/db/CustomFields.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

namespace {

using messaging::RecipientField;
using messaging::RecipientRow;

std::vector<RecipientRow> MakeRows(int count, bool columns)
{
    std::vector<RecipientRow> rows;
    rows.reserve(size_t(count));
    for (int i = 0; i < count; ++i) {
        RecipientRow row(QStringLiteral("用户%1").arg(i), QStringLiteral("139%1").arg(i, 8, 10, QLatin1Char('0')));
        row.SetField(RecipientField::CallName, QStringLiteral("先生"));
        row.SetField(RecipientField::Custom1, QStringLiteral("部门%1").arg(i % 17));
        if (columns)
            for (int c = 0; c < 26; ++c)
                row.SetField(RecipientField(int(RecipientField::ColA) + c), QStringLiteral("%1-%2").arg(QChar(u'A' + c)).arg(i));
        rows.push_back(std::move(row));
    }
    return rows;
}

const std::vector<shell::CustomFieldDef>& CustomFields()
{
    static const std::vector<shell::CustomFieldDef> fields{{1, QStringLiteral("M_custom1"), QStringLiteral("部门"), "1"}};
    return fields;
}

// The plain loop: every placeholder replaced in turn over the whole text, each row.
void PlainLoop(std::vector<RecipientRow>& rows, const QString& text, bool columns)
{
    for (RecipientRow& row : rows) {
        QString out = text;
        if (columns)
            for (int c = 0; c < 26; ++c)
                out.replace(QStringLiteral("<%1列>").arg(QChar(u'A' + c)), row.Field(RecipientField(int(RecipientField::ColA) + c)));
        out.replace(QStringLiteral("<姓名>"), row.strName);
        out.replace(QStringLiteral("<手机>"), row.strMobile);
        out.replace(QStringLiteral("<称呼>"), row.Field(RecipientField::CallName));
        out.replace(QStringLiteral("<性别>"), row.Field(RecipientField::Sex));
        out.replace(QStringLiteral("<部门>"), row.Field(RecipientField::Custom1));
        if (out.size() > messaging::kMaxMessageLength)
            out.truncate(messaging::kMaxMessageLength);
        row.SetContent(out);
    }
}

const QString kPersonalText = QStringLiteral("<姓名><称呼>您好，您的账单<B列>元已出，到期日<D列>，请在<F列>前缴清。");
const QString kReminderText = QStringLiteral("<姓名><称呼>您好，<部门>的会议改到明天上午九点，请准时参加。");

void CheckSame(int count, bool columns, const QString& text)
{
    std::vector<RecipientRow> a = MakeRows(count, columns);
    std::vector<RecipientRow> b = a;
    messaging::ComposeRowTexts(a, text, columns, CustomFields());
    PlainLoop(b, text, columns);
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].Content() != b[i].Content()) {
            fprintf(stderr, "row %zu differs\n", i);
            std::abort();
        }
}

void BM_PersonalComposer(benchmark::State& state)
{
    std::vector<RecipientRow> rows = MakeRows(20000, true);
    for (auto _ : state)
        messaging::ComposeRowTexts(rows, kPersonalText, true, CustomFields());
}
BENCHMARK(BM_PersonalComposer)->Unit(benchmark::kMillisecond);

void BM_PersonalPlainLoop(benchmark::State& state)
{
    std::vector<RecipientRow> rows = MakeRows(20000, true);
    for (auto _ : state)
        PlainLoop(rows, kPersonalText, true);
}
BENCHMARK(BM_PersonalPlainLoop)->Unit(benchmark::kMillisecond);

void BM_ReminderComposer(benchmark::State& state)
{
    std::vector<RecipientRow> rows = MakeRows(10000, false);
    for (auto _ : state)
        messaging::ComposeRowTexts(rows, kReminderText, false, CustomFields());
}
BENCHMARK(BM_ReminderComposer)->Unit(benchmark::kMillisecond);

void BM_ReminderPlainLoop(benchmark::State& state)
{
    std::vector<RecipientRow> rows = MakeRows(10000, false);
    for (auto _ : state)
        PlainLoop(rows, kReminderText, false);
}
BENCHMARK(BM_ReminderPlainLoop)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    CheckSame(20000, true, kPersonalText);
    CheckSame(10000, false, kReminderText);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
