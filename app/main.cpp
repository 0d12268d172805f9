// Quillet, the client. It reads no arguments: everything it needs is beside the program file.
#include "messaging/SendPages.h"
#include "shell/app/ClientApp.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quillet"));
    // The page subsystems fill the main window before it is made.
    messaging::RegisterFramePages();
    return shell::theApp.Run();
}
