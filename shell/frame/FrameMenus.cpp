/*
 * Builds the main window's menu bar from a static table and supplies a proxy style through which
 * the frame measures and paints chosen menus itself. Each action carries its command id in its
 * data; that id is how DeleteMenuCommand finds an item and how the style tells the frame's
 * callbacks which item they handle, with separators reporting 0. A menu becomes owner-drawn only
 * through MarkOwnerDrawn, which tags it with a property and installs the style. Every style
 * override checks that tag first and otherwise defers to the base style, so unmarked menus look as
 * usual.
 */
#include "shell/frame/FrameMenus.h"

#include <QAction>
#include <QMenu>
#include <QPainter>
#include <QStyleOptionMenuItem>

namespace shell {

namespace {

// Id 0 stands for a separator; LoadMainMenu never reads the text of such a row.
struct MenuRow {
    int id; // 0: separator
    const char16_t* text;
};

// A top-level popup: its title, where & marks the mnemonic letter, and its items in display order.
struct PopupRow {
    const char16_t* title;
    std::initializer_list<MenuRow> items;
};

// Each id is stored as its action's data, so later lookups go by id rather than by the shown text.
const PopupRow kMainMenu[] = {
    {u"短信(&S)",
     {{ID_SEND_SMS, u"发送短信"},
      {ID_SEND_MARKET_SMS, u"发送提醒短信"},
      {ID_SEND_PER_SMS, u"发送个性短信"},
      {ID_SEND_COLOR_SMS, u"发送彩信"},
      {0, nullptr},
      {ID_PHRASE_LIBRARY, u"短语库"}}},
    {u"工具(&T)",
     {{ID_SETTINGS, u"设置"},
      {ID_BACKUP_DATABASE, u"备份数据库"},
      {ID_RESTORE_DATABASE, u"恢复数据库"},
      {0, nullptr},
      {ID_AREA_LOOKUP, u"手机归属地查询"}}},
    {u"账户管理(&A)", {{ID_BALANCE, u"余额查询"}, {ID_CHILD_ACCOUNTS, u"子帐号管理"}, {ID_TOP_UP, u"账户充值"}}},
    {u"帮助(&H)",
     {{ID_ONLINE_HELP, u"在线帮助"},
      {ID_SYSTEM_NOTICE, u"系统公告"},
      {ID_USER_MANUAL, u"使用手册"},
      {ID_ONLINE_CHAT, u"在线沟通"},
      {ID_ONLINE_UPGRADE, u"在线升级"},
      {ID_SAFE_EXIT, u"安全退出"}}},
};

// Dynamic property set on the menus this style handles; IsOwnerDrawn reads it back.
constexpr char kOwnerDrawn[] = "quilletOwnerDrawn";

// The item an option paints: the action under its rectangle.
QAction* ActionOf(const QStyleOption* option, const QWidget* widget)
{
    // A non-menu widget gives null, and so does a point between items; drawControl then reports id
    // 0 and empty text.
    const auto* menu = qobject_cast<const QMenu*>(widget);
    return menu ? menu->actionAt(option->rect.center()) : nullptr;
}

int CommandOf(const QAction* action)
{
    // Null and separator both give 0, as separators carry in the table; an action without int data
    // also yields 0 from toInt.
    if (!action || action->isSeparator())
        return 0;
    return action->data().toInt();
}

} // namespace

std::unique_ptr<QMenu> LoadMainMenu()
{
    // The sub-menus and actions are children of this menu, so the caller's unique_ptr frees them
    // all.
    auto menu = std::make_unique<QMenu>();
    for (const PopupRow& popup : kMainMenu) {
        QMenu* sub = menu->addMenu(QString::fromUtf16(popup.title));
        for (const MenuRow& row : popup.items) {
            if (row.id == 0) {
                sub->addSeparator();
                continue;
            }
            QAction* action = sub->addAction(QString::fromUtf16(row.text));
            action->setData(row.id);
        }
    }
    return menu;
}

bool DeleteMenuCommand(QMenu* menu, int id)
{
    if (!menu)
        return false;
    // Depth first: a sub-menu is searched before the later items of this menu, and only the first
    // action found with the id is removed.
    for (QAction* action : menu->actions()) {
        if (QMenu* sub = action->menu()) {
            if (DeleteMenuCommand(sub, id))
                return true;
            continue;
        }
        if (!action->isSeparator() && action->data().toInt() == id) {
            // removeAction only detaches the action, so it is deleted here instead of waiting for
            // the menu's destruction.
            menu->removeAction(action);
            delete action;
            return true;
        }
    }
    return false;
}

OwnerDrawMenuStyle::OwnerDrawMenuStyle(Measure measure, Draw draw)
    : QProxyStyle(), m_measure(std::move(measure)), m_draw(std::move(draw))
{
}

void OwnerDrawMenuStyle::MarkOwnerDrawn(QMenu* menu)
{
    if (!menu)
        return;
    menu->setProperty(kOwnerDrawn, true);
    // The skin's look would paint over the items: the menu keeps its own painting.
    menu->setProperty("skinOwnPainting", true);
    // A style sheet on the menu would put Qt's style-sheet style in front of this one, so it is
    // cleared before the style is set.
    menu->setStyleSheet(QString());
    // Qt does not take ownership of a style set with setStyle, so this object has to outlive every
    // menu it marks.
    if (menu->style() != this)
        menu->setStyle(this);
}

bool OwnerDrawMenuStyle::IsOwnerDrawn(const QWidget* widget)
{
    return widget && widget->property(kOwnerDrawn).toBool();
}

QSize OwnerDrawMenuStyle::sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                                           const QWidget* widget) const
{
    if (type != CT_MenuItem || !IsOwnerDrawn(widget))
        return QProxyStyle::sizeFromContents(type, option, size, widget);
    const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
    MenuMeasureItem measure;
    // -1 means no command found yet: a separator gets 0 at once, and an item whose text matches no
    // action reaches the callback with -1.
    measure.itemId = (item && item->menuItemType == QStyleOptionMenuItem::Separator) ? 0 : -1;
    if (measure.itemId != 0 && item) {
        // The command of the item with this text (the option carries no action).
        if (const auto* menu = qobject_cast<const QMenu*>(widget))
            for (QAction* action : menu->actions())
                if (!action->isSeparator() && action->text() == item->text)
                    measure.itemId = CommandOf(action);
    }
    // Without a measure callback the size is MenuMeasureItem's default width and height.
    if (m_measure)
        m_measure(measure);
    return {measure.width, measure.height};
}

