#pragma once
// Handing work to the UI thread, for the program's windows and tasks. Worker threads never touch
// a widget: they Invoke (wait until the UI thread ran the closure, or until the cancel token
// fires) or Post (queue and go on). Closures given with a token or posted must own their data.
#include "platform/skin/UiThread.h"

namespace platform::ui {

using platform::skin::AwaitOnUiThread;
using platform::skin::CancelToken;
using platform::skin::IsUiThread;
using platform::skin::RunOnUi;
using platform::skin::ScopedThreadCancelToken;

// Runs `fn` on the UI thread and waits; true when it ran (false only when the application has
// gone or goes meanwhile, and the closure was dropped).
inline bool Invoke(std::function<void()> fn)
{
    return platform::skin::InvokeOnUiThread(std::move(fn));
}

// As above, but the wait ends early when `token` is cancelled; false then (a closure not yet
// started is dropped; one already running finishes on its own).
inline bool Invoke(std::function<void()> fn, const CancelToken& token)
{
    return platform::skin::InvokeOnUiThread(std::move(fn), token);
}

// Queues `fn` for the UI thread's event loop and returns at once.
inline void Post(std::function<void()> fn)
{
    platform::skin::PostToUiThread(std::move(fn));
}

} // namespace platform::ui
