#pragma once
// The login window's start-up thread: asks the service for GetClientVersion, stores the carriers'
// new server addresses in the configuration when the reply says so, and, for the maker's own
// edition, fetches or removes the branding pictures and shows the new login banner.
//
// It sends with the built-in default token and key as a session of its own, so it never changes
// the login's token and key. It reaches the login window only through the link's hand-overs
// (StartupLink.h). Its transfers are bound to an abort the program fires at exit
// (StopVersionCheckThreads), which then joins it.
#include "shell/login/StartupLink.h"

namespace shell {

// The thread's own record: the link and what the reply said.
struct VersionCheck {
    StartupLink link;
    StartupBranding branding; // stays empty when the request fails
};

// Both steps, every exception caught (one ends the thread, skipping what is left). Returns 0.
int VersionCheckThreadProc(VersionCheck& check);

// The GetClientVersion exchange: branding texts into the record and the window, carriers into
// the configuration.
void FetchClientVersion(VersionCheck& check);

// The branding pictures of the maker's edition, by the record's StartBanner.
void FetchBrandingPictures(VersionCheck& check);

// Starts the thread (the window's creation step). False, with the ERROR line
// "CreateThread is failed.", when no thread can be made; the login goes on without it.
bool StartVersionCheckThread(StartupLink link);

// The program's end (ExitInstance): drops the hand-overs of every start-up thread, aborts its
// transfer in flight and joins it. Returns how many were joined. Run once more at exit.
int StopVersionCheckThreads();

// Test seam: the next StartVersionCheckThread fails as if the system refused a new thread.
void FailNextVersionCheckThreadForTesting();

} // namespace shell
