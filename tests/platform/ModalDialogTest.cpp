// Skinned dialogs: creation, the keys, the system close, the confirm action, and the scripted
// modal runner answering dialogs and message boxes asked for by the UI thread or a worker.
#include "SkinTestHost.h"

#include "platform/ui/SkinDialog.h"
#include "uisupport/ModalScript.h"

#include <QLineEdit>
#include <QTest>
#include <QTimer>

#include <atomic>
#include <thread>
#include <gtest/gtest.h>

namespace skintest {
namespace {

using platform::ui::IDCANCEL;
using platform::ui::ModalKind;
using platform::ui::SkinEventRow;

// A skinned dialog whose layout name and message text are set before DoModal. OnCreate attaches
// m_layout and puts the text into "msgtext", and the event map below ties the yes, no and
// close-box buttons to handlers. The tests read m_bConfirmed and m_strTyped once the run has
// ended.
class QuestionDlg : public platform::ui::SkinDialog {
    QUILLET_SKIN_EVENT_MAP(QuestionDlg)
public:
    explicit QuestionDlg(const QString& text, QWidget* owner = nullptr) : SkinDialog(owner), m_text(text) {}
    // Read only in OnCreate, so it must be changed before DoModal; the missing-layout test sets
    // "missing_win" here to make AttachSkin fail.
    QString m_layout = QStringLiteral("dialog_win");
    QString m_text;
    // OnYes sets 1 and OnNo sets 0. A system close sets nothing, so the value is whatever it held
    // before the run.
    int m_bConfirmed = 0;
    // Counts OnCreate calls. The missing-layout test expects exactly 1, so a failed creation is
    // not tried again.
    int m_nCreated = 0;
    QString m_strTyped;

    // Reads "edit_value" before CloseSkinWindow, while the controls still exist; the tests expect
    // "42" and "7" here.
    int OnYes(SkinControl*, intptr_t, intptr_t)
    {
        m_bConfirmed = 1;
        m_strTyped = FindControl(QStringLiteral("edit_value"))->GetText();
        CloseSkinWindow();
        return 0;
    }
    int OnNo(SkinControl*, intptr_t, intptr_t)
    {
        m_bConfirmed = 0;
        CloseSkinWindow();
        return 0;
    }

protected:
    // Returning -1 makes DoModal return -1 without showing anything, so the script records no
    // shown modal.
    int OnCreate() override
    {
        ++m_nCreated;
        if (!AttachSkin(m_layout))
            return -1;
        // The tests expect the scripted runner to report this same text as the shown dialog's
        // text.
        FindControl(QStringLiteral("msgtext"))->SetText(m_text);
        return 0;
    }
    void OnOK() override { OnYes(nullptr, 0, 0); } // Enter runs the confirm action
};

// Rows of control name, event and handler, ended by the all-null row. btn_closewin goes to the
// shared OnBtnCloseWin, which the system-close test expects to leave m_bConfirmed at 0.
const SkinEventRow<QuestionDlg> QuestionDlg::kSkinEventMap[] = {
    {u"btn_yes", SKIN_EVENT_CLICK, &QuestionDlg::OnYes},
    {u"btn_no", SKIN_EVENT_CLICK, &QuestionDlg::OnNo},
    {u"btn_closewin", SKIN_EVENT_CLICK, &QuestionDlg::OnBtnCloseWin},
    {nullptr, 0, nullptr},
};

// The one dialog that keeps the framework's keys: Esc cancels, Enter ends it.
class FrameworkKeysDlg : public QuestionDlg {
    QUILLET_RUNTIME_CLASS(FrameworkKeysDlg)
public:
    FrameworkKeysDlg() : QuestionDlg(QStringLiteral("站点")) {}

protected:
    // Overrides QuestionDlg's OnOK, so Enter ends the run with IDOK without reading the edit or
    // setting m_bConfirmed.
    void OnOK() override { EndDialog(platform::ui::IDOK); }
    // QuestionDlg does not override OnCancel, and in it Esc leaves the dialog open; here Esc ends
    // the run with IDCANCEL.
    void OnCancel() override { EndDialog(IDCANCEL); }
};

// A dialog whose second button opens another dialog (as the failure-details button does).
class Outer : public QuestionDlg {
    // Outer's own map sends btn_no to OnDetails instead of OnNo, so that button opens a second
    // dialog rather than answering.
    QUILLET_SKIN_EVENT_MAP(Outer)
public:
    Outer() : QuestionDlg(QStringLiteral("外")) {}
    int inner = -1;
    // Runs a second modal on the stack inside the outer run. The scripted runner answers it with
    // the next queued step, and `inner` keeps its answer (1 in the nested test).
    int OnDetails(SkinControl*, intptr_t, intptr_t)
    {
        QuestionDlg details(QStringLiteral("内"));
        details.DoModal();
        inner = details.m_bConfirmed;
        return 0;
    }
};

const SkinEventRow<Outer> Outer::kSkinEventMap[] = {
    {u"btn_no", SKIN_EVENT_CLICK, &Outer::OnDetails},
    {u"btn_yes", SKIN_EVENT_CLICK, &Outer::OnYes},
    {nullptr, 0, nullptr},
};

// Loads the fixture skin before each test so that layouts such as "dialog_win" can be found.
class Dialogs : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_NE(uitest::LoadSkin(FixtureSkin()), nullptr); }
};

