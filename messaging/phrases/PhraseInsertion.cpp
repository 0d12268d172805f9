/*
 * Handles the phrase actions of the send pages. Picking opens the phrase library modally and
 * appends its confirmed phrase to the message text. Adding trims the message text, checks its
 * length and asks the user. It then stores the text through StoreOwnPhrase, which opens a local
 * database session, looks the text up and inserts it only when no row matches. Browsing opens the
 * same library and takes no result from it.
 */
#include "messaging/phrases/PhraseInsertion.h"

#include "messaging/Composing.h"
#include "messaging/SendPages.h"
#include "messaging/phrases/CSmsWordsMgrDlg.h"
#include "messaging/MessageBoxes.h"

#include "shell/db/ListStatements.h"
#include "shell/db/LocalDatabase.h"
#include "shell/frame/CMainFrame.h"

#include <QPlainTextEdit>

namespace messaging {

namespace {


enum class AddOutcome { Added, Duplicate, Failed };

// Looks the text up before inserting, so an identical text is reported as Duplicate instead of
// being stored twice. A failed session, lookup or insert is logged where it can be and reported as
// Failed.
AddOutcome StoreOwnPhrase(const QString& text)
{
    shell::LocalDatabaseSession session;
    if (!session)
        return AddOutcome::Failed;
    const platform::db::QueryResult found = shell::FindPhrase(session.connection(), text);
    if (!found.status) {
        shell::LogDatabaseError("phrase lookup", found.status);
        return AddOutcome::Failed;
    }
    if (found.rows.size() > 0)
        return AddOutcome::Duplicate;
    const platform::db::Status inserted =
        shell::InsertPhrase(session.connection(), text, 0, QString::fromLatin1(shell::kOwnPhraseUid));
    if (!inserted) {
        shell::LogDatabaseError("phrase insert", inserted);
        return AddOutcome::Failed;
    }
    return AddOutcome::Added;
}

} // namespace

int OnPickPhrase(SendPages& pages)
{
    // Rows that bring their own text take no phrase.
    if (pages.m_bPerSms && pages.m_nRecipientSource == 1)
        return 0;
    CSmsWordsMgrDlg dlg(pages.Frame().GetHwnd());
    dlg.DoModal();
    if (dlg.m_bConfirmed && pages.m_editSmsContent)
        SetSmsContent(pages, pages.m_editSmsContent->toPlainText() + dlg.m_strPhrase);
    return 0;
}

int OnAddPhrase(SendPages& pages)
{
    if (!pages.m_editSmsContent)
        return 0;
    const QString text = pages.m_editSmsContent->toPlainText().trimmed();
    if (text.isEmpty())
        return 0;
    if (text.size() > kMaxMessageLength) {
        pages.ShowMessage(QStringLiteral("当前输入内容，已经超过信息最大值，不能添加到我的短语中！"));
        return 0;
    }
    if (!AskYesNo(pages.Frame().GetHwnd(), QStringLiteral("是否将编辑框中内容添加到我的短语中?")))
        return 0;
    switch (StoreOwnPhrase(text)) {
    case AddOutcome::Added:
        break;
    case AddOutcome::Duplicate:
        pages.ShowMessage(QStringLiteral("此短语内容已在短语库中！"));
        break;
    case AddOutcome::Failed:
        pages.ShowMessage(shell::LocalDatabaseFailedText());
        break;
    }
    return 0;
}

void OpenPhraseLibrary(SendPages& pages)
{
    CSmsWordsMgrDlg dlg(pages.Frame().GetHwnd());
    dlg.DoModal();
}

} // namespace messaging
