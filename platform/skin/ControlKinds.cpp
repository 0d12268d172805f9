/*
 * Implements the skin's control kinds as SkinControl subclasses: each builds its Qt widget in
 * CreateWidget and overrides the Do* hooks the base class calls for text, images, checked state,
 * selection, items and activation. MakeControlOfKind maps a layout tag to a class, several tags
 * sharing one class that then branches on m_kind. User actions go back as SKIN_EVENT codes through
 * Raise or RaiseEvent, or as system commands to the window. Widgets are held through QPointer and
 * checked before use; tabs, navigation lists and nodes reach other controls through the window or
 * the parent chain. ReturnHostedChildren walks the tree so placeholders return hosted widgets at
 * teardown.
 */
#include "platform/skin/ControlKinds.h"

#include "platform/skin/ControlWidgets.h"
#include "platform/skin/SkinStyle.h"
#include "platform/skin/SkinWindow.h"

#include <QAbstractButton>
#include <QAbstractListModel>
#include <QAction>
#include <QCheckBox>
#include <QEvent>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

#include <algorithm>
#include <atomic>

namespace platform::skin {

namespace {

// Button-like widgets take "&" as a shortcut marker; control texts show it as typed.
QString ButtonText(const QString& text)
{
    QString shown = text;
    // "Save & Exit" becomes "Save && Exit", which the button draws as one ampersand with no
    // mnemonic.
    return shown.replace(u'&', QStringLiteral("&&"));
}

// An event filter made of a function (no meta-object needed).
class FunctionFilter : public QObject {
public:
    // Parented to the watched widget, so the filter is deleted with it.
    FunctionFilter(QObject* parent, std::function<bool(QObject*, QEvent*)> fn) : QObject(parent), m_fn(std::move(fn)) {}
    // The function's return decides whether the event is consumed.
    bool eventFilter(QObject* watched, QEvent* event) override { return m_fn(watched, event); }

private:
    std::function<bool(QObject*, QEvent*)> m_fn;
};

void Filter(QWidget* widget, std::function<bool(QObject*, QEvent*)> fn)
{
    widget->installEventFilter(new FunctionFilter(widget, std::move(fn)));
}

Qt::Alignment TextAlignment(const LayoutNode* node, Qt::Alignment fallback)
{
    // A null node or an unknown or missing textalign value gives the fallback; "top" means left
    // and top.
    if (!node)
        return fallback;
    const QString a = node->Attr(QStringLiteral("textalign"));
    if (a == QLatin1String("left"))
        return Qt::AlignLeft | Qt::AlignVCenter;
    if (a == QLatin1String("center"))
        return Qt::AlignCenter;
    if (a == QLatin1String("right"))
        return Qt::AlignRight | Qt::AlignVCenter;
    if (a == QLatin1String("top"))
        return Qt::AlignLeft | Qt::AlignTop;
    return fallback;
}

// ---- containers -------------------------------------------------------------------------

class PanelControl : public SkinControl {
protected:
    QWidget* CreateWidget(QWidget* parent) override
    {
        auto* panel = new SkinPanel(parent);
        // The panel gets its image and text from these functions, which capture this, rather than
        // from copies.
        panel->imageSource = [this] { return CurrentImage(); };
        panel->textSource = [this] { return m_text; };
        // Only fit="center" centres a plain panel.
        panel->centre = m_node && m_node->Attr(QStringLiteral("fit")) == QLatin1String("center");
        return panel;
    }
};

class PlaceholderControl : public PanelControl {
protected:
    bool DoAttachChild(QWidget* child) override
    {
        // Fails while the placeholder has no widget yet. The child is reparented and sized to fill
        // the placeholder.
        if (!child || !m_widget)
            return false;
        child->setParent(m_widget);
        child->setGeometry(QRect(QPoint(0, 0), m_widget->size()));
        child->show();
        // Entries of deleted widgets are pruned before adding, so repeated attaches do not grow
        // the list.
        m_hosted.erase(std::remove_if(m_hosted.begin(), m_hosted.end(), [](const QPointer<QWidget>& p) { return p.isNull(); }),
                       m_hosted.end());
        m_hosted.push_back(child);
        return true;
    }
    void GeometryChanged() override
    {
        for (const auto& child : m_hosted) {
            // Hosted widgets keep filling the placeholder as its rectangle changes.
            if (child)
                child->setGeometry(QRect(QPoint(0, 0), m_rect.size()));
        }
    }

public:
    // Gives the hosted native windows back to `host` before the layout's widgets go away: they
    // belong to the program, not to the skin.
    void ReturnHosted(QWidget* host)
    {
        for (const auto& child : m_hosted) {
            if (!child)
                continue;
            // Each widget is hidden before it moves to `host`; clearing the list makes a second
            // call do nothing.
            child->hide();
            child->setParent(host);
        }
        m_hosted.clear();
    }

private:
    // QPointer turns null when a hosted widget is deleted elsewhere.
    std::vector<QPointer<QWidget>> m_hosted;
};

// ---- buttons ------------------------------------------------------------------------------

class ButtonControl : public SkinControl {
protected:
    QWidget* CreateWidget(QWidget* parent) override
    {
        auto* button = new QPushButton(ButtonText(m_text), parent);
        // No auto-default and no focus, so the Enter key and keyboard focus never pick a skin
        // button.
        button->setAutoDefault(false);
        button->setFocusPolicy(Qt::NoFocus);
        if (m_kind == QLatin1String("link"))
            button->setCursor(Qt::PointingHandCursor);
        // The button is the connection's context, so the lambda is dropped when the button is
        // destroyed.
        QObject::connect(button, &QPushButton::clicked, button, [this] { OnClicked(); });
        m_button = button;
        RefreshIcon();
        return button;
    }
    // The base button raises its m_raiseCode; the box kinds replace this.
    virtual void OnClicked() { Raise(m_raiseCode); }
    void DoSetText(const QString& text) override
    {
        m_text = text;
        RefreshShownText();
    }
    // A new width may need a different elision, so the shown text is recomputed.
    void GeometryChanged() override { RefreshShownText(); }
    // A link too long for its width shows its start and "…", with the whole text as its tooltip;
    // the control's text stays the whole text.
    void RefreshShownText()
    {
        if (!m_button)
            return;
        QString shown = m_text;
        // Only links elide, and only once they have a width. With a width of 100 the text must fit
        // in 96 pixels.
        if (m_kind == QLatin1String("link") && m_rect.width() > 0) {
            // Polishing first makes the metrics use the font the style sheet gives.
            m_button->ensurePolished();
            const int room = std::max(0, m_rect.width() - kLinkPadding);
            shown = QFontMetrics(m_button->font()).elidedText(m_text, Qt::ElideRight, room);
        }
        m_button->setText(ButtonText(shown));
        // The tooltip appears only when the text was shortened.
        m_button->setToolTip(shown == m_text ? QString() : m_text);
    }
    static constexpr int kLinkPadding = 4; // the link's padding on both sides together (style.qss)
    void DoSetImage(const QString& name) override
    {
        m_imageName = name;
        m_styleName.clear();
        // The icon is rebuilt from CurrentImage after the name changes.
        RefreshIcon();
    }
    void DoActivate(int) override
    {
        // click() emits clicked, so activation takes the same OnClicked path as a mouse click.
        if (m_button)
            m_button->click();
    }
    void RefreshIcon()
    {
        if (!m_button)
            return;
        const QImage img = CurrentImage();
        // A null image clears the icon.
        m_button->setIcon(img.isNull() ? QIcon() : QIcon(QPixmap::fromImage(img)));
    }

