// Test helper: UpDate over the installation argv[1] as its program runs (the same handling of
// its end, the real waits for the patch program's result), with 开始升级 clicked as soon as its
// window shows. A test ends it while its run waits for the patch program: by a signal, by taking
// its display away (QT_QPA_PLATFORM=xcb on a display the test serves) or by killing it.
#include "updater/EndingUpdater.h"
#include "updater/UpdaterApp.h"
#include "updater/UpdaterDialog.h"
#include "uisupport/UiTestSupport.h"

#include <QApplication>
#include <QTimer>

int main(int argc, char** argv)
{
    if (argc != 2)
        return 2;
    updater::EndPatchProgramWithUpdater();
    QApplication app(argc, argv);
    QTimer clicker;
    QObject::connect(&clicker, &QTimer::timeout, [&clicker] {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            auto* dialog = dynamic_cast<updater::UpdaterDialog*>(window);
            if (dialog && dialog->isVisible()) {
                clicker.stop();
                uitest::MouseClickOn(dialog->Control(updater::kIdStart));
                return;
            }
        }
    });
    clicker.start(20);
    updater::UpgradeOptions options;
    options.root = QString::fromLocal8Bit(argv[1]);
    return updater::UpdaterApp().InitInstance(options);
}
