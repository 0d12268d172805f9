#include "updater/UpdaterDialog.h"

#include "platform/ui/ModalRunner.h"
#include "updater/PatchProgram.h"
#include "updater/UpdaterTexts.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QIcon>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>

// Resources of the static library are registered by name, outside any namespace.
static void InitUpdaterResources()
{
    Q_INIT_RESOURCE(updater);
}

namespace updater {
namespace {

// The window was laid out in dialog units; one unit is 1.5 pixels across and 1.625 down.
int Across(int units)
{
    return (units * 3 + 1) / 2;
}

int Down(int units)
{
    return (units * 13 + 4) / 8;
}

constexpr int kWidthUnits = 365;
constexpr int kHeightUnits = 227;

const QString kFontFamily = QStringLiteral("WenQuanYi Micro Hei");

} // namespace

UpdaterDialog::UpdaterDialog(const UpgradeOptions& options, QWidget* parent) : QDialog(parent), m_options(options)
{
    InitUpdaterResources();
    setWindowTitle(QStringLiteral("客户端升级"));
    setWindowIcon(QIcon(QStringLiteral(":/updater/icon133.png")));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    QFont font(kFontFamily);
    font.setPointSize(9);
    setFont(font);
    setFixedSize(Across(kWidthUnits), Down(kHeightUnits));
    BuildControls();
}

UpdaterDialog::~UpdaterDialog()
{
    m_gone.Cancel();
    m_abort->Abort();
    if (m_worker.joinable())
        m_worker.join();
}

template <class W>
W* UpdaterDialog::Place(W* widget, int id, int x, int y, int width, int height)
{
    widget->setObjectName(QString::number(id));
    widget->setGeometry(Across(x), Down(y), Across(width), Down(height));
    m_controls[id] = widget;
    return widget;
}

void UpdaterDialog::BuildControls()
{
    auto* picture = Place(new QLabel(this), kIdPicture, 7, 7, 133, 185);
    picture->setAlignment(Qt::AlignCenter);
    picture->setPixmap(QPixmap(QStringLiteral(":/updater/picture142.bmp")));

    Place(new QGroupBox(this), kIdFrame, 146, 6, 212, 186);
    auto* heading = Place(new QPushButton(QStringLiteral("   升级步骤"), this), kIdHeading, 146, 7, 212, 16);
    heading->setFlat(true);
    heading->setFocusPolicy(Qt::NoFocus);
    heading->setAutoDefault(false);
    heading->setStyleSheet(QStringLiteral("QPushButton { text-align: left; background: #dce9f5;"
                                          " border: 1px solid #a9c3dc; font-weight: bold; }"));

    Place(new QLabel(QStringLiteral("连接服务器"), this), kIdStepConnect, 169, 40, 63, 10);
    Place(new QLabel(QStringLiteral("下载最新版本"), this), kIdStepDownload, 169, 62, 67, 10);
    Place(new QLabel(QStringLiteral("更新程序"), this), kIdStepUpdate, 169, 84, 71, 10);
    Place(new QLabel(this), kStatusConnect, 289, 40, 50, 10);
    Place(new QLabel(this), kStatusDownload, 289, 62, 50, 10);
    Place(new QLabel(this), kStatusUpdate, 289, 84, 50, 10);

    m_start = Place(new QPushButton(QStringLiteral("开始升级"), this), kIdStart, 258, 204, 50, 16);
    m_start->setDefault(true);
    m_cancel = Place(new QPushButton(QStringLiteral("取消"), this), kIdCancel, 308, 204, 50, 16);
    m_cancel->setAutoDefault(false);
    connect(m_start, &QPushButton::clicked, this, [this] { OnStartUpgrade(); });
    connect(m_cancel, &QPushButton::clicked, this, [this] { OnBnClickedCancel(); });
}

QWidget* UpdaterDialog::Control(int id) const
{
    const auto it = m_controls.find(id);
    return it == m_controls.end() ? nullptr : it->second;
}

QString UpdaterDialog::StatusText(int statusId) const
{
    const auto* label = qobject_cast<const QLabel*>(Control(statusId));
    return label ? label->text() : QString();
}

bool UpdaterDialog::ButtonsEnabled() const
{
    return m_start->isEnabled();
}

void UpdaterDialog::OnStartUpgrade()
{
    if (m_running.load())
        return;
    // The previous run has handed nothing more to this thread since it gave the buttons back.
    if (m_worker.joinable())
        m_worker.join();
    m_running = true;
    m_stage = RunStage::BeforeSwap;
    m_worker = std::thread([this] {
        // Every hand-over of the run to the UI thread (the keyring's read too) ends when the
        // window goes, and so does every transfer: the window's end waits for this thread.
        const platform::ui::ScopedThreadCancelToken bound(m_gone);
        const core::ScopedTransferAbort transfers(m_abort);
        RunUpgrade(*this, m_options);
        m_running = false;
    });
}

void UpdaterDialog::OnBnClickedCancel()
{
    done(platform::ui::IDCANCEL);
}

void UpdaterDialog::reject()
{
}

void UpdaterDialog::closeEvent(QCloseEvent* event)
{
    // The window ends through done(), as "取消" ends it.
    event->ignore();
    if (m_answering)
        return; // a box of the run is open over the window: the run waits for its answer
    if (ButtonsEnabled() || AbandonRun())
        done(platform::ui::IDCANCEL);
}

bool UpdaterDialog::AbandonRun()
{
    auto stage = RunStage::BeforeSwap;
    if (!m_running.load() || !m_stage.compare_exchange_strong(stage, RunStage::Abandoned))
        return false;
    m_gone.Cancel();
    m_abort->Abort();
    return true;
}

bool UpdaterDialog::BeginSwap()
{
    auto stage = RunStage::BeforeSwap;
    return m_stage.compare_exchange_strong(stage, RunStage::Swapping);
}

void UpdaterDialog::OnUi(std::function<void()> fn)
{
    // An ending updater's window thread is in exit() or about to end by a signal: it serves
    // nothing more, and the run hands it nothing.
    if (UpdaterIsEnding())
        return;
    platform::ui::Invoke(std::move(fn), m_gone);
}

void UpdaterDialog::ClearStatuses()
{
    OnUi([this] {
        for (int id : {kStatusConnect, kStatusDownload, kStatusUpdate})
            static_cast<QLabel*>(Control(id))->clear();
    });
}

void UpdaterDialog::SetStatus(int statusId, const QString& text)
{
    OnUi([this, statusId, text] {
        if (auto* label = qobject_cast<QLabel*>(Control(statusId)))
            label->setText(text);
    });
}

void UpdaterDialog::EnableButtons(bool enabled)
{
    OnUi([this, enabled] {
        m_start->setEnabled(enabled);
        m_cancel->setEnabled(enabled);
    });
}

void UpdaterDialog::ShowMessage(const QString& text, const QString& caption)
{
    OnUi([this, text, caption] {
        platform::ui::MessageBoxSpec spec;
        spec.caption = caption;
        spec.text = text;
        spec.icon = platform::ui::MessageIcon::None;
        spec.owner = this;
        m_answering = true;
        platform::ui::ShowMessageBox(spec);
        m_answering = false;
    });
}

void UpdaterDialog::CloseWindow()
{
    OnUi([this] { done(platform::ui::IDOK); });
}

} // namespace updater
