#pragma once
// The benchmarks' main window: the shipped skin, the pages `registerPages` adds, made and shown
// (offscreen) once on the benchmark's address book. Null when the skin or the window failed.
#include "BenchSkin.h"
#include "ContactBenchData.h"

#include "shell/frame/CMainFrame.h"

namespace benchdata {

template <typename RegisterPages>
shell::CMainFrame* MakeMainFrame(RegisterPages registerPages)
{
    Contacts();
    if (!benchskin::LoadShippedSkin())
        return nullptr;
    registerPages();
    auto* frame = new shell::CMainFrame;
    if (!frame->Create())
        return nullptr;
    frame->ShowWindow();
    return frame;
}

} // namespace benchdata