TEST_F(Dialogs, EscLeavesTheDialogOpenAndTheConfirmHandlerEndsItWithOne)
{
    uitest::ModalScript script;
    bool openAfterEsc = false;
    // One Then step answers one shown modal, and everything in it happens while that dialog is up.
    // Here Esc is pressed first, then the edit is filled and yes is clicked.
    script.Then([&](uitest::ModalContext& m) {
        m.PressKey(Qt::Key_Escape);
        openAfterEsc = m.Window()->isVisible();
        m.Type(QStringLiteral("edit_value"), QStringLiteral("42"));
        m.Click(QStringLiteral("btn_yes"));
    });
    QuestionDlg dlg(QStringLiteral("确定退出系统吗?"));
    dlg.DoModal();
    EXPECT_TRUE(openAfterEsc);
    EXPECT_EQ(dlg.m_bConfirmed, 1);
    EXPECT_EQ(dlg.m_strTyped, QStringLiteral("42"));
    EXPECT_EQ(dlg.GetHwnd(), nullptr) << "the window is gone after the run";

    ASSERT_EQ(script.Shown().size(), 1u);
    const uitest::ShownModal& shown = script.Shown()[0];
    EXPECT_EQ(shown.kind, ModalKind::Dialog);
    EXPECT_EQ(shown.className, QStringLiteral("QuestionDlg"));
    EXPECT_EQ(shown.layout, QStringLiteral("dialog_win"));
    EXPECT_EQ(shown.text, QStringLiteral("确定退出系统吗?"));
    EXPECT_EQ(shown.caption, QStringLiteral("对话框"));
    EXPECT_FALSE(shown.fromWorker);
    EXPECT_EQ(shown.askingThread, std::this_thread::get_id());
    EXPECT_TRUE(script.AllAnswered());
}

TEST_F(Dialogs, SystemCloseEndsTheDialogWithTheResultMemberUntouched)
{
    uitest::ModalScript script;
    script.Then([](uitest::ModalContext& m) { m.SystemClose(); });
    QuestionDlg dlg(QStringLiteral("问题"));
    dlg.m_bConfirmed = 5; // whatever it was, the system close leaves it
    // A system close ends the run with IDCANCEL and calls none of the button handlers.
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(dlg.m_bConfirmed, 5);

    // The shared close-box handler closes without touching it either.
    script.Then([](uitest::ModalContext& m) { m.Click(QStringLiteral("btn_closewin")); });
    QuestionDlg second(QStringLiteral("问题"));
    second.DoModal();
    EXPECT_EQ(second.m_bConfirmed, 0);
    EXPECT_EQ(script.Shown().size(), 2u);
}

// Enter pressed in the edit reaches OnOK, which QuestionDlg sends to OnYes, so the "7" typed just
// before is read back.
TEST_F(Dialogs, EnterRunsTheConfirmActionFromAnEdit)
{
    uitest::ModalScript script;
    script.Then([](uitest::ModalContext& m) {
        m.Type(QStringLiteral("edit_value"), QStringLiteral("7"));
        m.PressKey(Qt::Key_Return);
    });
    QuestionDlg dlg(QStringLiteral("问题"));
    dlg.DoModal();
    EXPECT_EQ(dlg.m_bConfirmed, 1);
    EXPECT_EQ(dlg.m_strTyped, QStringLiteral("7"));
}

