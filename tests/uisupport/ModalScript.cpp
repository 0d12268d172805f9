/*
 * Stands in for the program's modal runner while a ModalScript lives: every dialog, popup, menu,
 * file chooser or message box the program would run modally comes to one of the Run methods. Each
 * Run records a ShownModal, then hands a ModalContext wrapping the request to the next responder
 * queued by Then, or to the Always one. The context's helpers act on the request's window, and
 * what a responder leaves in it (picked action, path, answer) becomes the result. Count and
 * AllAnswered let a test check the records afterwards.
 */
#include "uisupport/ModalScript.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QMenu>
#include <QPointer>
#include <QTest>
#include <gtest/gtest.h>

namespace uitest {

using namespace platform::ui;

SkinControl* ModalContext::Control(const QString& name) const
{
    return uitest::Control(m_request.window, name);
}

QString ModalContext::Text(const QString& name) const
{
    return uitest::Text(m_request.window, name);
}

void ModalContext::SetText(const QString& name, const QString& text) const
{
    uitest::SetText(m_request.window, name, text);
}

void ModalContext::Click(const QString& name) const
{
    uitest::Click(m_request.window, name);
}

void ModalContext::MouseClick(const QString& name) const
{
    uitest::MouseClick(m_request.window, name);
}

void ModalContext::MouseClickRow(const QString& name, int row) const
{
    uitest::MouseClickRow(m_request.window, name, row);
}

void ModalContext::Pick(const QString& name, int index) const
{
    uitest::Pick(m_request.window, name, index);
}

void ModalContext::Type(const QString& name, const QString& text) const
{
    uitest::Type(m_request.window, name, text);
}

void ModalContext::Raise(const QString& name, quint32 code, intptr_t first, intptr_t second) const
{
    uitest::Raise(m_request.window, name, code, first, second);
}

void ModalContext::PressKey(Qt::Key key) const
{
    uitest::PressKey(m_request.window, key);
}

void ModalContext::SystemClose() const
{
    uitest::SystemClose(m_request.window);
}

// Only hides: RunDialog then keeps the result the dialog already had, 0 unless the responder ended
// it otherwise.
void ModalContext::Dismiss() const
{
    if (m_request.window)
        m_request.window->hide();
}

namespace {

// The first enabled action of `menu` or its submenus that `match` accepts.
QAction* FindAction(QMenu* menu, const std::function<bool(QAction*)>& match)
{
    // Depth first: a submenu's actions are searched before the items after it, and a submenu entry
    // itself never matches.
    for (QAction* action : menu->actions()) {
        if (action->menu()) {
            if (QAction* inner = FindAction(action->menu(), match))
                return inner;
            continue;
        }
        // Separators and disabled actions are skipped, so a disabled command fails as if missing.
        if (!action->isSeparator() && action->isEnabled() && match(action))
            return action;
    }
    return nullptr;
}

} // namespace

void ModalContext::PickCommand(int id)
{
    // Without a menu nothing is picked and no failure is added.
    if (!m_request.menu)
        return;
    m_picked = FindAction(m_request.menu, [id](QAction* a) {
        bool ok = false;
        // Checking ok keeps an action with no numeric data, whose toInt gives 0, from matching id
        // 0.
        return a->data().toInt(&ok) == id && ok;
    });
    if (!m_picked)
        ADD_FAILURE() << "the menu has no enabled command " << id;
}

void ModalContext::PickText(const QString& text)
{
    if (!m_request.menu)
        return;
    m_picked = FindAction(m_request.menu, [&](QAction* a) { return a->text() == text; });
    if (!m_picked)
        ADD_FAILURE() << "the menu has no enabled item " << qUtf8Printable(text);
}

ModalScript::ModalScript() : m_previous(&CurrentModalRunner())
{
    SetModalRunner(this);
}

ModalScript::~ModalScript()
{
    // Nested scripts restore the outer one; when the runner before was the production one, null is
    // passed instead of it.
    SetModalRunner(dynamic_cast<ProductionModalRunner*>(m_previous) ? nullptr : m_previous);
}

ModalScript& ModalScript::Then(Responder responder)
{
    m_queue.push_back(std::move(responder));
    return *this;
}

ModalScript& ModalScript::Always(Responder responder)
{
    m_always = std::move(responder);
    return *this;
}

int ModalScript::Count(ModalKind kind) const
{
    int n = 0;
    for (const ShownModal& s : m_shown)
        n += s.kind == kind ? 1 : 0;
    return n;
}

bool ModalScript::AllAnswered() const
{
    for (const ShownModal& s : m_shown) {
        if (!s.answered)
            return false;
    }
    return true;
}

// Returns an index, not a reference: nested modals opened by a responder push more records and may
// move the vector.
size_t ModalScript::Record(const ModalRequest& request)
{
    ShownModal shown;
    shown.kind = request.kind;
    shown.className = request.className;
    shown.layout = request.layout;
    shown.text = request.text;
    shown.caption = request.caption;
    shown.items = request.items;
    shown.fromWorker = request.fromWorker;
    shown.askingThread = request.askingThread;
    shown.file = request.file;
    shown.box = request.box;
    m_shown.push_back(shown);
    return m_shown.size() - 1;
}

bool ModalScript::Respond(ModalContext& context, size_t index)
{
    Responder responder;
    // Queued responders are used once each, in order; the Always one is copied, so it answers
    // every modal left over.
    if (!m_queue.empty()) {
        responder = std::move(m_queue.front());
        m_queue.pop_front();
    } else if (m_always) {
        responder = m_always;
    }
    // A modal with no responder stays unanswered, which AllAnswered reports.
    if (!responder)
        return false;
    m_shown[index].answered = true;
    // Responders may open further modal things (nested records follow this one).
    responder(context);
    return true;
}

int ModalScript::RunDialog(QDialog* dialog, const ModalRequest& request)
{
    const size_t index = Record(request);
    if (!dialog)
        return -1;
    // Reset so that a dialog a responder only hid reports 0, not a result left from an earlier
    // run.
    dialog->setResult(0);
    dialog->show();
    ModalContext context(request);
    Respond(context, index);
    if (dialog->isVisible()) {
        // Left open by the script: closed as by the user's system close.
        dialog->close();
        // A close the dialog refuses is forced with IDCANCEL.
        if (dialog->isVisible())
            dialog->done(IDCANCEL);
    }
    m_shown[index].result = dialog->result();
    return dialog->result();
}

void ModalScript::RunPopup(QWidget* popup, const ModalRequest& request)
{
    const size_t index = Record(request);
    if (!popup)
        return;
    // A null position leaves the popup where it already is.
    if (!request.position.isNull())
        popup->move(request.position);
    // A popup never takes the keyboard on a desktop, but the offscreen platform activates every
    // window it shows: the window under the popup is made active again once it is gone.
    const QPointer<QWidget> active = QApplication::activeWindow();
    popup->show();
    ModalContext context(request);
    Respond(context, index);
    if (popup->isVisible())
        popup->hide();
    if (active && active->isVisible())
        active->activateWindow();
}

QAction* ModalScript::RunMenu(QMenu*, const ModalRequest& request)
{
    const size_t index = Record(request);
    ModalContext context(request);
    Respond(context, index);
    // The menu is never shown: the result is the action PickCommand or PickText found, null when
    // the responder picked nothing.
    return context.m_picked;
}

QString ModalScript::RunFileChooser(const ModalRequest& request)
{
    const size_t index = Record(request);
    ModalContext context(request);
    Respond(context, index);
    return context.m_path;
}

int ModalScript::RunMessageBox(const ModalRequest& request)
{
    const size_t index = Record(request);
    ModalContext context(request);
    Respond(context, index);
    // A negative answer means the responder chose none, e.g. it only read the text; that counts as
    // IDCANCEL.
    const int answer = context.m_answer >= 0 ? context.m_answer : IDCANCEL;
    m_shown[index].result = answer;
    return answer;
}

} // namespace uitest
