// Tab 4 of the settings dialog: the installation's branding (the main window's title, ownership
// line and service telephone, the addresses the login window offers, and the business and login
// pictures), kept in the configuration file; the pictures themselves live in the skin's Image
// folder, the file keeps their bare names.
#include "accounts/settings/CSmsSystemSetDlg.h"
#include "accounts/settings/SettingsSupport.h"
#include "core/util/FileOps.h"
#include "platform/skin/SkinControl.h"
#include "platform/skin/SkinEvent.h"
#include "platform/skin/SkinStyle.h"
#include "shell/config/LocalConfig.h"
#include "shell/config/LocalConfigFile.h"
#include "shell/dialogs/FileChoosers.h"
#include "shell/frame/CMainFrame.h"
#include "shell/mainwindow/BusinessPicture.h"
#include "shell/mainwindow/OemBranding.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>

#include <initializer_list>

namespace accounts {

using platform::skin::SkinControl;
using shell::ConfigKey;

namespace {

const QString kPictureFilter = QStringLiteral("图片文件(*.jpg;*.jpeg;*.png)|*.jpg;*.jpeg;*.png||");

QString TrimmedText(SkinControl* control)
{
    return control ? control->GetText().trimmed() : QString();
}

QString TrimmedText(QLineEdit* edit)
{
    return edit ? edit->text().trimmed() : QString();
}

void SetTextOf(QLineEdit* edit, const QString& text)
{
    if (edit)
        edit->setText(text);
}

// A chosen picture brought into the skin's Image folder.
struct PictureCopy {
    bool ok = true;
    bool made = false; // a new file was made in the Image folder
    QString name;   // the bare name stored in the configuration; empty when no picture is chosen
    QString target; // where the picture now is
};

bool SameBytes(const QString& first, const QString& second)
{
    QFile a(first);
    QFile b(second);
    return a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly) && a.size() == b.size() &&
           a.readAll() == b.readAll();
}

// "logo.png", then "logo(1).png", "logo(2).png" … : the first name in the folder that is free or
// already holds these very bytes.
QString PictureNameIn(const QString& imageFolder, const QString& source)
{
    const QFileInfo info(source);
    const QString suffix = info.suffix().isEmpty() ? QString() : QLatin1Char('.') + info.suffix();
    QString name = info.fileName();
    for (int n = 1;; ++n) {
        const QString target = imageFolder + name;
        if (!QFileInfo::exists(target) || SameBytes(source, target))
            return name;
        name = QStringLiteral("%1(%2)%3").arg(info.completeBaseName()).arg(n).arg(suffix);
    }
}

// Copies the picture at `path` (nothing chosen, or no such file: nothing to do) into
// `imageFolder`, which is made when missing. A different picture of the same name already there
// is never replaced (the configuration or the other picture may name it): the copy takes a free name.
PictureCopy CopyPictureInto(const QString& path, const QString& imageFolder)
{
    PictureCopy copy;
    const QFileInfo source(path);
    if (path.isEmpty() || !source.isFile())
        return copy;
    if (!QDir().mkpath(imageFolder)) {
        copy.ok = false;
        return copy;
    }
    if (QFileInfo(imageFolder + source.fileName()).canonicalFilePath() == source.canonicalFilePath()) {
        copy.name = source.fileName(); // chosen from the Image folder itself
        copy.target = imageFolder + copy.name;
        return copy;
    }
    copy.name = PictureNameIn(imageFolder, path);
    copy.target = imageFolder + copy.name;
    if (QFileInfo::exists(copy.target))
        return copy; // these bytes are there already
    copy.ok = core::CopyFileOver(path, copy.target);
    copy.made = copy.ok;
    return copy;
}

// Takes back the copies an apply made when it cannot be completed.
void RemoveMadeCopies(std::initializer_list<const PictureCopy*> copies)
{
    for (const PictureCopy* copy : copies)
        if (copy->made)
            QFile::remove(copy->target);
}

} // namespace