// In this class Esc goes to OnCancel, and EndDialog hides the window before the step goes on. The
// test therefore expects `open` to be false.
TEST_F(Dialogs, FrameworkKeysClassCancelsOnEsc)
{
    uitest::ModalScript script;
    bool open = true;
    script.Then([&](uitest::ModalContext& m) {
        m.PressKey(Qt::Key_Escape);
        open = m.Window()->isVisible();
    });
    FrameworkKeysDlg dlg;
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_FALSE(open);
    EXPECT_EQ(dlg.m_bConfirmed, 0);
    EXPECT_EQ(script.Shown().at(0).className, QStringLiteral("FrameworkKeysDlg"));
}

TEST_F(Dialogs, CreationFailsWhenTheLayoutIsMissing)
{
    // No step is queued because nothing is expected to be shown: creation fails first.
    uitest::ModalScript script;
    QuestionDlg dlg(QStringLiteral("问题"));
    dlg.m_layout = QStringLiteral("missing_win");
    EXPECT_EQ(dlg.DoModal(), -1);
    EXPECT_EQ(dlg.m_nCreated, 1);
    EXPECT_TRUE(script.Shown().empty());
}

// With no step queued, the runner closes the dialog itself. DoModal returns IDCANCEL and
// AllAnswered reports false.
TEST_F(Dialogs, UnansweredDialogIsClosedAndReported)
{
    uitest::ModalScript script;
    QuestionDlg dlg(QStringLiteral("问题"));
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    ASSERT_EQ(script.Shown().size(), 1u);
    EXPECT_FALSE(script.AllAnswered());
}

TEST_F(Dialogs, CentredOverItsOwner)
{
    QWidget owner;
    owner.setGeometry(100, 100, 600, 400);
    owner.show();
    uitest::ModalScript script;
    QPoint centre;
    script.Then([&](uitest::ModalContext& m) {
        centre = m.Window()->geometry().center();
        m.Click(QStringLiteral("btn_no"));
    });
    QuestionDlg dlg(QStringLiteral("问题"), &owner);
    dlg.DoModal();
    // The dialog's centre must be within 2 in Manhattan length of the owner's frame centre.
    EXPECT_LE((centre - owner.frameGeometry().center()).manhattanLength(), 2);
}

// An owner that goes while its dialog runs (the main window closed under it) takes the dialog's
// window with it, once: the dialog's run ends and nothing is deleted twice.
TEST_F(Dialogs, AnOwnerThatGoesWhileItsDialogRunsTakesTheWindowOnlyOnce)
{
    // On the heap so that the timer can delete it in the middle of the run.
    auto* owner = new QWidget;
    owner->setGeometry(100, 100, 300, 200);
    owner->show();
    // The production runner replaces the scripted one so that a real loop runs while the owner is
    // deleted. The scripted runner is saved here and put back after the run for the tests that
    // follow.
    platform::ui::ProductionModalRunner loop;
    platform::ui::ModalRunner* scripted = &platform::ui::CurrentModalRunner();
    platform::ui::SetModalRunner(&loop);
    QuestionDlg dlg(QStringLiteral("问题"), owner);
    // With a zero delay this fires once the dialog's loop first processes events.
    QTimer::singleShot(0, qApp, [owner] { delete owner; });
    const int code = dlg.DoModal();
    platform::ui::SetModalRunner(scripted);
    EXPECT_EQ(code, QDialog::Rejected);
    EXPECT_EQ(dlg.GetHwnd(), nullptr);
    EXPECT_EQ(dlg.m_bConfirmed, 0);
}

