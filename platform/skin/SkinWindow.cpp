/*
 * Builds and runs the control tree of an attached layout. Create turns the layout element into
 * controls recursively through Build. It installs a resize filter so each resize of the host
 * re-places the whole tree, then applies the size and title attributes. Events reach the host's
 * SkinEventSink through Deliver, which counts nested dispatches in m_dispatchDepth. Detach and
 * DeleteWhenIdle check that count so no widget or window is freed while one of its events is on
 * the stack. In that case deletion is posted to the UI thread once the outermost dispatch ends.
 */
#include "platform/skin/SkinWindow.h"

#include "platform/skin/ControlKinds.h"
#include "platform/skin/SkinStyle.h"
#include "platform/skin/UiThread.h"

#include "core/log/Logger.h"

#include <QEvent>
#include <QVariant>

namespace platform::skin {

namespace {

class ResizeWatcher : public QObject {
public:
    explicit ResizeWatcher(SkinWindow* window) : m_window(window) {}
    // Returning false lets the host handle the resize too; the layout is redone after every
    // resize.
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Resize)
            m_window->LayoutAll();
        return false;
    }

private:
    SkinWindow* m_window;
};

// Depth-first in child order; the first match wins and `control` itself is not compared, which is
// why FindControl checks the root first.
SkinControl* FindByName(SkinControl* control, const QString& name)
{
    if (!control)
        return nullptr;
    for (const auto& child : control->Children()) {
        if (child->GetName() == name)
            return child.get();
        if (SkinControl* found = FindByName(child.get(), name))
            return found;
    }
    return nullptr;
}

// Pre-order: a control is visited before its children.
void Walk(SkinControl* control, const std::function<void(SkinControl*)>& fn)
{
    fn(control);
    for (const auto& child : control->Children())
        Walk(child.get(), fn);
}

} // namespace

SkinWindow::SkinWindow(SkinStyle* style, QWidget* host, const QString& layoutName)
    : m_style(style), m_host(host), m_layoutName(layoutName)
{
}

SkinWindow::~SkinWindow()
{
    // m_focus is cleared before the tree is freed, so it never points into a freed tree.
    Detach();
    m_focus = nullptr;
    m_root.reset();
}

void SkinWindow::Detach()
{
    // Returns early only when already detached and the tree is gone; otherwise it runs again.
    if (m_detached && !m_root)
        return;
    m_detached = true;
    // With the filter removed, later host resizes no longer call LayoutAll.
    if (m_host && m_watcher)
        m_host->removeEventFilter(m_watcher.get());
    if (m_root) {
        if (m_host)
            ReturnHostedChildren(m_root.get(), m_host);
        if (QWidget* w = m_root->Widget()) {
            w->hide();
            // Children go with it; controls only keep guarded pointers. Inside one of the
            // window's own events the widget that raised it is still on the stack: the widgets
            // then go with the window, which is freed once the dispatch is over.
            if (!InDispatch())
                delete w;
        }
    }
}

bool SkinWindow::Create(const LayoutNode& windowNode)
{
    auto node = std::make_shared<LayoutNode>(windowNode);
    Build(node, nullptr);
    // Fails when the root element's tag is unknown, because Build then leaves m_root unset, or
    // when the root makes no widget.
    if (!m_root || !m_root->Widget())
        return false;
    m_watcher = std::make_unique<ResizeWatcher>(this);
    m_host->installEventFilter(m_watcher.get());

    const int width = windowNode.IntAttr(QStringLiteral("width"));
    const int height = windowNode.IntAttr(QStringLiteral("height"));
    const int minWidth = windowNode.IntAttr(QStringLiteral("minwidth"));
    const int minHeight = windowNode.IntAttr(QStringLiteral("minheight"));
    // Set when either minimum is positive, with 0 for the other: minwidth 400 alone gives
    // setMinimumSize(400, 0).
    if (minWidth > 0 || minHeight > 0)
        m_host->setMinimumSize(minWidth, minHeight);
    // Resized only when both sizes are positive.
    if (width > 0 && height > 0)
        m_host->resize(width, height);
    const QString title = windowNode.Attr(QStringLiteral("title"));
    // The layout title applies only when the host has no title yet.
    if (!title.isEmpty() && m_host->windowTitle().isEmpty())
        m_host->setWindowTitle(title);
    m_root->Widget()->show();
    LayoutAll();
    return true;
}

void SkinWindow::LayoutAll()
{
    if (!m_root || !m_host || m_detached)
        return;
    // The root fills the host from its origin: an 800x600 host gives the root QRect(0, 0, 800,
    // 600).
    m_root->PlaceAt(QRect(QPoint(0, 0), m_host->size()));
    m_root->LayoutChildren();
}

