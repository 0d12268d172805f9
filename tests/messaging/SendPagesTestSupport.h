/*
 * Test fixture that starts the main frame through FrameTest, gives it a fresh local database in a
 * temporary directory, and reaches the send pages through that frame. The order in SetUp matters:
 * the database file, its connection and the global database path come first, then the pages are
 * registered, the frame is made, and only then are the pages looked up. The helpers drive and read
 * controls by their skin names through uitest. They also replace or append rows in the shared
 * recipient vector and redraw whichever list is current, and write blacklist rows through a
 * database session.
 */
#pragma once
// The send pages in the real main window (offscreen, shipped skin), with a fresh local database
// and the scripted user of the frame tests.
#include "shell/FrameTestSupport.h"

#include "messaging/SendPages.h"
#include "shell/db/LocalDatabase.h"
#include "shell/db/DbSchema.h"

#include <QKeyEvent>
#include <QTemporaryDir>

namespace sendtest {

using messaging::RecipientRow;
using messaging::SendPages;

// Gives "139" followed by i zero-padded to eight digits, so Number(1) is "13900000001" and
// Number(1001) is "13900001001". Every number has eleven digits while i stays below 100000000.
inline QString Number(int i)
{
    return QStringLiteral("139%1").arg(i, 8, 10, QLatin1Char('0'));
}

class SendPagesTest : public frametest::FrameTest {
protected:
    void SetUp() override
    {
        FrameTest::SetUp();
        ASSERT_TRUE(m_dir.isValid());
        // The database file lives in the temporary directory, so each test gets its own and it is
        // deleted with the directory.
        m_dbPath = m_dir.filePath(QStringLiteral("sms.dll"));
        ASSERT_TRUE(shell::CreateLocalDatabase(m_dbPath));
        ASSERT_TRUE(shell::CreateDatabaseConnection());
        // The global path is pointed at this file so that code opening the local database, such as
        // the blacklist loader, reads it.
        shell::g_strDbFilePath = m_dbPath;
        messaging::RegisterFramePages();
        // The frame is made only after the database and page registration are in place, and the
        // pages are fetched from it afterwards.
        ASSERT_NE(Make(true), nullptr);
        m_pages = &messaging::SendPagesOf(*m_frame);
    }

    SendPages& Pages() { return *m_pages; }
    shell::CRSListCtrl& SmsList() { return *m_pages->m_listSmsRecipients; }
    shell::CRSListCtrl& ColorList() { return *m_pages->m_listColorRecipients; }
    QString Text(const char* name) const { return uitest::Text(Hwnd(), QString::fromUtf8(name)); }
    bool Visible(const char* name) const { return uitest::IsVisible(Hwnd(), QString::fromUtf8(name)); }
    void Click(const char* name) { uitest::MouseClick(Hwnd(), QString::fromUtf8(name)); }
    void Tab(const char* name) { Click(name); }
    // Keys typed one by one into a skin edit, as a keyboard or input method delivers them (the
    // test library's own typing knows ASCII only).
    void TypeKeys(const char* name, const QString& text)
    {
        QWidget* edit = uitest::Control(Hwnd(), QString::fromUtf8(name))->GetEditHwnd();
        ASSERT_NE(edit, nullptr);
        edit->setFocus();
        for (const QChar c : text) {
            // Each character travels as the event's text with an unknown key code, so non-ASCII
            // characters such as full-width digits reach the edit as typed.
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
            QCoreApplication::sendEvent(edit, &press);
            QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
            QCoreApplication::sendEvent(edit, &release);
        }
    }

    // `count` rows named after their number, then the page shown.
    void Fill(int count, int itemData = -1)
    {
        // Rows are appended to the existing ones, not put in their place: row i+1 is named
        // "n<i+1>" with Number(i+1).
        for (int i = 0; i < count; ++i)
            Pages().m_vecRecipients.emplace_back(QStringLiteral("n%1").arg(i + 1), Number(i + 1), itemData);
        Pages().RefreshRecipientPage(*Pages().CurrentList());
    }
    void SetNumbers(const QStringList& numbers)
    {
        // Every row is replaced by a nameless row with item data -1, and the current list is
        // redrawn.
        Pages().m_vecRecipients.clear();
        for (const QString& n : numbers)
            Pages().m_vecRecipients.emplace_back(QString(), n, -1);
        Pages().RefreshRecipientPage(*Pages().CurrentList());
    }
    QStringList Numbers() const
    {
        QStringList numbers;
        for (const RecipientRow& row : m_pages->m_vecRecipients)
            numbers << row.strMobile;
        return numbers;
    }
    void AddBlacklist(const QStringList& numbers)
    {
        shell::LocalDatabaseSession session;
        ASSERT_TRUE(bool(session));
        for (const QString& n : numbers)
            ASSERT_TRUE(session.connection().Execute(QStringLiteral("INSERT INTO BlackSim(BlackSim) VALUES (?)"), {n}).ok);
    }

    // QTemporaryDir replaces the XXXXXX with unique characters and removes the directory when the
    // fixture is destroyed.
    QTemporaryDir m_dir{QDir::tempPath() + QStringLiteral("/quillet-send-XXXXXX")};
    QString m_dbPath;
    SendPages* m_pages = nullptr;
};

} // namespace sendtest
