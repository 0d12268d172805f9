/*
 * Implements the behaviour shared by every skin control kind. Init copies a layout element's
 * attributes into fields before the widget exists. Each public operation wraps its work in RunOnUi
 * and, where kinds differ, forwards to a virtual Do* hook that a kind overrides. LayoutChildren
 * places the visible, non-template children either freely by their x/y/width/height or along a row
 * or column, writes each rectangle through PlaceAt, then recurses. The file also stores numeric
 * control ids on widgets and keeps the process-wide menu runner that RunMenu uses.
 */
#include "platform/skin/SkinControl.h"

#include "platform/skin/SkinResources.h"
#include "platform/skin/SkinStyle.h"
#include "platform/skin/SkinWindow.h"
#include "platform/skin/UiThread.h"

#include <QMenu>
#include <QStyle>
#include <QVariant>

#include <algorithm>

namespace platform::skin {

namespace {

// Dynamic property name under which SetControlId stores an id; ControlIdOf reads it back, and a
// widget without it reads as 0 because an invalid QVariant converts to 0.
const char* const kControlIdProperty = "quilletControlId";

// Accepts 1, 2 or 4 comma-separated numbers: "5" sets all four sides to 5, "4,8" sets left/right
// to 4 and top/bottom to 8, "1,2,3,4" is left, top, right, bottom. Any other count, empty text
// included, leaves the outputs untouched, so Init keeps padding at 0; a part that is not a number
// reads as 0.
void ParseBox(const QString& text, int* l, int* t, int* r, int* b)
{
    const QStringList parts = text.split(QLatin1Char(','), Qt::SkipEmptyParts);
    QList<int> v;
    for (const QString& p : parts)
        v << p.trimmed().toInt();
    if (v.size() == 1)
        *l = *t = *r = *b = v[0];
    else if (v.size() == 2) {
        *l = *r = v[0];
        *t = *b = v[1];
    } else if (v.size() == 4) {
        *l = v[0];
        *t = v[1];
        *r = v[2];
        *b = v[3];
    }
}

// One axis of free placement: a negative position counts from the far edge; a size of 0 or
// less stretches to the far edge less that many pixels.
void PlaceAxis(int areaStart, int areaSize, int pos, int size, int* outStart, int* outSize)
{
    // With areaStart 10 and areaSize 100, pos 20 starts at 30 and pos -30 starts at 80.
    const int start = pos >= 0 ? areaStart + pos : areaStart + areaSize + pos;
    // Starting at 30 in that area, size -10 gives 10+100-30-10 = 70, ending 10 px before the far
    // edge; size 0 reaches the edge exactly; a negative result is clamped to 0 below.
    int length = size > 0 ? size : (areaStart + areaSize - start + size);
    *outStart = start;
    *outSize = std::max(0, length);
}

// Function-local static, built on first use; it starts empty, which makes RunMenu fall back to
// QMenu::exec.
MenuRunner& TheMenuRunner()
{
    static MenuRunner runner;
    return runner;
}

} // namespace

SkinControl::~SkinControl()
{
    // Reports the focus frame as off for this control to its window before the object is gone, as
    // SetFocusState(false) would.
    if (m_window)
        m_window->NoteFocusFrame(this, false);
}

void SkinControl::Init(const LayoutNode& node)
{
    // Attribute values not matched below (raise, flow, align) leave the member defaults:
    // SKIN_EVENT_CLICK, Flow::Free and Align::Fill.
    m_kind = node.tag;
    m_name = node.Attr(QStringLiteral("name"));
    m_text = node.Attr(QStringLiteral("text"));
    m_imageName = node.Attr(QStringLiteral("image"));
    m_styleName = node.Attr(QStringLiteral("style"));
    m_group = node.Attr(QStringLiteral("group"));
    m_page = node.Attr(QStringLiteral("page"));
    m_template = node.BoolAttr(QStringLiteral("template"), false);
    // A template starts hidden whatever "visible" says; only Show(true) or cloning turns it into a
    // control that is laid out.
    m_visible = node.BoolAttr(QStringLiteral("visible"), true) && !m_template;
    m_enabled = node.BoolAttr(QStringLiteral("enabled"), true);
    m_checked = node.BoolAttr(QStringLiteral("checked"), false);
    m_x = node.IntAttr(QStringLiteral("x"));
    m_y = node.IntAttr(QStringLiteral("y"));
    m_w = node.IntAttr(QStringLiteral("width"));
    m_h = node.IntAttr(QStringLiteral("height"));
    const QString raise = node.Attr(QStringLiteral("raise"));
    if (raise == QLatin1String("select"))
        m_raiseCode = SKIN_EVENT_SELECT;
    else if (raise == QLatin1String("click"))
        m_raiseCode = SKIN_EVENT_CLICK;
    const QString flow = node.Attr(QStringLiteral("flow"));
    if (flow == QLatin1String("row"))
        m_flow = Flow::Row;
    else if (flow == QLatin1String("column"))
        m_flow = Flow::Column;
    const QString align = node.Attr(QStringLiteral("align"));
    if (align == QLatin1String("start"))
        m_align = Align::Start;
    else if (align == QLatin1String("center"))
        m_align = Align::Center;
    else if (align == QLatin1String("end"))
        m_align = Align::End;
    ParseBox(node.Attr(QStringLiteral("padding")), &m_padL, &m_padT, &m_padR, &m_padB);
    m_spacing = node.IntAttr(QStringLiteral("spacing"));
}

QString SkinControl::GetName()
{
    // The lambda captures by reference; that holds because off the UI thread the caller waits
    // until it has run.
    return RunOnUi([&] { return m_name; });
}

void SkinControl::SetName(const QString& name)
{
    RunOnUi([&] {
        m_name = name;
        if (m_widget)
            m_widget->setObjectName(name);
    });
}

QString SkinControl::GetText()
{
    return RunOnUi([&] { return DoGetText(); });
}

void SkinControl::SetText(const QString& text)
{
    RunOnUi([&] { DoSetText(text); });
}

// The base kind only keeps the text and repaints; kinds that show text elsewhere override this.
void SkinControl::DoSetText(const QString& text)
{
    m_text = text;
    if (m_widget)
        m_widget->update();
}

bool SkinControl::IsVisible()
{
    return RunOnUi([&] { return m_visible; });
}

void SkinControl::Show(bool show)
{
    RunOnUi([&] {
        // LayoutChildren skips templates, so the flag must be cleared or the shown control would
        // never get a place.
        if (m_template && show)
            m_template = false; // a template shown on purpose takes part in the layout
        m_visible = show;
        if (m_widget)
            m_widget->setVisible(show);
        // Rows and columns close the gap of a hidden control; a control hidden when its parent
        // was last laid out has no place yet, so the parent places it now.
        if (m_parent && (m_parent->m_flow != Flow::Free || show))
            m_parent->LayoutChildren();
        else if (show)
            LayoutChildren();
    });
}

void SkinControl::SetFocusState(bool focused)
{
    RunOnUi([&] {
        m_focusState = focused;
        if (m_window)
            m_window->NoteFocusFrame(this, focused);
        if (m_widget) {
            // Style-sheet rules that test this dynamic property are only re-evaluated after the
            // widget is polished again, hence Repolish.
            m_widget->setProperty("skinFocus", focused);
            Repolish();
        }
    });
}

bool SkinControl::IsEnabled()
{
    return RunOnUi([&] { return m_enabled; });
}

void SkinControl::Enable(bool enable)
{
    RunOnUi([&] {
        m_enabled = enable;
        if (m_widget)
            m_widget->setEnabled(enable);
    });
}

QWidget* SkinControl::GetOwnerHwnd()
{
    return RunOnUi([&] { return m_window ? m_window->GetHwnd() : nullptr; });
}

quint32 SkinControl::GetState()
{
    return RunOnUi([&] {
        // Enabled and checked gives SKIN_STATE_NORMAL | SKIN_STATE_CHECKED; disabled and unchecked
        // gives SKIN_STATE_DISABLED alone.
        quint32 state = m_enabled ? SKIN_STATE_NORMAL : SKIN_STATE_DISABLED;
        if (m_checked)
            state |= SKIN_STATE_CHECKED;
        return state;
    });
}

void SkinControl::SetState(quint32 state)
{
    RunOnUi([&] {
        // Clearing the DISABLED bit enables. The CHECKED bit only ever sets the check: a state
        // without it leaves m_checked as it was, and on a kind that is not checkable it is
        // ignored.
        m_enabled = (state & SKIN_STATE_DISABLED) == 0;
        if (m_widget)
            m_widget->setEnabled(m_enabled);
        if ((state & SKIN_STATE_CHECKED) && DoIsCheckable()) {
            m_checked = true;
            ApplyChecked();
        }
    });
}

QRect SkinControl::GetRect()
{
    return RunOnUi([&] {
        // Adds the top-left of every ancestor's m_rect: a control at (5,5) inside a parent at
        // (10,20) inside a root at (0,0) reports (15,25). Scrolling is already inside m_rect
        // through ContentRect.
        QPoint origin = m_rect.topLeft();
        for (SkinControl* p = m_parent; p; p = p->m_parent)
            origin += p->m_rect.topLeft();
        return QRect(origin, m_rect.size());
    });
}

void SkinControl::GetRect(QRect* rect)
{
    if (rect)
        *rect = GetRect();
}

void SkinControl::SetPosX(int x)
{
    // Only stored; the control moves at the next Relayout, or Show when the parent relayouts.
    RunOnUi([&] { m_x = x; });
}

void SkinControl::SetPosY(int y)
{
    RunOnUi([&] { m_y = y; });
}

// Depth-first, pre-order, excluding this control: a matching child wins over matches inside it and
// over later siblings.
SkinControl* SkinControl::FirstDescendantOfKind(const QString& kind)
{
    for (const auto& child : m_children) {
        if (child->m_kind == kind)
            return child.get();
        if (SkinControl* found = child->FirstDescendantOfKind(kind))
            return found;
    }
    return nullptr;
}

SkinControl* SkinControl::GetItemElement()
{
    return RunOnUi([&]() -> SkinControl* {
        if (m_kind == QLatin1String("navitem"))
            return this;
        return FirstDescendantOfKind(QStringLiteral("navitem"));
    });
}

SkinControl* SkinControl::GetLabelElement()
{
    return RunOnUi([&]() -> SkinControl* {
        // Any "static" anywhere in the subtree is preferred over a "link" found earlier.
        if (SkinControl* label = FirstDescendantOfKind(QStringLiteral("static")))
            return label;
        return FirstDescendantOfKind(QStringLiteral("link"));
    });
}

SkinControl* SkinControl::FindControl(const QString& name)
{
    // Not wrapped in RunOnUi here; the lookup is the window's.
    return m_window ? m_window->FindControl(name) : nullptr;
}

void SkinControl::Redraw()
{
    RunOnUi([&] {
        if (m_widget)
            m_widget->update();
        // Only direct children are repainted, not deeper descendants.
        for (const auto& child : m_children) {
            if (child->m_widget)
                child->m_widget->update();
        }
    });
}

void SkinControl::Relayout(int /*flags*/)
{
    RunOnUi([&] {
        // Re-placing from the parent puts this control and its row or column siblings in place;
        // the parent's LayoutChildren then recurses into this control's children.
        if (m_parent)
            m_parent->LayoutChildren();
        else
            LayoutChildren();
    });
}

SkinControl* SkinControl::CloneInto(SkinControl* list, int index)
{
    return RunOnUi([&]() -> SkinControl* {
        // Needs the template's own layout element, a window, and a list in that same window;
        // otherwise nothing is built and null is returned.
        if (!list || !m_node || !m_window || list->m_window != m_window)
            return nullptr;
        auto copy = m_node->Clone();
        // Without the attribute Init treats the copy as an ordinary visible control taking part in
        // the layout.
        copy->attrs.remove(QStringLiteral("template"));
        // std::function lets the lambda call itself through the captured reference while walking
        // the subtree.
        std::function<void(LayoutNode&)> rename = [&](LayoutNode& n) {
            const QString name = n.Attr(QStringLiteral("name"));
            // With index 5, "row_" becomes "row_5"; names not ending in '_' are copied unchanged.
            if (name.endsWith(QLatin1Char('_')))
                n.attrs.insert(QStringLiteral("name"), name + QString::number(index));
            for (auto& c : n.children)
                rename(*c);
        };
        rename(*copy);
        SkinControl* clone = m_window->Build(copy, list, index);
        // The list is laid out again so the new row gets its place immediately.
        list->LayoutChildren();
        return clone;
    });
}

bool SkinControl::IsChecked()
{
    // A kind that is not checkable reports false even if Init read checked="true".
    return RunOnUi([&] { return DoIsCheckable() && m_checked; });
}

void SkinControl::SetChecked(bool checked)
{
    RunOnUi([&] {
        if (!DoIsCheckable())
            return;
        m_checked = checked;
        ApplyChecked();
    });
}

bool SkinControl::AttachChild(QWidget* child)
{
    return RunOnUi([&] { return DoAttachChild(child); });
}

QWidget* SkinControl::GetEditHwnd()
{
    return RunOnUi([&] { return DoGetEditHwnd(); });
}

int SkinControl::InsertItem(int index, const QString& text)
{
    return RunOnUi([&] { return DoInsertItem(index, text); });
}

QString SkinControl::GetItemText(int index)
{
    return RunOnUi([&] { return DoGetItemText(index); });
}

int SkinControl::GetItemCount()
{
    return RunOnUi([&] { return DoGetItemCount(); });
}

void SkinControl::SetItemSource(int count, std::function<QString(int)> textOf)
{
    RunOnUi([&] { DoSetItemSource(count, std::move(textOf)); });
}

bool SkinControl::AddChild(SkinControl* element)
{
    return RunOnUi([&] { return DoAddChild(element); });
}

void SkinControl::Select(int select)
{
    RunOnUi([&] { DoSelect(select); });
}

void SkinControl::Expand(int expand)
{
    RunOnUi([&] { DoExpand(expand); });
}

void SkinControl::SetSelection(int index)
{
    RunOnUi([&] { DoSetSelection(index); });
}

void SkinControl::RestoreSelection()
{
    RunOnUi([&] { DoRestoreSelection(); });
}

void SkinControl::SetMenuHandle(QMenu* menu)
{
    RunOnUi([&] { DoSetMenuHandle(menu); });
}

int SkinControl::GetEditId()
{
    return RunOnUi([&] { return DoGetEditId(); });
}

void SkinControl::SetImage(const QString& imageName)
{
    RunOnUi([&] { DoSetImage(imageName); });
}

void SkinControl::DoSetImage(const QString& name)
{
    // A control that is not an image itself passes the image to the first image inside it.
    if (m_kind != QLatin1String("image")) {
        // Delegates to the first image in the subtree; only when there is none does this control
        // keep the name itself.
        if (SkinControl* img = FirstDescendantOfKind(QStringLiteral("image"))) {
            img->DoSetImage(name);
            return;
        }
    }
    m_imageName = name;
    // Clearing the style makes ImageName return the explicit name rather than the style's item 0.
    m_styleName.clear();
    if (m_widget)
        m_widget->update();
}

QString SkinControl::ImageName() const
{
    // An explicit image name wins; otherwise item 0 of the style names it; otherwise empty.
    if (!m_imageName.isEmpty())
        return m_imageName;
    if (!m_styleName.isEmpty() && m_window && m_window->Resources())
        return m_window->Resources()->StyleImageName(m_styleName, 0);
    return {};
}

QImage SkinControl::CurrentImage() const
{
    // Returns an empty image when there is no window, no resources, no name, or no resource by
    // that name.
    if (!m_window || !m_window->Resources())
        return {};
    const QString name = ImageName();
    if (name.isEmpty())
        return {};
    const QImage* img = m_window->Resources()->FindImage(name);
    return img ? *img : QImage();
}

void SkinControl::Activate(int index)
{
    RunOnUi([&] {
        // A disabled or hidden control ignores activation, as it would a mouse click.
        if (m_enabled && m_visible)
            DoActivate(index);
    });
}

void SkinControl::RaiseEvent(quint32 code, intptr_t first, intptr_t second)
{
    RunOnUi([&] { Raise(code, first, second); });
}

void SkinControl::Raise(quint32 code, intptr_t first, intptr_t second)
{
    // Must run on the UI thread; RaiseEvent is the form callable from other threads.
    if (m_window)
        m_window->Notify(this, SkinEventRecord{code, first, second});
}

std::unique_ptr<SkinControl> SkinControl::TakeFromParent(SkinControl* child)
{
    // Returns null, changing nothing, when the child is null, has no parent, or is not among its
    // parent's children.
    SkinControl* parent = child ? child->m_parent : nullptr;
    if (!parent)
        return nullptr;
    auto& siblings = parent->m_children;
    auto it = std::find_if(siblings.begin(), siblings.end(), [&](const auto& p) { return p.get() == child; });
    if (it == siblings.end())
        return nullptr;
    std::unique_ptr<SkinControl> owned = std::move(*it);
    siblings.erase(it);
    // The widget keeps its Qt parent here; GiveTo reparents it, so the two are called in that
    // order.
    owned->m_parent = nullptr;
    return owned;
}

void SkinControl::GiveTo(SkinControl* parent, std::unique_ptr<SkinControl> child)
{
    // The child is appended last; nothing is laid out again here.
    child->m_parent = parent;
    if (child->m_widget)
        child->m_widget->setParent(parent->ChildParentWidget());
    parent->m_children.push_back(std::move(child));
}

SkinControl* SkinControl::Root()
{
    SkinControl* c = this;
    while (c->m_parent)
        c = c->m_parent;
    return c;
}

QRect SkinControl::ContentRect() const
{
    // In the widget's coordinates, moved up by the scroll offset: a 100x50 control with padding 4
    // and scroll 10 gives (4,-6,92,42). Widths and heights below zero are clamped to 0.
    return QRect(m_padL, m_padT - m_scroll, std::max(0, m_rect.width() - m_padL - m_padR),
                 std::max(0, m_rect.height() - m_padT - m_padB));
}

void SkinControl::PlaceAt(const QRect& rect)
{
    m_rect = rect;
    // rect is in the parent's widget coordinates, the same ones setGeometry expects.
    if (m_widget)
        m_widget->setGeometry(rect);
    GeometryChanged();
}

int SkinControl::WrappedHeightAt(int width) const
{
    int needed = TextHeightAt(width);
    if (m_flow != Flow::Free)
        return needed;
    const int inner = std::max(0, width - m_padL - m_padR);
    for (const auto& child : m_children) {
        // Only a child whose top is fixed and whose bottom follows the parent's can grow.
        if (child->m_template || !child->m_visible || child->m_y < 0 || child->m_h > 0)
            continue;
        int left = 0, childWidth = 0;
        PlaceAxis(0, inner, child->m_x, child->m_w, &left, &childWidth);
        const int childNeeds = child->WrappedHeightAt(childWidth);
        if (childNeeds > 0)
            needed = std::max(needed, m_padT + child->m_y + childNeeds - child->m_h + m_padB);
    }
    return needed;
}

void SkinControl::LayoutChildren()
{
    const QRect area = ContentRect();
    std::vector<SkinControl*> flowing;
    for (const auto& child : m_children) {
        if (child->m_template || !child->m_visible)
            continue;
        flowing.push_back(child.get());
    }

    if (m_flow == Flow::Free) {
        for (SkinControl* child : flowing) {
            int left = 0, width = 0, top = 0, height = 0;
            // The width is settled first because LayoutHeight, virtual per kind, may depend on it.
            PlaceAxis(area.left(), area.width(), child->m_x, child->m_w, &left, &width);
            const int wanted = child->LayoutHeight(width);
            // When no height is wanted, m_h of 0 or less makes PlaceAxis stretch the child to the
            // area's bottom less that margin.
            const int h = wanted > 0 ? wanted : child->m_h;
            PlaceAxis(area.top(), area.height(), child->m_y, h, &top, &height);
            child->PlaceAt(QRect(left, top, width, height));
        }
    } else {
        const bool row = m_flow == Flow::Row;
        const int mainSize = row ? area.width() : area.height();
        const int crossSize = row ? area.height() : area.width();
        // In a row the main length is m_w; in a column it is the height at the width the child
        // will get. A result of 0 or less marks a stretching child.
        auto fixedOf = [&](SkinControl* c) {
            if (row)
                return std::max(0, c->m_w);
            return c->LayoutHeight(c->m_w > 0 ? std::min(c->m_w, crossSize) : crossSize);
        };
        int fixedTotal = 0;
        int stretchCount = 0;
        for (SkinControl* c : flowing) {
            const int f = fixedOf(c);
            fixedTotal += f;
            stretchCount += f > 0 ? 0 : 1;
        }
        // n children leave n-1 gaps.
        const int gaps = flowing.empty() ? 0 : m_spacing * static_cast<int>(flowing.size() - 1);
        const int free = std::max(0, mainSize - fixedTotal - gaps);
        int stretchLeft = free;
        int stretchSeen = 0;
        int cursor = row ? area.left() : area.top();
        for (SkinControl* c : flowing) {
            int length = fixedOf(c);
            if (length <= 0) {
                ++stretchSeen;
                // Stretching children share the free space; the last one takes the remainder so it
                // is used exactly: 100 px over 3 gives 33, 33 and 34.
                length = stretchSeen == stretchCount ? stretchLeft : free / std::max(1, stretchCount);
                stretchLeft -= length;
            }
            const int crossWanted = row ? c->m_h : c->m_w;
            int crossLen = crossSize;
            int crossPos = row ? area.top() : area.left();
            // A child without a cross size fills the whole cross axis; Start leaves it at the
            // area's start.
            if (crossWanted > 0 && m_align != Align::Fill) {
                crossLen = std::min(crossWanted, crossSize);
                if (m_align == Align::Center)
                    crossPos += (crossSize - crossLen) / 2;
                else if (m_align == Align::End)
                    crossPos += crossSize - crossLen;
            } else if (crossWanted > 0 && m_align == Align::Fill) {
                // A fixed cross size in a filling flow is centred.
                crossLen = std::min(crossWanted, crossSize);
                crossPos += (crossSize - crossLen) / 2;
            }
            const QRect r = row ? QRect(cursor, crossPos, length, crossLen) : QRect(crossPos, cursor, crossLen, length);
            c->PlaceAt(r);
            // The next child starts after this one's length plus spacing.
            cursor += length + m_spacing;
        }
    }
    // Children lay out after their own placement so ContentRect reads the new rectangle; hidden
    // and template children are not recursed into.
    for (SkinControl* child : flowing)
        child->LayoutChildren();
}

void SkinControl::Repolish()
{
    if (!m_widget)
        return;
    // Unpolish then polish makes the style sheet re-read dynamic properties such as skinFocus.
    m_widget->style()->unpolish(m_widget);
    m_widget->style()->polish(m_widget);
    m_widget->update();
}

void SetControlId(QWidget* widget, int id)
{
    if (widget)
        widget->setProperty(kControlIdProperty, id);
}

int ControlIdOf(const QWidget* widget)
{
    return widget ? widget->property(kControlIdProperty).toInt() : 0;
}

void SetMenuRunner(MenuRunner runner)
{
    TheMenuRunner() = std::move(runner);
}

QAction* RunMenu(QMenu* menu, const QPoint& globalPos, QWidget* owner)
{
    if (!menu)
        return nullptr;
    // An installed runner gets the owner; the QMenu::exec fallback ignores it. A null menu returns
    // null at once.
    if (TheMenuRunner())
        return TheMenuRunner()(menu, globalPos, owner);
    return menu->exec(globalPos);
}

} // namespace platform::skin
