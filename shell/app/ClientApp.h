#pragma once
// The application object: start-up (InitInstance) prepares the database connection object, the
// main-window object, the current directory, the paths and the skin, refuses a second client,
// runs the login window and, after a completed login, shows the main window; the event loop then
// runs until the main window is destroyed; ExitInstance releases what start-up acquired.
#include "platform/skin/SkinStyle.h"

#include <QString>

namespace shell {

class ClientApp {
public:
    ClientApp() = default;
    ClientApp(const ClientApp&) = delete;
    ClientApp& operator=(const ClientApp&) = delete;

    // Start-up; true when the main window is shown and the loop should run.
    bool InitInstance();
    // Releases what start-up acquired; the program's exit code. When given-up import reads were
    // left waiting, the process ends at its end (see GivenUpReads.h) and it does not return; the
    // client's lock is let go before, as the reads may keep the process from going.
    int ExitInstance();
    // InitInstance, the event loop when it succeeded, ExitInstance.
    int Run();

    // The skin library's root object: loaded by InitInstance, released by ExitInstance.
    platform::skin::SkinStyle* m_pSkinStyle = nullptr;

    // The program file whose folder holds the configuration and the database (its parent holds
    // the skin); the running program's unless set (tests run a staged tree).
    QString m_strModuleFileName;
};

// The one application object.
extern ClientApp theApp;

} // namespace shell
