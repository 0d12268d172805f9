#pragma once
// The real main window with the address book's part for the group-menu benchmarks: the shipped
// skin, the group tree filled from the current database and one group selected, as a user's
// click leaves it. Made once per program, after the database file is in place.
#include "BenchSkin.h"

#include "addressbook/AddressBookFrame.h"
#include "addressbook/page/AddressBookPage.h"
#include "shell/db/GroupTree.h"
#include "shell/frame/CMainFrame.h"
#include "shell/login/LoginGlobals.h"

#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

namespace benchab {

// Null when the window, its tree or the group could not be made.
inline shell::CMainFrame* FrameWithGroupSelected(qint64 groupId)
{
    static shell::CMainFrame* frame = [groupId]() -> shell::CMainFrame* {
        if (!benchskin::LoadShippedSkin())
            return nullptr;
        shell::g_bIsAdmin = 1;
        addressbook::RegisterFramePages();
        auto* f = new shell::CMainFrame;
        if (!f->Create())
            return nullptr;
        f->ShowWindow();
        auto* page = f->Part<addressbook::AddressBookPage>();
        if (!page || !page->m_treeAddrGroup)
            return nullptr;
        page->RefreshAfterRestore();
        for (QTreeWidgetItemIterator it(page->m_treeAddrGroup); *it; ++it) {
            if (shell::GroupIdOf(*it) == groupId) {
                page->m_treeAddrGroup->setCurrentItem(*it);
                (*it)->setSelected(true);
                return f;
            }
        }
        return nullptr;
    }();
    return frame;
}

} // namespace benchab
