// Tab 0 of the settings dialog: the company details the service keeps, read once when the dialog
// is created and sent back on apply; the province popup, the verification links and the tab's
// Tab-key chain.
#include "accounts/settings/CSmsSystemSetDlg.h"
#include "accounts/settings/CompanyInfoRequests.h"
#include "accounts/settings/FocusChain.h"
#include "accounts/settings/ProvinceNames.h"
#include "accounts/settings/SettingsSupport.h"
#include "accounts/settings/VerifyUrl.h"
#include "core/net/ApiReply.h"
#include "core/net/ConnectionGlobals.h"
#include "platform/skin/SkinWindow.h"
#include "shell/dialogs/OpenLink.h"
#include "shell/controls/MarginTextEdit.h"
#include "shell/dialogs/CNoActiveWnd.h"
#include "shell/dialogs/PopupPlacement.h"
#include "shell/login/LoginGlobals.h"

#include <QKeyEvent>

#include <functional>

namespace accounts {

using platform::skin::SkinControl;

namespace {

// Null-tolerant read used by ApplyCompanyInfo: a control the skin layout lacks gives an empty
// string, so the request still goes out with that field blank.
QString TextOf(SkinControl* control)
{
    return control ? control->GetText() : QString();
}

// A verification page of the service, with the session's token in its address (the desktop
// opens http and https links only).
void OpenVerifyPage(const QString& pattern)
{
    // The pattern is one of the addresses FetchCompanyInfo stored, while the token is read at
    // click time, so the link carries the session's current token rather than the one held when
    // the details were fetched.
    const QString url = FillVerifyUrl(pattern, core::g_strAccessToken.Value());
    shell::OpenLink(url);
}

// The description is a multi-line edit: Enter typed in it starts a new line. Only while Tab has
// put the frame on a button or the combobox (the keyboard focus stays in the edit) does Enter go
// to the dialog; a click into the edit takes that frame away.
class DescriptionKeys : public QObject {
public:
    // The filter is parented to the edit it watches, so Qt destroys it with the edit; toDialog is
    // the dialog's key handler and is only reached for Enter while a skin control holds the frame.
    DescriptionKeys(QObject* parent, platform::skin::SkinWindow* window, std::function<bool(QKeyEvent*)> toDialog)
        : QObject(parent), m_window(window), m_toDialog(std::move(toDialog))
    {
    }
    bool eventFilter(QObject*, QEvent* event) override
    {
        // A mouse click into the edit clears the frame from whichever skin control shows it, so
        // the next Enter fails the focus-control test below and stays in the edit as a new line;
        // returning false lets the edit take the focus normally.
        if (event->type() == QEvent::FocusIn && static_cast<QFocusEvent*>(event)->reason() == Qt::MouseFocusReason) {
            if (SkinControl* framed = m_window->GetFocusControl())
                framed->SetFocusState(false);
            return false;
        }
        if (event->type() != QEvent::KeyPress)
            return false;
        auto* key = static_cast<QKeyEvent*>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        // Every other key, and Enter with no framed skin control, passes to the edit; when
        // m_toDialog returns false, Enter is not consumed and the edit still inserts a line break.
        return enter && m_window->GetFocusControl() && m_toDialog(key);
    }

private:
    platform::skin::SkinWindow* m_window;
    std::function<bool(QKeyEvent*)> m_toDialog;
};

} // namespace

// Builds the description editor inside the "edit_baseInfo_CpyInfo" placeholder; without a skin
// window or that placeholder, m_editCpyInfo is not assigned here, and the fetch, the apply and the
// Tab chain each skip the description.
void CSmsSystemSetDlg::CreateCpyInfoEdit()
{
    SkinControl* holder = FindControl(QStringLiteral("edit_baseInfo_CpyInfo"));
    if (!GetSkinWindow() || !holder)
        return;
    auto* edit = new shell::MarginTextEdit(6, 6, GetHwnd());
    platform::skin::SetControlId(edit, kCpyInfoEditId);
    edit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    edit->setTabChangesFocus(true); // the Tab key walks the tab's chain, it types no tab
    if (m_pFont)
        edit->setFont(*m_pFont);
    // Enter typed in the description is offered to PreTranslateKey through DescriptionKeys, so a
    // framed button or combobox answers Enter as it does elsewhere in the dialog.
    edit->installEventFilter(
        new DescriptionKeys(edit, GetSkinWindow(), [this](QKeyEvent* key) { return PreTranslateKey(key); }));
    holder->AttachChild(edit);
    edit->update();
    m_editCpyInfo = edit;
}

// Fills tab 0 from one service call whose reply it waits for; a failed send, an unparsed reply or
// a non-OK answer returns before any control changes, leaving m_bCompanyInfoRead as it was, so
// ApplyCompanyInfo refuses to send.
void CSmsSystemSetDlg::FetchCompanyInfo()
{
    const core::ApiReply answer = core::CallApi(GetCpyInfoText(), false, "[SPFTranMgr] ");
    if (!answer.Sent() || !answer.Parsed() || !answer.Ok())
        return;

    SetTextOf(m_pCpyMail, answer.Field(u"CpyMail").trimmed());
    SetTextOf(m_pCpyTel, answer.Field(u"CpyTel").trimmed());
    SetTextOf(m_pCpyIm, answer.Field(u"CpyIm").trimmed());
    SetTextOf(m_pCpyAddress, answer.Field(u"CpyAddress").trimmed());
    SetTextOf(m_pCpyName, answer.Field(u"CpyName").trimmed());
    if (m_editCpyInfo)
        m_editCpyInfo->setPlainText(answer.Field(u"CpyInfo").trimmed());
    SetTextOf(m_pCpySignName, answer.Field(u"CpySignName").trimmed());
    // The reply's CpyLinkman fills m_pCpyNickName, and its CpyNickName fills m_pUserId;
    // ApplyCompanyInfo sends m_pCpyNickName back as CpyLinkman, while m_pUserId and m_pCpyMobile
    // are shown but not sent.
    SetTextOf(m_pCpyNickName, answer.Field(u"CpyLinkman").trimmed());
    SetTextOf(m_pCpyProvince, answer.Field(u"CpyProvince").trimmed());
    SetTextOf(m_pVocation, answer.Field(u"CpyVocation").trimmed());
    SetTextOf(m_pIDCard, answer.Field(u"CpyIDCard").trimmed());
    SetTextOf(m_pCpyMobile, answer.Field(u"CpyMobile").trimmed());
    SetTextOf(m_pUserId, answer.Field(u"CpyNickName").trimmed());
    // The two verification address patterns kept for OnMailVerifyLink and OnPhoneVerifyLink.
    m_strAuthmailURL = answer.Field(u"AuthmailURL").trimmed();
    m_strUserPhoneURL = answer.Field(u"UserPhoneURL").trimmed();
    // Set once every field is filled and before the skin-window check, so apply is allowed even
    // when the link buttons below cannot be updated.
    m_bCompanyInfoRead = true;

    if (!GetSkinWindow())
        return;
    // Only "Y" counts as verified, in either case ("y" too); any other value, empty included,
    // gives the mail link the clickable text that OnMailVerifyLink compares against before opening
    // the page.
    const bool verified = answer.Field(u"IsMailVerify").trimmed().compare(QLatin1String("Y"), Qt::CaseInsensitive) == 0;
    SetTextOf(FindControl(QStringLiteral("btn_link_mailverify")),
              verified ? QStringLiteral("已验证") : QStringLiteral("点击验证"));
    // The phone link is enabled here, after a successful read; OnPhoneVerifyLink ignores clicks
    // while the link is disabled.
    if (SkinControl* phone = FindControl(QStringLiteral("btn_link_phoneverify")))
        phone->Enable(true);
}

void CSmsSystemSetDlg::ApplyCompanyInfo()
{
    // Without a successful read, the edits may not hold what the service keeps, and sending them
    // could overwrite the stored details; the user is asked to close and reopen the dialog
    // instead.
    if (!m_bCompanyInfoRead) {
        ShowSettingsMessage(QStringLiteral("公司基本资料读取失败，请关闭后重新打开设置！"));
        return;
    }
    CompanyDetails details;
    details.CpyMail = TextOf(m_pCpyMail);
    details.CpyTel = TextOf(m_pCpyTel);
    details.CpyIm = TextOf(m_pCpyIm);
    details.CpyAddress = TextOf(m_pCpyAddress);
    details.CpyName = TextOf(m_pCpyName);
    details.CpySignName = TextOf(m_pCpySignName);
    details.CpyInfo = m_editCpyInfo ? m_editCpyInfo->toPlainText() : QString();
    details.CpyLinkman = TextOf(m_pCpyNickName);
    details.CpyProvince = TextOf(m_pCpyProvince);
    details.CpyVocation = TextOf(m_pVocation);
    details.CpyIDCard = TextOf(m_pIDCard);

    // The callback rewrites the global signature name from the new CpySignName, so a signature of
    // ABC becomes 【ABC】; it captures details by reference.
    TellChangeResult(core::CallApi(ChangeCpyInfoText(details)), QStringLiteral("公司基本资料修改"), [&] {
        shell::g_strSignName = QStringLiteral("【") + details.CpySignName + QStringLiteral("】");
    });
}

// Shows the province names in a popup list placed under the clicked control; popup is a local
// object, so it exists only for the duration of this handler.
int CSmsSystemSetDlg::ShowProvinceList(SkinControl* control, intptr_t, intptr_t)
{
    if (!control)
        return 0;
    shell::CNoActiveWnd popup;
    popup.m_listItems = ProvinceNames();
    const QRect place = shell::PopupRectUnder(control, shell::PopupListHeight(6));
    popup.ShowPopupList(GetHwnd(), place.x(), place.y(), place.width(), place.height(), control);
    return 0;
}

int CSmsSystemSetDlg::OnMailVerifyLink(SkinControl* control, intptr_t, intptr_t)
{
    // Opens the page only while the link shows the unverified text that FetchCompanyInfo sets;
    // once the reply says verified, clicks do nothing.
    if (!control || control->GetText() != QStringLiteral("点击验证"))
        return 0;
    OpenVerifyPage(m_strAuthmailURL);
    return 0;
}

int CSmsSystemSetDlg::OnPhoneVerifyLink(SkinControl* control, intptr_t, intptr_t)
{
    if (!control || !control->IsEnabled())
        return 0;
    OpenVerifyPage(m_strUserPhoneURL);
    return 0;
}

// Tab handler for tab 0. It builds the chain in this fixed order (twelve skin fields, then the
// description if it exists, then the two buttons) and steps it once; it returns false, leaving Tab
// unhandled, when any of the twelve fields is missing.
bool CSmsSystemSetDlg::CycleBaseInfoFocus()
{
    SkinControl* const fields[] = {m_pUserId,    m_pCpyMail,    m_pCpyNickName, m_pCpyTel,
                                   m_pCpyMobile, m_pCpyIm,      m_pCpyProvince, m_pCpyAddress,
                                   m_pVocation,  m_pCpyName,    m_pIDCard,      m_pCpySignName};
    for (SkinControl* field : fields) {
        if (!field)
            return false;
    }
    std::vector<ChainElement> chain;
    for (SkinControl* field : fields)
        chain.push_back({field == m_pCpyProvince ? ChainKind::Combo : ChainKind::Edit, field, nullptr});
    if (m_editCpyInfo)
        chain.push_back({ChainKind::NativeEdit, nullptr, m_editCpyInfo.data()});
    chain.push_back({ChainKind::Button, m_pBtnTrue, nullptr});
    chain.push_back({ChainKind::Button, m_pBtnCloseWin, nullptr});
    StepFocusChain(GetSkinWindow(), chain);
    return true;
}

} // namespace accounts