void CSmsSystemSetDlg::CreateOemEdits()
{
    struct Row {
        QPointer<QLineEdit>* member;
        const char* placeholder;
        int id;
        bool readOnly;
    };
    const Row rows[] = {
        {&m_editBusiPicPath, "edit_filepath_Oem", 1601, true},
        {&m_editLoginPicPath, "edit_filepath_Oem_Login", 1602, true},
        {&m_editFreeRegUrl, "edit_Oem_UserFreeRegUrl", 1101, false},
        {&m_editActiveUrl, "edit_Oem_UserActiveUrl", 1102, false},
        {&m_editFindPwdUrl, "edit_Oem_FindPwdUrl", 1103, false},
        {&m_editManualUrl, "edit_Oem_UserManualUrl", 1104, false},
    };
    if (!GetSkinWindow())
        return;
    for (const Row& row : rows) {
        SkinControl* holder = FindControl(QString::fromUtf8(row.placeholder));
        if (!holder)
            return; // the later edits are not made either
        auto* edit = new QLineEdit(GetHwnd());
        platform::skin::SetControlId(edit, row.id);
        edit->setReadOnly(row.readOnly);
        edit->setTextMargins(6, 0, 0, 0);
        if (m_pFont)
            edit->setFont(*m_pFont);
        if (!holder->AttachChild(edit)) {
            delete edit;
            return;
        }
        edit->update();
        *row.member = edit;
    }
}

QString CSmsSystemSetDlg::ImageFolder() const
{
    platform::skin::SkinStyle* style = Skin();
    return style ? style->GetSkinFolder() + QStringLiteral("Image/") : QString();
}

void CSmsSystemSetDlg::LoadOem()
{
    shell::ConfigValues values;
    if (!shell::ReadLocalConfig(shell::g_strLocalConfFile, values))
        return; // logged by the reader; the tab keeps what it shows
    const auto stored = [&values](ConfigKey key) { return values.Text(key).trimmed(); };
    // A picture's path is shown only while its file is in the Image folder.
    const auto showPicture = [this](QLineEdit* edit, const QString& name) {
        const QString path = ImageFolder() + name;
        if (!name.isEmpty() && core::FileExists(path))
            SetTextOf(edit, path);
    };
    showPicture(m_editBusiPicPath, stored(ConfigKey::BusiPicFilePath));
    SetTextOf(m_pOemMainTitle, stored(ConfigKey::OemMainTitle));
    SetTextOf(m_pOemCopyRight, stored(ConfigKey::OemCopyRight));
    SetTextOf(m_pOemServiceTele, stored(ConfigKey::OemServiceTele));
    showPicture(m_editLoginPicPath, stored(ConfigKey::LoginPicFilePath));
    SetTextOf(m_editFreeRegUrl, stored(ConfigKey::OemUserFreeRegUrl));
    SetTextOf(m_editActiveUrl, stored(ConfigKey::OemUserActiveUrl));
    SetTextOf(m_editFindPwdUrl, stored(ConfigKey::OemUserFindPwdUrl));
    SetTextOf(m_editManualUrl, stored(ConfigKey::OemUserManualUrl));
}

