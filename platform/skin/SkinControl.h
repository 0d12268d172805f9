#pragma once
// One control of a skin layout: a named element of a window's layout tree, drawn by a Qt widget.
// The operations are the ones the program's windows call; those that mean different things on
// different kinds of control do so (IsChecked on a check box, AttachChild on a placeholder ...),
// and on a kind they do not apply to they do nothing and return 0/null/empty.
// Every public operation may be called from any thread: off the UI thread it is handed to the
// UI thread and the caller waits.
#include "platform/skin/LayoutDocument.h"
#include "platform/skin/SkinEvent.h"

#include <QPointer>
#include <QRect>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

class QMenu;

namespace platform::skin {

class SkinWindow;

class SkinControl {
public:
    virtual ~SkinControl();
    SkinControl(const SkinControl&) = delete;
    SkinControl& operator=(const SkinControl&) = delete;

    QString GetName();
    void SetName(const QString& name);
    QString GetText();
    void SetText(const QString& text);
    bool IsVisible();
    void Show(bool show);
    // The focus frame drawn around the control (not the keyboard focus).
    void SetFocusState(bool focused);
    bool IsEnabled();
    void Enable(bool enable);
    // The native window the control belongs to (the window its layout is attached to).
    QWidget* GetOwnerHwnd();
    // SKIN_STATE_CHECKED when checked or selected, with SKIN_STATE_NORMAL or SKIN_STATE_DISABLED.
    quint32 GetState();
    // SKIN_STATE_DISABLED disables, SKIN_STATE_NORMAL enables; SKIN_STATE_CHECKED checks.
    void SetState(quint32 state);
    // The control's rectangle in its owner window's client coordinates.
    QRect GetRect();
    void GetRect(QRect* rect);
    // Position in the parent: a negative value counts from the parent's right (bottom) edge.
    // Takes effect at the next Relayout.
    void SetPosX(int x);
    void SetPosY(int y);
    // The clickable item element of a navigation entry, and the text element inside an item.
    SkinControl* GetItemElement();
    SkinControl* GetLabelElement();
    // Any control of the same window by name.
    SkinControl* FindControl(const QString& name);
    void Redraw();
    // Places the control (and its siblings in a row or column) anew, then its children.
    void Relayout(int flags = 0);
    // On a template element: a copy of it added to the list box `list`. Names in the copy that
    // end in '_' get `index` appended ("impane_item_template_user_name_" -> "..._5").
    SkinControl* CloneInto(SkinControl* list, int index);

    // Check boxes, tab and radio buttons, time comboboxes, the maximise box.
    bool IsChecked();
    void SetChecked(bool checked);
    // Placeholders: hosts a native child (made with an empty rectangle) and keeps it sized to
    // the placeholder.
    bool AttachChild(QWidget* child);
    // Edits and editable comboboxes: the native edit (QLineEdit or QPlainTextEdit).
    QWidget* GetEditHwnd();
    // List boxes: inserts a row (index past the end appends); returns its index or -1.
    int InsertItem(int index, const QString& text);
    QString GetItemText(int index);
    int GetItemCount();
    // List boxes: `count` rows in place of the rows inserted, row i reading textOf(i), made only
    // when the row is drawn or asked for; the list then takes no inserted rows.
    void SetItemSource(int count, std::function<QString(int)> textOf);
    // Navigation nodes: makes `element` (a cloned leaf) a child of this node.
    bool AddChild(SkinControl* element);
    // Tab, radio and page buttons: selects the button. Raises SKIN_EVENT_SELECT on the tab
    // that loses the selection (first value 0) and then on this one (first value 1).
    void Select(int select);
    // Navigation nodes: shows (1) or hides (0) their children.
    void Expand(int expand);
    // Navigation list: 0 takes the highlight off every item.
    void SetSelection(int index);
    // Navigation list: the highlight goes back to the item that had it before the last click
    // (off every item when none had it): after a dialog opened from the list, the list again
    // marks the page that is shown.
    void RestoreSelection();
    // Menu bar: the menu whose submenus it shows (its actions carry command ids as data).
    void SetMenuHandle(QMenu* menu);
    // Time comboboxes: the control id of the native edit (see ControlIdOf).
    int GetEditId();
    // Image controls (and controls holding one): the image resource shown.
    void SetImage(const QString& imageName);

    // Beyond the layout operations: what the user does (a click on a button, link, check box,
    // tab, navigation item, the combobox's drop-down arrow; a pick of row `index` in a list
    // box; opening menu `index` of a menu bar). Events are raised exactly as from the mouse.
    void Activate(int index = -1);
    // Delivers an event from this control to its window as the library does.
    void RaiseEvent(quint32 code, intptr_t first = 0, intptr_t second = 0);

