#pragma once
// The scripted modal runner: installed for the life of a ModalScript, it answers every dialog,
// message box, popup list, menu and file chooser the code under test opens, in order, with the
// responders the test queued, and records each one shown.
//
//   uitest::ModalScript script;
//   script.Then([](uitest::ModalContext& m) { m.Click("btn_yes"); });
//   ... code that opens a CShowMsgDlg ...
//   EXPECT_EQ(script.Shown().at(0).text, "...");
#include "platform/ui/ModalRunner.h"
#include "uisupport/UiTestSupport.h"

#include <deque>
#include <functional>
#include <vector>

namespace uitest {

using platform::ui::ModalKind;
using platform::ui::ModalRequest;

// One modal thing that was shown.
struct ShownModal {
    ModalKind kind = ModalKind::Dialog;
    QString className;
    QString layout;
    QString text;
    QString caption;
    QStringList items;
    bool fromWorker = false;
    std::thread::id askingThread;
    bool answered = false; // a responder saw it
    int result = 0;        // dialog end code / message-box answer
    platform::ui::FileChooserSpec file;
    platform::ui::MessageBoxSpec box;
};

// What a responder sees and does.
class ModalContext {
public:
    explicit ModalContext(const ModalRequest& request) : m_request(request) {}
    const ModalRequest& Request() const { return m_request; }
    ModalKind Kind() const { return m_request.kind; }
    QWidget* Window() const { return m_request.window; }

    // Dialogs and popups: controls by name, as in UiTestSupport.
    SkinControl* Control(const QString& name) const;
    QString Text(const QString& name) const;
    void SetText(const QString& name, const QString& text) const;
    void Click(const QString& name) const;
    void Pick(const QString& name, int index) const;
    // Real mouse clicks at the control's (the row's) place, as in UiTestSupport.
    void MouseClick(const QString& name) const;
    void MouseClickRow(const QString& name, int row) const;
    void Type(const QString& name, const QString& text) const;
    void Raise(const QString& name, quint32 code, intptr_t first = 0, intptr_t second = 0) const;
    void PressKey(Qt::Key key) const;
    void SystemClose() const;
    // Popups: a click outside the popup (closes it without a pick).
    void Dismiss() const;

    // Menus: the command with this id (action data), or the action with this text.
    void PickCommand(int id);
    void PickText(const QString& text);
    // File choosers: the path the user chose.
    void ChoosePath(const QString& path) { m_path = path; }
    // Plain message boxes: IDOK, IDCANCEL, IDYES or IDNO.
    void Answer(int code) { m_answer = code; }

private:
    friend class ModalScript;
    const ModalRequest& m_request;
    QAction* m_picked = nullptr;
    QString m_path;
    int m_answer = -1;
};

class ModalScript : public platform::ui::ModalRunner {
public:
    using Responder = std::function<void(ModalContext&)>;
    ModalScript();  // installs itself
    ~ModalScript() override; // puts the previous runner back

    // Answers the next modal thing shown (in the order queued).
    ModalScript& Then(Responder responder);
    // Answers everything once the queue is empty (without it: unanswered -- dialogs end by the
    // system close, menus and choosers are cancelled, message boxes give IDCANCEL).
    ModalScript& Always(Responder responder);

    const std::vector<ShownModal>& Shown() const { return m_shown; }
    int Count(ModalKind kind) const;
    bool AllAnswered() const;
    int Pending() const { return static_cast<int>(m_queue.size()); }

    int RunDialog(QDialog* dialog, const ModalRequest& request) override;
    void RunPopup(QWidget* popup, const ModalRequest& request) override;
    QAction* RunMenu(QMenu* menu, const ModalRequest& request) override;
    QString RunFileChooser(const ModalRequest& request) override;
    int RunMessageBox(const ModalRequest& request) override;

private:
    size_t Record(const ModalRequest& request);
    bool Respond(ModalContext& context, size_t index);

    platform::ui::ModalRunner* m_previous;
    std::deque<Responder> m_queue;
    Responder m_always;
    std::vector<ShownModal> m_shown;
};

} // namespace uitest
