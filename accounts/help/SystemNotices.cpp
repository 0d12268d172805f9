/*
 * Fetches the service's notices once per run and shows them on the notice page. NoticesStateOf
 * keeps a per-frame flag as a part of the main window, created on first use. FillSystemNotices
 * checks that flag, finds the list and its two templates, calls the service, reads every Item into
 * a Notice, and then clones one node and one leaf per notice. The flag is set after no reply,
 * after a refusal or after a fill; an unparsed reply leaves it clear.
 */
#include "accounts/help/SystemNotices.h"

#include "core/net/ApiReply.h"
#include "core/net/ApiRequest.h"
#include "platform/skin/SkinControl.h"
#include "platform/skin/SkinWindow.h"
#include "shell/frame/CMainFrame.h"

#include <vector>

namespace accounts {

using platform::skin::SkinControl;

namespace {

struct Notice {
    QString title;
    QString context;
    QString time;
};

} // namespace

NoticesState& NoticesStateOf(shell::CMainFrame& frame)
{
    // The existing part is returned when there is one, so each frame holds one state and every
    // call shares it.
    if (NoticesState* state = frame.Part<NoticesState>())
        return *state;
    return *frame.AddPart(std::make_unique<NoticesState>());
}

QString NewsRequest()
{
    return core::ApiRequest(u"GetNews").Text(core::RequestEnding::OneBreak);
}

void FillSystemNotices(shell::CMainFrame& frame)
{
    // A reference, so setting it writes straight into the frame's state.
    bool& fetched = NoticesStateOf(frame).fetched;
    if (fetched)
        return;
    platform::skin::SkinWindow* window = frame.GetSkinWindow();
    if (!window)
        return;
    SkinControl* list = window->FindControl(QStringLiteral("listboxex_impane_sysnotice"));
    SkinControl* nodeTemplate = window->FindControl(QStringLiteral("impane_node_sysnotice_template_"));
    SkinControl* leafTemplate = window->FindControl(QStringLiteral("impane_leaf_sysnotice_template_"));
    // Missing controls return without setting the flag, so the next opening tries again.
    if (!list || !nodeTemplate || !leafTemplate)
        return;

    const core::ApiReply reply = core::CallApi(NewsRequest());
    // No reply, or a reply that parsed but was refused, both count as done for this run.
    if (!reply.Sent() || (reply.Parsed() && !reply.Ok())) {
        fetched = true;
        return;
    }
    if (!reply.Parsed())
        return; // logged by the reader; tried again at the next opening
    // The whole reply is read before the list changes.
    std::vector<Notice> notices;
    for (const core::XmlNode* item : reply.Items(u"Item"))
        notices.push_back({item->GetChildText(QStringLiteral("Title")).trimmed(),
                           item->GetChildText(QStringLiteral("Context")).trimmed(),
                           item->GetChildText(QStringLiteral("Time")).trimmed()});
    for (size_t k = 0; k < notices.size(); ++k) {
        const int index = static_cast<int>(k);
        // Both clones go to index k, so the notices keep the reply's order.
        SkinControl* node = nodeTemplate->CloneInto(list, index);
        SkinControl* leaf = leafTemplate->CloneInto(list, index);
        // A failed clone stops the fill. The notices already added stay, and the flag is still set
        // below.
        if (!node || !leaf)
            break;
        node->Show(true);
        // One pass: a "%2" in a title stays as it is.
        node->SetText(QStringLiteral("  %1    %2    %3").arg(QString::number(index + 1), notices[k].title, notices[k].time));
        if (SkinControl* item = leaf->GetItemElement())
            if (SkinControl* label = item->GetLabelElement())
                label->SetText(notices[k].context);
        node->AddChild(leaf);
        node->Expand(1);
    }
    fetched = true;
}

} // namespace accounts