SkinControl* SkinWindow::Build(const std::shared_ptr<LayoutNode>& node, SkinControl* parent, int cloneIndex)
{
    Q_UNUSED(cloneIndex);
    std::unique_ptr<SkinControl> control = MakeControlOfKind(node->tag);
    // An unknown element is logged and skipped with its whole subtree; its siblings are still
    // built.
    if (!control) {
        QLOG_ERROR("skin layout %s: unknown element <%s> at %s:%lld", qUtf8Printable(m_layoutName),
                   qUtf8Printable(node->tag), qUtf8Printable(node->file), static_cast<long long>(node->line));
        return nullptr;
    }
    SkinControl* raw = control.get();
    raw->m_window = this;
    raw->m_parent = parent;
    raw->m_node = node;
    raw->Init(*node);
    // An unnamed root takes the layout's name, so FindControl(layoutName) finds it.
    if (!parent && raw->m_name.isEmpty())
        raw->m_name = m_layoutName;
    QWidget* parentWidget = parent ? parent->ChildParentWidget() : m_host.data();
    QWidget* widget = raw->CreateWidget(parentWidget);
    raw->m_widget = widget;
    if (widget) {
        widget->setObjectName(raw->m_name);
        widget->setProperty("skinKind", raw->m_kind);
        const QString cls = node->Attr(QStringLiteral("class"));
        if (!cls.isEmpty())
            widget->setProperty("skinClass", cls);
        const QString tip = node->Attr(QStringLiteral("tooltip"));
        if (!tip.isEmpty())
            widget->setToolTip(tip);
        widget->setEnabled(raw->m_enabled);
        widget->setVisible(raw->m_visible);
        if (raw->m_checked)
            raw->ApplyChecked();
    }
    // The control joins its parent before its own children are built, so m_children keeps document
    // order.
    if (parent)
        parent->m_children.push_back(std::move(control));
    else
        m_root = std::move(control);
    for (const auto& childNode : node->children)
        Build(childNode, raw, cloneIndex);
    return raw;
}

void SkinWindow::SetTitle(const QString& title)
{
    RunOnUi([&] {
        if (m_host)
            m_host->setWindowTitle(title);
        // Every control of kind caption shows the new title.
        ForEachControl([&](SkinControl* c) {
            if (c->Kind() == QLatin1String("caption"))
                c->SetText(title);
        });
    });
}

QWidget* SkinWindow::GetHwnd()
{
    return RunOnUi([&] { return m_host.data(); });
}

SkinControl* SkinWindow::FindControl(const QString& name)
{
    return RunOnUi([&]() -> SkinControl* {
        if (!m_root || name.isEmpty())
            return nullptr;
        if (m_root->GetName() == name)
            return m_root.get();
        return FindByName(m_root.get(), name);
    });
}

void SkinWindow::Redraw()
{
    RunOnUi([&] {
        if (m_host)
            m_host->update();
        ForEachControl([](SkinControl* c) {
            if (c->Widget())
                c->Widget()->update();
        });
    });
}

void SkinWindow::SetFocusControl(SkinControl* control)
{
    RunOnUi([&] {
        m_focus = control;
        if (control) {
            // m_focus is set for any control, but only one with an edit widget also takes the
            // keyboard focus.
            if (QWidget* edit = control->GetEditHwnd())
                edit->setFocus(Qt::OtherFocusReason);
        }
    });
}

void SkinWindow::NoteFocusFrame(SkinControl* control, bool focused)
{
    // Losing the frame clears the focus only when this control holds it, so a late unfocus of
    // another control cannot clear the current one.
    if (focused)
        m_focus = control;
    else if (m_focus == control)
        m_focus = nullptr;
}

SkinControl* SkinWindow::GetFocusControl()
{
    return RunOnUi([&] { return m_focus; });
}

SkinResourceStore* SkinWindow::Resources() const
{
    return m_style ? m_style->GetResourceStore() : nullptr;
}

void SkinWindow::ForEachControl(const std::function<void(SkinControl*)>& fn) const
{
    if (m_root)
        Walk(m_root.get(), fn);
}

bool SkinWindow::Deliver(const std::function<bool(SkinEventSink*)>& call)
{
    // A detached window or a destroyed host returns false without calling anything.
    if (m_detached || !m_host)
        return false;
    // The host receives events only if it implements SkinEventSink.
    auto* sink = dynamic_cast<SkinEventSink*>(m_host.data());
    if (!sink)
        return false;
    // Each increment is paired with EndDispatch, which may free the window; nothing of it is
    // touched after that call.
    ++m_dispatchDepth;
    const bool handled = call(sink);
    EndDispatch();
    return handled;
}

void SkinWindow::Notify(SkinControl* control, const SkinEventRecord& record)
{
    Deliver([&](SkinEventSink* sink) {
        // The sink's return value is ignored; the call always counts as handled.
        sink->OnSkinEvent(control, record);
        return true;
    });
}

void SkinWindow::NotifyCommand(int id)
{
    Deliver([&](SkinEventSink* sink) {
        sink->OnSkinCommand(id);
        return true;
    });
}

void SkinWindow::DeleteWhenIdle()
{
    // Inside a dispatch only a flag is set; EndDispatch acts on it.
    if (InDispatch()) {
        m_deleteWhenIdle = true;
        return;
    }
    PostToUiThread([this] { delete this; });
}

void SkinWindow::EndDispatch()
{
    // With nested events at depth 2, the inner end leaves 1 and returns. The outer end reaches 0
    // and, if the flag is set, posts the delete.
    if (--m_dispatchDepth > 0 || !m_deleteWhenIdle)
        return;
    // Posted, not done here: the control that raised the event is still on the stack.
    m_deleteWhenIdle = false;
    PostToUiThread([this] { delete this; });
}

void SkinWindow::SystemCommand(quint32 command)
{
    if (m_detached || !m_host)
        return;
    const bool handled = Deliver([&](SkinEventSink* sink) { return sink->OnSkinSystemCommand(command); });
    // Checked again because the sink may have detached the window or lost its host during the
    // call.
    if (handled || m_detached || !m_host)
        return;
    // Commands other than these four are ignored.
    switch (command) {
    case SC_MINIMIZE:
        m_host->showMinimized();
        break;
    case SC_MAXIMIZE:
        m_host->showMaximized();
        break;
    case SC_RESTORE:
        m_host->showNormal();
        break;
    case SC_CLOSE:
        m_host->close();
        break;
    default:
        break;
    }
}

} // namespace platform::skin
