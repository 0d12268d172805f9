#pragma once
// The main window: one frameless, resizable window whose whole surface is the skin layout
// "mainframe". The application constructs the object before the login and makes its window
// (Create) only after a completed login; when the window is destroyed the object deletes itself
// and the program's event loop ends.
#include "platform/ui/SkinEventMap.h"
#include "platform/ui/SkinFrame.h"

namespace shell {

class CMainFrame : public platform::ui::SkinFrame {
    QUILLET_RUNTIME_CLASS(CMainFrame)
public:
    CMainFrame();
    ~CMainFrame() override;

protected:
    bool PreCreateWindow(platform::ui::FrameCreateParams& params) override;
    int OnCreate() override;
    void OnWindowDestroyed() override;
};

// The application's main-window object: set by the application when it constructs the frame
// (before the login); cleared when that object is deleted, so the application's end deletes only
// a frame that never got a window.
CMainFrame* MainFrameObject();
void SetMainFrameObject(CMainFrame* frame);

} // namespace shell
