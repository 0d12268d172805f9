#pragma once
// Shared pieces of the address-book tests: a fresh database with the blue skin loaded, and
// answers for the message boxes the dialogs show.
#include "shell/DbTestSupport.h"
#include "uisupport/ModalScript.h"
#include "uisupport/UiTestSupport.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QTest>

namespace abtest {

class DialogFixture : public dbtest::DbFixture {
protected:
    void SetUp() override
    {
        dbtest::DbFixture::SetUp();
        ASSERT_NE(uitest::LoadSkin(), nullptr);
    }

    // Runs SQL on the test's file through the sqlite3 shell (an outside writer).
    void Sql(const QString& sql) const
    {
        const QString out = dbtest::Shell(m_path, sql);
        ASSERT_FALSE(out.contains(QStringLiteral("<error>"))) << out.toStdString();
    }
};

// Queues the answer to the next message box: yes (1) or the close button.
inline void AnswerBox(uitest::ModalScript& script, bool yes = true)
{
    script.Then([yes](uitest::ModalContext& m) { m.Click(yes ? QStringLiteral("btn_yes") : QStringLiteral("btn_no")); });
}

// The texts of the message boxes shown so far, in order.
inline QStringList BoxTexts(const uitest::ModalScript& script)
{
    QStringList texts;
    for (const uitest::ShownModal& shown : script.Shown()) {
        if (shown.className == QStringLiteral("CShowMsgDlg"))
            texts << shown.text;
    }
    return texts;
}

// Pastes text into a named edit with Ctrl+V from the clipboard.
inline void Paste(uitest::ModalContext& m, const QString& name, const QString& text)
{
    QWidget* edit = m.Control(name)->GetEditHwnd();
    ASSERT_NE(edit, nullptr);
    QGuiApplication::clipboard()->setText(text);
    edit->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
}

} // namespace abtest
