#pragma once
// An import's listing of a file given up at once: the file listed under a window of its own, its
// busy dialog answered with 取消 (uitest::CancelSlowRead). For tests of what a given-up read
// leaves behind.
#include "shell/dialogs/ImportFileReads.h"
#include "uisupport/BusyReads.h"
#include "uisupport/ModalScript.h"

#include <QString>
#include <QWidget>

namespace shelltest {

// True when the listing of `path` was given up by 取消 and its busy dialog closed.
inline bool ListGivingUp(const QString& path)
{
    uitest::ModalScript script;
    uitest::CancelledRead read;
    script.Then([&](uitest::ModalContext& busy) { read = uitest::CancelSlowRead(busy); });
    QWidget owner;
    owner.resize(300, 200);
    owner.show();
    const shell::ImportFileSheets file = shell::ListImportFile(&owner, path);
    return file.listed.cancelled && read.closed;
}

} // namespace shelltest
