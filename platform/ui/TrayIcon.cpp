#include "platform/ui/TrayIcon.h"

#include <QSystemTrayIcon>

namespace platform::ui {

namespace {

class StandInTrayIcon : public TrayIcon {
public:
    void Show(const QIcon& icon, const QString& tip) override
    {
        m_icon = icon;
        m_tip = tip;
        m_shown = true;
    }
    void SetToolTip(const QString& tip) override { m_tip = tip; }
    QString ToolTip() const override { return m_tip; }
    void Hide() override { m_shown = false; }
    bool IsShown() const override { return m_shown; }

private:
    QIcon m_icon;
    QString m_tip;
    bool m_shown = false;
};

class SystemTrayIcon : public TrayIcon {
public:
    SystemTrayIcon()
    {
        QObject::connect(&m_icon, &QSystemTrayIcon::activated, &m_icon, [this](QSystemTrayIcon::ActivationReason reason) {
            switch (reason) {
            case QSystemTrayIcon::Trigger: Activate(TrayActivation::LeftClick); break;
            case QSystemTrayIcon::DoubleClick: Activate(TrayActivation::DoubleClick); break;
            case QSystemTrayIcon::Context: Activate(TrayActivation::RightClick); break;
            case QSystemTrayIcon::MiddleClick: Activate(TrayActivation::MiddleClick); break;
            default: break;
            }
        });
    }
    void Show(const QIcon& icon, const QString& tip) override
    {
        m_icon.setIcon(icon);
        m_icon.setToolTip(tip);
        m_icon.show();
    }
    void SetToolTip(const QString& tip) override { m_icon.setToolTip(tip); }
    QString ToolTip() const override { return m_icon.toolTip(); }
    void Hide() override { m_icon.hide(); }
    bool IsShown() const override { return m_icon.isVisible(); }

private:
    QSystemTrayIcon m_icon;
};

} // namespace

std::unique_ptr<TrayIcon> CreateTrayIcon()
{
    if (QSystemTrayIcon::isSystemTrayAvailable())
        return std::make_unique<SystemTrayIcon>();
    return std::make_unique<StandInTrayIcon>();
}

std::unique_ptr<TrayIcon> CreateStandInTrayIcon()
{
    return std::make_unique<StandInTrayIcon>();
}

} // namespace platform::ui
