#pragma once
// The main window: one frameless, resizable window whose whole surface is the skin layout
// "mainframe". Every page (send pages, address book, records, accounts, reports) is a group of
// skin layouts in it, switched by the navigation pane and the menus. The application constructs
// the object before the login and makes its window (Create) only after a completed login; when
// the window is destroyed the program's event loop ends and the object deletes itself, once the
// dialogs, menus and handlers it started have returned (SkinFrame::CallScope).
//
// Page subsystems fill the window without editing this class: see FrameExtensions.h (creators,
// forwarded operations, menu commands, native notifications, hooks) and AddPart/Part below (a
// page's own state, owned by the frame).
//
// Threads: the frame and its members belong to the UI thread. A task body hands what it learns
// for the frame (sub-account names, the logged-in name ...) over with its context's RunOnUi.
#include "platform/db/RowSet.h"
#include "platform/ui/SkinEventMap.h"
#include "platform/ui/SkinFrame.h"
#include "shell/db/CustomFields.h"
#include "shell/dialogs/CNoActiveWnd.h"
#include "shell/dialogs/CProgressGifDlg.h"
#include "shell/frame/FrameExtensions.h"
#include "shell/frame/FrameMenus.h"
#include "shell/task/CTaskThread.h"

#include <QFont>
#include <QMenu>
#include <QString>

#include <memory>
#include <typeindex>
#include <vector>

namespace shell {

// Which sent list the records page shows.
inline constexpr int TYPE_COMMON_SMS = 1;
inline constexpr int TYPE_COLOR_SMS = 2;

// The pages shown under the temporary tab, in the order they are hidden when another page opens.
inline constexpr const char16_t* kTemporaryTabPages[] = {
    u"layout_BirthDay",
    u"layout_hadSendSmsFirst",
    u"layout_receiveSmsInfo",
    u"layout_timingSmsInfo",
    u"layout_report_SendSuccRate",
    u"layout_report_MonthSendAmount",
    u"layout_report_DaySendAmount",
    u"layout_report_ChildSendAmount",
    u"layout_ChildAccoutMgr",
    u"layout_AccoutInfo",
    u"layout_SmsOnlineHelpInfo",
    u"layout_SmsSystemNoticeInfo",
};

// The paging controls of a paged list, found once at creation.
struct PagingControls {
    platform::skin::SkinControl* curPage = nullptr;    // edit of the current page number
    platform::skin::SkinControl* behindNote = nullptr; // "页/%d页"
    platform::skin::SkinControl* firstPage = nullptr;
    platform::skin::SkinControl* prePage = nullptr;
    platform::skin::SkinControl* nextPage = nullptr;
    platform::skin::SkinControl* endPage = nullptr;
    platform::skin::SkinControl* goPage = nullptr;
    platform::skin::SkinControl* frontNote = nullptr;
};

class CMainFrame : public platform::ui::SkinFrame, public PopupListPickSink {
    QUILLET_SKIN_EVENT_MAP(CMainFrame)
public:
    CMainFrame();
    ~CMainFrame() override;

    // ---- members several parts use -----------------------------------------------------------
    CTaskThread* m_pTaskThread = nullptr;
    CProgressGifDlg m_dlgBusy;              // the window's child while the window lives, never deleted by it
    std::unique_ptr<QMenu> m_hMainMenu;     // menu 129 once SetupMenuBar ran
    std::unique_ptr<QFont> m_pContentFont;  // the two message edits' font
    QString m_strLoginedName;               // LoginedName of the last GetAccountInfo reply
    int m_nCheckSmsType = TYPE_COMMON_SMS;
    std::vector<QString> m_vecSubAccountNames; // the sub-account filter comboboxes offer these
    int m_bAddrBookFromPane = 0;
    platform::db::RowSet m_pRecordset;      // the contact page pages through it
    std::vector<CustomFieldDef> m_vecCustomFields;
    PagingControls m_addrPaging;            // curPage and behindNote only
    PagingControls m_smsPaging;
    PagingControls m_colorPaging;
    platform::skin::SkinControl* m_pSendListDealNote = nullptr;
    platform::skin::SkinControl* m_pSendListDealNoteColor = nullptr;

    // ---- a page's own state, owned by the frame ----------------------------------------------
    // Kept until the frame goes, after its task has stopped; freed in reverse order of adding.
    template <class T>
    T* AddPart(std::unique_ptr<T> part)
    {
        T* raw = part.get();
        m_parts.push_back({typeid(T), std::shared_ptr<void>(std::move(part))});
        return raw;
    }
    template <class T>
    T* Part() const
    {
        for (const auto& p : m_parts)
            if (p.type == typeid(T))
                return static_cast<T*>(p.object.get());
        return nullptr;
    }