    QPointer<QPushButton> m_button;
};

// The maximise box: its clicks reach the window as SKIN_EVENT_MAXTOGGLE from the root control
// (named after the layout); the window's handler keeps its checked state.
class MaxBoxControl : public ButtonControl {
protected:
    // The event goes to the root control, not to this button.
    void OnClicked() override { Root()->RaiseEvent(SKIN_EVENT_MAXTOGGLE); }
    bool DoIsCheckable() const override { return true; }
    void ApplyChecked() override
    {
        if (m_widget) {
            // The checked state is shown only through this dynamic property for the style sheet,
            // followed by Repolish.
            m_widget->setProperty("skinChecked", m_checked);
            Repolish();
        }
    }
};

class MinBoxControl : public ButtonControl {
protected:
    void OnClicked() override
    {
        // Nothing happens while the control has no window.
        if (m_window)
            m_window->SystemCommand(SC_MINIMIZE);
    }
};

// The close box of a window that closes as the system close does (the window's close handler
// decides); a plain closebox only raises a click for the window's own table.
class SysCloseBoxControl : public ButtonControl {
protected:
    void OnClicked() override
    {
        if (m_window)
            m_window->SystemCommand(SC_CLOSE);
    }
};

// ---- text and pictures -------------------------------------------------------------------------

class StaticControl : public SkinControl {
protected:
    QWidget* CreateWidget(QWidget* parent) override
    {
        auto* label = new QLabel(m_text, parent);
        label->setAlignment(TextAlignment(m_node.get(), Qt::AlignLeft | Qt::AlignVCenter));
        // The wrap attribute defaults to off; plain text format shows any markup literally.
        label->setWordWrap(m_node && m_node->BoolAttr(QStringLiteral("wrap"), false));
        label->setTextFormat(Qt::PlainText);
        m_label = label;
        // Only the caption kind becomes a drag area.
        if (m_kind == QLatin1String("caption"))
            MakeDragArea(label);
        return label;
    }
    void DoSetText(const QString& text) override
    {
        m_text = text;
        if (m_label)
            m_label->setText(text);
    }
    int TextHeightAt(int width) const override
    {
        // Zero means no extra height: returned when the label is missing, not wrapping, or the
        // width is unknown.
        if (!m_label || !m_label->wordWrap() || width <= 0)
            return 0;
        m_label->ensurePolished(); // the skin's font decides the lines
        return m_label->heightForWidth(width);
    }
    // A caption moves its window when dragged, as a title bar does.
    void MakeDragArea(QWidget* w)
    {
        // A left press records the cursor's offset from the window's frame corner and is consumed;
        // moves while dragging keep that offset and are consumed; release ends the drag without
        // being consumed. A maximised window is not moved.
        Filter(w, [this, w](QObject*, QEvent* e) {
            if (e->type() == QEvent::MouseButtonPress) {
                auto* me = static_cast<QMouseEvent*>(e);
                if (me->button() == Qt::LeftButton) {
                    m_dragFrom = me->globalPosition().toPoint() - w->window()->frameGeometry().topLeft();
                    m_dragging = true;
                    return true;
                }
            } else if (e->type() == QEvent::MouseMove && m_dragging) {
                auto* me = static_cast<QMouseEvent*>(e);
                if (!w->window()->isMaximized())
                    w->window()->move(me->globalPosition().toPoint() - m_dragFrom);
                return true;
            } else if (e->type() == QEvent::MouseButtonRelease) {
                m_dragging = false;
            }
            return false;
        });
    }

