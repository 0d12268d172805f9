#pragma once
// The phrase library on the skin layout "smswordsdb_win": ready-made message texts kept in table
// SmsWords, the style phrases grouped by table W_Group (the tree) and the user's own phrases.
// The user browses, deletes, and picks one; the send page appends the picked phrase to its text,
// the main window's menu opens it for browsing and deleting only.
#include "platform/ui/SkinDialog.h"
#include "shell/controls/CRSListCtrl.h"
#include "shell/db/SqlFilter.h"
#include "shell/dialogs/MsgDlgEnvironment.h"

#include <QList>
#include <QPointer>
#include <QString>

class QTreeWidget;
class QTreeWidgetItem;

namespace messaging {

class CSmsWordsMgrDlg : public platform::ui::SkinDialog {
    QUILLET_SKIN_EVENT_MAP(CSmsWordsMgrDlg)
public:
    static constexpr int kPhraseListId = 3085;
    static constexpr int kGroupTreeId = 6085;
    static constexpr int kMenuId = 143;
    static constexpr int ID_PHRASE_DELETE = 32862;
    // Tree item data: the own-phrases root on the style tab, the roots that list nothing, and a
    // style group that lists every phrase.
    static constexpr qint64 kOwnPhrasesItem = -2;
    static constexpr qint64 kNoListItem = 0;
    static constexpr qint64 kAllPhrasesItem = -1;
    // The role of a tree item's data.
    static constexpr int kItemDataRole = 0x0100; // Qt::UserRole

    explicit CSmsWordsMgrDlg(QWidget* owner = shell::MainWindow());

    // Skin events. The tabs act when they become selected.
    int ShowMyPhrases(platform::skin::SkinControl* control, intptr_t selected, intptr_t second);
    int ShowStylePhrases(platform::skin::SkinControl* control, intptr_t selected, intptr_t second);
    int ConfirmPhrase(platform::skin::SkinControl* control, intptr_t first, intptr_t second);
    int CancelPhraseDialog(platform::skin::SkinControl* control, intptr_t first, intptr_t second);

    // Native notifications.
    void OnPhraseTreeClick(const QPoint& viewportPos);
    void ShowPhraseMenu(const shell::ListNotify& notify);
    void OnPhraseDblClick(const shell::ListNotify& notify);
    void DeleteSelectedPhrases();

    // With `columnOnly` only inserts the list's column; otherwise refills it from SmsWords under
    // `filter` (rows without a text are left out). False when the database could not be read:
    // the user has been told and the list is empty.
    bool FillPhraseList(shell::CRSListCtrl& list, bool columnOnly, const shell::SqlFilter& filter = {});
    // Deletes the phrases with these IDs in one statement; false on a database error.
    static bool DeleteAddrItemFromDB(const QList<qint64>& ids);

    QPointer<shell::CRSListCtrl> m_listPhrases;
    QPointer<QTreeWidget> m_treePhraseGroups;
    QString m_strPhrase;
    int m_bConfirmed = 0;

protected:
    int OnCreate() override;
    // Enter confirms; Esc does nothing.
    void OnOK() override { ConfirmPhrase(nullptr, 0, 0); }

private:
    void CreatePhraseList();
    void CreatePhraseTree();
    // Rebuilds the style tab's tree; false when the groups could not be read.
    bool FillPhraseTree();
    // Loads the W_Group levels below `parent` (W_ID `parentId`) depth first.
    platform::db::Status LoadPhraseTreeLevel(platform::db::Connection& db, QTreeWidgetItem* parent, qint64 parentId);
    void RefillList(const shell::SqlFilter& filter);
    void CloseWith(const QString& phrase);
};

} // namespace messaging
