#pragma once
// The popup list of the skin comboboxes, on the skin layout "combobox_list_window". The opener
// fills m_listItems (or, for a long list, m_nItemCount and m_itemText) and calls ShowPopupList with the combobox's screen position; the popup shows
// there without taking the activation, gets the keys while open, and the call returns when it
// closes: after a pick (the combobox shows the picked text and its owner window is told once
// through PopupListPickSink), a click outside it, the owner window's deactivation, or the end of
// the program (its loop and the application's both end).
#include "platform/skin/SkinEvent.h"
#include "platform/ui/SkinEventMap.h"

#include <QPointer>
#include <QRect>
#include <QStringList>
#include <QWidget>

#include <functional>

class QListView;

namespace shell {

// The owner's notification of a pick (WM_USER + 2012), delivered as a call.
inline constexpr quint32 WM_POPUPLIST_PICK = 0x0400 + 2012;

// Implemented by the window that owns a combobox (the combobox's GetOwnerHwnd), or registered
// for it with SetPopupListPickSink when that window belongs to another object.
class PopupListPickSink {
public:
    virtual ~PopupListPickSink() = default;
    // The combobox already shows the picked text.
    virtual void OnPopupListPick(platform::skin::SkinControl* combo) = 0;
};
void SetPopupListPickSink(QWidget* ownerHwnd, PopupListPickSink* sink);

class NoActivatePopup;

class CNoActiveWnd {
public:
    static const platform::ui::SkinEventRow<CNoActiveWnd> kSkinEventMap[];

    CNoActiveWnd();
    ~CNoActiveWnd();
    CNoActiveWnd(const CNoActiveWnd&) = delete;
    CNoActiveWnd& operator=(const CNoActiveWnd&) = delete;

    // Shows the popup at (x, y) in screen coordinates with the size (cx, cy) and returns when it
    // has closed: 0, or -1 when there is no owner or the popup cannot be made.
    int ShowPopupList(QWidget* owner, int x, int y, int cx, int cy, platform::skin::SkinControl* combo);

    int OnSkinEvent(platform::skin::SkinControl* control, const platform::skin::SkinEventRecord& record);
    int OnPopupListSelect(platform::skin::SkinControl* control, intptr_t first, intptr_t second);

    QStringList m_listItems;
    // In place of m_listItems: m_nItemCount rows whose texts are made only as they are drawn or
    // picked (row i reads m_itemText(i)), none wider than the last.
    int m_nItemCount = 0;
    std::function<QString(int)> m_itemText;
    bool m_bDone = false;
    int m_nPicked = -1; // the row of m_listItems picked, -1 when the popup closed without a pick
    QPointer<QWidget> m_hOwner;
    QRect m_rect;
    platform::skin::SkinControl* m_pCombo = nullptr;

    // The popup while it is shown (for tests and the modal runner's record).
    QWidget* GetHwnd() const;

private:
    friend class NoActivatePopup;
    int OnCreate();
    QListView* ListWidget() const; // the popup's list box, null before OnCreate
    void Finish();
    void DestroyPopup();

    QPointer<NoActivatePopup> m_window;  // a child of the owner window while shown
};

} // namespace shell
