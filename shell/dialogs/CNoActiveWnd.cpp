#include "shell/dialogs/CNoActiveWnd.h"

#include "platform/skin/SkinControl.h"
#include "platform/skin/SkinStyle.h"
#include "platform/ui/CurrentSkin.h"
#include "platform/ui/Marshal.h"
#include "platform/ui/ModalRunner.h"
#include "shell/dialogs/PopupPlacement.h"

#include <QHash>

#include <algorithm>
#include <QKeyEvent>
#include <QListView>
#include <QMouseEvent>
#include <QScrollBar>

#include <mutex>

namespace shell {

using platform::skin::SkinControl;
using platform::skin::SkinEventRecord;

namespace {

const QString kLayout = QStringLiteral("combobox_list_window");
const QString kListBox = QStringLiteral("combobox_popup_listbox");

std::mutex g_sinksMutex;
QHash<QWidget*, PopupListPickSink*>& Sinks()
{
    static QHash<QWidget*, PopupListPickSink*> sinks;
    return sinks;
}

PopupListPickSink* SinkFor(QWidget* hwnd)
{
    if (auto* sink = dynamic_cast<PopupListPickSink*>(hwnd))
        return sink;
    std::lock_guard lock(g_sinksMutex);
    return Sinks().value(hwnd, nullptr);
}

// Draws the list's rows kPopupListRowHeight high (the openers size the popup in those rows) and
// returns the width that shows its widest item whole in a popup `height` pixels tall: the list
// never scrolls sideways, and a popup narrower than its items widens to the right. Rows made on
// demand are measured by their last row, the widest of them, not made one by one.
int FitListRows(QListView* list, int height, bool madeRows)
{
    list->setStyleSheet(QStringLiteral("QListView::item { height: %1px; }").arg(kPopupListRowHeight));
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->ensurePolished();
    const int frame = 2 * list->frameWidth();
    const int rows = list->model()->rowCount();
    int width = frame;
    if (madeRows && rows > 0)
        width += list->sizeHintForIndex(list->model()->index(rows - 1, 0)).width();
    else
        width += list->sizeHintForColumn(0);
    if (qint64(rows) * kPopupListRowHeight > height - frame)
        width += list->verticalScrollBar()->sizeHint().width();
    return width;
}

} // namespace

void SetPopupListPickSink(QWidget* ownerHwnd, PopupListPickSink* sink)
{
    if (!ownerHwnd)
        return;
    std::lock_guard lock(g_sinksMutex);
    if (!sink) {
        Sinks().remove(ownerHwnd);
        return;
    }
    if (!Sinks().contains(ownerHwnd)) {
        QObject::connect(ownerHwnd, &QObject::destroyed, [ownerHwnd] {
            std::lock_guard inner(g_sinksMutex);
            Sinks().remove(ownerHwnd);
        });
    }
    Sinks().insert(ownerHwnd, sink);
}

// The popup's native window: a Qt popup (it takes the mouse and the keys while open but not the
// activation) that passes its skin events to the CNoActiveWnd and watches the owner window.
class NoActivatePopup : public QWidget, public platform::skin::SkinEventSink {
public:
    NoActivatePopup(CNoActiveWnd* wnd, QWidget* ownerWindow)
        : QWidget(ownerWindow, Qt::Popup | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint), m_wnd(wnd)
    {
        setAttribute(Qt::WA_ShowWithoutActivating);
    }

    int OnSkinEvent(SkinControl* control, const SkinEventRecord& record) override
    {
        return m_wnd->OnSkinEvent(control, record);
    }

    bool eventFilter(QObject*, QEvent* event) override
    {
        // The popup lives while its owner window is the active window.
        switch (event->type()) {
        case QEvent::WindowDeactivate:
        case QEvent::Hide:
        case QEvent::Close:
            m_wnd->Finish();
            break;
        default:
            break;
        }
        return false;
    }

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        // Keys stay with the popup; Esc closes it without a pick.
        if (event->key() == Qt::Key_Escape)
            m_wnd->Finish();
        event->accept();
    }

    void mousePressEvent(QMouseEvent* event) override
    {
        // A press outside the popup (Qt hands it to the open popup) closes it.
        if (!rect().contains(event->position().toPoint()))
            m_wnd->Finish();
        event->accept();
    }

private:
    CNoActiveWnd* m_wnd;
};

