/*
 * Runs the site list dialog. On creation it attaches the skin, builds the list control, fills
 * three parallel arrays (ids, names, addresses) and the list rows from one GetSites reply, then
 * selects the first row and fetches its preview. A click on a row fetches that site's preview with
 * GetSitePreview, downloads the picture into a private cache file and swaps it into the skin's
 * image resource. Confirming copies the selected row's address into m_strSelectedUrl and sets
 * m_bConfirmed, for the caller to read after DoModal.
 */
#include "messaging/sites/CSmsNetURLMgrDlg.h"

#include "core/download/DownloadUrlToFile.h"
#include "core/net/ApiReply.h"
#include "core/net/ApiRequest.h"
#include "core/net/ApiTypes.h"
#include "core/net/ConnectionGlobals.h"
#include "core/net/ServiceSettings.h"
#include "core/sys/DownloadFolder.h"
#include "core/xml/XmlNode.h"
#include "platform/skin/SkinControl.h"
#include "platform/skin/SkinResources.h"
#include "platform/skin/SkinStyle.h"
#include "messaging/MessageBoxes.h"
#include "shell/login/UserRequest.h"

#include <QApplication>
#include <QFile>

namespace messaging {

using platform::skin::SkinControl;
using platform::ui::SKIN_EVENT_CLICK;

// Binds skin control names to handlers; the all-null row ends the table.
const platform::ui::SkinEventRow<CSmsNetURLMgrDlg> CSmsNetURLMgrDlg::kSkinEventMap[] = {
    {u"btn_true", SKIN_EVENT_CLICK, &CSmsNetURLMgrDlg::ConfirmSite},
    {u"btn_closewin", SKIN_EVENT_CLICK, &CSmsNetURLMgrDlg::CancelSiteList},
    {u"sysClose", SKIN_EVENT_CLICK, &CSmsNetURLMgrDlg::CancelSiteList},
    {nullptr, 0, nullptr},
};

namespace {

constexpr const char16_t* kAction = u"获取";


// Sends one site request: the built-in token (not the login's), the user, uncompressed. Tells
// the user of a missing reply or a refusal; false unless the reply's Code is 0.
bool CallSiteApi(QWidget* owner, core::ApiRequest& request, core::ApiReply& reply)
{
    reply = core::CallApi(request.Text(), false);
    if (!reply.Sent()) {
        ShowOneButtonMessage(owner, QStringLiteral("获取失败，原因：网络故障"));
        return false;
    }
    if (!reply.Parsed())
        return false; // the reader logged it
    if (!reply.Ok()) {
        ShowOneButtonMessage(owner, reply.FailureText(kAction));
        return false;
    }
    return true;
}

core::ApiRequest SiteRequest(QStringView apiType)
{
    return shell::UserRequest(apiType, core::CurrentServiceSettings().defaultToken);
}

// The wait cursor for one scope.
struct WaitCursor {
    // Qt stacks override cursors, so each push in the constructor is paired with exactly one
    // restore in the destructor. Copying is deleted so that no second restore can happen.
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

} // namespace

CSmsNetURLMgrDlg::CSmsNetURLMgrDlg(QWidget* owner) : SkinDialog(owner) {}

QString CSmsNetURLMgrDlg::PreviewFilePath()
{
    const QString folder = core::PrivateCacheFolder();
    // An empty folder gives an empty path, which callers take to mean there is no place to keep
    // the picture.
    return folder.isEmpty() ? QString() : folder + QStringLiteral("/sms_neturl_preview.png");
}

int CSmsNetURLMgrDlg::OnCreate()
{
    if (!AttachSkin(QStringLiteral("sms_neturl_win")))
        return 0;
    CreateSiteList();
    // With no list or no sites there is nothing to select, and no preview is fetched.
    if (!m_listSites || m_arrSiteIds.isEmpty())
        return 0;
    m_listSites->SetItemState(0, shell::LVIS_SELECTED, shell::LVIS_SELECTED);
    m_listSites->setFocus();
    FetchSitePreview(m_arrSiteIds.first());
    return 0;
}

void CSmsNetURLMgrDlg::CreateSiteList()
{
    SkinControl* holder = FindControl(QStringLiteral("tool_listview_words"));
    if (!holder)
        return;
    auto* list = new shell::CRSListCtrl();
    list->Create(0, QRect(), GetHwnd(), kSiteListId);
    list->SetExtendedStyle(list->GetExtendedStyle() | shell::LVS_EX_FULLROWSELECT);
    list->EnableToolTips(true);
    holder->AttachChild(list);
    list->show();
    list->InsertColumn(0, QStringLiteral("站点列表"), shell::LVCFMT_LEFT, 150);
    // The list is the connection's context, so the handler goes away with the list. Only plain
    // clicks fetch a preview.
    QObject::connect(list, &shell::CRSListCtrl::listNotify, list, [this](const shell::ListNotify& notify) {
        if (notify.code == shell::NM_CLICK)
            OnSiteListClick(notify.item);
    });
    m_listSites = list;
    FetchSites();
}

void CSmsNetURLMgrDlg::FetchSites()
{
    if (m_listSites)
        m_listSites->DeleteAllItems();
    core::ApiRequest request = SiteRequest(core::ApiType::GetSites);
    core::ApiReply reply;
    if (!CallSiteApi(GetHwnd(), request, reply))
        return;
    // Each site appends one entry to each of the three arrays, so index i in all of them and list
    // row i describe the same site.
    for (const core::XmlNode* site : reply.Items(u"site")) {
        m_arrSiteIds << site->GetChildText(u"id").trimmed();
        m_arrSiteNames << site->GetChildText(u"name").trimmed();
        m_arrSiteUrls << site->GetChildText(u"url").trimmed();
    }
    if (!m_listSites)
        return;
    for (int row = 0; row < m_arrSiteNames.size(); ++row)
        m_listSites->InsertItem(row, m_arrSiteNames.at(row));
}

void CSmsNetURLMgrDlg::OnSiteListClick(int row)
{
    // Row -1 (a click beside the rows) and any row past the arrays are ignored.
    if (row < 0 || row >= m_arrSiteIds.size())
        return;
    FetchSitePreview(m_arrSiteIds.at(row));
}

void CSmsNetURLMgrDlg::FetchSitePreview(const QString& siteId)
{
    {
        // The wait cursor and the request live in this block, so the cursor is restored before the
        // focus is set below.
        WaitCursor wait;
        core::ApiRequest request = SiteRequest(core::ApiType::GetSitePreview);
        request.Field(u"SiteId", siteId);
        core::ApiReply reply;
        if (CallSiteApi(GetHwnd(), request, reply)) {
            const QString path = PreviewFilePath();
            if (!path.isEmpty()) {
                // The previous picture is deleted first, so a reply with no usable file does not
                // load the last site's picture again.
                QFile::remove(path);
                // The picture's path on the configured server; anything but a path ("@host/x",
                // a whole address) would send the download elsewhere and fetches nothing.
                const QString imgFile = reply.Field(u"imgFile");
                if (imgFile.startsWith(u'/')) {
                    const QString url = QStringLiteral("http://%1:%2%3")
                                            .arg(core::g_strServerIp.Value(), core::g_strServerPort.Value(), imgFile);
                    core::DownloadUrlToFile(url, path);
                }
                ShowPreviewImage(path);
            }
        }
    }
    // The list and the preview area both get focus state, whether or not the request succeeded.
    for (const char* name : {"tool_listview_words", "layout_sms_neturl_preview"})
        if (SkinControl* control = FindControl(QString::fromLatin1(name)))
            control->SetFocusState(true);
}

void CSmsNetURLMgrDlg::ShowPreviewImage(const QString& path)
{
    platform::skin::SkinStyle* style = Skin();
    platform::skin::SkinResourceStore* store = style ? style->GetResourceStore() : nullptr;
    if (!store)
        return;
    const QString name = QString::fromUtf16(kPreviewResource);
    // The resource is removed and created again under the same name, so the preview control that
    // shows that image draws the new file after Redraw.
    store->RemoveResource(name, platform::skin::SKIN_RESOURCE_IMAGE);
    platform::skin::SkinImage* image = store->CreateImage(name, platform::skin::SKIN_RESOURCE_IMAGE);
    image->LoadFile(path);
    store->AddResource(image);
    if (SkinControl* preview = FindControl(QStringLiteral("layout_sms_neturl_preview")))
        preview->Redraw();
}

int CSmsNetURLMgrDlg::ConfirmSite(SkinControl*, intptr_t, intptr_t)
{
    // Starting from -1 with LVNI_SELECTED gives the first selected row, or -1 when no row is
    // selected.
    const int row = m_listSites ? m_listSites->GetNextItem(-1, shell::LVNI_SELECTED) : -1;
    if (row >= 0 && row < m_arrSiteUrls.size()) {
        m_strSelectedUrl = m_arrSiteUrls.at(row);
        // Without a valid selection the dialog still closes and m_bConfirmed is left unchanged, so
        // nothing is inserted unless a row was confirmed.
        m_bConfirmed = 1;
    }
    CloseSkinWindow();
    return 0;
}

int CSmsNetURLMgrDlg::CancelSiteList(SkinControl*, intptr_t, intptr_t)
{
    m_bConfirmed = 0;
    CloseSkinWindow();
    return 0;
}

} // namespace messaging
