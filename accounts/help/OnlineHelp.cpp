/*
 * Builds the three online-help lists inside the skin window's placeholders and gives each its one
 * header column. CreateOnlineHelpLists finds each placeholder by name, creates a list with its
 * section's id, attaches it, and only then passes the array to FillOnlineHelpLists. Both functions
 * index kSections by position, so its order decides which placeholder, id and heading belong
 * together.
 */
#include "accounts/help/OnlineHelp.h"

#include "platform/skin/SkinControl.h"
#include "platform/skin/SkinWindow.h"
#include "shell/controls/CRSListCtrl.h"
#include "shell/frame/CMainFrame.h"

namespace accounts {
namespace {

struct HelpSection {
    const char16_t* placeholder;
    int id;
    const char16_t* heading;
};

constexpr HelpSection kSections[] = {
    {u"listview_SmsOnlineHelpInfo_Intro", 3026, u"使用岚雀讯达，您将可以"},
    {u"listview_SmsOnlineHelpInfo_Advantage", 3027, u"系统优势"},
    {u"listview_SmsOnlineHelpInfo_Glossary", 3028, u"术语解释"},
};

} // namespace

void CreateOnlineHelpLists(shell::CMainFrame& frame)
{
    platform::skin::SkinWindow* window = frame.GetSkinWindow();
    if (!window)
        return;
    shell::CRSListCtrl* lists[3] = {};
    for (int i = 0; i < 3; ++i) {
        platform::skin::SkinControl* host = window->FindControl(QString::fromUtf16(kSections[i].placeholder));
        // A missing placeholder stops creation here. Lists already attached stay, but none of them
        // gets a header, because FillOnlineHelpLists is only reached after the loop.
        if (!host)
            return;
        auto* list = new shell::CRSListCtrl;
        list->setObjectName(QString::fromUtf16(kSections[i].placeholder));
        list->Create(shell::LVS_SINGLESEL, QRect(), frame.GetHwnd(), kSections[i].id);
        list->SetExtendedStyle(list->GetExtendedStyle() | shell::LVS_EX_FULLROWSELECT);
        // A refused list is deleted here, and creation stops the same way as for a missing
        // placeholder.
        if (!host->AttachChild(list)) {
            delete list;
            return;
        }
        lists[i] = list;
    }
    FillOnlineHelpLists(lists);
}

void FillOnlineHelpLists(shell::CRSListCtrl* const (&lists)[3])
{
    for (int i = 0; i < 3; ++i) {
        // Null entries are skipped, so a partly filled array is accepted.
        if (!lists[i])
            continue;
        lists[i]->DeleteAllItems();
        lists[i]->InsertColumn(0, QString::fromUtf16(kSections[i].heading), shell::LVCFMT_LEFT, 750);
    }
}

} // namespace accounts