const platform::ui::SkinEventRow<CNoActiveWnd> CNoActiveWnd::kSkinEventMap[] = {
    {u"combobox_popup_listbox", platform::ui::SKIN_EVENT_SELECT, &CNoActiveWnd::OnPopupListSelect},
    {nullptr, 0, nullptr},
};

CNoActiveWnd::CNoActiveWnd() = default;

CNoActiveWnd::~CNoActiveWnd()
{
    if (m_window)
        platform::ui::RunOnUi([this] { DestroyPopup(); });
}

QWidget* CNoActiveWnd::GetHwnd() const
{
    return m_window.data();
}

int CNoActiveWnd::OnSkinEvent(SkinControl* control, const SkinEventRecord& record)
{
    return platform::ui::DispatchSkinEvent(this, kSkinEventMap, control, record);
}

int CNoActiveWnd::ShowPopupList(QWidget* owner, int x, int y, int cx, int cy, SkinControl* combo)
{
    if (!owner)
        return -1;
    const std::thread::id asker = std::this_thread::get_id();
    const bool fromWorker = !platform::ui::IsUiThread();
    return platform::ui::RunOnUi([&]() -> int {
        m_hOwner = owner;
        m_rect = QRect(x, y, cx, cy);
        m_pCombo = combo;
        m_bDone = false;
        m_nPicked = -1;
        m_window = new NoActivatePopup(this, owner->window());
        if (OnCreate() == -1) {
            DestroyPopup();
            return -1;
        }
        if (auto* list = ListWidget())
            m_rect.setWidth(std::max(m_rect.width(), FitListRows(list, m_rect.height(), bool(m_itemText))));
        m_window->setGeometry(m_rect);
        owner->window()->installEventFilter(m_window.data());

        platform::ui::ModalRequest request;
        request.className = QStringLiteral("CNoActiveWnd");
        request.layout = kLayout;
        request.items = m_listItems;
        request.position = m_rect.topLeft();
        request.askingThread = asker;
        request.fromWorker = fromWorker;
        if (!m_bDone)
            platform::ui::RunPopupWindow(m_window.data(), request);
        DestroyPopup();
        return 0;
    });
}

int CNoActiveWnd::OnCreate()
{
    platform::skin::SkinStyle* style = platform::ui::CurrentSkin();
    if (!style)
        return -1;
    style->AttachSkinWindow(m_window.data(), kLayout);
    platform::skin::SkinWindow* skin = style->GetSkinWindow(m_window.data());
    if (!skin)
        return -1;
    SkinControl* list = skin->FindControl(kListBox);
    if (!list)
        return 0;
    if (m_itemText) {
        list->SetItemSource(m_nItemCount, m_itemText);
        return 0;
    }
    for (int i = 0; i < m_listItems.size(); ++i)
        list->InsertItem(i, m_listItems.at(i));
    return 0;
}

QListView* CNoActiveWnd::ListWidget() const
{
    platform::skin::SkinStyle* style = platform::ui::CurrentSkin();
    platform::skin::SkinWindow* skin = style && m_window ? style->GetSkinWindow(m_window.data()) : nullptr;
    SkinControl* list = skin ? skin->FindControl(kListBox) : nullptr;
    return list ? qobject_cast<QListView*>(list->Widget()) : nullptr;
}

int CNoActiveWnd::OnPopupListSelect(SkinControl* control, intptr_t, intptr_t second)
{
    const int index = int(second);
    const bool picked = control && index >= 0 && index < control->GetItemCount() && m_pCombo;
    if (picked) {
        m_nPicked = index;
        m_pCombo->SetText(control->GetItemText(index));
        m_pCombo->Redraw();
    }
    // Closed before the owner hears of the pick: an open Qt popup would take the mouse and the
    // keys from a dialog the owner's handler shows.
    Finish();
    if (picked) {
        if (PopupListPickSink* sink = SinkFor(m_pCombo->GetOwnerHwnd()))
            sink->OnPopupListPick(m_pCombo);
    }
    return 0;
}

void CNoActiveWnd::Finish()
{
    m_bDone = true;
    if (m_window && m_window->isVisible())
        m_window->hide();
}

void CNoActiveWnd::DestroyPopup()
{
    if (!m_window)
        return;
    if (m_hOwner)
        m_hOwner->window()->removeEventFilter(m_window.data());
    m_window->hide();
    if (platform::skin::SkinStyle* style = platform::ui::CurrentSkin())
        style->DetachSkinWindow(m_window.data());
    delete m_window.data();
}

} // namespace shell