    QPointer<QLabel> m_label;
    QPoint m_dragFrom;
    bool m_dragging = false;
};

class ImageControl : public PanelControl {
protected:
    QWidget* CreateWidget(QWidget* parent) override
    {
        auto* w = static_cast<SkinPanel*>(PanelControl::CreateWidget(parent));
        // Unlike a plain panel, an image centres unless fit="stretch", and it is clickable.
        w->centre = !(m_node && m_node->Attr(QStringLiteral("fit")) == QLatin1String("stretch"));
        w->clickable = true;
        QObject::connect(w, &SkinPanel::clicked, w, [this] { Raise(m_raiseCode); });
        return w;
    }
    void DoActivate(int) override { Raise(m_raiseCode); }
};

class ProgressControl : public SkinControl {
protected:
    QWidget* CreateWidget(QWidget* parent) override
    {
        auto* bar = new QProgressBar(parent);
        const bool busy = m_node && m_node->BoolAttr(QStringLiteral("busy"), false);
        // A busy bar gets the range 0 to 0, which QProgressBar shows as a busy indicator;
        // otherwise the maximum is at least 1 and defaults to 100.
        bar->setRange(0, busy ? 0 : std::max(1, m_node ? m_node->IntAttr(QStringLiteral("max"), 100) : 100));
        bar->setTextVisible(!m_text.isEmpty());
        m_bar = bar;
        // Applied after m_bar is set, so the initial text goes through the same handling as later
        // ones.
        DoSetText(m_text);
        return bar;
    }
    void DoSetText(const QString& text) override
    {
        m_text = text;
        if (!m_bar)
            return;
        bool ok = false;
        const int value = text.toInt(&ok);
        // Numeric text sets the value and shows the percent: "40" with max 100 shows "40%". Other
        // text such as "Copying" is shown as is and leaves the value alone.
        if (ok) {
            m_bar->setValue(value);
            m_bar->setFormat(QStringLiteral("%p%"));
        } else {
            m_bar->setFormat(text);
        }
        m_bar->setTextVisible(!text.isEmpty());
    }
    QPointer<QProgressBar> m_bar;
};

// ---- edits --------------------------------------------------------------------------------

class EditControl : public SkinControl {
protected:
    QWidget* CreateWidget(QWidget* parent) override
    {
        auto* edit = new QLineEdit(m_text, parent);
        if (m_node) {
            if (m_node->BoolAttr(QStringLiteral("password"), false))
                edit->setEchoMode(QLineEdit::Password);
            edit->setReadOnly(m_node->BoolAttr(QStringLiteral("readonly"), false));
            // A maxlength of 0 or less keeps the line edit's own limit.
            const int limit = m_node->IntAttr(QStringLiteral("maxlength"), 0);
            if (limit > 0)
                edit->setMaxLength(limit);
            edit->setPlaceholderText(m_node->Attr(QStringLiteral("cue")));
            SetControlId(edit, m_node->IntAttr(QStringLiteral("id"), 0));
        }
        m_edit = edit;
        return edit;
    }
    // Once the widget exists the user's edits live there, so it is read rather than m_text.
    QString DoGetText() const override { return m_edit ? m_edit->text() : m_text; }
    void DoSetText(const QString& text) override
    {
        m_text = text;
        if (m_edit)
            m_edit->setText(text);
    }
    // Null until the widget is created.
    QWidget* DoGetEditHwnd() const override { return m_edit.data(); }
    QPointer<QLineEdit> m_edit;
};

class TextEditControl : public SkinControl {
protected:
    QWidget* CreateWidget(QWidget* parent) override
    {
        auto* edit = new QPlainTextEdit(parent);
        edit->setPlainText(m_text);
        edit->setReadOnly(m_node && m_node->BoolAttr(QStringLiteral("readonly"), false));
        if (m_node)
            SetControlId(edit, m_node->IntAttr(QStringLiteral("id"), 0));
        m_edit = edit;
        return edit;
    }
    QString DoGetText() const override { return m_edit ? m_edit->toPlainText() : m_text; }
    void DoSetText(const QString& text) override
    {
        m_text = text;
        if (m_edit)
            m_edit->setPlainText(text);
    }
    QWidget* DoGetEditHwnd() const override { return m_edit.data(); }
    QPointer<QPlainTextEdit> m_edit;
};

// ---- check box, tabs and radio buttons ---------------------------------------------------------

class CheckBoxControl : public SkinControl {
protected:
    QWidget* CreateWidget(QWidget* parent) override
    {
        auto* box = new QCheckBox(ButtonText(m_text), parent);
        box->setFocusPolicy(Qt::NoFocus);
        box->setChecked(m_checked);
        // Ticking and unticking both raise the select event; the first value is the new state.
        QObject::connect(box, &QCheckBox::clicked, box, [this](bool on) {
            m_checked = on;
            Raise(SKIN_EVENT_SELECT, on ? 1 : 0, 0);
        });
        m_box = box;
        return box;
    }
    bool DoIsCheckable() const override { return true; }
    void ApplyChecked() override
    {
        if (m_box) {
            // Signals are blocked while the widget is brought in line with m_checked, so a
            // programmatic change raises no event.
            const QSignalBlocker block(m_box);
            m_box->setChecked(m_checked);
        }
    }
    void DoSetText(const QString& text) override
    {
        m_text = text;
        if (m_box)
            m_box->setText(ButtonText(text));
    }
    void DoActivate(int) override
    {
        if (m_box)
            m_box->click();
    }
    QPointer<QCheckBox> m_box;
};

class TabControl : public SkinControl {
protected:
    QWidget* CreateWidget(QWidget* parent) override
    {
        QAbstractButton* button = nullptr;
        if (m_kind == QLatin1String("radio")) {
            auto* radio = new QRadioButton(ButtonText(m_text), parent);
            // Auto-exclusion is off: grouping is done by DoSelect, across parents and by group
            // name.
            radio->setAutoExclusive(false);
            button = radio;
        } else {
            auto* push = new QPushButton(ButtonText(m_text), parent);
            push->setAutoDefault(false);
            push->setCheckable(true);
            button = push;
        }
        button->setFocusPolicy(Qt::NoFocus);
        button->setChecked(m_checked);
        QObject::connect(button, &QAbstractButton::clicked, button, [this] {
            // A click has already flipped the button, even off for a checked one; this restores
            // m_checked before DoSelect checks it.
            ApplyChecked(); // the button itself never unticks: only another selection does
            DoSelect(1);
        });
        m_button = button;
        return button;
    }
    bool DoIsCheckable() const override { return true; }
    void ApplyChecked() override
    {
        if (m_button) {
            const QSignalBlocker block(m_button);
            m_button->setChecked(m_checked);
        }
    }
    void DoSetText(const QString& text) override
    {
        m_text = text;
        if (m_button)
            m_button->setText(ButtonText(text));
    }
    void DoActivate(int) override
    {
        if (m_button)
            m_button->click();
    }

