#include "platform/ui/TrayIcon.h"

#include <QSystemTrayIcon>

namespace platform::ui {

namespace {

// Empty until SetTrayIconFactory is called; an empty function sends CreateTrayIcon back to
// checking the desktop.
TrayIconFactory g_factory;

class StandInTrayIcon : public TrayIcon {
public:
    explicit StandInTrayIcon(bool available) : m_available(available) {}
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
    bool IsAvailable() const override { return m_available; }

private:
    QIcon m_icon;
    QString m_tip;
    bool m_shown = false;
    bool m_available;
};

class SystemTrayIcon : public TrayIcon {
public:
    SystemTrayIcon()
    {
        // The icon member is the connection's context, so the connection ends with it and the
        // lambda cannot outlive this object. Context maps to RightClick, and any other reason is
        // dropped.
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
    bool IsAvailable() const override { return QSystemTrayIcon::isSystemTrayAvailable(); }

private:
    QSystemTrayIcon m_icon;
};

} // namespace

std::unique_ptr<TrayIcon> CreateTrayIcon()
{
    // The factory wins even on a desktop that has a tray.
    if (g_factory)
        return g_factory();
    if (QSystemTrayIcon::isSystemTrayAvailable())
        return std::make_unique<SystemTrayIcon>();
    return std::make_unique<StandInTrayIcon>(false);
}

std::unique_ptr<TrayIcon> CreateStandInTrayIcon(bool available)
{
    return std::make_unique<StandInTrayIcon>(available);
}

void SetTrayIconFactory(TrayIconFactory factory)
{
    g_factory = std::move(factory);
}

} // namespace platform::ui
