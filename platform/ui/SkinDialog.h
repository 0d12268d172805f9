#pragma once
// Base of the program's skinned dialogs. The object is built by its opener (on any thread) without
// a window; DoModal creates the window on the UI thread, runs OnCreate (which attaches the skin
// layout by name, centres the window, finds controls and hosts native ones), runs the dialog
// through the modal runner, then destroys the window (OnDestroy detaches the skin). Result
// members stay readable afterwards.
//
// Conventions: a handler sets the result member and calls CloseSkinWindow; the system close
// reaches OnClose (OnCloseDialog: ends the dialog as cancelled, result members untouched);
// Esc runs OnCancel and Enter runs OnOK, both empty unless the class gives them an action.
#include "platform/skin/SkinEvent.h"
#include "platform/skin/SkinStyle.h"
#include "platform/ui/ModalRunner.h"
#include "platform/ui/SkinEventMap.h"

#include <QDialog>
#include <QPointer>
#include <QString>

#include <memory>

class QKeyEvent;

namespace platform::ui {

class SkinDialogWindow;

class SkinDialog : public platform::skin::SkinEventSink {
public:
    explicit SkinDialog(QWidget* owner = nullptr);
    ~SkinDialog() override;
    SkinDialog(const SkinDialog&) = delete;
    SkinDialog& operator=(const SkinDialog&) = delete;

    // Creates, runs and destroys the window; from a worker thread the whole run happens on the
    // UI thread while the caller waits. Returns the dialog's end code, or -1 when the window
    // could not be created (OnCreate returned -1).
    int DoModal();

    // The window while it exists (UI thread), else null.
    QWidget* GetHwnd() const;
    platform::skin::SkinWindow* GetSkinWindow() const;
    platform::skin::SkinControl* FindControl(const QString& name) const;
    // The skin this dialog attaches to (the current skin unless set).
    platform::skin::SkinStyle* Skin() const;
    void SetSkin(platform::skin::SkinStyle* style) { m_style = style; }
    QWidget* Owner() const { return m_owner; }

    // Shared handlers.
    int OnBtnCloseWin(platform::skin::SkinControl* control, intptr_t first, intptr_t second);
    void CloseSkinWindow();
    // The framework's end of a modal run with `code`.
    void EndDialog(int code);
    // The shared system-close handler: ends the dialog as cancelled.
    void OnCloseDialog();
    static void EmptyHandler() {}

    virtual QString RuntimeClassName() const { return QStringLiteral("SkinDialog"); }
    int OnSkinEvent(platform::skin::SkinControl*, const platform::skin::SkinEventRecord&) override { return 0; }

protected:
    // Window creation: return 0, or -1 to fail it. Typical body:
    //   if (!AttachSkin("addaddress_win")) return -1; ... find controls ...; return 0;
    virtual int OnCreate() { return -1; }
    // Window destruction (before the window goes): the skin is detached here.
    virtual void OnDestroy();
    virtual void OnOK() { EmptyHandler(); }
    virtual void OnCancel() { EmptyHandler(); }
    virtual void OnClose() { OnCloseDialog(); }
    // Sees every key before the dialog does (Tab rings, Enter on a focused button, ...);
    // true takes the key.
    virtual bool PreTranslateKey(QKeyEvent* event)
    {
        Q_UNUSED(event);
        return false;
    }
    // The text the modal runner's record shows for this dialog ("msgtext" when the layout has it).
    virtual QString ModalText() const;

    // Attaches `layout` to the window, centres it over its owner (the screen without one) when
    // asked, and tells whether the skin window exists.
    bool AttachSkin(const QString& layout, bool centre = true);
    void CentreWindow();

private:
    friend class SkinDialogWindow;
    int RunOnUiThread(std::thread::id asker, bool fromWorker);
    bool Create();
    void Destroy();

    QPointer<QWidget> m_owner;
    platform::skin::SkinStyle* m_style = nullptr;
    std::unique_ptr<SkinDialogWindow> m_window;
    QString m_layout;
};

// The native window of a SkinDialog: passes skin events, keys and the system close on.
class SkinDialogWindow : public QDialog, public platform::skin::SkinEventSink {
public:
    SkinDialogWindow(SkinDialog* dialog, QWidget* owner);
    ~SkinDialogWindow() override;
    SkinDialogWindow(const SkinDialogWindow&) = delete;
    SkinDialogWindow& operator=(const SkinDialogWindow&) = delete;
    int OnSkinEvent(platform::skin::SkinControl* control, const platform::skin::SkinEventRecord& record) override;
    void OnSkinCommand(int id) override;

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    // Tab and Shift+Tab pressed in a child (an edit) arrive here instead of as keys: the dialog's
    // PreTranslateKey sees them first, as it sees every other key.
    bool focusNextPrevChild(bool next) override;

private:
    SkinDialog* m_dialog;
};

} // namespace platform::ui