    // The tabs of one group: same group name anywhere in the window, or without a group name,
    // the tab and radio siblings without one.
    std::vector<SkinControl*> GroupMembers()
    {
        // With a group name, tab and radio controls anywhere in the window share it; without one,
        // only siblings of the same kind without a group. This control is never in the list.
        std::vector<SkinControl*> members;
        if (!m_window)
            return members;
        if (!m_group.isEmpty()) {
            m_window->ForEachControl([&](SkinControl* c) {
                if (c != this && c->TabGroup() == m_group && (c->Kind() == QLatin1String("tab") || c->Kind() == QLatin1String("radio")))
                    members.push_back(c);
            });
        } else if (m_parent) {
            for (const auto& sibling : m_parent->Children()) {
                if (sibling.get() != this && sibling->TabGroup().isEmpty() && sibling->Kind() == m_kind)
                    members.push_back(sibling.get());
            }
        }
        return members;
    }

    void ShowPage(const QString& page, bool show)
    {
        // An empty page name or one not found in the window is ignored.
        if (page.isEmpty() || !m_window)
            return;
        if (SkinControl* layout = m_window->FindControl(page))
            layout->Show(show);
    }

    void DoSelect(int select) override
    {
        // Deselecting unchecks only this tab: no page is hidden and no event is raised.
        if (!select) {
            m_checked = false;
            ApplyChecked();
            return;
        }
        // Other members are unchecked and their pages hidden first, then this one is checked and
        // its page shown; only then are events raised, unselect for each lost tab and select for
        // this one, so handlers see the final state.
        std::vector<SkinControl*> lost;
        for (SkinControl* other : GroupMembers()) {
            // The cast relies on tab and radio kinds being TabControl objects, as
            // MakeControlOfKind creates them.
            auto* tab = static_cast<TabControl*>(other);
            if (tab->m_checked) {
                tab->m_checked = false;
                tab->ApplyChecked();
                ShowPage(tab->m_page, false);
                lost.push_back(tab);
            }
        }
        m_checked = true;
        ApplyChecked();
        ShowPage(m_page, true);
        // The window may be closed by a handler; its controls stay alive until the dispatch ends.
        for (SkinControl* tab : lost)
            static_cast<TabControl*>(tab)->Raise(SKIN_EVENT_SELECT, 0, 0);
        Raise(SKIN_EVENT_SELECT, 1, 0);
    }
    QPointer<QAbstractButton> m_button;
};

// ---- comboboxes ---------------------------------------------------------------------------

std::atomic<int> g_nextEditId{0x7100};

class ComboBoxControl : public SkinControl {
protected:
    bool Editable() const
    {
        // A timecombobox is always editable; other comboboxes only with editable set.
        return m_kind == QLatin1String("timecombobox") || (m_node && m_node->BoolAttr(QStringLiteral("editable"), false));
    }
    bool IsTime() const { return m_kind == QLatin1String("timecombobox"); }

