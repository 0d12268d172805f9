// Number lists in text files: the two file choosers, saving the numbers, the import menus and the
// text import.
#include "messaging/NumberText.h"
#include "messaging/SendPages.h"

#include "core/log/Logger.h"
#include "core/util/AtomicFile.h"
#include "platform/skin/SkinWindow.h"
#include "platform/ui/ModalRunner.h"
#include "shell/dialogs/FileChoosers.h"
#include "shell/dialogs/ImportFileCheck.h"
#include "shell/dialogs/ImportFileReads.h"
#include "shell/frame/CMainFrame.h"

#include <QCursor>
#include <QFileInfo>
#include <QMenu>
#include <QSaveFile>

#include <iterator>
#include <new>

namespace messaging {

// The shared choosers: the path-length rule, refusals in the client's own box.
bool SendPages::ChooseTextSavePath(QString& path)
{
    return shell::ChooseTextSavePath(m_frame.GetHwnd(), path);
}

bool SendPages::ChooseTextOpenPath(QString& path)
{
    return shell::ChooseTextOpenPath(m_frame.GetHwnd(), path);
}

// ---- saving --------------------------------------------------------------------------------------

namespace {

enum class SaveEnd { Saved, NotCreated, NotWritten, OutOfMemory };

// The whole file or nothing: the numbers go to a file beside it, which replaces it only once it
// is written whole and flushed, so an old file stays as it was when anything fails.
SaveEnd SaveNumberFile(const QString& path, const std::vector<RecipientRow>& rows)
{
    try {
        QSaveFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            return SaveEnd::NotCreated;
        if (!WriteNumberFile(file, rows) || !file.commit())
            return SaveEnd::NotWritten;
    } catch (const std::bad_alloc&) {
        return SaveEnd::OutOfMemory; // the file begun went with `file`
    }
    core::SyncFolder(QFileInfo(path).absolutePath()); // best effort: the file is in place either way
    return SaveEnd::Saved;
}

} // namespace

int SendPages::SaveRecipientNumbers()
{
    if (m_vecRecipients.empty())
        return 0;
    QString path;
    if (!ChooseTextSavePath(path))
        return 0;
    switch (SaveNumberFile(path, m_vecRecipients)) {
    case SaveEnd::Saved:
        ShowMessage(QStringLiteral("号码导出完毕！"));
        return 0;
    case SaveEnd::NotCreated:
        QLOG_INFO("Export Phone Number CreateFile Failed.");
        break;
    case SaveEnd::NotWritten:
        QLOG_INFO("Export Phone Number Failed.");
        break;
    case SaveEnd::OutOfMemory:
        QLOG_ERROR("the numbers do not fit in the memory there is: nothing was saved");
        ShowMessage(QStringLiteral("号码导出失败，内存不足！"));
        return 0;
    }
    ShowMessage(QStringLiteral("号码导出失败！"));
    return 0;
}

// ---- import menus --------------------------------------------------------------------------------

void SendPages::ShowImportMenu(int menuId, const QString& title, const std::vector<std::pair<int, QString>>& items)
{
    if (!Window())
        return;
    QMenu menu(title, m_frame.GetHwnd());
    menu.setObjectName(QString::number(menuId));
    for (const auto& [command, text] : items)
        menu.addAction(text)->setData(command);
    if (QAction* picked = platform::ui::RunPopupMenu(&menu, QCursor::pos()))
        m_frame.OnCommand(picked->data().toInt());
}

int SendPages::OnOutNumberImport()
{
    if (m_nSendPageMode == kModePersonalSms)
        ShowImportMenu(165, QStringLiteral("个性短信导入菜单"),
                       {{ID_IMPORT_EXCEL_WITH_CONTENT, QStringLiteral("Excel(带内容)导入(&T)")},
                        {ID_IMPORT_EXCEL_PERSONAL, QStringLiteral("Excel导入(&E)")}});
    else
        ShowImportMenu(145, QStringLiteral("发信导入菜单"),
                       {{ID_IMPORT_TEXT, QStringLiteral("文本文件导入(&Z)")}, {ID_IMPORT_EXCEL, QStringLiteral("Excel导入(&E)")}});
    return 0;
}

int SendPages::OnOutNumberImportColor()
{
    ShowImportMenu(146, QStringLiteral("彩信导入菜单"),
                   {{ID_IMPORT_TEXT_COLOR, QStringLiteral("文本文件导入(&Z)")},
                    {ID_IMPORT_EXCEL_COLOR, QStringLiteral("Excel导入(&E)")}});
    return 0;
}

// ---- text import ---------------------------------------------------------------------------------

void SendPages::ImportText(RecipientPage page)
{
    QString path;
    if (!ChooseTextOpenPath(path))
        return;
    // Looked at, read, decoded and made into rows under the busy dialog, on a thread of its own: a
    // file on a folder that stops answering, a FIFO, a file far too large or a list of millions of
    // numbers holds neither the window nor its memory, and 取消 adds nothing. Only the finished
    // rows are handed over here.
    struct Picked {
        bool emptyFile = false;
        std::vector<RecipientRow> rows;
    };
    const auto picked = std::make_shared<Picked>();
    // Rows joining the rows listed come with room for them.
    const size_t listed = AddsToList(page) ? m_vecRecipients.size() : 0;
    const shell::ImportTextRead file =
        shell::ReadImportTextFile(m_frame.GetHwnd(), path, [picked, listed](QByteArray bytes) {
            picked->emptyFile = bytes.isEmpty();
            picked->rows = NumberRowsFromFile(std::move(bytes), listed);
        });
    if (!file.read.ok) {
        if (file.read.outOfMemory)
            QLOG_ERROR("the number list does not fit in the memory there is: the list is left as it was");
        else if (!file.read.cancelled && !file.tooLarge)
            QLOG_INFO("Export Phone Number CreateFile Failed.");
        if (!file.read.message.isEmpty())
            ShowMessage(file.read.message);
        return;
    }
    if (picked->emptyFile)
        return;
    bool taken = false;
    try {
        taken = TakeNumberRows(std::move(picked->rows), page, listed);
    } catch (const std::bad_alloc&) {
        // Only a join with a list changed meanwhile makes new memory, before the list changes.
        QLOG_ERROR("the number list does not fit in the memory there is: the list is left as it was");
        ShowMessage(shell::OutOfMemoryImportFileMessage(path));
        return;
    }
    if (!taken)
        ShowMessage(QStringLiteral("文件中没有有效的手机号码！"));
}

bool SendPages::TakeNumberRows(std::vector<RecipientRow> rows, RecipientPage page, size_t roomFirst)
{
    if (rows.size() <= roomFirst || !Window())
        return false;
    // The rows are handed over whole; what is let go (a list replaced, rows moved from) is freed
    // off the window's thread. Rows listed are moved one by one only to join the new ones.
    ReplaceUnlessAdding(page);
    if (roomFirst > 0 && m_vecRecipients.size() == roomFirst) {
        // Room made for the rows listed: they move in, and no new memory is made here.
        std::move(m_vecRecipients.begin(), m_vecRecipients.end(), rows.begin());
        m_vecRecipients.swap(rows);
    } else {
        // Room for a list other than this one (the list replaced meanwhile) is no row.
        rows.erase(rows.begin(), rows.begin() + std::ptrdiff_t(roomFirst));
        if (m_vecRecipients.empty()) {
            m_vecRecipients.swap(rows);
        } else {
            std::vector<RecipientRow> joined;
            joined.reserve(m_vecRecipients.size() + rows.size());
            std::move(m_vecRecipients.begin(), m_vecRecipients.end(), std::back_inserter(joined));
            std::move(rows.begin(), rows.end(), std::back_inserter(joined));
            m_vecRecipients.swap(joined);
            LetGoOffThread(joined);
        }
    }
    LetGoOffThread(rows);
    if (shell::CRSListCtrl* list = List(page))
        RefreshRecipientPage(*list);
    return true;
}

} // namespace messaging
