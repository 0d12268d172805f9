// Users on two threads sharing the one connection object, each opening and closing it
// around its work as every user of the local database does.
#include "DbTestSupport.h"

#include "shell/db/ContactStatements.h"
#include "shell/db/CustomFields.h"
#include "shell/db/GroupStatements.h"

#include "platform/skin/UiThread.h"

#include <atomic>
#include <future>
#include <thread>

using namespace shell;

namespace {

class DbConcurrencyTest : public dbtest::DbFixture {};

// One thread's mix: mostly look-ups, every tenth operation an insert.
void RunUser(int user, int operations, std::atomic<int>& errors, std::atomic<int>& inserted)
{
    for (int i = 0; i < operations; ++i) {
        LocalDatabaseSession session;
        if (!session) {
            ++errors;
            continue;
        }
        platform::db::Connection& db = session.connection();
        platform::db::Status st;
        switch (i % 10) {
        case 0: {
            ContactColumns c;
            c.name = QStringLiteral("user%1-%2").arg(user).arg(i);
            c.handset = QStringLiteral("13%1%2").arg(user).arg(i, 8, 10, QLatin1Char('0'));
            st = InsertContact(db, c);
            inserted += st ? 1 : 0;
            break;
        }
        case 1:
        case 2:
            st = FindContactsByHandset(db, QStringLiteral("13%1%2").arg(1 - user).arg(i - 1, 8, 10, QLatin1Char('0'))).status;
            break;
        case 3: {
            qint64 n = 0;
            st = CountContacts(db, QuickSearchFilter(QStringLiteral("user")), &n);
            break;
        }
        case 4: {
            std::vector<CustomFieldDef> fields;
            st = ReadCustomFields(db, fields);
            if (st && fields.size() != 19) {
                st = platform::db::Status::Error(1, QStringLiteral("fields missing"));
            }
            break;
        }
        case 5:
            st = SelectGroupChildren(db, 0).status;
            break;
        default:
            st = SelectContactPage(db, {}, 1, 50).status;
            break;
        }
        if (!st) {
            ++errors;
            ADD_FAILURE() << "user " << user << " op " << i << ": " << qPrintable(st.message);
        }
    }
}

TEST_F(DbConcurrencyTest, TwoThreadsOfMixedLookupsAndInsertsSeeNoError)
{
    constexpr int kOperations = 1000;
    std::atomic<int> errors{0};
    std::atomic<int> inserted{0};
    std::thread a(RunUser, 0, kOperations, std::ref(errors), std::ref(inserted));
    std::thread b(RunUser, 1, kOperations, std::ref(errors), std::ref(inserted));
    a.join();
    b.join();
    EXPECT_EQ(errors.load(), 0);
    EXPECT_EQ(inserted.load(), 2 * kOperations / 10);
    EXPECT_EQ(dbtest::Shell(m_path, QStringLiteral("SELECT COUNT(*) FROM Msg;")), QString::number(inserted.load()));
    EXPECT_FALSE(g_pConnection->IsOpen());
}

} // namespace

namespace {

// A task holds the connection and hands work to the UI thread; the UI thread opens meanwhile.
// The open serves that work instead of blocking, so the task can finish and close; an open made
// from the served work itself is refused at once instead of deadlocking.
TEST_F(DbConcurrencyTest, UiThreadOpenServesTheUiWorkOfTheHolder)
{
    std::promise<void> holding;
    std::atomic<bool> handOverRan{false};
    platform::db::Status nestedOpen;
    std::thread task([&] {
        LocalDatabaseSession session;
        ASSERT_TRUE(session);
        holding.set_value();
        // Posted work and a waited-for hand-over, as a task's apply steps are.
        platform::skin::PostToUiThread([&] { nestedOpen = OpenLocalDatabase(); });
        handOverRan = platform::skin::InvokeOnUiThread([] {});
        ContactColumns c;
        c.name = QStringLiteral("written by the task");
        EXPECT_TRUE(InsertContact(session.connection(), c));
    });
    holding.get_future().wait();
    {
        LocalDatabaseSession ui;
        ASSERT_TRUE(ui) << qPrintable(ui.status().message);
        EXPECT_TRUE(handOverRan);
        EXPECT_FALSE(nestedOpen);
        EXPECT_EQ(nestedOpen.code, 5 /* busy */);
        qint64 n = 0;
        ASSERT_TRUE(CountContacts(ui.connection(), QuickSearchFilter(QStringLiteral("task")), &n));
        EXPECT_EQ(n, 1);
    }
    task.join();
}

} // namespace
