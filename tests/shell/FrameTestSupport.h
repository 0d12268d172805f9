#pragma once
// Skins for main-window tests: the shipped blue skin, or a copy of it in a temporary folder with
// one of its files edited (a layout without the navigation pane ...).
#include "shell/db/DbSchema.h"
#include "shell/db/LocalDatabase.h"
#include "shell/frame/CMainFrame.h"
#include "shell/login/LoginGlobals.h"
#include "shell/task/TaskBodies.h"
#include "shell/task/TaskNames.h"
#include "support/LogFolder.h"
#include "support/TestSupport.h"
#include "uisupport/ModalScript.h"
#include "uisupport/UiTestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace frametest {

// A copy of skin/blue; `edit` changes the text of `file` (relative to the skin folder).
class SkinCopy {
public:
    SkinCopy(const QString& file, const std::function<QByteArray(QByteArray)>& edit)
    {
        const QString source = QFileInfo(uitest::RepoSkinConfig()).absolutePath();
        QDirIterator it(source, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString from = it.next();
            const QString to = m_dir.path() + QLatin1Char('/') + QDir(source).relativeFilePath(from);
            QDir().mkpath(QFileInfo(to).absolutePath());
            QFile::copy(from, to);
        }
        const QString target = m_dir.path() + QLatin1Char('/') + file;
        testsupport::WriteAll(target, edit(testsupport::ReadAll(target)));
    }
    QString Config() const { return m_dir.path() + QStringLiteral("/config.xml"); }

private:
    QTemporaryDir m_dir;
};

// Removes the element that starts with `openTag` up to and including `closeTag` (or to the end of
// a self-closing element when `closeTag` is empty).
inline QByteArray RemoveElement(QByteArray text, const QByteArray& openTag, const QByteArray& closeTag = {})
{
    const qsizetype start = text.indexOf(openTag);
    if (start < 0)
        return text;
    const QByteArray end = closeTag.isEmpty() ? QByteArray("/>") : closeTag;
    const qsizetype stop = text.indexOf(end, start);
    if (stop < 0)
        return text;
    text.remove(start, stop + end.size() - start);
    return text;
}

using uitest::WaitUntil;

// A main window made the way the application makes it, on the shipped skin (or another), with a
// scripted user: the busy dialog is waited out until its task closes it; message boxes are read
// and closed. Extensions, task bodies and login globals are put back after each test.
class FrameTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NE(uitest::LoadSkin(), nullptr);
        shell::ClearFrameExtensions();
        shell::ResetLoginGlobals();
        m_script.Always([this](uitest::ModalContext& m) {
            if (m.Kind() == platform::ui::ModalKind::Dialog && m.Request().className == "CProgressGifDlg") {
                QWidget* window = m.Window();
                m_busyClosedByTask.push_back(WaitUntil([window] { return !window->isVisible(); }));
            }
        });
    }
    void TearDown() override
    {
        Destroy();
        for (const shell::TaskInfo& info : shell::TaskCatalogue())
            shell::SetTaskBody(QStringView(info.name), {});
        shell::JoinAbandonedTaskThreads();
        shell::ClearFrameExtensions();
        shell::ResetLoginGlobals();
        uitest::LoadSkin();
        if (!m_dbPath.isEmpty())
            shell::g_strDbFilePath = QString();
    }

    // A fresh client database for the frame's commands (forgotten again at TearDown).
    void UseDatabase()
    {
        ASSERT_TRUE(m_dbDir.isValid());
        m_dbPath = m_dbDir.filePath(QStringLiteral("sms.dll"));
        ASSERT_TRUE(shell::CreateLocalDatabase(m_dbPath).ok);
        ASSERT_TRUE(shell::CreateDatabaseConnection());
        shell::g_strDbFilePath = m_dbPath;
    }
    // The frame with its window, for an administrator or a user; null when the window failed.
    shell::CMainFrame* Make(bool admin, const QString& skinConfig = {})
    {
        shell::g_bIsAdmin = admin ? 1 : 0;
        if (!skinConfig.isEmpty() && !uitest::LoadSkin(skinConfig))
            return nullptr;
        m_frame = new shell::CMainFrame;
        shell::SetMainFrameObject(m_frame);
        if (!m_frame->Create())
            return nullptr;
        m_frame->CentreWindow();
        m_frame->ShowWindow();
        return m_frame;
    }
    // Takes the window down (the object goes with it), as the application's end does; its task
    // stops first. A test whose task bodies write into its locals calls it before they go.
    void Destroy()
    {
        if (shell::CMainFrame* frame = shell::MainFrameObject()) {
            if (frame->GetHwnd())
                frame->DestroyWindow();
            else
                delete frame;
        }
        shell::SetMainFrameObject(nullptr);
        m_frame = nullptr;
        uitest::ProcessEvents();
    }
    QWidget* Hwnd() const { return m_frame ? m_frame->GetHwnd() : nullptr; }
    QString Log() const { return m_logs.ClientLogText(); }
    // Texts of the message boxes shown so far.
    QStringList BoxTexts() const
    {
        QStringList texts;
        for (const uitest::ShownModal& shown : m_script.Shown())
            if (shown.className == "CShowMsgDlg")
                texts << shown.text;
        return texts;
    }
    // The last of them; empty when none was shown.
    QString LastBox() const
    {
        const QStringList texts = BoxTexts();
        return texts.isEmpty() ? QString() : texts.last();
    }
    int BusyRuns() const
    {
        int runs = 0;
        for (const uitest::ShownModal& shown : m_script.Shown())
            runs += shown.className == "CProgressGifDlg";
        return runs;
    }

    testsupport::ScopedLogFolder m_logs;
    uitest::ModalScript m_script;
    std::vector<bool> m_busyClosedByTask;
    shell::CMainFrame* m_frame = nullptr;
    QTemporaryDir m_dbDir;
    QString m_dbPath;
};

} // namespace frametest
