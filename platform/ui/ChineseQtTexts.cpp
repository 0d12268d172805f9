/*
 * Switches the default locale to Chinese (China) and installs two Qt catalogues, keeping each
 * translator and the replaced locale in one process-wide record so that RemoveChineseQtTexts can
 * undo both. Translators are children of the application and are held through QPointer, so removal
 * skips any that have already been deleted with it.
 */
#include "platform/ui/ChineseQtTexts.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QPointer>
#include <QTranslator>

#include <optional>
#include <vector>

namespace platform::ui {

namespace {

// Qt's catalogue, and the program's own for what Qt's leaves untranslated.
constexpr const char* kQtCatalogue = "qtbase_zh_CN";
constexpr const char* kExtraCatalogue = "qt_extra_zh_CN";

// An empty localeBefore means nothing is waiting to be restored, so the next install records the
// locale in use.
struct Installed {
    std::vector<QPointer<QTranslator>> translators;
    std::optional<QLocale> localeBefore;
};

Installed& TheInstalled()
{
    static Installed installed;
    return installed;
}

// Tries the folders in order and installs from the first one that loads. On failure it warns with
// every folder tried and deletes the translator, so nothing unused stays parented to the
// application.
bool Load(const QString& catalogue, const QStringList& folders)
{
    auto* translator = new QTranslator(QCoreApplication::instance());
    for (const QString& folder : folders) {
        if (translator->load(catalogue, folder)) {
            QCoreApplication::installTranslator(translator);
            TheInstalled().translators.emplace_back(translator);
            return true;
        }
    }
    qWarning("The catalogue %s.qm was not found in %s", qUtf8Printable(catalogue), qUtf8Printable(folders.join(u", ")));
    delete translator;
    return false;
}

} // namespace

bool InstallChineseQtTexts(const QString& folder)
{
    Installed& installed = TheInstalled();
    // Only the first install after a removal records the locale; a second install in a row would
    // otherwise record Chinese as the one to go back to.
    if (!installed.localeBefore)
        installed.localeBefore = QLocale();
    QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
    const bool qt = Load(QString::fromLatin1(kQtCatalogue), {folder, QLibraryInfo::path(QLibraryInfo::TranslationsPath)});
    // Runs even when the first load failed, so one missing catalogue still leaves the other
    // installed.
    const bool extra = Load(QString::fromLatin1(kExtraCatalogue), {folder});
    return qt && extra;
}

void RemoveChineseQtTexts()
{
    Installed& installed = TheInstalled();
    for (const QPointer<QTranslator>& translator : installed.translators) {
        if (translator) {
            QCoreApplication::removeTranslator(translator);
            delete translator;
        }
    }
    installed.translators.clear();
    // Reset afterwards so the next install records the locale of that moment.
    if (installed.localeBefore)
        QLocale::setDefault(*installed.localeBefore);
    installed.localeBefore.reset();
}

} // namespace platform::ui
