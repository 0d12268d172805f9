// Quillet, the client. It reads no arguments: everything it needs is beside the program file.
#include "shell/app/ClientApp.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quillet"));
    return shell::theApp.Run();
}