    QWidget* CreateWidget(QWidget* parent) override
    {
        // The combobox is a panel holding a line edit that stretches and a drop-down arrow button.
        auto* box = new SkinPanel(parent);
        auto* row = new QHBoxLayout(box);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(0);
        auto* edit = new QLineEdit(m_text, box);
        edit->setObjectName(m_name + QStringLiteral("_edit"));
        edit->setReadOnly(!Editable());
        edit->setProperty("skinKind", QStringLiteral("comboedit"));
        // A read-only edit takes no focus and shows the arrow cursor, so it behaves as the arrow
        // does.
        if (!Editable()) {
            edit->setFocusPolicy(Qt::NoFocus);
            edit->setCursor(Qt::ArrowCursor);
        }
        // An editid above zero is used as given; otherwise each combobox takes the next number
        // from the shared counter.
        const int id = m_node && m_node->IntAttr(QStringLiteral("editid"), 0) > 0 ? m_node->IntAttr(QStringLiteral("editid"), 0)
                                                                                  : g_nextEditId.fetch_add(1);
        SetControlId(edit, id);
        auto* arrow = new QToolButton(box);
        arrow->setObjectName(m_name + QStringLiteral("_arrow"));
        arrow->setProperty("skinKind", QStringLiteral("comboarrow"));
        arrow->setArrowType(Qt::DownArrow);
        arrow->setFocusPolicy(Qt::NoFocus);
        row->addWidget(edit, 1);
        row->addWidget(arrow, 0);
        QObject::connect(arrow, &QToolButton::clicked, arrow, [this] { DropDown(); });
        Filter(edit, [this](QObject*, QEvent* e) {
            switch (e->type()) {
            case QEvent::MouseButtonPress:
                // A left press on a non-editable edit opens the drop-down and is consumed.
                if (!Editable() && static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton) {
                    DropDown();
                    return true;
                }
                break;
            case QEvent::FocusIn:
                // A timecombobox's edit getting focus raises the edit-box event with the edit
                // widget's address as its first value.
                if (IsTime())
                    Raise(SKIN_EVENT_EDITBOX, reinterpret_cast<intptr_t>(m_edit.data()), 0);
                break;
            case QEvent::FocusOut:
                // Only an editable combobox reports losing focus.
                if (Editable())
                    Raise(SKIN_EVENT_LOSTFOCUS);
                break;
            default:
                break;
            }
            return false;
        });
        m_edit = edit;
        m_arrow = arrow;
        // ApplyChecked does nothing unless the kind is timecombobox and m_widget is set.
        ApplyChecked();
        return box;
    }
    // The drop-down request; a time combobox asks only while its state is set.
    void DropDown()
    {
        // A time combobox asks only while checked; otherwise the select event is raised.
        if (IsTime() && !m_checked)
            return;
        Raise(SKIN_EVENT_SELECT);
    }
    bool DoIsCheckable() const override { return IsTime(); }
    void ApplyChecked() override
    {
        if (!IsTime() || !m_widget)
            return;
        m_widget->setProperty("skinChecked", m_checked);
        if (m_arrow)
            m_arrow->setEnabled(m_checked);
        Repolish();
    }
    QString DoGetText() const override { return m_edit ? m_edit->text() : m_text; }
    void DoSetText(const QString& text) override
    {
        m_text = text;
        if (m_edit) {
            m_edit->setText(text);
            // The cursor goes to the start, so a long text shows its beginning.
            m_edit->setCursorPosition(0);
        }
    }
    QWidget* DoGetEditHwnd() const override { return m_edit.data(); }
    // The id stored on the edit at creation: editid or the counter's value.
    int DoGetEditId() const override { return ControlIdOf(m_edit.data()); }
    void DoActivate(int) override { DropDown(); }