// Without a window manager nothing hands the keyboard back when a dialog closes: the runner
// activates the window the dialog came from, with or without a named owner.
TEST_F(Dialogs, TheKeyboardReturnsToTheOpeningWindowWhenTheDialogEnds)
{
    // Run once with the owner passed and once with none; both times the keyboard must come back to
    // the edit.
    for (const bool named : {true, false}) {
        SCOPED_TRACE(named ? "owner named" : "no owner named");
        QWidget owner;
        QLineEdit* edit = new QLineEdit(&owner);
        owner.setGeometry(100, 100, 300, 200);
        owner.show();
        owner.activateWindow();
        edit->setFocus();
        // Activation and focus can come later than the calls that ask for them, so the test waits
        // for them.
        ASSERT_TRUE(uitest::WaitUntil([&] { return QApplication::focusWidget() == edit; }));

        uitest::ModalScript script;
        bool dialogHadTheKeyboard = false;
        script.Then([&](uitest::ModalContext& m) {
            // Checked before answering, so that the return of the keyboard is tested only after
            // the dialog really took it.
            dialogHadTheKeyboard = uitest::WaitUntil([&] { return QApplication::activeWindow() == m.Window(); });
            m.Click(QStringLiteral("btn_no"));
        });
        QuestionDlg dlg(QStringLiteral("问题"), named ? &owner : nullptr);
        dlg.DoModal();
        EXPECT_TRUE(dialogHadTheKeyboard);
        EXPECT_TRUE(uitest::WaitUntil([&] { return QApplication::focusWidget() == edit; }));
        EXPECT_EQ(QApplication::activeWindow(), &owner);
        // Typing goes to the window's edit again.
        if (QWidget* focus = QApplication::focusWidget())
            QTest::keyClicks(focus, QStringLiteral("ab"));
        EXPECT_EQ(edit->text(), QStringLiteral("ab"));
    }
}

TEST_F(Dialogs, WorkerThreadMessageBoxIsAnsweredAndTheAnswerReturnsToTheWorker)
{
    uitest::ModalScript script;
    script.Then([](uitest::ModalContext& m) { m.Click(QStringLiteral("btn_yes")); });
    // Answers the second modal, the worker's message box, with IDYES as if a button had been
    // pressed.
    script.Then([](uitest::ModalContext& m) { m.Answer(platform::ui::IDYES); });

    std::atomic<bool> done{false};
    int confirmed = -1;
    int plainAnswer = -1;
    std::thread::id workerId;
    std::thread worker([&] {
        workerId = std::this_thread::get_id();
        // Built on the worker's own stack, as the program's tasks do.
        QuestionDlg dlg(QStringLiteral("发送成功"));
        // The dialog is built on the worker, but the UI thread shows and answers it. This call
        // returns only after the script's first step has run.
        dlg.DoModal();
        confirmed = dlg.m_bConfirmed;
        platform::ui::MessageBoxSpec spec;
        spec.caption = QStringLiteral("提示");
        spec.text = QStringLiteral("继续吗?");
        spec.buttons = platform::ui::MessageButtons::YesNo;
        plainAnswer = platform::ui::ShowMessageBox(spec);
        done = true;
    });
    // The worker's modals are served by this thread's event processing, so it keeps pumping until
    // the worker sets `done`.
    while (!done)
        uitest::ProcessEvents(5);
    worker.join();

    EXPECT_EQ(confirmed, 1);
    EXPECT_EQ(plainAnswer, platform::ui::IDYES);
    ASSERT_EQ(script.Shown().size(), 2u);
    EXPECT_TRUE(script.Shown()[0].fromWorker);
    EXPECT_EQ(script.Shown()[0].askingThread, workerId);
    EXPECT_EQ(script.Shown()[0].text, QStringLiteral("发送成功"));
    EXPECT_EQ(script.Shown()[1].kind, ModalKind::MessageBox);
    EXPECT_EQ(script.Shown()[1].caption, QStringLiteral("提示"));
    EXPECT_TRUE(script.Shown()[1].fromWorker);
}

TEST_F(Dialogs, NestedDialogsAreAnsweredInTheOrderShown)
{
    uitest::ModalScript script;
    // The click on btn_no opens the inner dialog, which uses the second step before this click
    // returns; only then does btn_yes confirm the outer one.
    script.Then([](uitest::ModalContext& m) {
        m.Click(QStringLiteral("btn_no"));
        m.Click(QStringLiteral("btn_yes"));
    });
    script.Then([](uitest::ModalContext& m) { m.Click(QStringLiteral("btn_yes")); });
    Outer outer;
    outer.DoModal();
    EXPECT_EQ(outer.inner, 1);
    EXPECT_EQ(outer.m_bConfirmed, 1);
    ASSERT_EQ(script.Shown().size(), 2u);
    EXPECT_EQ(script.Shown()[0].text, QStringLiteral("外"));
    EXPECT_EQ(script.Shown()[1].text, QStringLiteral("内"));
}

} // namespace
} // namespace skintest
