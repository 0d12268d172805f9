#include "shell/app/ClientApp.h"

#include "core/log/Logger.h"
#include "core/sys/SingleInstance.h"
#include "core/util/ProgramPaths.h"
#include "platform/ui/CurrentSkin.h"
#include "platform/ui/ModalRunner.h"
#include "shell/config/LocalConfigFile.h"
#include "shell/db/LocalDatabase.h"
#include "shell/dialogs/CShowMsgDlg.h"
#include "shell/dialogs/GivenUpReads.h"
#include "shell/dialogs/MsgDlgEnvironment.h"
#include "shell/frame/CMainFrame.h"
#include "shell/login/CUserLoginDlg.h"
#include "shell/login/ProgramIcon.h"
#include "shell/login/VersionCheckThread.h"
#include "shell/task/CTaskThread.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>

namespace shell {

ClientApp theApp;

namespace {

// The plain box of the first steps, before the skin is there. Titled with the program's name.
void ShowPlainMessage(const QString& text)
{
    platform::ui::MessageBoxSpec box;
    box.caption = QStringLiteral("Quillet");
    box.text = text;
    box.icon = platform::ui::MessageIcon::Warning;
    platform::ui::ShowMessageBox(box);
}

} // namespace

bool ClientApp::InitInstance()
{
    // The loop ends with the main window, not with whatever window closes last.
    QApplication::setQuitOnLastWindowClosed(false);

    // 2: the process-wide database connection object (created, not opened).
    if (!CreateDatabaseConnection()) {
        ShowPlainMessage(QStringLiteral("初始化数据库连接对象失败"));
        return false;
    }

    // 3: the main-window object, without its window.
    SetMainFrameObject(new CMainFrame);

    // 4: the parent of the current directory becomes current.
    QLOG_INFO("GetCurrentDirectory is %s", qUtf8Printable(QDir::toNativeSeparators(QDir::currentPath())));
    QDir::setCurrent(QDir::currentPath() + QStringLiteral("/.."));
    QLOG_INFO("GetCurrentDirectory is %s", qUtf8Printable(QDir::toNativeSeparators(QDir::currentPath())));

    // 5-6: the paths follow the program file, wherever it was started from.
    const QString module =
        m_strModuleFileName.isEmpty() ? QCoreApplication::applicationFilePath() : m_strModuleFileName;
    QLOG_INFO("GetModuleFileName is %s", qUtf8Printable(module));
    const QString folder = QFileInfo(module).absolutePath();
    g_strLocalConfFile = folder + QStringLiteral("/SmsLocalConfig.xml");
    g_strDbFilePath = folder + QStringLiteral("/") + QString::fromLatin1(kDatabaseFileName);

    // 7: the skin, from the installation folder above the program's; none ends start-up quietly.
    const QString skinFile = QFileInfo(folder).absolutePath() + QStringLiteral("/skin/blue/config.xml");
    m_pSkinStyle = platform::skin::duLoadStyleW(skinFile);
    if (!m_pSkinStyle)
        return false;
    platform::ui::SetCurrentSkin(m_pSkinStyle);
    QApplication::setWindowIcon(ProgramIcon());

    // 8: one client per installation. Something in the lock file's place that no client can
    // lock would let a second one run too: the start is refused and the user told what to remove.
    // A folder that cannot hold the file at all (a read-only installation) does not stop it: the
    // database beside it cannot be written either, and the failure is in the log.
    switch (core::TakeClientLock(folder)) {
    case core::LockState::HeldElsewhere: {
        CShowMsgDlg box(QStringLiteral("程序已经在运行！"));
        box.DoModal();
        return false;
    }
    case core::LockState::Blocked: {
        const QString lockFile = core::JoinPath(folder, QString::fromLatin1(core::kClientLockName));
        CShowMsgDlg box(
            QStringLiteral("程序无法锁定文件［%1］（它是文件夹、链接或无法打开的文件），请删除或更名后重新启动程序！")
                .arg(QDir::toNativeSeparators(lockFile)));
        box.DoModal();
        return false;
    }
    case core::LockState::Held:
    case core::LockState::Failed:
        break;
    }

    // 9: the login; only a completed one goes on.
    {
        CUserLoginDlg login;
        login.DoModal();
        if (!login.m_bLoginOk)
            return false;
    }

    // 10-11: the main window.
    CMainFrame* frame = MainFrameObject();
    if (!frame->Create()) {
        QLOG_ERROR("Failed to create the main window.");
        return false;
    }
    frame->CentreWindow();
    frame->ShowWindow();
    SetMainWindow(frame->GetHwnd());
    return true;
}

int ClientApp::ExitInstance()
{
    // Abandoned tasks and the login window's start-up thread are joined before anything they
    // might still touch goes (a start-up transfer still in flight is aborted).
    JoinAbandonedTaskThreads();
    // A given-up import read may wait in the system for ever (a stalled network folder): it is
    // waited for a bounded time only (see GivenUpReads.h).
    const int readsLeft = LeaveGivenUpReads();
    StopVersionCheckThreads();
    SetMainWindow(nullptr);
    // A main-window object that never got a window (or lost it without deleting itself).
    delete MainFrameObject();
    if (m_pSkinStyle) {
        platform::ui::SetCurrentSkin(nullptr);
        m_pSkinStyle->Release();
        m_pSkinStyle = nullptr;
    }
    ReleaseDatabaseConnection();
    // A read left waiting may wake at any moment: the process ends here, with nothing it may
    // touch (the log's state, Qt's) freed under it by the exit's destructors. A read that waits
    // for ever keeps the process's descriptors open after its end: the lock goes first, so the
    // client can be started again at once.
    if (readsLeft > 0) {
        core::ReleaseClientLock();
        EndLeavingGivenUpReads(0);
    }
    return 0;
}

int ClientApp::Run()
{
    if (InitInstance())
        QApplication::exec();
    return ExitInstance();
}

} // namespace shell
