/*
 * Runs the login window. OnCreate fills the controls from the local configuration, sets the server
 * address of the chosen carrier and starts the version check thread. OnBtnLogin validates the
 * typed texts, sends the Login request and copies the reply's fields into the program's globals. A
 * login whose client version matches is remembered and closes the window; a different version
 * starts the update package task instead. The proxy panel and the proxy settings dialog both write
 * the proxy keys, and g_strProxyPwdOfThisRun decides which proxy password the next attempt uses.
 */
#include "shell/login/CUserLoginDlg.h"

#include "core/log/Logger.h"
#include "core/net/ApiReply.h"
#include "core/net/ApiRequest.h"
#include "core/net/ApiTypes.h"
#include "core/net/ServiceSettings.h"
#include "platform/skin/SkinResources.h"
#include "platform/ui/ModalRunner.h"
#include "shell/dialogs/OpenLink.h"
#include "platform/ui/TypedTextLimit.h"
#include "shell/config/LocalConfig.h"
#include "shell/config/RememberedPasswords.h"
#include "shell/dialogs/PopupPlacement.h"
#include "shell/dialogs/CShowMsgDlg.h"
#include "shell/dialogs/MsgDlgEnvironment.h"
#include "shell/login/CNetSetLogin.h"
#include "shell/login/Carriers.h"
#include "shell/login/InstallUpdatePackage.h"
#include "shell/login/LoginGlobals.h"
#include "shell/login/ProgramIcon.h"
#include "shell/login/ProxySettingsSave.h"
#include "shell/login/VersionCheckThread.h"
#include "shell/task/BusyDialogPort.h"
#include "shell/task/TaskNames.h"
#include "shell/task/TaskStarter.h"

#include <QApplication>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLineEdit>

#include <array>