    QPointer<QLineEdit> m_edit;
    QPointer<QToolButton> m_arrow;
};

// ---- list box -----------------------------------------------------------------------------

// A list box's rows: the texts inserted, or a count of rows whose texts a function makes when the
// view asks for them, so that a long list costs only the rows drawn.
class ListBoxRows : public QAbstractListModel {
public:
    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = {}) const override
    {
        // A flat list: child indexes have no rows; with a text function the row count is m_count,
        // else the number of inserted texts.
        return parent.isValid() ? 0 : (m_textOf ? m_count : int(m_texts.size()));
    }
    QVariant data(const QModelIndex& index, int role) const override
    {
        // Only the display role has data; out-of-range rows give an empty value.
        if (role != Qt::DisplayRole || !index.isValid() || index.row() >= rowCount())
            return {};
        return Text(index.row());
    }
    // at() expects a valid row; callers check the range first.
    QString Text(int row) const { return m_textOf ? m_textOf(row) : m_texts.at(row); }
    int Insert(int index, const QString& text)
    {
        if (m_textOf)
            return -1;  // made rows take no inserted ones
        // An out-of-range index appends: with 3 texts, index -1 or 7 inserts at 3.
        const int at = (index < 0 || index > m_texts.size()) ? int(m_texts.size()) : index;
        beginInsertRows({}, at, at);
        m_texts.insert(at, text);
        endInsertRows();
        return at;
    }
    void SetSource(int count, std::function<QString(int)> textOf)
    {
        // Resetting the model makes views drop all rows at once. A negative count becomes 0, and
        // an empty function means the emptied text list is used: SetSource(5, {}) gives no rows.
        beginResetModel();
        m_texts.clear();
        m_count = std::max(count, 0);
        m_textOf = std::move(textOf);
        endResetModel();
    }

private:
    QStringList m_texts;
    int m_count = 0;
    std::function<QString(int)> m_textOf;
};

class ListBoxControl : public SkinControl {
protected:
    QWidget* CreateWidget(QWidget* parent) override
    {
        auto* list = new QListView(parent);
        list->setProperty("skinKind", QStringLiteral("listbox"));
        list->setFocusPolicy(Qt::NoFocus);
        list->setSelectionMode(QAbstractItemView::SingleSelection);
        list->setEditTriggers(QAbstractItemView::NoEditTriggers);
        // Every row as high as the first: the view lays out only the rows it shows.
        list->setUniformItemSizes(true);
        // The model is parented to the view and deleted with it; QPointer notices that.
        m_rows = new ListBoxRows(list);
        list->setModel(m_rows);
        // A click raises select with the row as the second value.
        QObject::connect(list, &QAbstractItemView::clicked, list, [this](const QModelIndex& index) {
            if (index.isValid())
                Raise(SKIN_EVENT_SELECT, 0, index.row());
        });
        m_list = list;
        return list;
    }
    int DoInsertItem(int index, const QString& text) override { return m_rows ? m_rows->Insert(index, text) : -1; }
    void DoSetItemSource(int count, std::function<QString(int)> textOf) override
    {
        if (m_rows)
            m_rows->SetSource(count, std::move(textOf));
    }
    QString DoGetItemText(int index) const override
    {
        if (!m_rows || index < 0 || index >= m_rows->rowCount())
            return {};
        return m_rows->Text(index);
    }
    int DoGetItemCount() const override { return m_rows ? m_rows->rowCount() : 0; }
    void DoActivate(int index) override
    {
        // Out-of-range indexes are ignored; otherwise the row becomes current and the same event
        // as a click is raised.
        if (!m_list || !m_rows || index < 0 || index >= m_rows->rowCount())
            return;
        m_list->setCurrentIndex(m_rows->index(index));
        Raise(SKIN_EVENT_SELECT, 0, index);
    }
    QPointer<QListView> m_list;
    QPointer<ListBoxRows> m_rows;
};

// ---- navigation list ---------------------------------------------------------------------

class NavListControl;

class NavItemControl : public PanelControl {
public:
    void SetHighlighted(bool on)
    {
        if (m_widget) {
            // The property changes the item's look; children are redrawn so their texts and images
            // follow it.
            m_widget->setProperty("skinSelected", on);
            Repolish();
            for (const auto& c : m_children)
                c->Redraw();
        }
    }

protected:
    QWidget* CreateWidget(QWidget* parent) override
    {
        auto* panel = static_cast<SkinPanel*>(PanelControl::CreateWidget(parent));
        panel->clickable = true;
        panel->setCursor(Qt::PointingHandCursor);
        QObject::connect(panel, &SkinPanel::clicked, panel, [this] { Clicked(); });
        return panel;
    }
    void DoActivate(int) override { Clicked(); }
    void Clicked();
};

class NavListControl : public PanelControl {
public:
    void Highlight(NavItemControl* item)
    {
        // The previous item changes only when the selection does: with A selected, highlighting B
        // makes A previous; highlighting B again keeps A. Null removes the highlight.
        if (m_selected != item)
            m_previous = m_selected;
        if (m_selected && m_selected != item)
            m_selected->SetHighlighted(false);
        m_selected = item;
        if (item)
            item->SetHighlighted(true);
    }
    void ForgetIfSelected(SkinControl* c)
    {
        // Clears the raw pointers to a control that goes away.
        if (m_selected == c)
            m_selected = nullptr;
        if (m_previous == c)
            m_previous = nullptr;
    }

protected:
    void Init(const LayoutNode& node) override
    {
        PanelControl::Init(node);
        m_flow = Flow::Column; // entries stack from the top; the list scrolls with the wheel
    }
    QWidget* CreateWidget(QWidget* parent) override
    {
        auto* panel = static_cast<SkinPanel*>(PanelControl::CreateWidget(parent));
        // Each wheel step scrolls 30 pixels.
        QObject::connect(panel, &SkinPanel::wheelSteps, panel, [this](int steps) { Scroll(steps * 30); });
        return panel;
    }
    void Scroll(int by)
    {
        // Content height is the padding plus each visible non-template entry's height and one
        // spacing. With padding 10, three 40-pixel entries and spacing 5 it is 145; in a list 100
        // high the offset stays between 0 and 45.
        int content = m_padT + m_padB;
        for (const auto& c : m_children) {
            if (!c->IsTemplate() && c->Widget() && c->Widget()->isVisibleTo(m_widget))
                content += c->Widget()->height() + m_spacing;
        }
        const int maxScroll = std::max(0, content - m_rect.height());
        m_scroll = std::clamp(m_scroll - by, 0, maxScroll);
        LayoutChildren();
    }
    // Entries keep their own height in the column (nodes grow with their leaves).
    void DoSetSelection(int index) override
    {
        // Only index 0 clears the highlight; other values are ignored.
        if (index == 0)
            Highlight(nullptr);
    }
    // Brings back the item highlighted before the current one, or none.
    void DoRestoreSelection() override { Highlight(m_previous); }

private:
    NavItemControl* m_selected = nullptr;
    NavItemControl* m_previous = nullptr; // highlighted before m_selected
};

void NavItemControl::Clicked()
{
    // The nearest navlist ancestor highlights this item; without one only the event is raised.
    for (SkinControl* p = m_parent; p; p = p->Parent()) {
        if (p->Kind() == QLatin1String("navlist")) {
            static_cast<NavListControl*>(p)->Highlight(this);
            break;
        }
    }
    Raise(SKIN_EVENT_ITEMCLICK);
}

class NavNodeControl : public PanelControl {
protected:
    // The header is 28 pixels unless headerheight says otherwise.
    int HeaderHeight() const { return m_node ? m_node->IntAttr(QStringLiteral("headerheight"), 28) : 28; }
    void Init(const LayoutNode& node) override
    {
        PanelControl::Init(node);
        m_flow = Flow::Column;
        m_expanded = node.BoolAttr(QStringLiteral("expanded"), false);
    }
    QWidget* CreateWidget(QWidget* parent) override
    {
        auto* panel = static_cast<SkinPanel*>(PanelControl::CreateWidget(parent));
        auto* header = new QPushButton(ButtonText(m_text), panel);
        header->setObjectName(m_name + QStringLiteral("_header"));
        header->setProperty("skinKind", QStringLiteral("navheader"));
        header->setFocusPolicy(Qt::NoFocus);
        header->setAutoDefault(false);
        // The header toggles the node.
        QObject::connect(header, &QPushButton::clicked, header, [this] { DoExpand(m_expanded ? 0 : 1); });
        m_header = header;
        return panel;
    }
    QRect ContentRect() const override
    {
        // Children are laid out below the header, inside the padding.
        return QRect(m_padL, HeaderHeight() + m_padT, std::max(0, m_rect.width() - m_padL - m_padR),
                     std::max(0, m_rect.height() - HeaderHeight() - m_padT - m_padB));
    }
    int PreferredHeight(int width) const override
    {
        // Collapsed, the node is only its header. Expanded, it adds padding, each visible entry's
        // LayoutHeight (28 when that is 0 or less) and spacing between entries: header 28, padding
        // 4 and 4, entries 30 and 0, spacing 2 give 96.
        int h = HeaderHeight();
        if (!m_expanded)
            return h;
        h += m_padT + m_padB;
        const int inner = std::max(0, width - m_padL - m_padR);
        int shown = 0;
        for (const auto& c : m_children) {
            if (c->IsTemplate() || !c->Widget() || !c->Widget()->isVisibleTo(m_widget))
                continue;
            const int wanted = c->LayoutHeight(inner);
            h += wanted > 0 ? wanted : 28;
            ++shown;
        }
        return h + std::max(0, shown - 1) * m_spacing;
    }
    void GeometryChanged() override
    {
        if (m_header)
            m_header->setGeometry(0, 0, m_rect.width(), HeaderHeight());
    }
    void DoSetText(const QString& text) override
    {
        m_text = text;
        if (m_header)
            m_header->setText(ButtonText(text));
    }
    bool DoAddChild(SkinControl* element) override
    {
        // Null, the node itself, and controls of another window are refused.
        if (!element || element == this || element->Window() != m_window)
            return false;
        for (SkinControl* p = this; p; p = p->Parent()) {
            if (p == element)
                return false; // a node cannot take its own ancestor
        }
        // Ownership moves out of the old parent into this node; a child added while the node is
        // collapsed stays hidden.
        std::unique_ptr<SkinControl> owned = TakeFromParent(element);
        if (!owned)
            return false;
        SkinControl* raw = owned.get();
        GiveTo(this, std::move(owned));
        if (raw->Widget())
            raw->Widget()->setVisible(m_expanded && raw->IsVisible());
        RelayoutList();
        return true;
    }
    void DoExpand(int expand) override
    {
        // The property and child visibility follow the new state, then the layout is redone for
        // the new height.
        m_expanded = expand != 0;
        m_widget->setProperty("skinExpanded", m_expanded);
        Repolish();
        for (const auto& c : m_children) {
            if (c->Widget())
                c->Widget()->setVisible(m_expanded && c->IsVisible());
        }
        RelayoutList();
    }
    void DoActivate(int) override { DoExpand(m_expanded ? 0 : 1); }
    void RelayoutList()
    {
        // The node's height changes its parent's column, so the parent is relaid out when there is
        // one.
        if (m_parent)
            m_parent->Relayout(0);
        else
            Relayout(0);
    }

