// The tools menu's backup and restore of the local database: the file choosers and the result
// boxes around the database layer's commands.
#include "shell/frame/CMainFrame.h"

#include "shell/db/DatabaseBackup.h"
#include "shell/dialogs/CShowMsgDlg.h"
#include "shell/dialogs/FileChoosers.h"

namespace shell {

namespace {

const QString kDatabaseFilter = QStringLiteral("数据文件(*.mdb;)|*.mdb;||");

void ShowResult(const DatabaseCommandResult& result)
{
    CShowMsgDlg box(result.message);
    box.DoModal();
}

} // namespace

void CMainFrame::BackupDatabase()
{
    QString path;
    if (!ChooseDatabaseFile(false, GetHwnd(), path, kDatabaseFilter) || path.isEmpty())
        return;
    ShowResult(shell::BackupDatabase(path));
}

void CMainFrame::RestoreDatabase()
{
    QString path;
    if (!ChooseDatabaseFile(true, GetHwnd(), path, kDatabaseFilter) || path.isEmpty())
        return;
    ShowResult(shell::RestoreDatabase(path, [this] { CallHook(FrameHook::RefreshAfterRestore); }));
}

} // namespace shell