void OwnerDrawMenuStyle::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                                     const QWidget* widget) const
{
    // An owner-drawn menu without a draw callback falls back to base painting, while
    // sizeFromContents still returns the measured size.
    if (element != CE_MenuItem || !IsOwnerDrawn(widget) || !m_draw) {
        QProxyStyle::drawControl(element, option, painter, widget);
        return;
    }
    const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
    QAction* action = ActionOf(option, widget);
    MenuDrawItem draw;
    draw.painter = painter;
    draw.rect = option->rect;
    const bool separator = item && item->menuItemType == QStyleOptionMenuItem::Separator;
    draw.itemId = separator ? 0 : CommandOf(action);
    draw.text = (separator || !action) ? QString() : action->text();
    draw.selected = option->state & State_Selected;
    draw.selectAction = draw.selected;
    draw.grayed = !(option->state & State_Enabled);
    // Saving and restoring around the callback keeps any pen, brush or clip it sets from leaking
    // into the next item.
    painter->save();
    m_draw(draw);
    painter->restore();
}

void OwnerDrawMenuStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                                       const QWidget* widget) const
{
    if ((element == PE_PanelMenu || element == PE_FrameMenu) && IsOwnerDrawn(widget)) {
        // The items cover the menu; its edge is one line of the selection blue.
        painter->save();
        painter->fillRect(option->rect, QColor(214, 236, 253));
        painter->setPen(QColor(49, 106, 197));
        painter->drawRect(option->rect.adjusted(0, 0, -1, -1));
        painter->restore();
        return;
    }
    QProxyStyle::drawPrimitive(element, option, painter, widget);
}

int OwnerDrawMenuStyle::pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const
{
    // A panel width of 1 leaves room for the one-pixel edge drawPrimitive draws; zero margins let
    // the items reach that edge.
    if (IsOwnerDrawn(widget)) {
        switch (metric) {
        case PM_MenuPanelWidth:
            return 1;
        case PM_MenuHMargin:
        case PM_MenuVMargin:
        case PM_MenuDesktopFrameWidth:
            return 0;
        default:
            break;
        }
    }
    return QProxyStyle::pixelMetric(metric, option, widget);
}

} // namespace shell
