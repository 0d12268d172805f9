// UpDate: the installation's updater. The client starts it without arguments.
#include "updater/UpdaterApp.h"
#include "updater/UpdaterDialog.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationDisplayName(updater::kDisplayName);
    return updater::UpdaterApp().InitInstance();
}
