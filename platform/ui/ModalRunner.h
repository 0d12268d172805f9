#pragma once
// Every modal thing the program shows -- skinned dialogs, plain message boxes, popup lists,
// menus, file choosers -- runs through one modal runner. The production runner runs each one's
// own loop; tests install a scripted runner that answers each one and records what was shown.
#include <QPoint>
#include <QString>
#include <QStringList>

#include <thread>

class QAction;
class QDialog;
class QMenu;
class QWidget;

namespace platform::ui {

// Dialog results, with the usual values.
inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;
inline constexpr int IDYES = 6;
inline constexpr int IDNO = 7;

enum class ModalKind { Dialog, MessageBox, PopupList, Menu, FileChooser };

struct FileChooserSpec {
    bool save = false;        // a save dialog (else open)
    QString title;
    QString folder;           // where it starts
    QString fileName;         // proposed name
    QString filter;           // Qt filter text, e.g. "文本文件 (*.txt);;所有文件 (*)"
    QString defaultSuffix;    // added to a typed name without one (save)
    QWidget* owner = nullptr;
};

// Plain message boxes (not the skinned one).
enum class MessageButtons { Ok, OkCancel, YesNo, YesNoCancel };
enum class MessageIcon { None, Information, Warning, Error, Question };

struct MessageBoxSpec {
    QString caption;
    QString text;
    MessageButtons buttons = MessageButtons::Ok;
    MessageIcon icon = MessageIcon::Information;
    QWidget* owner = nullptr;
};

// What is being shown, as the runner (and a test's record) sees it.
struct ModalRequest {
    ModalKind kind = ModalKind::Dialog;
    QString className;     // "CShowMsgDlg", "QMessageBox", "QMenu", "QFileDialog", ...
    QString layout;        // the skin layout of a skinned window, else empty
    QString text;          // the message as shown
    QString caption;       // the window title
    QStringList items;     // menu commands or list rows, as shown
    bool fromWorker = false;            // asked for by a thread other than the UI thread
    std::thread::id askingThread;       // the thread that asked
    QWidget* window = nullptr;          // the dialog or popup while it is shown
    QMenu* menu = nullptr;
    QPoint position;                    // menus and popups: where (screen coordinates)
    FileChooserSpec file;
    MessageBoxSpec box;
};

class ModalRunner {
public:
    virtual ~ModalRunner() = default;
    // Runs a dialog modally; returns its result code.
    virtual int RunDialog(QDialog* dialog, const ModalRequest& request) = 0;
    // Shows a popup window and returns when it has been hidden or destroyed.
    virtual void RunPopup(QWidget* popup, const ModalRequest& request) = 0;
    // Runs a menu; the picked action or null.
    virtual QAction* RunMenu(QMenu* menu, const ModalRequest& request) = 0;
    // A path chosen by the user, or empty when cancelled.
    virtual QString RunFileChooser(const ModalRequest& request) = 0;
    // A plain message box; IDOK, IDCANCEL, IDYES or IDNO.
    virtual int RunMessageBox(const ModalRequest& request) = 0;
};

// The runner in use: the production one unless a test installed its own. Installing null puts
// the production runner back. Installing also routes the skin menu bar's menus through it.
ModalRunner& CurrentModalRunner();
void SetModalRunner(ModalRunner* runner);

// Entry points. RunModalDialog, RunPopupWindow and RunPopupMenu are called on the UI thread
// (their widgets live there); `request` says which thread asked. ChooseFile and ShowMessageBox
// may be called from any thread: off the UI thread they run there while the caller waits.
int RunModalDialog(QDialog* dialog, ModalRequest request);
void RunPopupWindow(QWidget* popup, ModalRequest request);
QAction* RunPopupMenu(QMenu* menu, const QPoint& globalPos, const QString& className = QStringLiteral("QMenu"));
QString ChooseFile(const FileChooserSpec& spec);
int ShowMessageBox(const MessageBoxSpec& spec);

// The production runner (also usable by a scripted runner for what it lets through).
class ProductionModalRunner : public ModalRunner {
public:
    int RunDialog(QDialog* dialog, const ModalRequest& request) override;
    void RunPopup(QWidget* popup, const ModalRequest& request) override;
    QAction* RunMenu(QMenu* menu, const ModalRequest& request) override;
    QString RunFileChooser(const ModalRequest& request) override;
    int RunMessageBox(const ModalRequest& request) override;
};

} // namespace platform::ui
