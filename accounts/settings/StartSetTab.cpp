// Tab 3 of the settings dialog: starting with the desktop session and minimising to the tray,
// both kept in the installation's configuration file.
#include "accounts/settings/CSmsSystemSetDlg.h"
#include "accounts/settings/SettingsSupport.h"
#include "core/sys/AutoStart.h"
#include "core/util/AtomicFile.h"
#include "shell/config/LocalConfig.h"
#include "shell/config/LocalConfigFile.h"
#include "shell/login/LoginGlobals.h"

#include <QFile>

namespace accounts {

namespace {

// The autostart entry as it was before an apply, so that an apply whose save fails changes nothing.
struct AutoStartEntry {
    bool existed = false;
    QByteArray bytes;

    static AutoStartEntry Current()
    {
        AutoStartEntry entry;
        QFile file(core::AutoStartEntryPath());
        entry.existed = file.open(QIODevice::ReadOnly);
        if (entry.existed)
            entry.bytes = file.readAll();
        return entry;
    }
    void PutBack() const
    {
        const QString path = core::AutoStartEntryPath();
        if (!existed) {
            QFile::remove(path);
            return;
        }
        core::WriteFileAtomically(path, bytes);
    }
};

} // namespace

void CSmsSystemSetDlg::LoadStartSet()
{
    shell::ConfigValues values;
    if (!shell::ReadLocalConfig(shell::g_strLocalConfFile, values))
        return; // logged by the reader; the boxes keep what they show
    // A stored "true" ticks its box; anything else leaves the box as the user left it.
    if (m_pAutoStart && values.Flag(shell::ConfigKey::SmsAutoStart))
        m_pAutoStart->SetChecked(true);
    if (m_pMinOnTray && values.Flag(shell::ConfigKey::WinMinOnTray))
        m_pMinOnTray->SetChecked(true);
}

void CSmsSystemSetDlg::ApplyStartSet()
{
    const QString failed = QStringLiteral("启动设置失败，请重试！");
    shell::ConfigValues values;
    if (!m_pAutoStart || !m_pMinOnTray || !shell::ReadLocalConfig(shell::g_strLocalConfFile, values)) {
        ShowSettingsMessage(failed);
        return;
    }
    const bool autoStart = m_pAutoStart->IsChecked();
    const bool minOnTray = m_pMinOnTray->IsChecked();
    // The stored flag follows the desktop's autostart entry only when that entry could be changed.
    const AutoStartEntry before = AutoStartEntry::Current();
    const bool entryChanged = core::SetAutoStart(autoStart);
    shell::ConfigChanges changes;
    if (entryChanged)
        changes.SetFlag(shell::ConfigKey::SmsAutoStart, autoStart);
    changes.SetFlag(shell::ConfigKey::WinMinOnTray, minOnTray);
    if (shell::WriteLocalConfig(shell::g_strLocalConfFile, changes) != shell::ConfigWriteResult::Saved) {
        if (entryChanged)
            before.PutBack();
        ShowSettingsMessage(failed);
        return;
    }
    shell::g_bWinMinOnTray = minOnTray ? 1 : 0;
    ShowSettingsMessage(entryChanged ? QStringLiteral("启动设置成功！") : failed);
}

} // namespace accounts