namespace shell {

using platform::skin::SkinControl;
using platform::ui::SKIN_EVENT_CLICK;
using platform::ui::SKIN_EVENT_SELECT;

// Clicks and the server combobox's select event, matched by control name; the all-null row ends
// the table.
const platform::ui::SkinEventRow<CUserLoginDlg> CUserLoginDlg::kSkinEventMap[] = {
    {u"btn_login", SKIN_EVENT_CLICK, &CUserLoginDlg::OnBtnLogin},
    {u"btn_loginwin_proxyset", SKIN_EVENT_CLICK, &CUserLoginDlg::OnBtnProxySet},
    {u"btn_loginwin_proxyset_ok", SKIN_EVENT_CLICK, &CUserLoginDlg::SaveLoginProxyPanel},
    {u"combobox_loginwin_server", SKIN_EVENT_SELECT, &CUserLoginDlg::ShowCarrierList},
    {u"btn_loginwin_reg", SKIN_EVENT_CLICK, &CUserLoginDlg::OnBtnReg},
    {u"btn_loginwin_useractive", SKIN_EVENT_CLICK, &CUserLoginDlg::OnBtnUserActive},
    {u"btn_loginwin_web", SKIN_EVENT_CLICK, &CUserLoginDlg::OnBtnWeb},
    {u"btn_loginwin_findpwd", SKIN_EVENT_CLICK, &CUserLoginDlg::OnBtnFindPwd},
    {nullptr, 0, nullptr},
};

namespace {

// Messages shown when the configuration file is missing, when the server address cannot be found,
// and when a proxy save fails.
const QString kConfigMissing = QStringLiteral("登录失败，原因：本地配置文件不存在，请与供应商联系！");
const QString kConfigBroken = QStringLiteral("登录失败，原因：本地配置文件被破坏，请与供应商联系！");
const QString kProxySaveFailed = QStringLiteral("代理设置保存失败，请重试！");

// Shows `text` in an edit from its start (a long remembered name too).
void ShowEditText(SkinControl* control, const QString& text)
{
    if (!control)
        return;
    control->SetText(text);
    if (auto* line = qobject_cast<QLineEdit*>(control->GetEditHwnd()))
        line->setCursorPosition(0);
}

// Shows a modal message box, passing the force-quit and client-download choices through to
// CShowMsgDlg.
void ShowMessage(const QString& text, bool forceQuit = false, bool clientDownload = false)
{
    CShowMsgDlg box(text, true, nullptr, clientDownload, QString(), 0, forceQuit);
    box.DoModal();
}

} // namespace

CUserLoginDlg::CUserLoginDlg()
{
    // The busy dialog starts with the sending animation; InstallUpdatePackage switches it to the
    // downloading one.
    m_dlgBusy.m_strGifName = QString::fromUtf16(kBusyGifSending);
    // The update install is this window's task.
    RegisterUpdateInstallTask();
}

CUserLoginDlg::~CUserLoginDlg()
{
    // Cancelling first drops any hand-over from the version check thread that is still on its way
    // to this window. The task is released before the members, the busy dialog among them, are
    // destroyed.
    m_windowGone.Cancel();
    // The task's last UI work may use the busy dialog, so the task goes first.
    ReleaseCurrentTask(m_pTaskThread);
}

QString CUserLoginDlg::MakerWebSite()
{
    return QStringLiteral("https://quillet.example.org/");
}

// Gives an empty text when the control is missing or the skin window is gone.
QString CUserLoginDlg::Text(SkinControl* control) const
{
    return control && GetSkinWindow() ? control->GetText() : QString();
}

int CUserLoginDlg::OnCreate()
{
    // 1-3: the layout, the program icon, centred; without a skin window there is nothing to fill.
    AttachSkin(QStringLiteral("loginwin_win"));
    GetHwnd()->setWindowIcon(ProgramIcon());
    if (!GetSkinWindow())
        return 0;

    // 4: the controls.
    m_pCpyName = FindControl(QStringLiteral("edit_loginwin_cpyname"));
    m_pUserName = FindControl(QStringLiteral("edit_loginwin_username"));
    m_pPwd = FindControl(QStringLiteral("edit_loginwin_pwd"));
    m_pProxyPwd = FindControl(QStringLiteral("edit_loginwin_proxyset_pwd"));
    m_pServer = FindControl(QStringLiteral("combobox_loginwin_server"));
    m_pProxyIp = FindControl(QStringLiteral("edit_loginwin_proxyset_ip"));
    m_pProxyPort = FindControl(QStringLiteral("edit_loginwin_proxyset_port"));
    m_pProxyUser = FindControl(QStringLiteral("edit_loginwin_proxyset_user"));
    m_pBtnLogin = FindControl(QStringLiteral("btn_login"));
    m_pBtnProxySet = FindControl(QStringLiteral("btn_loginwin_proxyset"));
    m_pBtnReg = FindControl(QStringLiteral("btn_loginwin_reg"));
    m_pBtnUserActive = FindControl(QStringLiteral("btn_loginwin_useractive"));
    m_pBtnFindPwd = FindControl(QStringLiteral("btn_loginwin_findpwd"));
    m_pBtnWeb = FindControl(QStringLiteral("btn_loginwin_web"));
    m_pRememberPwd = FindControl(QStringLiteral("checkbox_loginwin_remeberpwd"));
    m_pProxyRememberPwd = FindControl(QStringLiteral("checkbox_loginwin_proxyset_remeberpwd"));
    m_pProxyNeedAuth = FindControl(QStringLiteral("checkbox_loginwin_proxyset_needauth"));
    // Every edit found gets the typing limit kEditLimit, and both password edits hide what is
    // typed.
    for (SkinControl* edit : {m_pCpyName, m_pUserName, m_pPwd, m_pProxyPwd, m_pProxyIp, m_pProxyPort, m_pProxyUser}) {
        if (edit)
            platform::ui::LimitTypedText(edit->GetEditHwnd(), kEditLimit);
    }
    for (SkinControl* password : {m_pPwd, m_pProxyPwd}) {
        if (auto* line = password ? qobject_cast<QLineEdit*>(password->GetEditHwnd()) : nullptr)
            line->setEchoMode(QLineEdit::Password);
    }
    // The user name edit starts with the keyboard focus.
    if (m_pUserName && m_pUserName->GetEditHwnd()) {
        m_pUserName->GetEditHwnd()->activateWindow();
        m_pUserName->GetEditHwnd()->setFocus(Qt::OtherFocusReason);
    }
    // Only the combobox and the buttons are required here; the edits are checked again where they
    // are used.
    if (!m_pServer || !m_pBtnLogin || !m_pBtnProxySet || !m_pBtnReg || !m_pBtnUserActive || !m_pBtnFindPwd ||
        !m_pBtnWeb)
        return -1;

    // 5-7: the configuration.
    if (!QFileInfo::exists(g_strLocalConfFile)) {
        ShowMessage(kConfigMissing);
        return -1;
    }
    ConfigValues cfg;
    if (!ReadLocalConfig(g_strLocalConfFile, cfg))
        return -1;
    // The remembered company name is cut to its first 259 characters.
    const QString company = cfg.Text(ConfigKey::CompanyName).left(259);
    m_strFreeRegUrl = cfg.Text(ConfigKey::OemUserFreeRegUrl).trimmed();
    m_strActiveUrl = cfg.Text(ConfigKey::OemUserActiveUrl).trimmed();
    m_strFindPwdUrl = cfg.Text(ConfigKey::OemUserFindPwdUrl).trimmed();

    // 8-9: banner and title.
    const QString loginPicture = cfg.Text(ConfigKey::LoginPicFilePath);
    // The banner is replaced only when a picture is configured and a skin is loaded. The path
    // joins the skin folder, "Image/" and the configured name.
    if (!loginPicture.isEmpty() && Skin())
        ShowLoginBanner(Skin()->GetSkinFolder() + QStringLiteral("Image/") + loginPicture);
    const QString title = cfg.Text(ConfigKey::OemMainTitle);
    GetSkinWindow()->SetTitle(title);
    GetHwnd()->setWindowTitle(title);

    // 10: the remembered values.
    ShowEditText(m_pCpyName, company);
    ShowEditText(m_pUserName, cfg.Text(ConfigKey::UserName));
    // A remembered password (from the keyring, or from the file without one) ticks its box.
    if (const QString password = RememberedLoginPassword(cfg); !password.isEmpty()) {
        ShowEditText(m_pPwd, password);
        if (m_pRememberPwd)
            m_pRememberPwd->SetChecked(true);
    }
    const QString proxyPassword = RememberedProxyPassword(cfg);
    // The proxy panel's remember box is ticked exactly when a proxy password is remembered.
    ShowProxyPanel(cfg, proxyPassword, !proxyPassword.isEmpty());

    // 11: the carrier.
    m_pServer->SetText(CarrierTextOfKey(cfg.Text(ConfigKey::SelComuCompany).trimmed()));

    // 12: the server of that carrier, from a fresh read.
    ConfigValues again;
    if (!ReadLocalConfig(g_strLocalConfFile, again))
        return -1;
    const Carrier carrier = CarrierOfText(m_pServer->GetText().trimmed());
    // These globals give the server address for the version check thread started below, so they
    // are set before it.
    core::g_strServerIp = again.Text(carrier.ipKey).trimmed();
    core::g_strServerPort = again.Text(carrier.portKey).trimmed();

    // 13: the start-up thread.
    StartVersionCheckThread();
    return 0;
}

void CUserLoginDlg::OnDestroy()
{
    m_windowGone.Cancel();
    // The login window is the main window only after InstallUpdatePackage made it so; it clears
    // that role as it goes.
    if (MainWindow() == GetHwnd())
        SetMainWindow(nullptr);
    SkinDialog::OnDestroy();
}

int CUserLoginDlg::OnBtnLogin(SkinControl*, intptr_t, intptr_t)
{
    // 1-2: the typed texts, untrimmed.
    const QString company = Text(m_pCpyName);
    const QString user = Text(m_pUserName);
    const QString password = Text(m_pPwd);
    // The texts are not trimmed, so a name of only spaces passes. The checks run in this order,
    // and the first empty text stops the login with its message.
    if (company.isEmpty()) {
        ShowMessage(QStringLiteral("企业名称不能为空，请调整！"));
        return 0;
    }
    if (user.isEmpty()) {
        ShowMessage(QStringLiteral("用户名称不能为空，请调整！"));
        return 0;
    }
    if (password.isEmpty()) {
        ShowMessage(QStringLiteral("请输入登录密码！"));
        return 0;
    }

    // 3-7: server, edition and proxy from the configuration.
    if (!QFileInfo::exists(g_strLocalConfFile)) {
        ShowMessage(kConfigMissing);
        return 0;
    }
    ConfigValues cfg;
    // The configuration is read again on each attempt, so changes made by the proxy settings
    // dialog or the panel apply at once.
    if (!ReadLocalConfig(g_strLocalConfFile, cfg))
        return 0;
    const Carrier carrier = CarrierOfText(Text(m_pServer).trimmed());
    core::g_strServerIp = cfg.Text(carrier.ipKey).trimmed();
    core::g_strServerPort = cfg.Text(carrier.portKey).trimmed();
    // Only the telecom carrier's address is logged.
    if (carrier.key == QStringView(kCarrierTelecom))
        QLOG_INFO("Ip is %s, Port is %s", qUtf8Printable(core::g_strServerIp.Value()),
                  qUtf8Printable(core::g_strServerPort.Value()));
    g_strOemType = cfg.Text(ConfigKey::OemType).trimmed();

    const QString proxyIp = cfg.Text(ConfigKey::ProxyIp).trimmed();
    const QString proxyPort = cfg.Text(ConfigKey::ProxyPort).trimmed();
    if (!proxyIp.isEmpty() && !proxyPort.isEmpty()) {
        core::g_strProxy = proxyIp + u':' + proxyPort;
        core::g_strProxyUser = cfg.Text(ConfigKey::ProxyUserName).trimmed();
        // The one saved in the proxy settings dialog (remembered or not), else the remembered
        // one, else the one typed in the proxy panel; never one left over from an earlier attempt.
        QString proxyPassword = g_strProxyPwdOfThisRun.Value();
        if (proxyPassword.isEmpty()) {
            const QString remembered = RememberedProxyPassword(cfg);
            // A remembered password made only of spaces counts as none, and the panel's trimmed
            // text is used instead.
            proxyPassword = !remembered.trimmed().isEmpty() ? remembered : Text(m_pProxyPwd).trimmed();
        }
        core::g_strProxyPwd = proxyPassword;
    } else {
        core::g_strProxy = QString();
        core::g_strProxyUser = QString();
        core::g_strProxyPwd = QString();
    }

    // 8: the carrier is kept even when the login goes no further.
    if (WriteLocalConfig(g_strLocalConfFile, ConfigChanges().Set(ConfigKey::SelComuCompany, carrier.key)) !=
        ConfigWriteResult::Saved)
        QLOG_ERROR("Failed to save the carrier in %s", qUtf8Printable(g_strLocalConfFile));

    // 9
    if (core::g_strServerIp.IsEmpty() || core::g_strServerPort.IsEmpty()) {
        // An empty IP or port for the chosen carrier means the configuration lacks that carrier's
        // server.
        ShowMessage(kConfigBroken);
        return 0;
    }

    // 10-11: the Login exchange, with the built-in token and key.
    const core::ServiceSettings settings = core::CurrentServiceSettings();
    const QString request = core::ApiRequest(core::ApiType::Login, settings.loginToken)
                                .Field(u"CpyNickname", company)
                                .Field(u"LoginName", user)
                                .Field(u"Password", password)
                                .Field(u"OemType", g_strOemType.Value())
                                .Text();
    // Before the Login call, the access token and secret key hold the built-in defaults; after
    // success they are replaced by the ones in the reply.
    core::g_strAccessToken = settings.defaultToken;
    core::g_strSecretKey = settings.defaultKey;
    const core::ApiReply reply = core::CallApi(request);

    // 12-13: no reply, an unreadable one (logged by the reader), a refusal.
    if (!reply.Sent()) {
        ShowMessage(core::RequestFailedText(u"登录"));
        return 0;
    }
    // An unreadable reply ends the attempt with no message.
    if (!reply.Parsed())
        return 0;
    if (!reply.Ok()) {
        // The refusal's force-quit flag is passed to the message box.
        ShowMessage(reply.FailureText(u"登录"), reply.IsForceQuit());
        return 0;
    }

    // 14-15: what the service said.
    m_bLoginOk = 1;
    const auto field = [&reply](QStringView name) { return reply.Field(name).trimmed(); };
    core::g_strAccessToken = field(u"accessToken");
    core::g_strSecretKey = field(u"secretKey");
    g_strLoginedUid = field(u"LoginedUid");
    // IsAdmin is 1 only for the exact trimmed text "1"; any other value, an empty one included,
    // gives 0.
    g_bIsAdmin = field(u"IsAdmin") == QLatin1String("1") ? 1 : 0;
    g_strCpyId = field(u"CpyId");
    g_strSupportMoSms = field(u"SupportMoSms");
    g_strClientVersion = field(u"ClientVersion");
    g_strDoNotDisturbTime = field(u"DoNotDisturbTime");
    g_strClientURL = field(u"ClientURL");
    SetClientDownloadUrl(g_strClientURL);
    g_strUpdateURL = field(u"UpdateURL");
    g_strBalanceMsg = field(u"BalanceMsg");
    g_strMoMsg = field(u"MoMsg");
    g_strIsViewReceipt = field(u"IsViewReceipt");
    g_strNewsMsgTitle = field(u"NewsMsgTitle");
    g_strNewsMsgContext = field(u"NewsMsgContext");
    g_strNewsLink = field(u"NewsLink");
    // SignName is not trimmed, and brackets are put around it: "Acme" becomes "【Acme】".
    g_strSignName = QStringLiteral("【") + reply.Field(u"SignName") + QStringLiteral("】");
    g_strLoginName = user;
    g_strCpyNickname = company;
    QLOG_INFO("g_strLocalConfFile is %s", qUtf8Printable(g_strLocalConfFile));

    // 16-18: the installed version against the expected one. Without the configuration the
    // version cannot be checked, so the login does not count.
    ConfigValues now;
    // m_bLoginOk goes back to 0 here, although the service accepted the login.
    if (!ReadLocalConfig(g_strLocalConfFile, now)) {
        m_bLoginOk = 0;
        return 0;
    }
    // WinMinOnTray is on for "true" in any case and with spaces around it, for example " TRUE ".
    g_bWinMinOnTray = now.Text(ConfigKey::WinMinOnTray).trimmed().compare(u"true", Qt::CaseInsensitive) == 0;
    // The versions are compared untrimmed and ignoring case. A mismatch hands over to the update
    // install and skips remembering the login.
    if (now.Text(ConfigKey::ClientVersion).compare(g_strClientVersion.Value(), Qt::CaseInsensitive) != 0) {
        InstallUpdatePackage();
        return 0;
    }

    // 19: remember the login and end the dialog.
    const bool rememberPwd = m_pRememberPwd && m_pRememberPwd->IsChecked();
    RememberedPasswordSave passwords(now);
    // Without the remember box ticked, an empty password is passed, so no login password is kept.
    passwords.Login(company, user, rememberPwd ? password : QString());
    passwords.TidyProxy();
    ConfigChanges remembered;
    remembered.Set(ConfigKey::CompanyName, company)
        .Set(ConfigKey::UserName, user)
        .Set(ConfigKey::SelComuCompany, carrier.key);
    // A failed write is only logged; the login still counts and the window still closes.
    if (passwords.Write(g_strLocalConfFile, remembered) != ConfigWriteResult::Saved)
        QLOG_ERROR("Failed to save the remembered login in %s", qUtf8Printable(g_strLocalConfFile));
    CloseSkinWindow();
    return 0;
}

void CUserLoginDlg::InstallUpdatePackage()
{
    // The login window stands in for the main window while the package installs.
    SetMainWindow(GetHwnd());
    // Any running task is released before the update task starts in the same slot.
    ReleaseCurrentTask(m_pTaskThread);
    m_dlgBusy.m_strGifName = QString::fromUtf16(kBusyGifDownloading);
    TaskStartRequest start;
    start.name = QString::fromUtf16(kTaskGetClientUpdatePack);
    start.owner = this;
    start.busy = BusyDialogPort(&m_dlgBusy);
    // If the task cannot start, the user is told to download the client, the login does not count,
    // and the window stays open. Otherwise the window closes with m_bLoginOk at 0 as well.
    if (RunTaskStarter(m_pTaskThread, start) == TaskStartOutcome::StartFailed) {
        ShowMessage(QStringLiteral("自动升级过程出错，请自行下载安装！"), false, true);
        m_bLoginOk = 0;
        return;
    }
    m_bLoginOk = 0;
    CloseSkinWindow();
}

void CUserLoginDlg::StartVersionCheckThread()
{
    // The thread reaches this window only through these hand-overs, which run on the UI thread
    // and are dropped once m_windowGone is cancelled (before the window goes).
    StartupLink link;
    link.windowGone = m_windowGone;
    link.configPath = g_strLocalConfFile;
    link.skinFolder = Skin() ? Skin()->GetSkinFolder() : QString();
    link.storeBranding = [this](const StartupBranding& branding) {
        // The three banner paths are written under m_bannerMutex, so a reader holding the same
        // lock sees all three from one branding.
        std::lock_guard lock(m_bannerMutex);
        m_strStartBanner = branding.startBanner;
        m_strTopRightBanner = branding.topRightBanner;
        m_strLoginBanner = branding.loginBanner;
    };
    link.showLoginBanner = [this](const QString& path) { ShowLoginBanner(path); };
    // The thread's plain error box is owned by this window.
    link.showPlainBox = [this](const QString& text, const QString& caption) {
        platform::ui::MessageBoxSpec box;
        box.caption = caption;
        box.text = text;
        box.icon = platform::ui::MessageIcon::Error;
        box.owner = GetHwnd();
        platform::ui::ShowMessageBox(box);
    };
    shell::StartVersionCheckThread(std::move(link)); // a failure is logged; the login goes on
}

int CUserLoginDlg::OnBtnProxySet(SkinControl*, intptr_t, intptr_t)
{
    CNetSetLogin dialog;
    dialog.DoModal();
    ConfigValues cfg;
    // The panel shows what the dialog saved, as the next login uses it.
    if (dialog.m_bSaved && ReadLocalConfig(g_strLocalConfFile, cfg)) {
        const QString remembered = RememberedProxyPassword(cfg);
        const QString ofThisRun = g_strProxyPwdOfThisRun.Value();
        ShowProxyPanel(cfg, ofThisRun.isEmpty() ? remembered : ofThisRun, !remembered.isEmpty());
    }
    return 0;
}

void CUserLoginDlg::ShowProxyPanel(const ConfigValues& cfg, const QString& password, bool remembered)
{
    ShowEditText(m_pProxyIp, cfg.Text(ConfigKey::ProxyIp));
    ShowEditText(m_pProxyPort, cfg.Text(ConfigKey::ProxyPort));
    ShowEditText(m_pProxyUser, cfg.Text(ConfigKey::ProxyUserName));
    ShowEditText(m_pProxyPwd, password);
    // A remember box is set either way, so an earlier tick does not survive a refresh.
    if (m_pProxyRememberPwd)
        m_pProxyRememberPwd->SetChecked(remembered);
    if (m_pProxyNeedAuth)
        m_pProxyNeedAuth->SetChecked(cfg.Flag(ConfigKey::NeedProxyCert));
}

int CUserLoginDlg::SaveLoginProxyPanel(SkinControl*, intptr_t, intptr_t)
{
    ProxySettings settings;
    settings.ip = Text(m_pProxyIp).trimmed();
    settings.port = Text(m_pProxyPort).trimmed();
    settings.user = Text(m_pProxyUser).trimmed();
    settings.password = Text(m_pProxyPwd).trimmed();
    settings.rememberPassword = m_pProxyRememberPwd && m_pProxyRememberPwd->IsChecked();
    settings.needAuth = m_pProxyNeedAuth && m_pProxyNeedAuth->IsChecked();
    QLOG_INFO("g_strLocalConfFile is %s", qUtf8Printable(g_strLocalConfFile));
    ConfigValues cfg;
    // An unreadable configuration leaves the panel unsaved with no message.
    if (!ReadLocalConfig(g_strLocalConfFile, cfg))
        return 0;
    if (SaveProxyConfig(g_strLocalConfFile, cfg, settings) != ConfigWriteResult::Saved) {
        ShowMessage(kProxySaveFailed);
        return 0;
    }
    // Remembered or not, the login uses what the panel holds from now on.
    g_strProxyPwdOfThisRun = QString();
    return 0;
}

int CUserLoginDlg::ShowCarrierList(SkinControl* control, intptr_t, intptr_t)
{
    // The popup lists the three carrier texts, with a height for three rows.
    ShowPopupListUnder(control,
                       {QString::fromUtf16(kCarrierTextTelecom), QString::fromUtf16(kCarrierTextUnicom),
                        QString::fromUtf16(kCarrierTextMobile)},
                       PopupListHeight(3));
    return 0;
}

int CUserLoginDlg::OnBtnReg(SkinControl*, intptr_t, intptr_t)
{
    // The links come trimmed from the configuration in OnCreate and may be empty.
    OpenLink(m_strFreeRegUrl, GetHwnd());
    return 0;
}

int CUserLoginDlg::OnBtnUserActive(SkinControl*, intptr_t, intptr_t)
{
    OpenLink(m_strActiveUrl, GetHwnd());
    return 0;
}

int CUserLoginDlg::OnBtnWeb(SkinControl*, intptr_t, intptr_t)
{
    OpenLink(MakerWebSite(), GetHwnd());
    return 0;
}

int CUserLoginDlg::OnBtnFindPwd(SkinControl*, intptr_t, intptr_t)
{
    OpenLink(m_strFindPwdUrl, GetHwnd());
    return 0;
}

void CUserLoginDlg::ShowLoginBanner(const QString& path)
{
    platform::skin::SkinStyle* style = Skin();
    if (platform::skin::SkinResourceStore* store = style ? style->GetResourceStore() : nullptr) {
        const QString name = QStringLiteral("sms_loginwin_banner");
        // The banner image is replaced by name: the old resource is removed, and a new one is
        // loaded from `path` and added. The banner style's first item is then pointed at that
        // name, and the banner layout is redrawn to show it.
        store->RemoveResource(name, platform::skin::SKIN_RESOURCE_IMAGE);
        platform::skin::SkinImage* image = store->CreateImage(name, platform::skin::SKIN_RESOURCE_IMAGE);
        image->LoadFile(path);
        store->AddResource(image);
        if (platform::skin::SkinStyleEntry* entry =
                store->GetStyle(QStringLiteral("sms_loginwin_banner_style"), platform::skin::SKIN_RESOURCE_STYLE)) {
            if (platform::skin::SkinStyleItem* item = entry->GetItem(0))
                item->SetImageName(name);
        }
    }
    if (SkinControl* banner = FindControl(QStringLiteral("layout_loginwin_banner")))
        banner->Redraw();
}

bool CUserLoginDlg::PreTranslateKey(QKeyEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    // Tab is always consumed, even when MoveTabFocus cannot move the focus.
    if (event->key() == Qt::Key_Tab) {
        MoveTabFocus();
        return true;
    }
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // Without a skin window, Enter goes on to the default handling; PressEnter relies on this
        // check.
        if (!GetSkinWindow())
            return false;
        PressEnter();
        return true;
    }
    return false;
}

