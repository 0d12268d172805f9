#include "shell/dialogs/FileChoosers.h"

#include "core/util/FileChoice.h"
#include "platform/ui/ModalRunner.h"

namespace shell {
namespace {

bool RunChooser(const core::FileDialogSpec& dialog, QWidget* parent, QString& path)
{
    platform::ui::FileChooserSpec spec;
    spec.save = dialog.save;
    spec.folder = dialog.startFolder;
    spec.filter = dialog.nameFilters.join(QStringLiteral(";;"));
    spec.defaultSuffix = dialog.defaultSuffix;
    spec.owner = parent;

    const QString chosen = platform::ui::ChooseFile(spec);
    const core::ChosenPathCheck check =
        core::CheckChosenPaths(chosen.isEmpty() ? QStringList() : QStringList{chosen});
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

} // namespace

bool ChooseSavePath(QWidget* parent, QString& path, const QString& filter)
{
    return RunChooser(core::SavePathDialogSpec(filter), parent, path);
}

bool ChooseDatabaseFile(bool open, QWidget* parent, QString& path, const QString& filter)
{
    return RunChooser(core::DatabaseFileDialogSpec(open, filter), parent, path);
}

} // namespace shell
