// UpDate: the installation's updater. The client starts it without arguments.
#include "updater/UpdaterApp.h"
#include "platform/ui/ChineseQtTexts.h"
#include "updater/EndingUpdater.h"
#include "updater/InstallLayout.h"
#include "updater/UpdaterDialog.h"

#include <QApplication>
#include <QDir>

int main(int argc, char** argv)
{
    updater::EndPatchProgramWithUpdater();
    QApplication app(argc, argv);
    QApplication::setApplicationDisplayName(updater::kDisplayName);
    // The catalogue the client uses, in the installation's lib/ folder.
    platform::ui::InstallChineseQtTexts(QDir(QCoreApplication::applicationDirPath())
                                            .filePath(QString::fromLatin1(updater::kLibFolder) + QLatin1Char('/') +
                                                      QString::fromLatin1(platform::ui::kQtTextsFolder)));
    return updater::UpdaterApp().InitInstance();
}