    QPointer<QPushButton> m_header;
    bool m_expanded = false;
};

// A leaf keeps its layout height (28 pixels without one) and grows when a wrapping text inside
// needs more at the width it is given, so a long entry is shown whole.
class NavLeafControl : public PanelControl {
public:
    // m_h 0 with a wrapped height of 45 gives 45; m_h 36 with 20 gives 36.
    int LayoutHeight(int width) const override { return std::max(m_h > 0 ? m_h : 28, WrappedHeightAt(width)); }
};

// ---- menu bar -------------------------------------------------------------------------------

class MenuBarControl : public PanelControl {
protected:
    QWidget* CreateWidget(QWidget* parent) override
    {
        auto* panel = static_cast<SkinPanel*>(PanelControl::CreateWidget(parent));
        auto* row = new QHBoxLayout(panel);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(0);
        // The trailing stretch keeps the menu buttons at the left.
        row->addStretch(1);
        m_row = row;
        return panel;
    }
    void DoSetMenuHandle(QMenu* menu) override
    {
        m_menu = menu;
        for (auto& b : m_buttons) {
            // Old buttons are deleted later, since one may be running its own click handler.
            if (b)
                b->deleteLater();
        }
        m_buttons.clear();
        if (!menu || !m_row)
            return;
        int index = 0;
        // One button per top-level action that has a submenu; other actions are skipped, and `at`
        // counts only the kept ones, as SubMenu does.
        for (QAction* action : menu->actions()) {
            if (!action->menu())
                continue;
            auto* button = new QPushButton(action->text(), m_widget);
            button->setProperty("skinKind", QStringLiteral("menubutton"));
            button->setFocusPolicy(Qt::NoFocus);
            button->setAutoDefault(false);
            const int at = index++;
            QObject::connect(button, &QPushButton::clicked, button, [this, at] { OpenMenu(at); });
            // Inserted before the stretch, which stays last.
            m_row->insertWidget(m_row->count() - 1, button);
            m_buttons.push_back(button);
        }
    }
    QMenu* SubMenu(int index) const
    {
        // Returns the index-th action that has a submenu, or null.
        if (!m_menu)
            return nullptr;
        int i = 0;
        for (QAction* action : m_menu->actions()) {
            if (!action->menu())
                continue;
            if (i++ == index)
                return action->menu();
        }
        return nullptr;
    }
    // Opening a menu: the select event first (the window may change the menu's items), then the
    // menu runs; a picked command goes to the window.
    void OpenMenu(int index)
    {
        QMenu* sub = SubMenu(index);
        // Nothing happens for an index without a submenu or button.
        if (!sub || index >= static_cast<int>(m_buttons.size()))
            return;
        SkinWindow* window = m_window;
        QPointer<QPushButton> button = m_buttons[static_cast<size_t>(index)];
        Raise(SKIN_EVENT_SELECT, reinterpret_cast<intptr_t>(sub), 0);
        // Raise may run code that deletes the button; the QPointer is then null and the menu is
        // not shown.
        if (!button)
            return;
        // The menu opens under the button's bottom-left corner.
        const QPoint at = button->mapToGlobal(QPoint(0, button->height()));
        // Menus are top-level windows: give them the window's look unless they have their own
        // (a style sheet, or painting of their own that the sheet's menu rules would cover).
        if (sub->styleSheet().isEmpty() && !sub->property("skinOwnPainting").toBool() && window &&
            window->GetHwnd())
            sub->setStyleSheet(window->GetHwnd()->styleSheet());
        QAction* picked = RunMenu(sub, at, window ? window->GetHwnd() : nullptr);
        if (picked && window) {
            bool ok = false;
            // The picked action's data holds the command id; an action whose data is not a number
            // sends nothing.
            const int id = picked->data().toInt(&ok);
            if (ok)
                window->NotifyCommand(id);
        }
    }
    // A negative index opens the first menu.
    void DoActivate(int index) override { OpenMenu(index < 0 ? 0 : index); }
    QString DoGetItemText(int index) const override
    {
        QMenu* sub = SubMenu(index);
        return sub ? sub->title() : QString();
    }
    // The count is the number of menu buttons, one per submenu.
    int DoGetItemCount() const override { return static_cast<int>(m_buttons.size()); }