    // ---- routes of other parts into the frame ------------------------------------------------
    // A menu command (the menu bar's, or a page's context menu): the frame's own table first,
    // then the commands pages set. Unknown ids do nothing.
    void OnCommand(int id);
    void OnSkinCommand(int id) override { OnCommand(id); }
    // SC_MINIMIZE (the minimise box, or the window manager's minimise) goes to the
    // MinimizeWindow hook when one is set; everything else to the skin library.
    bool OnSkinSystemCommand(quint32 command) override;
    // A native control's notification (list clicks, edit changes ...), by control id.
    void OnNotify(int controlId, FrameNotify code);
    // The popup list of a combobox on this window was picked (OnFramePopupPick).
    void OnPopupListPick(platform::skin::SkinControl* combo) override;

    // ---- creation ----------------------------------------------------------------------------
    void CreateContentFont();
    // The text colour of the two message edits (2001 and 2002), set by their creators; other
    // edits keep the skin's colours.
    void OnCtlColor(QWidget* edit);
    void SetupMenuBar();
    void BuildNavigationPane(platform::skin::SkinControl* list);

    // ---- menus -------------------------------------------------------------------------------
    int MakeMenuOwnerDrawn(platform::skin::SkinControl* control, intptr_t first, intptr_t second);
    void OnMeasureItem(int controlId, MenuMeasureItem& item);
    void OnDrawItem(int controlId, const MenuDrawItem& item);

    // ---- navigation pane and menu operations -------------------------------------------------
    int ShowAddressBookPage(platform::skin::SkinControl* control, intptr_t first, intptr_t second);
    int OpenBlacklistManager(platform::skin::SkinControl* control, intptr_t first, intptr_t second);
    int ShowBirthdayPage(platform::skin::SkinControl* control, intptr_t first, intptr_t second);
    int ShowSentSmsPage(platform::skin::SkinControl* control, intptr_t first, intptr_t second);
    int ShowTimingSmsPage(platform::skin::SkinControl* control, intptr_t first, intptr_t second);
    int OnBtnReceiveSmsClick(platform::skin::SkinControl* control, intptr_t first, intptr_t second);
    int ShowSentColorSmsPage(platform::skin::SkinControl* control, intptr_t first, intptr_t second);
    int ShowAccountInfoPage(platform::skin::SkinControl* control, intptr_t first, intptr_t second);
    int ShowChildAccountPage(platform::skin::SkinControl* control, intptr_t first, intptr_t second);
    int OpenSystemSettings(platform::skin::SkinControl* control, intptr_t first, intptr_t second);
    int OnTimingSmsCheck(platform::skin::SkinControl* control, intptr_t first, intptr_t second);
    int OnReceiveSmsCheck(platform::skin::SkinControl* control, intptr_t first, intptr_t second);
    int OnNavItemClickNothing(platform::skin::SkinControl* control, intptr_t first, intptr_t second);
    void OpenSystemSettings(int firstTab);
    void SelectSendTab(int command);
    void OpenAreaLookup();
    void OpenPhraseLibrary();
    void ShowSystemNoticePage();
    void BackupDatabase();
    void RestoreDatabase();
    // Shows the layout `page` under the temporary tab and hides the other temporary-tab pages;
    // `progress` hides the page as well and shows the loading page instead.
    void HideAllPagesBut(const QString& page, bool progress);
    // After a dialog opened from the navigation pane: the pane marks the page shown again.
    void MarkShownPageInPane();

    // ---- operations other subsystems build (FrameOperations.h) --------------------------------
#define QUILLET_FRAME_OP_MEMBER(name)                                                                                  \
    int name(platform::skin::SkinControl* control, intptr_t first, intptr_t second)                                  \
    {                                                                                                                  \
        return Forward(FrameOp::name, control, first, second);                                                         \
    }
    QUILLET_FRAME_OPERATIONS(QUILLET_FRAME_OP_MEMBER)
#undef QUILLET_FRAME_OP_MEMBER

    // Runs the entry of `op`; without one, writes an INFO line naming the operation.
    int Forward(FrameOp op, platform::skin::SkinControl* control = nullptr, intptr_t first = 0, intptr_t second = 0);
    // Runs a hook; false when nobody set it.
    bool CallHook(FrameHook hook, intptr_t arg = 0);

protected:
    bool PreCreateWindow(platform::ui::FrameCreateParams& params) override;
    int OnCreate() override;
    void OnDestroy() override;
    void OnWindowDestroyed() override;

private:
    struct RecordPage;
    int StartRecordPage(const RecordPage& page);
    void PrepareNativeEdits(platform::skin::SkinWindow* window);
    void KeepPagingControls(platform::skin::SkinWindow* window);
    void HideFiltersForUser(platform::skin::SkinWindow* window);

    struct OwnedPart {
        std::type_index type;
        std::shared_ptr<void> object;
    };
    std::vector<OwnedPart> m_parts;
    std::unique_ptr<OwnerDrawMenuStyle> m_menuStyle;
};

// The application's main-window object: set by the application when it constructs the frame
// (before the login); cleared when that object is deleted, so the application's end deletes only
// a frame that never got a window.
CMainFrame* MainFrameObject();
void SetMainFrameObject(CMainFrame* frame);

} // namespace shell
