#include "platform/ui/ChineseQtTexts.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace platform::ui {

namespace {

constexpr const char* kCatalogue = "qtbase_zh_CN";

} // namespace

QTranslator* InstallChineseQtTexts(const QString& folder)
{
    const QLocale chinese(QLocale::Chinese, QLocale::China);
    QLocale::setDefault(chinese);
    auto* translator = new QTranslator(QCoreApplication::instance());
    const QString name = QString::fromLatin1(kCatalogue);
    if (!translator->load(name, folder) &&
        !translator->load(name, QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        qWarning("Qt's Chinese texts (%s.qm) were found neither in %s nor in Qt's folder", kCatalogue,
                 qUtf8Printable(folder));
        delete translator;
        return nullptr;
    }
    QCoreApplication::installTranslator(translator);
    return translator;
}

} // namespace platform::ui