    QPointer<QMenu> m_menu;
    QPointer<QHBoxLayout> m_row;
    std::vector<QPointer<QPushButton>> m_buttons;
};

} // namespace

std::unique_ptr<SkinControl> MakeControlOfKind(const QString& tag)
{
    // Each tag gets its class; closebox is a plain button, and an unknown tag gives null.
    if (tag == QLatin1String("window") || tag == QLatin1String("layout"))
        return std::make_unique<PanelControl>();
    if (tag == QLatin1String("placeholder"))
        return std::make_unique<PlaceholderControl>();
    if (tag == QLatin1String("button") || tag == QLatin1String("link") || tag == QLatin1String("closebox"))
        return std::make_unique<ButtonControl>();
    if (tag == QLatin1String("maxbox"))
        return std::make_unique<MaxBoxControl>();
    if (tag == QLatin1String("minbox"))
        return std::make_unique<MinBoxControl>();
    if (tag == QLatin1String("sysclosebox"))
        return std::make_unique<SysCloseBoxControl>();
    if (tag == QLatin1String("static") || tag == QLatin1String("caption"))
        return std::make_unique<StaticControl>();
    if (tag == QLatin1String("image"))
        return std::make_unique<ImageControl>();
    if (tag == QLatin1String("progress"))
        return std::make_unique<ProgressControl>();
    if (tag == QLatin1String("edit"))
        return std::make_unique<EditControl>();
    if (tag == QLatin1String("textedit"))
        return std::make_unique<TextEditControl>();
    if (tag == QLatin1String("checkbox"))
        return std::make_unique<CheckBoxControl>();
    if (tag == QLatin1String("tab") || tag == QLatin1String("radio"))
        return std::make_unique<TabControl>();
    if (tag == QLatin1String("combobox") || tag == QLatin1String("timecombobox"))
        return std::make_unique<ComboBoxControl>();
    if (tag == QLatin1String("listbox"))
        return std::make_unique<ListBoxControl>();
    if (tag == QLatin1String("navlist"))
        return std::make_unique<NavListControl>();
    if (tag == QLatin1String("navnode"))
        return std::make_unique<NavNodeControl>();
    if (tag == QLatin1String("navleaf"))
        return std::make_unique<NavLeafControl>();
    if (tag == QLatin1String("navitem"))
        return std::make_unique<NavItemControl>();
    if (tag == QLatin1String("menubar"))
        return std::make_unique<MenuBarControl>();
    return nullptr;
}

// Library-internal access for SkinWindow's teardown.
void ReturnHostedChildren(SkinControl* control, QWidget* host)
{
    // The whole subtree is visited; the cast relies on the placeholder kind being a
    // PlaceholderControl.
    if (control->Kind() == QLatin1String("placeholder"))
        static_cast<PlaceholderControl*>(control)->ReturnHosted(host);
    for (const auto& child : control->Children())
        ReturnHostedChildren(child.get(), host);
}

} // namespace platform::skin
