// The main window's menu bar: menu 129 handed to the skin's "menubar", its items painted by the
// window, and the commands of its items.
#include "shell/frame/CMainFrame.h"

#include <QFontMetrics>
#include <QPainter>

namespace shell {

using platform::skin::SkinControl;

namespace {

// The menu palette. Separators and unselected items get kMenuBack, a selected item gets
// kMenuSelectedBack, and a grayed item takes kMenuGrayedText whether selected or not.
const QColor kMenuBack(214, 236, 253);
const QColor kMenuText(43, 84, 126);
const QColor kMenuSelectedBack(49, 106, 197);
const QColor kMenuSelectedText(250, 250, 250);
const QColor kMenuGrayedText(194, 194, 194);

} // namespace

void CMainFrame::SetupMenuBar()
{
    m_hMainMenu = LoadMainMenu();
    // The three commands are dropped from the loaded menu and never reach the menu bar.
    // DeleteMenuCommand's false result is ignored, so a menu that already lacks one of them is
    // accepted.
    DeleteMenuCommand(m_hMainMenu.get(), ID_TOP_UP);
    DeleteMenuCommand(m_hMainMenu.get(), ID_ONLINE_HELP);
    DeleteMenuCommand(m_hMainMenu.get(), ID_ONLINE_CHAT);
    // The style is built once and reused on later calls. Its callbacks pass control id 0, the only
    // id OnDrawItem paints.
    if (!m_menuStyle) {
        m_menuStyle = std::make_unique<OwnerDrawMenuStyle>(
            [this](MenuMeasureItem& item) { OnMeasureItem(0, item); },
            [this](const MenuDrawItem& item) { OnDrawItem(0, item); });
    }
    // Each popup takes the main window's font; with no window the popups keep their own.
    if (QWidget* hwnd = GetHwnd())
        for (QAction* action : m_hMainMenu->actions())
            if (QMenu* sub = action->menu())
                sub->setFont(hwnd->font());
    // Without a "menubar" control the menu is loaded but shown nowhere.
    if (SkinControl* menubar = FindControl(QStringLiteral("menubar")))
        menubar->SetMenuHandle(m_hMainMenu.get());
}

int CMainFrame::MakeMenuOwnerDrawn(SkinControl*, intptr_t first, intptr_t)
{
    // The first argument carries the QMenu pointer as an integer. A null menu, or a call before
    // SetupMenuBar has made the style, marks nothing; 0 is returned in every case.
    auto* menu = reinterpret_cast<QMenu*>(first);
    if (menu && m_menuStyle)
        m_menuStyle->MarkOwnerDrawn(menu);
    return 0;
}

void CMainFrame::OnMeasureItem(int, MenuMeasureItem& item)
{
    item.width = 120;
    // Every item is 120 pixels wide; a separator (id 0) is 1 pixel tall and each command 20.
    item.height = item.itemId == 0 ? 1 : 20;
}

void CMainFrame::OnDrawItem(int controlId, const MenuDrawItem& item)
{
    if (controlId != 0 || !item.painter)
        return;
    QPainter& p = *item.painter;
    const QRect rect = item.rect;
    const QRect leftStrip(rect.left(), rect.top(), 20, rect.height());
    QString text = item.text;
    QColor textColour = kMenuText;
    // A separator gets only its background: clearing the text makes the empty-text test below
    // return before any drawing.
    if (item.itemId == 0) {
        p.fillRect(rect, kMenuBack);
        text.clear();
    } else if (item.selectAction && item.selected) {
        p.fillRect(rect, kMenuSelectedBack);
        textColour = item.grayed ? kMenuGrayedText : kMenuSelectedText;
    } else {
        p.fillRect(rect, kMenuBack);
        p.fillRect(leftStrip, kMenuBack);
        textColour = item.grayed ? kMenuGrayedText : kMenuText;
    }
    if (text.isEmpty())
        return;
    // One line, 20 pixels in and 5 down, cut with an ellipsis where the item ends.
    const QRect textRect = rect.adjusted(20, 5, 0, 0);
    p.setPen(textColour);
    // For a 120-pixel item the text has 100 pixels left after the 20-pixel indent; longer text
    // ends in an ellipsis.
    const QString shown = QFontMetrics(p.font()).elidedText(text, Qt::ElideRight, textRect.width());
    p.drawText(textRect, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, shown);
}

void CMainFrame::OnCommand(int id)
{
    CallScope call(this);
    switch (id) {
    case ID_SEND_SMS:
    case ID_SEND_MARKET_SMS:
    case ID_SEND_PER_SMS:
    case ID_SEND_COLOR_SMS:
        SelectSendTab(id);
        return;
    case ID_PHRASE_LIBRARY:
        OpenPhraseLibrary();
        return;
    case ID_SETTINGS:
        OpenSystemSettings(0);
        return;
    case ID_BACKUP_DATABASE:
        BackupDatabase();
        return;
    case ID_RESTORE_DATABASE:
        RestoreDatabase();
        return;
    case ID_AREA_LOOKUP:
        OpenAreaLookup();
        return;
    case ID_BALANCE:
        ShowAccountInfoPage(nullptr, 0, 0);
        if (SkinControl* page = FindControl(QStringLiteral("layout_AccoutInfo")))
            page->Redraw();
        return;
    case ID_CHILD_ACCOUNTS:
        ShowChildAccountPage(nullptr, 0, 0);
        return;
    case ID_SYSTEM_NOTICE:
        ShowSystemNoticePage();
        return;
    case ID_USER_MANUAL:
        Forward(FrameOp::OpenUserManual);
        return;
    case ID_ONLINE_UPGRADE:
        Forward(FrameOp::CheckOnlineUpgrade);
        return;
    case ID_SAFE_EXIT:
        Forward(FrameOp::ConfirmExit);
        return;
    default:
        break;
    }
    // Ids not handled above go to the registered command table; an id found nowhere does nothing.
    if (const FrameCommandFn* command = FindFrameCommand(id))
        (*command)(*this, id);
}

} // namespace shell
