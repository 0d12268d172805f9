/*
 * Fetches the account's send types with the GetBalanceInfo request and keeps them in the send
 * pages: each Balance item becomes an SMS type record, or only a display text when its kind is the
 * colour kind. Every display text has the form "GateTypeName[BalanceCount]", and combobox texts
 * are matched back to types by the part before '['. Because of this, a refresh can replace the
 * balances while keeping the chosen type. The network request may run on any thread, but the lists
 * are only replaced and shown on the UI thread. The chosen SMS type's part length feeds the
 * counters, and a pick in a popup updates the site-link button, the counters and the preview.
 */
#include "messaging/SendTypes.h"

#include "core/log/Logger.h"
#include "core/net/ApiReply.h"
#include "core/net/ApiRequest.h"
#include "core/net/ApiTypes.h"
#include "messaging/Composing.h"
#include "messaging/SendPages.h"
#include "platform/skin/SkinWindow.h"
#include "shell/dialogs/PopupPlacement.h"
#include "shell/frame/CMainFrame.h"
#include "shell/login/UserRequest.h"
#include "shell/mainwindow/CurrentUserInfo.h"
#include "shell/task/TaskContext.h"

#include <QPlainTextEdit>

namespace messaging {

using platform::skin::SkinControl;

namespace {

QString ItemValue(const core::XmlNode& item, QStringView name)
{
    // Values are trimmed, so " 120 " is read as "120" before LeadingDecimal or a text comparison
    // sees it.
    return item.GetChildText(name).trimmed();
}

QString Display(const QString& gateTypeName, const QString& balance)
{
    // For example, "A" and "35" give "A[35]". ChosenTypeName undoes this by cutting at the first
    // '['.
    return QStringLiteral("%1[%2]").arg(gateTypeName, balance);
}

void RedrawIfAny(SkinControl* control)
{
    if (control)
        control->Redraw();
}

} // namespace

std::optional<SendTypeLists> ReadSendTypes(const core::ApiReply& reply)
{
    // A reply that could not be parsed and a failure Code are treated the same way. Callers then
    // keep the lists they already hold.
    if (!reply.Parsed() || !reply.Ok())
        return std::nullopt;
    SendTypeLists lists;
    for (const core::XmlNode* item : reply.Items(u"Balance")) {
        SendTypeInfo type;
        type.strBalanceType = ItemValue(*item, u"BalanceType");
        type.strBalanceCount = ItemValue(*item, u"BalanceCount");
        type.strGateTypeName = ItemValue(*item, u"GateTypeName");
        type.nMsgLength = int(core::LeadingDecimal(ItemValue(*item, u"MsgLength")));
        type.strDisplay = Display(type.strGateTypeName, type.strBalanceCount);
        // The colour kind is found by the leading number here, but the site-link kind is compared
        // as exact text elsewhere. Colour items keep only their display text.
        if (core::LeadingDecimal(type.strBalanceType) == kColorSendKind)
            lists.color.push_back(type.strDisplay);
        else
            lists.sms.push_back(std::move(type));
    }
    return lists;
}

namespace {

// Any thread: GetBalanceInfo asked; the lists of a good reply.
std::optional<SendTypeLists> AskSendTypes()
{
    const core::ApiReply reply = core::CallApi(shell::UserRequest(core::ApiType::GetBalanceInfo).Text());
    // A request that never reached the service also gives nothing, so the old lists stay in both
    // cases.
    if (!reply.Sent()) {
        QLOG_ERROR("GetBalanceInfo from server is failed.");
        return std::nullopt;
    }
    return ReadSendTypes(reply);
}

// UI thread: the new lists in place, and the types the comboboxes show with their new balances.
void TakeSendTypes(SendPages& pages, SendTypeLists&& lists)
{
    // Both lists are replaced together before the comboboxes are refreshed from them.
    pages.m_vecSendTypes = std::move(lists.sms);
    pages.m_vecColorSendTypes = std::move(lists.color);
    ShowBalancesOfChosenTypes(pages);
}

} // namespace

void FetchSendTypes(const shell::TaskContext& ctx)
{
    std::optional<SendTypeLists> lists = AskSendTypes();
    if (!lists)
        return;
    // If the window has gone by the time this runs on the UI thread, the fetched lists are
    // dropped.
    ctx.RunOnUi([&ctx, &lists] {
        if (shell::CMainFrame* frame = ctx.Frame())
            TakeSendTypes(SendPagesOf(*frame), std::move(*lists));
    });
}

void ShowNewBalances(shell::CMainFrame& frame)
{
    shell::RefreshCurrentUserInfo(frame);
    // The header is refreshed first. The send types are only requested if the frame is still open
    // afterwards.
    if (frame.IsClosing())
        return; // the session ended on the way: nothing more is asked of it
    if (std::optional<SendTypeLists> lists = AskSendTypes())
        TakeSendTypes(SendPagesOf(frame), std::move(*lists));
}

void ShowBalancesOfChosenTypes(SendPages& pages)
{
    platform::skin::SkinWindow* window = pages.Window();
    if (!window)
        return;
    // A combobox that names a type shows that type's display text of the new list.
    const auto refresh = [window](const char* name, const auto& displays) {
        SkinControl* combo = window->FindControl(QString::fromLatin1(name));
        const QString type = combo ? ChosenTypeName(combo->GetText().trimmed()) : QString();
        if (type.isEmpty())
            return;
        for (const QString& display : displays) {
            if (ChosenTypeName(display) == type) {
                combo->SetText(display);
                combo->Redraw();
                return;
            }
        }
    };
    // The SMS records are reduced to their display texts so that one lambda can serve both lists.
    QStringList smsDisplays;
    for (const SendTypeInfo& t : pages.m_vecSendTypes)
        smsDisplays << t.strDisplay;
    refresh("combobox_sendType", smsDisplays);
    refresh("combobox_sendType_Color", pages.m_vecColorSendTypes);
}

void FetchAndShowSendTypes(const shell::TaskContext& ctx)
{
    FetchSendTypes(ctx);
    // This second UI step sets both comboboxes to the first types, so the type the user had chosen
    // is replaced rather than kept.
    ctx.RunOnUi([&ctx] {
        if (shell::CMainFrame* frame = ctx.Frame())
            RefreshSendTypeCombos(SendPagesOf(*frame));
    });
}

void RefreshSendTypeCombos(SendPages& pages)
{
    platform::skin::SkinWindow* window = pages.Window();
    if (!window)
        return;
    if (SkinControl* color = window->FindControl(QStringLiteral("combobox_sendType_Color"))) {
        // If the colour list is empty, the colour combobox is cleared.
        color->SetText(pages.m_vecColorSendTypes.empty() ? QString() : pages.m_vecColorSendTypes.front());
        color->Redraw();
    }
    SkinControl* combo = window->FindControl(QStringLiteral("combobox_sendType"));
    if (!combo)
        return;
    // When there are no SMS types, the combobox is cleared and the site-link button is left as it
    // was.
    if (pages.m_vecSendTypes.empty()) {
        combo->SetText(QString());
        combo->Redraw();
        return;
    }
    const SendTypeInfo& first = pages.m_vecSendTypes.front();
    combo->SetText(first.strDisplay);
    if (SkinControl* siteLink = window->FindControl(QStringLiteral("btn_AddSMS_NetURL"))) {
        siteLink->Show(first.strBalanceType == kSiteLinkSendKind);
        siteLink->Redraw();
    }
    combo->Redraw();
}

QString ChosenTypeName(const QString& comboText)
{
    // For example, "A[10]" gives "A", and "A" gives an empty name.
    const qsizetype bracket = comboText.indexOf(QLatin1Char('['));
    return bracket < 0 ? QString() : comboText.left(bracket);
}

// The pointer points into pages.m_vecSendTypes, so it holds only until TakeSendTypes replaces that
// list.
const SendTypeInfo* ChosenSendType(const SendPages& pages)
{
    platform::skin::SkinWindow* window = pages.Window();
    SkinControl* combo = window ? window->FindControl(QStringLiteral("combobox_sendType")) : nullptr;
    if (!combo)
        return nullptr;
    const QString name = ChosenTypeName(combo->GetText().trimmed());
    for (const SendTypeInfo& type : pages.m_vecSendTypes)
        if (type.strGateTypeName == name)
            return &type;
    return nullptr;
}

int ChosenPartLength(const SendPages& pages, int fallback)
{
    const SendTypeInfo* type = ChosenSendType(pages);
    // For example, if no type matches, OnFramePopupPick's fallback makes this 60.
    return type ? type->nMsgLength : fallback;
}

int SendTypePopupHeight(int items)
{
    return shell::PopupListHeight(items, 5);
}

int ShowSendTypePopup(SendPages& pages, SkinControl* combo)
{
    QStringList items;
    // Colour mode offers the colour texts and every other mode offers the SMS displays, whichever
    // combobox was clicked.
    if (pages.m_nSendPageMode == kModeColor) {
        for (const QString& text : pages.m_vecColorSendTypes)
            items << text;
    } else {
        for (const SendTypeInfo& type : pages.m_vecSendTypes)
            items << type.strDisplay;
    }
    shell::ShowPopupListUnder(combo, items, SendTypePopupHeight(int(items.size())));
    return 0;
}

void OnFramePopupPick(SendPages& pages, SkinControl* combo)
{
    platform::skin::SkinWindow* window = pages.Window();
    if (!window)
        return;
    SkinControl* typeCombo = window->FindControl(QStringLiteral("combobox_sendType"));
    if (SkinControl* siteLink = window->FindControl(QStringLiteral("btn_AddSMS_NetURL")); typeCombo && siteLink) {
        const QString text = typeCombo->GetText();
        for (const SendTypeInfo& type : pages.m_vecSendTypes) {
            // The whole display text, balance included, must match here, not only the type name.
            if (type.strDisplay == text) {
                siteLink->Show(type.strBalanceType == kSiteLinkSendKind);
                RedrawIfAny(siteLink);
                break;
            }
        }
    }
    // The counters are only recounted for a pick in the SMS type combobox. The length is that of
    // the untrimmed edit text, or 0 when there is no edit.
    if (combo && combo == typeCombo) {
        const int length = pages.m_editSmsContent ? int(pages.m_editSmsContent->toPlainText().size()) : 0;
        WriteCounters(pages, length, ChosenPartLength(pages, 60), true);
    }
    ShowTextPreviewPage(pages);
}

} // namespace messaging
