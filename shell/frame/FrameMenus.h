#pragma once
// The main window's menu 129 and its own painting of menu items: the table of menus, commands
// and texts; the measure and draw records the frame's OnMeasureItem and OnDrawItem fill and
// paint; and the style that hands a menu's items to them once the menu is owner-drawn.
#include <QProxyStyle>
#include <QRect>
#include <QString>

#include <functional>
#include <memory>

class QMenu;
class QPainter;

namespace shell {

// Commands of menu 129.
enum MainMenuCommand : int {
    ID_SEND_SMS = 32871,
    ID_SEND_MARKET_SMS = 32872,
    ID_SEND_PER_SMS = 32873,
    ID_SEND_COLOR_SMS = 32874,
    ID_PHRASE_LIBRARY = 32892,
    ID_SETTINGS = 32798,
    ID_BACKUP_DATABASE = 32797,
    ID_RESTORE_DATABASE = 32800,
    ID_AREA_LOOKUP = 32802,
    ID_BALANCE = 32808,
    ID_CHILD_ACCOUNTS = 32886,
    ID_TOP_UP = 32807,
    ID_ONLINE_HELP = 32876,
    ID_SYSTEM_NOTICE = 32878,
    ID_USER_MANUAL = 32879,
    ID_ONLINE_CHAT = 32882,
    ID_ONLINE_UPGRADE = 32818,
    ID_SAFE_EXIT = 32816,
};

// Menu 129 as the resource holds it: four popups; every QAction carries its command id as data
// (separators have none).
std::unique_ptr<QMenu> LoadMainMenu();

// Removes the item with command `id` from `menu` or its popups; false when there is none.
bool DeleteMenuCommand(QMenu* menu, int id);

// What the frame is asked about an owner-drawn item.
struct MenuMeasureItem {
    int itemId = 0; // command; 0 for a separator
    int width = 0;
    int height = 0;
};

struct MenuDrawItem {
    QPainter* painter = nullptr;
    QRect rect;
    int itemId = 0;   // command; 0 for a separator
    QString text;     // the item's text
    bool selectAction = false; // the item is drawn because its selection changed
    bool selected = false;
    bool grayed = false;
};

// Paints the items of menus marked owner-drawn (MarkOwnerDrawn) through the two callbacks; the
// rest as the base style does.
class OwnerDrawMenuStyle : public QProxyStyle {
public:
    using Measure = std::function<void(MenuMeasureItem&)>;
    using Draw = std::function<void(const MenuDrawItem&)>;
    OwnerDrawMenuStyle(Measure measure, Draw draw);

    // Every item of `menu` becomes owner-drawn (the command stays); the menu keeps this painting.
    void MarkOwnerDrawn(QMenu* menu);

    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                           const QWidget* widget) const override;
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override;
    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override;
    int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override;

private:
    static bool IsOwnerDrawn(const QWidget* widget);
    Measure m_measure;
    Draw m_draw;
};

} // namespace shell