    // Introspection (UI thread).
    QString Kind() const { return m_kind; }
    QWidget* Widget() const { return m_widget.data(); }
    SkinWindow* Window() const { return m_window; }
    SkinControl* Parent() const { return m_parent; }
    const std::vector<std::unique_ptr<SkinControl>>& Children() const { return m_children; }
    bool IsTemplate() const { return m_template; }
    QString ImageName() const;
    QString TabGroup() const { return m_group; }
    QString TabPage() const { return m_page; }
    // Height at `width` in a column: the layout's, else what the kind wants (0 = stretch).
    virtual int LayoutHeight(int width) const { return m_h > 0 ? m_h : PreferredHeight(width); }
    QRect LocalRect() const { return m_rect; }

protected:
    SkinControl() = default;
    friend class SkinWindow;
    friend class ControlBuilder;

    enum class Flow { Free, Row, Column };
    enum class Align { Start, Center, End, Fill };

    // Set up from the layout element before the widget exists.
    virtual void Init(const LayoutNode& node);
    // The widget that draws the control, a child of `parent`.
    virtual QWidget* CreateWidget(QWidget* parent) = 0;
    // Where child controls' widgets go (the control's own widget unless said otherwise).
    virtual QWidget* ChildParentWidget() { return m_widget; }
    // The area children are laid out in, in the widget's coordinates.
    virtual QRect ContentRect() const;
    // Height a column gives this control at `width` when its layout element gives none
    // (0 = stretch).
    virtual int PreferredHeight(int /*width*/) const { return 0; }
    // Height a wrapping text needs at `width` (0: the control's text does not wrap).
    virtual int TextHeightAt(int /*width*/) const { return 0; }
    // Height this control needs at `width` so that every wrapping text inside it shows whole,
    // given where its children sit (0: nothing inside wraps).
    int WrappedHeightAt(int width) const;

    virtual QString DoGetText() const { return m_text; }
    virtual void DoSetText(const QString& text);
    virtual bool DoIsCheckable() const { return false; }
    virtual void ApplyChecked() {}
    virtual bool DoAttachChild(QWidget*) { return false; }
    virtual QWidget* DoGetEditHwnd() const { return nullptr; }
    virtual int DoInsertItem(int, const QString&) { return -1; }
    virtual QString DoGetItemText(int) const { return {}; }
    virtual int DoGetItemCount() const { return 0; }
    virtual void DoSetItemSource(int, std::function<QString(int)>) {}
    virtual bool DoAddChild(SkinControl*) { return false; }
    virtual void DoSelect(int) {}
    virtual void DoExpand(int) {}
    virtual void DoSetSelection(int) {}
    virtual void DoRestoreSelection() {}
    virtual void DoSetMenuHandle(QMenu*) {}
    virtual int DoGetEditId() const { return 0; }
    virtual void DoActivate(int) {}
    virtual void DoSetImage(const QString& name);
    virtual void GeometryChanged() {}

    // Moving an element between parents (navigation nodes adopt cloned leaves).
    static std::unique_ptr<SkinControl> TakeFromParent(SkinControl* child);
    static void GiveTo(SkinControl* parent, std::unique_ptr<SkinControl> child);

    // Raises an event to the window (UI thread).
    void Raise(quint32 code, intptr_t first = 0, intptr_t second = 0);
    void LayoutChildren();
    void PlaceAt(const QRect& rect);
    void Repolish();
    QImage CurrentImage() const;
    SkinControl* FirstDescendantOfKind(const QString& kind);
    SkinControl* Root();

    SkinWindow* m_window = nullptr;
    SkinControl* m_parent = nullptr;
    std::vector<std::unique_ptr<SkinControl>> m_children;
    std::shared_ptr<LayoutNode> m_node;
    QPointer<QWidget> m_widget;

    QString m_name;
    QString m_kind;
    QString m_text;
    QString m_imageName; // image resource
    QString m_styleName; // style whose item 0 names the image
    QString m_group;     // tab and radio groups
    QString m_page;      // the page layout a tab shows
    quint32 m_raiseCode = SKIN_EVENT_CLICK;
    bool m_visible = true;
    bool m_enabled = true;
    bool m_checked = false;
    bool m_focusState = false;
    bool m_template = false;

    // Geometry as the layout gives it.
    int m_x = 0, m_y = 0, m_w = 0, m_h = 0;
    Flow m_flow = Flow::Free;
    Align m_align = Align::Fill;
    int m_padL = 0, m_padT = 0, m_padR = 0, m_padB = 0;
    int m_spacing = 0;
    int m_scroll = 0; // vertical scroll offset of a scrolling column
    QRect m_rect;     // in the parent's widget coordinates
};

// Control ids of native windows (the numeric ids the program's notifications carry).
void SetControlId(QWidget* widget, int id);
int ControlIdOf(const QWidget* widget);

// How menus are shown (the menu bar's): returns the action picked, or null. The window layer
// installs its modal runner here; the default runs QMenu::exec.
using MenuRunner = std::function<QAction*(QMenu* menu, const QPoint& globalPos, QWidget* owner)>;
void SetMenuRunner(MenuRunner runner);
QAction* RunMenu(QMenu* menu, const QPoint& globalPos, QWidget* owner);

} // namespace platform::skin
