#include "shell/login/BrandingFiles.h"

#include "core/download/DownloadUrlToFile.h"
#include "shell/config/LocalConfig.h"

#include <QRegularExpression>
#include <QUrl>

namespace shell {

BrandingKeys ReadBrandingKeys(const QString& configPath)
{
    ConfigValues values;
    if (!ReadLocalConfig(configPath, values))
        return {};
    return BrandingKeys{values.Text(ConfigKey::OemType), values.Text(ConfigKey::BusiPicFilePath),
                        values.Text(ConfigKey::LoginPicFilePath)};
}

QString BrandingPictureName(const QString& configuredName, const QString& url)
{
    // Only the path counts: a query ("?f=a/b") or a host name's dots give no extension, and an
    // extension holding '/' or ".." could lead out of the folder.
    // Never destroyed: a thread may still use it while exit() runs.
    static const auto& kExtension = *new QRegularExpression(QStringLiteral("^[A-Za-z0-9]{1,5}$"));
    const QString path = QUrl(url).path();
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    const QString extension = dot < 0 ? QString() : path.mid(dot + 1);

    const qsizetype nameDot = configuredName.lastIndexOf(QLatin1Char('.'));
    const QString base = nameDot < 0 ? configuredName : configuredName.left(nameDot);
    if (!kExtension.match(extension).hasMatch())
        return base;
    return base + QLatin1Char('.') + extension;
}

void DownloadPicture(const QString& url, const QString& path)
{
    if (url.isEmpty() || path.isEmpty())
        return;
    core::DownloadUrlToFile(url, path);
}

} // namespace shell
