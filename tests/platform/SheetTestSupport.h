#pragma once
// Shared by the spreadsheet reading tests: a scratch folder, the client's log caught in it,
// and fixtures written by Debian's python.
#include "core/log/Logger.h"
#include "support/LogFolder.h"
#include "platform/sheet/SheetReader.h"
#include "platform/sheet/SheetRows.h"
#include "support/BuiltXlsReader.h"
#include "support/TestSupport.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace sheettest {

class SheetTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(logs.IsValid());
        testsupport::UseBuiltXlsReader();
    }

    QString Path(const QString& name) const { return dir.path() + QLatin1Char('/') + name; }

    // Runs a fixture script with the target path as sys.argv[1]; fails the test when it fails.
    QString MakeWithPython(const QString& name, const QString& code) const
    {
        const QString path = Path(name);
        const auto result = testsupport::RunPython(code, {path});
        EXPECT_EQ(result.exitCode, 0) << result.err.constData();
        return path;
    }

    QString ClientLog() const { return logs.ClientLogText(); }

    // A file that is no readable workbook: listing gives the message (the unreadable-workbook one
    // unless told), empty lists and the ERROR line; reading a sheet of it fails with no rows.
    void ExpectUnreadable(const QString& path, const QString& message = platform::sheet::UnreadableWorkbookMessage())
    {
        using namespace platform::sheet;
        QStringList sheets{"stale"}, columns{"A列"};
        const SheetListResult result = SetXlsxVectorListInfo(sheets, columns, path);
        EXPECT_FALSE(result.ok) << qPrintable(path);
        EXPECT_EQ(result.message, message);
        EXPECT_TRUE(sheets.isEmpty());
        EXPECT_TRUE(columns.isEmpty());
        EXPECT_TRUE(ClientLog().contains(QLatin1String(kListSheetsFailedLog)));
        SheetRows rows;
        EXPECT_FALSE(ReadSheetRows(path, "数据$", rows));
        EXPECT_TRUE(rows.Empty());
    }

    // Reading `sheet` of `path` fails at once (not by the reader's time limit), leaves no rows of
    // the stale ones, logs `logged` and tells the user `message`.
    void ExpectRowsRefused(const QString& path, const QString& sheet, const char* logged, const QString& message)
    {
        using namespace platform::sheet;
        SheetRows rows;
        rows.AppendRow({"stale"});
        QString told;
        EXPECT_FALSE(ReadSheetRows(path, sheet, rows, &told));
        EXPECT_TRUE(rows.Empty());
        EXPECT_TRUE(ClientLog().contains(QLatin1String(logged))) << qPrintable(ClientLog());
        EXPECT_FALSE(ClientLog().contains("no answer within")) << qPrintable(ClientLog());
        EXPECT_EQ(told.isEmpty() ? UnreadableWorkbookMessage() : told, message);
    }

    QTemporaryDir dir;
    testsupport::ScopedLogFolder logs;
};

// The rows as one list of lists, missing trailing cells filled in, for whole-table comparisons.
inline std::vector<QStringList> Table(const platform::sheet::SheetRows& rows)
{
    std::vector<QStringList> table;
    for (const QStringList& row : rows.Rows()) {
        QStringList cells = row;
        while (cells.size() < rows.columnCount)
            cells << QString();
        table.push_back(cells);
    }
    return table;
}

} // namespace sheettest
