#pragma once
// A layout attached to a native window: the tree of controls built from the layout element,
// drawn by widgets inside the window. Public operations may be called from any thread.
#include "platform/skin/SkinControl.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>

namespace platform::skin {

class SkinStyle;
class SkinResourceStore;

class SkinWindow {
public:
    ~SkinWindow();
    SkinWindow(const SkinWindow&) = delete;
    SkinWindow& operator=(const SkinWindow&) = delete;

    // The window's title: the native title and the layout's caption text.
    void SetTitle(const QString& title);
    QWidget* GetHwnd();
    SkinControl* FindControl(const QString& name);
    void Redraw();
    // The control with the skin focus; an edit-like control also gets the keyboard focus.
    void SetFocusControl(SkinControl* control);
    SkinControl* GetFocusControl();
    // The control showing the focus frame is the one with the skin focus (UI thread).
    void NoteFocusFrame(SkinControl* control, bool focused);

    // Library side (UI thread).
    QString LayoutName() const { return m_layoutName; }
    SkinControl* Root() const { return m_root.get(); }
    SkinStyle* Style() const { return m_style; }
    SkinResourceStore* Resources() const;
    void ForEachControl(const std::function<void(SkinControl*)>& fn) const;
    // Delivers an event to the window's sink, unless the window was detached meanwhile.
    void Notify(SkinControl* control, const SkinEventRecord& record);
    // Delivers a menu command to the window's sink.
    void NotifyCommand(int id);
    // Builds the controls of `node` under `parent` (null: the root). Returns the new control.
    SkinControl* Build(const std::shared_ptr<LayoutNode>& node, SkinControl* parent, int cloneIndex = -1);
    // A system command from the frame's boxes: the window's sink first, else the usual action.
    void SystemCommand(quint32 command);
    // Places every control for the host's current size.
    void LayoutAll();
    bool InDispatch() const { return m_dispatchDepth > 0; }

private:
    friend class SkinStyle;
    SkinWindow(SkinStyle* style, QWidget* host, const QString& layoutName);
    bool Create(const LayoutNode& windowNode);
    void Detach();
    // Frees the window from the event loop, once no event of it is being delivered.
    void DeleteWhenIdle();
    // Calls the host's sink (when the window is attached and has one) and tells what it said.
    bool Deliver(const std::function<bool(SkinEventSink*)>& call);
    void EndDispatch();

    SkinStyle* m_style;
    QPointer<QWidget> m_host;
    QString m_layoutName;
    std::unique_ptr<SkinControl> m_root;
    std::unique_ptr<QObject> m_watcher;
    SkinControl* m_focus = nullptr;
    int m_dispatchDepth = 0;
    bool m_deleteWhenIdle = false; // the last dispatch to end frees the window
    bool m_detached = false;
};

} // namespace platform::skin
