#pragma once
// The benchmarks' main window: the shipped skin, the pages `registerPages` adds, made and shown
// (offscreen) once on the benchmark's address book. Null when the skin or the window failed.
#include "ContactBenchData.h"

#include "platform/skin/SkinStyle.h"
#include "platform/ui/CurrentSkin.h"
#include "shell/frame/CMainFrame.h"

namespace benchdata {

template <typename RegisterPages>
shell::CMainFrame* MakeMainFrame(RegisterPages registerPages)
{
    Contacts();
    auto* style = platform::skin::duLoadStyleW(QStringLiteral(QUILLET_SOURCE_DIR "/skin/blue/config.xml"));
    if (!style)
        return nullptr;
    platform::ui::SetCurrentSkin(style);
    registerPages();
    auto* frame = new shell::CMainFrame;
    if (!frame->Create())
        return nullptr;
    frame->ShowWindow();
    return frame;
}

} // namespace benchdata
