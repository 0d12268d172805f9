#pragma once
// Base of the main window: a top-level window whose whole surface is a skin layout. The object
// is built without a window; Create makes the window and runs OnCreate (attach the layout, build
// the pages); the window then lives until it is closed (CloseSkinWindow or the system close),
// which destroys it: OnDestroy detaches the skin and OnWindowDestroyed follows.
#include "platform/skin/SkinEvent.h"
#include "platform/skin/SkinStyle.h"
#include "platform/ui/SkinEventMap.h"

#include <QPointer>
#include <QWidget>

#include <memory>

namespace platform::ui {

class ResizeGrips;
class SkinFrameWindow;

// What a frame asks of its window before it is made (PreCreateWindow).
struct FrameCreateParams {
    // Resize borders on the window's edges (a frameless skin window has none of its own).
    bool resizable = false;
};

class SkinFrame : public platform::skin::SkinEventSink {
public:
    SkinFrame();
    ~SkinFrame() override;
    SkinFrame(const SkinFrame&) = delete;
    SkinFrame& operator=(const SkinFrame&) = delete;

    // Makes the window (UI thread) and runs OnCreate; false (no window) when it returns -1.
    bool Create();
    QWidget* GetHwnd() const;
    platform::skin::SkinWindow* GetSkinWindow() const;
    platform::skin::SkinControl* FindControl(const QString& name) const;
    platform::skin::SkinStyle* Skin() const;
    void SetSkin(platform::skin::SkinStyle* style) { m_style = style; }

    void CentreWindow();
    void ShowWindow();
    // Closes the window through the skin library (as the program's exit does).
    void CloseSkinWindow();
    // Takes the window down now: OnDestroy, then the window goes, then OnWindowDestroyed.
    void DestroyWindow();

    // Held for every call into the frame from outside it (its events, commands, notifications):
    // the handlers run modal loops and menus, inside which the window may be closed. A frame that
    // asked to be deleted (DeleteWhenIdle) goes only when the last of these calls has returned; a
    // frame deleted outright inside one is not touched again.
    class CallScope {
    public:
        explicit CallScope(SkinFrame* frame);
        ~CallScope();
        CallScope(const CallScope&) = delete;
        CallScope& operator=(const CallScope&) = delete;

    private:
        SkinFrame* m_frame;
        std::shared_ptr<const bool> m_frameAlive;
    };
    // The window is being taken down or is gone: code that resumes after a modal loop or a menu
    // leaves the frame alone.
    bool IsClosing() const { return m_closing; }

    virtual QString RuntimeClassName() const { return QStringLiteral("SkinFrame"); }
    int OnSkinEvent(platform::skin::SkinControl*, const platform::skin::SkinEventRecord&) override { return 0; }

protected:
    // Before the window is made; false makes no window (Create fails).
    virtual bool PreCreateWindow(FrameCreateParams& params)
    {
        Q_UNUSED(params);
        return true;
    }
    virtual int OnCreate() { return -1; }
    virtual void OnDestroy();
    // The system close: destroys the window unless the class does something else.
    virtual void OnClose() { DestroyWindow(); }
    // After the window is gone (the main window may end the program here).
    virtual void OnWindowDestroyed() {}
    bool AttachSkin(const QString& layout);
    // Deletes the frame now, or when the last call into it returns.
    void DeleteWhenIdle();

private:
    friend class SkinFrameWindow;
    platform::skin::SkinStyle* m_style = nullptr;
    QPointer<SkinFrameWindow> m_window;
    int m_calls = 0;
    // False once the destructor ran: what the open calls check before they touch the frame.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
    bool m_closing = false;
    bool m_deleteWhenIdle = false;
};

class SkinFrameWindow : public QWidget, public platform::skin::SkinEventSink {
public:
    SkinFrameWindow(SkinFrame* frame, const FrameCreateParams& params);
    ~SkinFrameWindow() override;
    void Disown() { m_frame = nullptr; }
    bool IsResizable() const;
    int OnSkinEvent(platform::skin::SkinControl* control, const platform::skin::SkinEventRecord& record) override;
    void OnSkinCommand(int id) override;
    bool OnSkinSystemCommand(quint32 command) override;

protected:
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    SkinFrame* m_frame;
    std::unique_ptr<ResizeGrips> m_grips;
    bool m_inSystemCommand = false; // a minimise the frame does itself is not routed back to it
};

} // namespace platform::ui
