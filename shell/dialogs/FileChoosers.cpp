/*
 * Runs the file chooser through the modal runner and checks the chosen path with CheckChosenPaths.
 * RunChooser takes a ready spec from core and shows any refusal message in a platform message box.
 * RunChooserInBox starts in the current folder, converts a pipe-style filter, and shows the
 * message in the client's CShowMsgDlg. The public choosers only pick the mode, filter and suffix
 * for one of the two.
 */
#include "shell/dialogs/FileChoosers.h"

#include "core/util/FileChoice.h"
#include "platform/ui/ModalRunner.h"
#include "shell/dialogs/CShowMsgDlg.h"

#include <QDir>

namespace shell {
namespace {

bool RunChooser(const core::FileDialogSpec& dialog, QWidget* parent, QString& path)
{
    platform::ui::FileChooserSpec spec;
    spec.save = dialog.save;
    spec.folder = dialog.startFolder;
    // Qt file dialogs separate name filters with ";;".
    spec.filter = dialog.nameFilters.join(QStringLiteral(";;"));
    spec.defaultSuffix = dialog.defaultSuffix;
    spec.owner = parent;

    const QString chosen = platform::ui::ChooseFile(spec);
    const core::ChosenPathCheck check =
        core::CheckChosenPaths(chosen.isEmpty() ? QStringList() : QStringList{chosen});
    // The message shows whenever the check gives one; acceptance is decided separately below.
    if (!check.message.isEmpty()) {
        platform::ui::MessageBoxSpec box;
        box.caption = QString::fromUtf16(core::kChooseFileTitle);
        box.text = check.message;
        box.owner = nullptr; // the box has no owner
        platform::ui::ShowMessageBox(box);
    }
    if (!check.accepted)
        return false;
    path = check.path;
    return true;
}

// A chooser whose refusals show in the client's own message box.
bool RunChooserInBox(bool save, const QString& filter, const QString& suffix, QWidget* parent, QString& path)
{
    platform::ui::FileChooserSpec spec;
    spec.save = save;
    spec.folder = QDir::currentPath();
    spec.filter = core::NameFiltersFromPipeFilter(filter).join(QStringLiteral(";;"));
    spec.defaultSuffix = suffix;
    spec.owner = parent;
    const QString chosen = platform::ui::ChooseFile(spec);
    const core::ChosenPathCheck check = core::CheckChosenPaths(chosen.isEmpty() ? QStringList() : QStringList{chosen});
    // Here any message is a refusal: the box is shown and false returned, whatever accepted says.
    if (!check.message.isEmpty()) {
        CShowMsgDlg box(check.message, true, parent);
        box.DoModal();
        return false;
    }
    if (!check.accepted)
        return false;
    path = check.path;
    return true;
}

} // namespace

bool ChooseXlsSavePath(QWidget* parent, QString& path)
{
    // The filter is in pipe form, a label and its patterns separated by '|' and ended by "||";
    // NameFiltersFromPipeFilter turns it into name filters.
    return RunChooserInBox(true, QStringLiteral("Excel文件(*.xls;)|*.xls;||"), QStringLiteral("xls"), parent,
                           path);
}

bool ChooseTextSavePath(QWidget* parent, QString& path)
{
    return RunChooserInBox(true, QString::fromUtf16(core::kDefaultTextFilter), QStringLiteral("txt"), parent,
                           path);
}

bool ChooseImportFile(QWidget* parent, const QString& filter, QString& path)
{
    // The chosen file is not looked at here: a folder that stops answering would hold the window.
    // The read looks at it first, under its busy dialog (ListImportFile).
    return RunChooserInBox(false, filter, QString(), parent, path);
}

bool ChooseTextOpenPath(QWidget* parent, QString& path)
{
    // Not looked at here either: the text import's read does (ReadImportTextFile).
    return RunChooserInBox(false, QString::fromUtf16(core::kDefaultTextFilter), QStringLiteral("txt"), parent,
                           path);
}

bool ChooseSavePath(QWidget* parent, QString& path, const QString& filter)
{
    return RunChooser(core::SavePathDialogSpec(filter), parent, path);
}

bool ChooseDatabaseFile(bool open, QWidget* parent, QString& path, const QString& filter)
{
    return RunChooser(core::DatabaseFileDialogSpec(open, filter), parent, path);
}

} // namespace shell
