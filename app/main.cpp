// Quillet, the client. It reads no arguments: everything it needs is beside the program file.
#include "accounts/AccountsFrame.h"
#include "addressbook/AddressBookFrame.h"
#include "messaging/ColorSound.h"
#include "messaging/SendPages.h"
#include "platform/ui/ChineseQtTexts.h"
#include "shell/app/ClientApp.h"
#include "shell/mainwindow/MainWindowBehaviour.h"
#include "WavPlayer.h"

#include <QApplication>
#include <QDir>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quillet"));
    platform::ui::InstallChineseQtTexts(QDir(QCoreApplication::applicationDirPath())
                                            .filePath(QString::fromLatin1(platform::ui::kQtTextsFolder)));
    // The page subsystems fill their parts of the main window before it is made.
    addressbook::RegisterFramePages();
    accounts::RegisterFramePages();
    messaging::RegisterFramePages();
    shell::RegisterMainWindowBehaviour();
    WavPlayer sounds;
    messaging::SetSoundPlayer(&sounds);
    const int status = shell::theApp.Run();
    messaging::SetSoundPlayer(nullptr);
    return status;
}
