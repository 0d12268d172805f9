#pragma once
// The address-book page in the main window made as the application makes it, on a real database
// file: the fixture the page, contact-command and group-command tests share.
#include "shell/DbTestSupport.h"
#include "shell/FrameTestSupport.h"

#include "addressbook/AddressBookFrame.h"
#include "addressbook/page/AddressBookPage.h"

#include "shell/db/LocalDatabase.h"

#include <QContextMenuEvent>
#include <QTest>

namespace abtest {

using addressbook::AddressBookPage;
using frametest::FrameTest;
using uitest::ModalContext;

class AddressBookPageTest : public FrameTest {
protected:
    void SetUp() override
    {
        FrameTest::SetUp();
        addressbook::RegisterFramePages();
        ASSERT_TRUE(m_dir.isValid());
        m_path = m_dir.filePath(QStringLiteral("sms.dll"));
        ASSERT_TRUE(shell::CreateLocalDatabase(m_path));
        ASSERT_TRUE(shell::CreateDatabaseConnection());
        shell::g_strDbFilePath = m_path;
    }

    void Sql(const QString& sql) const
    {
        const QString out = dbtest::Shell(m_path, sql);
        ASSERT_FALSE(out.contains(QStringLiteral("<error>"))) << out.toStdString();
    }
    QString Query(const QString& sql) const { return dbtest::Shell(m_path, sql); }

    // n contacts c00001 ... in group `gid`, numbers 139000000001 ...
    void AddContacts(int n, const QString& gid = QStringLiteral("0"), const QString& prefix = QStringLiteral("c"))
    {
        if (n <= 0)
            return;
        Sql(QStringLiteral("WITH RECURSIVE s(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM s WHERE x < %1) "
                           "INSERT INTO Msg(UID, GID, M_Name, M_Handset) SELECT 'u', '%2', printf('%3%05d', x), "
                           "printf('139%08d', x) FROM s")
                .arg(n)
                .arg(gid, prefix));
    }

    AddressBookPage* MakeAndOpen()
    {
        if (!Make(true))
            return nullptr;
        Open();
        return m_frame->Part<AddressBookPage>();
    }
    // The tab's select, as a user's click raises it; returns once the page replaced the loading page.
    void Open()
    {
        uitest::Control(Hwnd(), QStringLiteral("SendBusiSms_btn"))->Select(1);
        uitest::Control(Hwnd(), QStringLiteral("LocalAddrBook_btn"))->Select(1);
        EXPECT_TRUE(frametest::WaitUntil([this] {
            return uitest::IsVisible(Hwnd(), QStringLiteral("layout_LocalAddrBook"))
                && !uitest::IsVisible(Hwnd(), QStringLiteral("layout_progress"));
        }));
        // Its task ends right after the swap; a click before that would be a repeat.
        EXPECT_TRUE(frametest::WaitUntil([this] { return shell::IsTaskThreadFinished(m_frame->m_pTaskThread); }));
    }

    AddressBookPage* Page() const { return m_frame->Part<AddressBookPage>(); }
    shell::CRSListCtrl* List() const { return Page()->m_listAddr; }
    QString PageEdit() const { return uitest::Text(Hwnd(), QStringLiteral("edit_listPageNum_CurPage")); }
    QString PageNote() const { return uitest::Text(Hwnd(), QStringLiteral("static_listPageNum_BehindNote")); }
    void Click(const char* name) { uitest::Click(Hwnd(), QString::fromLatin1(name)); }
    void GoTo(const QString& page)
    {
        uitest::SetText(Hwnd(), QStringLiteral("edit_listPageNum_CurPage"), page);
        Click("btn_ListGoPage_Addr");
    }
    void Select(std::initializer_list<int> rows)
    {
        for (int row : rows)
            List()->SetItemState(row, shell::LVIS_SELECTED, shell::LVIS_SELECTED);
    }
    QStringList Column(int column) const
    {
        QStringList texts;
        for (int row = 0; row < List()->GetItemCount(); ++row)
            texts << List()->GetItemText(row, column);
        return texts;
    }
    void ClickTree(QTreeWidgetItem* item)
    {
        QTreeWidget* tree = Page()->m_treeAddrGroup;
        const QPoint pos = item ? tree->visualItemRect(item).center()
                                : QPoint(10, tree->viewport()->height() - 5);
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, pos);
    }
    void RightClickRow(int row)
    {
        QTest::mouseClick(List()->viewport(), Qt::RightButton, {}, List()->GetItemRect(row).center());
    }
    // A right click on a group, as the user opens the group menu.
    void RightClickTree(QTreeWidgetItem* item)
    {
        QTreeWidget* tree = Page()->m_treeAddrGroup;
        const QPoint pos = tree->visualItemRect(item).center();
        QContextMenuEvent event(QContextMenuEvent::Mouse, pos, tree->viewport()->mapToGlobal(pos));
        QCoreApplication::sendEvent(tree->viewport(), &event);
    }
    QTreeWidgetItem* TreeItem(const QString& text) const
    {
        const auto found = Page()->m_treeAddrGroup->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
        return found.isEmpty() ? nullptr : found.first();
    }

    QTemporaryDir m_dir{dbtest::TempTemplate()};
    QString m_path;
};

} // namespace abtest
