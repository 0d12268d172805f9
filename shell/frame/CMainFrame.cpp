#include "shell/frame/CMainFrame.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QIcon>
#include <QWidget>

namespace shell {

namespace {
CMainFrame* g_mainFrameObject = nullptr;
} // namespace

CMainFrame* MainFrameObject()
{
    return g_mainFrameObject;
}

void SetMainFrameObject(CMainFrame* frame)
{
    g_mainFrameObject = frame;
}

CMainFrame::CMainFrame() = default;

CMainFrame::~CMainFrame()
{
    if (g_mainFrameObject == this)
        g_mainFrameObject = nullptr;
}

bool CMainFrame::PreCreateWindow(platform::ui::FrameCreateParams& params)
{
    // An overlapped window: resizable, with the frame boxes the layout draws.
    params.resizable = true;
    return true;
}

int CMainFrame::OnCreate()
{
    // The program's icon (the application's, set at start-up) as the window's big icon.
    GetHwnd()->setWindowIcon(QGuiApplication::windowIcon());
    AttachSkin(QStringLiteral("mainframe"));
    if (!GetSkinWindow())
        return -1;
    return 0;
}

void CMainFrame::OnWindowDestroyed()
{
    delete this;
    // The client ends with its main window (not with its last window: dialogs come and go).
    QCoreApplication::quit();
}

} // namespace shell