void CSmsSystemSetDlg::ApplyOem()
{
    const QString failed = QStringLiteral("OEM设置失败，请重试！");
    shell::ConfigValues values;
    if (!shell::ReadLocalConfig(shell::g_strLocalConfFile, values)) {
        ShowSettingsMessage(failed);
        return;
    }
    const QString title = TrimmedText(m_pOemMainTitle);
    const QString copyRight = TrimmedText(m_pOemCopyRight);
    const QString serviceTele = TrimmedText(m_pOemServiceTele);

    // The pictures go into the Image folder first, so the file never names a picture that is not there.
    const QString imageFolder = ImageFolder();
    const PictureCopy busiPicture = CopyPictureInto(TrimmedText(m_editBusiPicPath), imageFolder);
    const PictureCopy loginPicture = busiPicture.ok ? CopyPictureInto(TrimmedText(m_editLoginPicPath), imageFolder)
                                                    : PictureCopy{};
    if (!busiPicture.ok || !loginPicture.ok) {
        RemoveMadeCopies({&busiPicture, &loginPicture});
        ShowSettingsMessage(failed);
        return;
    }

    shell::ConfigChanges changes;
    changes.Set(ConfigKey::OemMainTitle, title)
        .Set(ConfigKey::OemCopyRight, copyRight)
        .Set(ConfigKey::OemServiceTele, serviceTele)
        .Set(ConfigKey::OemUserFreeRegUrl, TrimmedText(m_editFreeRegUrl))
        .Set(ConfigKey::OemUserActiveUrl, TrimmedText(m_editActiveUrl))
        .Set(ConfigKey::OemUserFindPwdUrl, TrimmedText(m_editFindPwdUrl))
        .Set(ConfigKey::OemUserManualUrl, TrimmedText(m_editManualUrl))
        .Set(ConfigKey::BusiPicFilePath, busiPicture.name)
        .Set(ConfigKey::LoginPicFilePath, loginPicture.name);
    if (shell::WriteLocalConfig(shell::g_strLocalConfFile, changes) != shell::ConfigWriteResult::Saved) {
        RemoveMadeCopies({&busiPicture, &loginPicture});
        ShowSettingsMessage(failed);
        return;
    }

    // The paths shown are the pictures the configuration now names (a copy may have a new name).
    if (!busiPicture.name.isEmpty())
        SetTextOf(m_editBusiPicPath, busiPicture.target);
    if (!loginPicture.name.isEmpty())
        SetTextOf(m_editLoginPicPath, loginPicture.target);
    if (shell::CMainFrame* frame = shell::MainFrameObject())
        shell::ShowOemTexts(*frame, title, copyRight, serviceTele);
    if (!busiPicture.name.isEmpty())
        SetBusinessPicture(busiPicture.target);
    // The login window shows its picture the next time it opens.
    ShowSettingsMessage(QStringLiteral("OEM设置成功！"));
}

void CSmsSystemSetDlg::SetBusinessPicture(const QString& path)
{
    shell::SetBusinessPicture(path);
}

void CSmsSystemSetDlg::ChoosePicture(SkinControl* box, QLineEdit* pathEdit)
{
    if (!box || !box->IsChecked())
        return;
    QString path;
    if (shell::ChooseDatabaseFile(true, GetHwnd(), path, kPictureFilter))
        SetTextOf(pathEdit, path);
}

void CSmsSystemSetDlg::FollowPictureBox(SkinControl* box, SkinControl* chooseButton)
{
    if (box && chooseButton) {
        chooseButton->SetState(box->IsChecked() ? platform::skin::SKIN_STATE_NORMAL
                                                : platform::skin::SKIN_STATE_DISABLED);
    }
}

int CSmsSystemSetDlg::SelectBusiPicFile(SkinControl*, intptr_t, intptr_t)
{
    ChoosePicture(m_pOemBusiPic, m_editBusiPicPath);
    return 0;
}

int CSmsSystemSetDlg::SelectLoginPicFile(SkinControl*, intptr_t, intptr_t)
{
    ChoosePicture(m_pOemLoginPic, m_editLoginPicPath);
    return 0;
}

int CSmsSystemSetDlg::OnBusiPicCheck(SkinControl*, intptr_t, intptr_t)
{
    FollowPictureBox(m_pOemBusiPic, m_pSelectBusiPic);
    return 0;
}

int CSmsSystemSetDlg::OnLoginPicCheck(SkinControl*, intptr_t, intptr_t)
{
    FollowPictureBox(m_pOemLoginPic, m_pSelectLoginPic);
    return 0;
}

} // namespace accounts
