#pragma once
// The site list on the skin layout "sms_neturl_win": the web sites the service keeps for the
// account (GetSites), with a preview picture of the selected one (GetSitePreview). The send page
// opens it from its site button and inserts the chosen site's address into the message text.
// Both requests run on the UI thread, as the dialog has nothing to show before they answer.
#include "platform/ui/SkinDialog.h"
#include "shell/controls/CRSListCtrl.h"
#include "shell/dialogs/MsgDlgEnvironment.h"

#include <QPointer>
#include <QString>
#include <QStringList>

namespace messaging {

class CSmsNetURLMgrDlg : public platform::ui::SkinDialog {
    QUILLET_SKIN_EVENT_MAP(CSmsNetURLMgrDlg)
public:
    static constexpr int kSiteListId = 3000;
    // The skin image the preview control shows.
    static constexpr const char16_t* kPreviewResource = u"sms_neturl_preview";

    explicit CSmsNetURLMgrDlg(QWidget* owner = shell::MainWindow());

    // Skin events.
    int ConfirmSite(platform::skin::SkinControl* control, intptr_t first, intptr_t second);
    int CancelSiteList(platform::skin::SkinControl* control, intptr_t first, intptr_t second);
    // A click in the list: the row hit (-1 beside the rows) gets its preview.
    void OnSiteListClick(int row);

    // Fills the arrays and the list from the service (once, at creation).
    void FetchSites();
    // Fetches and shows the preview picture of one site.
    void FetchSitePreview(const QString& siteId);

    // Where the preview picture is kept: the user's private folder (empty when it is unusable).
    static QString PreviewFilePath();

    QStringList m_arrSiteIds;
    QStringList m_arrSiteNames;
    QStringList m_arrSiteUrls;
    QPointer<shell::CRSListCtrl> m_listSites;
    QString m_strSelectedUrl;
    int m_bConfirmed = 0;

protected:
    int OnCreate() override;
    // Enter and Esc end the dialog without a result.
    void OnOK() override { EndDialog(platform::ui::IDOK); }
    void OnCancel() override { EndDialog(platform::ui::IDCANCEL); }

private:
    void CreateSiteList();
    void ShowPreviewImage(const QString& path);
};

} // namespace messaging