void CUserLoginDlg::MoveTabFocus()
{
    platform::skin::SkinWindow* window = GetSkinWindow();
    if (!window || !m_pCpyName || !m_pUserName || !m_pPwd || !m_pServer)
        return;
    // The ring of controls that carry the focus frame; the edits carry the keyboard focus.
    const std::array<SkinControl*, 8> ring = {m_pServer,      m_pRememberPwd,     m_pBtnLogin,  m_pBtnProxySet,
                                              m_pBtnReg,      m_pBtnUserActive,   m_pBtnFindPwd, m_pCpyName};
    SkinControl* frame = window->GetFocusControl();
    // The company name edit ends the ring but does not count as being in it, so a frame there goes
    // through the edit branch below. Because it is last, at + 1 below never reaches the end.
    const bool inRing = frame && frame != m_pCpyName && std::find(ring.begin(), ring.end(), frame) != ring.end();
    if (!inRing && frame != m_pBtnWeb) {
        // Between the edits the keyboard focus moves; a frame one of them shows goes with it.
        if (frame == m_pCpyName || frame == m_pUserName || frame == m_pPwd)
            frame->SetFocusState(false);
        QWidget* native = GetHwnd()->focusWidget();
        // The keyboard focus walks the edits: company name, then user name, then password. From
        // the password edit only the server combobox gets the frame, and the keyboard focus stays
        // where it is.
        if (native && native == m_pCpyName->GetEditHwnd()) {
            window->SetFocusControl(m_pUserName);
            return;
        }
        if (native && native == m_pUserName->GetEditHwnd()) {
            window->SetFocusControl(m_pPwd);
            return;
        }
        if (native && native == m_pPwd->GetEditHwnd()) {
            m_pServer->SetFocusState(true);
            return;
        }
    } else if (inRing) {
        const auto at = std::find(ring.begin(), ring.end(), frame);
        // From the last button, find-password, the focus returns to the company name edit as
        // keyboard focus. For every other step only the frame moves, and a missing control in the
        // ring leaves no frame.
        SkinControl* next = *(at + 1);
        frame->SetFocusState(false);
        if (next == m_pCpyName) {
            window->SetFocusControl(m_pCpyName);
        } else if (next) {
            next->SetFocusState(true);
        }
        return;
    }
    // From the web link or anywhere else: back to the company name.
    m_pCpyName->SetFocusState(true);
    window->SetFocusControl(m_pCpyName);
}

void CUserLoginDlg::PressEnter()
{
    SkinControl* frame = GetSkinWindow()->GetFocusControl();
    // Enter toggles the framed remember box, runs the framed button's handler, and otherwise logs
    // in; a frame on the web link, the server combobox or an edit also logs in.
    if (frame && frame == m_pRememberPwd) {
        frame->SetChecked(!frame->IsChecked());
        frame->Redraw();
    } else if (frame && frame == m_pBtnProxySet) {
        OnBtnProxySet(frame, 0, 0);
    } else if (frame && frame == m_pBtnReg) {
        OnBtnReg(frame, 0, 0);
    } else if (frame && frame == m_pBtnUserActive) {
        OnBtnUserActive(frame, 0, 0);
    } else if (frame && frame == m_pBtnFindPwd) {
        OnBtnFindPwd(frame, 0, 0);
    } else {
        OnBtnLogin();
    }
}

} // namespace shell
