#include "shell/mainwindow/OemBranding.h"

#include "platform/skin/SkinStyle.h"
#include "platform/skin/SkinWindow.h"
#include "shell/config/LocalConfig.h"
#include "shell/config/LocalConfigFile.h"
#include "shell/frame/CMainFrame.h"
#include "shell/login/BrandingFiles.h"
#include "shell/login/LoginGlobals.h"
#include "shell/mainwindow/BusinessPicture.h"
#include "shell/mainwindow/FrameTray.h"

#include <QDir>
#include <QFileInfo>

namespace shell {

namespace {

// The name before its last '.' (the whole name without one).
QString BaseName(const QString& fileName)
{
    // "a.b.png" gives "a.b", "logo" stays "logo", and ".png" gives an empty name.
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? fileName : fileName.left(dot);
}

QString MakerEditionPicture(const QString& skinFolder, const QString& busiPicFilePath)
{
    const QString folder = skinFolder + QString::fromUtf16(kBrandingFolder) + QLatin1Char('/');
    const QString wanted = BaseName(busiPicFilePath);
    // Files only, sorted by name, so with both "top.jpg" and "top.png" present, "top.jpg" is
    // taken. A missing folder gives an empty list and so an empty result.
    const QStringList names = QDir(folder).entryList(QDir::Files, QDir::Name);
    for (const QString& name : names)
        if (BaseName(name) == wanted)
            return folder + name;
    return {};
}

} // namespace

QString ChooseBusinessPicture(const QString& skinFolder, const QString& busiPicFilePath, const QString& oemType)
{
    if (busiPicFilePath.isEmpty())
        return {};
    // Built before the edition check because it is also the fallback when the maker's picture is
    // not found.
    const QString image = skinFolder + QStringLiteral("Image/") + busiPicFilePath;
    // The edition name is compared ignoring case.
    if (oemType.compare(QString::fromUtf16(kMakerEdition), Qt::CaseInsensitive) == 0) {
        const QString downloaded = MakerEditionPicture(skinFolder, busiPicFilePath);
        if (!downloaded.isEmpty() && QFileInfo(downloaded).isFile())
            return downloaded;
    }
    // Empty when even the Image/ file is missing, so the caller leaves the current picture in
    // place.
    return QFileInfo(image).isFile() ? image : QString();
}

void ShowOemTexts(CMainFrame& frame, const QString& title, const QString& copyRight, const QString& serviceTele)
{
    if (platform::skin::SkinWindow* window = frame.GetSkinWindow())
        window->SetTitle(title);
    if (platform::skin::SkinControl* line = frame.FindControl(QStringLiteral("copyright_text"))) {
        line->SetText(QStringLiteral("版权所有：%1   全国客服电话：%2").arg(copyRight, serviceTele));
        line->Redraw();
    }
    if (QWidget* hwnd = frame.GetHwnd())
        hwnd->setWindowTitle(title);
}

void ApplyOemBranding(CMainFrame& frame)
{
    ConfigValues config;
    if (!ReadLocalConfig(g_strLocalConfFile, config))
        return;
    const QString title = config.Text(ConfigKey::OemMainTitle);
    const QString copyRight = config.Text(ConfigKey::OemCopyRight);
    const QString serviceTele = config.Text(ConfigKey::OemServiceTele);
    const QString busiPicFilePath = config.Text(ConfigKey::BusiPicFilePath);

    ShowOemTexts(frame, title, copyRight, serviceTele);
    // Without a skin style the picture is left unchanged, but the texts are already set and the
    // tip is still set.
    if (platform::skin::SkinStyle* style = frame.Skin()) {
        const QString picture = ChooseBusinessPicture(style->GetSkinFolder(), busiPicFilePath, g_strOemType);
        if (!picture.isEmpty())
            SetBusinessPicture(picture);
    }
    // The icon itself is added later in the creation.
    TrayOf(frame).SetTip(title);
}

} // namespace shell
