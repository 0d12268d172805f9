#include "messaging/sites/SiteLinkInsertion.h"

#include "messaging/SendPages.h"
#include "messaging/sites/CSmsNetURLMgrDlg.h"

#include "shell/frame/CMainFrame.h"

#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTextDocument>

namespace messaging {

int OnAddSmsNetUrl(SendPages& pages)
{
    QPlainTextEdit* edit = pages.m_editSmsContent;
    if (!edit)
        return 0;
    // Keep the selection where the address will go while the dialog is open.
    QTextCursor cursor = edit->textCursor();
    edit->setTextCursor(cursor);
    edit->ensureCursorVisible();
    const int selectionEnd = cursor.selectionEnd();

    CSmsNetURLMgrDlg dlg(pages.Frame().GetHwnd());
    dlg.DoModal();
    if (!dlg.m_bConfirmed)
        return 0;
    const QString inserted = selectionEnd == 0 ? dlg.m_strSelectedUrl + u' '
                                               : u' ' + dlg.m_strSelectedUrl + u' ';
    // Not undoable, as the edit's other programmatic changes; its change signal runs the
    // composing rules.
    QTextDocument* document = edit->document();
    const bool undo = document->isUndoRedoEnabled();
    document->setUndoRedoEnabled(false);
    cursor.insertText(inserted);
    document->setUndoRedoEnabled(undo);
    edit->setTextCursor(cursor);
    return 0;
}

} // namespace messaging
