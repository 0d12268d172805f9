/*
 * Builds and runs the message box: OnCreate attaches the layout, fills and fits the message and
 * labels the buttons by mode, and the handlers set m_nResult and close. The failure copy is freed
 * by the first close or by destruction. With force-quit set, yes, the plain no path and both close
 * paths also close the main skin window.
 */
#include "shell/dialogs/CShowMsgDlg.h"

#include "platform/ui/CurrentSkin.h"
#include "shell/dialogs/OpenLink.h"
#include "shell/dialogs/CShowSendErrorDes.h"
#include "shell/dialogs/MsgDlgEnvironment.h"

#include <QPlainTextEdit>
#include <QTextDocument>
#include <QtMath>

#include <algorithm>

namespace shell {

using platform::skin::SkinControl;
using platform::ui::SKIN_EVENT_CLICK;

// The all-null row ends the table; the close box answers 0 through OnMsgBoxClose.
const platform::ui::SkinEventRow<CShowMsgDlg> CShowMsgDlg::kSkinEventMap[] = {
    {u"btn_yes", SKIN_EVENT_CLICK, &CShowMsgDlg::OnBtnYes},
    {u"btn_no", SKIN_EVENT_CLICK, &CShowMsgDlg::OnBtnNo},
    {u"btn_Client_Download", SKIN_EVENT_CLICK, &CShowMsgDlg::OnBtnClientDownload},
    {u"sysClose", SKIN_EVENT_CLICK, &CShowMsgDlg::OnMsgBoxClose},
    {nullptr, 0, nullptr},
};

CShowMsgDlg::CShowMsgDlg(const QString& text, bool singleButton, QWidget* parent, bool clientDownload,
                         const QString& failureText, qint64 failureLen, bool forceQuit, bool viewDetails,
                         const QString& detailsUrl)
    : SkinDialog(parent),
      m_strText(text),
      m_bSingleButton(singleButton),
      m_bClientDownload(clientDownload),
      m_nFailureLen(failureLen),
      m_bForceQuit(forceQuit),
      m_bViewDetails(viewDetails),
      m_strDetailsUrl(detailsUrl)
{
    // A failureLen of 5 keeps at most 4 units; a failureLen of 1 keeps an empty copy yet still
    // turns on failure mode.
    if (failureLen > 0 && !failureText.isNull()) {
        m_pFailureText = failureText.left(qsizetype(failureLen - 1));
        m_bHasFailure = true;
    }
}

QString CShowMsgDlg::CutText(const QString& text)
{
    // A 300-unit text whose unit 259 starts a surrogate pair is cut to 258 units, so the pair
    // stays whole.
    if (text.size() <= kMaxTextLength)
        return text;
    qsizetype cut = kMaxTextLength;
    if (text.at(cut - 1).isHighSurrogate())
        --cut;
    return text.left(cut);
}

int CShowMsgDlg::OnCreate()
{
    // Without the layout no control can be found, so creation reports -1.
    if (!AttachSkin(QStringLiteral("showmsg_win")))
        return -1;
    if (!m_strCaption.isEmpty())
        GetSkinWindow()->SetTitle(m_strCaption);
    if (SkinControl* text = FindControl(QStringLiteral("msgtext")))
        text->SetText(CutText(m_strText));
    // Runs after SetText, since it lays out the control's current text.
    FitHeightToText();

    SkinControl* yes = FindControl(QStringLiteral("btn_yes"));
    SkinControl* no = FindControl(QStringLiteral("btn_no"));
    const auto setText = [](SkinControl* c, const QString& t) {
        if (c)
            c->SetText(t);
    };
    // Later modes override the texts the earlier ones set.
    if (m_bSingleButton) {
        // Single-button mode shows only the no button, so a click answers 0 through OnBtnNo.
        if (yes)
            yes->Show(false);
        if (no)
            no->Show(true);
        setText(no, m_bForceQuit ? QStringLiteral("强制退出") : QStringLiteral("确定"));
    }
    if (m_bClientDownload) {
        if (SkinControl* link = FindControl(QStringLiteral("btn_Client_Download"))) {
            link->SetText(QStringLiteral("下载地址：%1").arg(ClientDownloadUrl()));
            link->Show(true);
        }
    }
    // These modes only relabel the buttons; which buttons show stays as set above.
    if (m_bHasFailure) {
        setText(yes, QStringLiteral("确定"));
        setText(no, QStringLiteral("失败明细"));
    }
    if (m_bViewDetails) {
        setText(yes, QStringLiteral("确定"));
        setText(no, QStringLiteral("查看详情"));
    }
    return 0;
}

void CShowMsgDlg::FitHeightToText()
{
    constexpr int kTextSlack = 6; // the edit's lines run a little taller than the document's
    SkinControl* text = FindControl(QStringLiteral("msgtext"));
    // Needs a QPlainTextEdit behind the message and a window; otherwise the box keeps its skin
    // height.
    auto* edit = text ? qobject_cast<QPlainTextEdit*>(text->GetEditHwnd()) : nullptr;
    QWidget* box = GetHwnd();
    if (!edit || !box)
        return;
    edit->setFocusPolicy(Qt::NoFocus); // Enter stays with the buttons
    edit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    edit->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    edit->ensurePolished();
    // The message laid out as the edit lays it out: at word boundaries, or anywhere in a word
    // longer than a line.
    QTextDocument layout;
    layout.setDefaultFont(edit->font());
    layout.setDocumentMargin(edit->document()->documentMargin());
    QTextOption wrap;
    wrap.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setDefaultTextOption(wrap);
    layout.setPlainText(text->GetText());
    // The document has the same font, margin and wrap as the edit, and its inner width (minus a
    // frame on each side), so it wraps where the edit does.
    layout.setTextWidth(edit->width() - 2 * edit->frameWidth());
    // A document 50.3 high rounds to 51; two 1-pixel frames and the slack give 59, so an edit 40
    // high needs 19 more.
    const int extra = qCeil(layout.size().height()) + 2 * edit->frameWidth() + kTextSlack - edit->height();
    if (extra <= 0)
        return;
    // The box never grows past kMaxBoxHeight; beyond it the message scrolls.
    box->resize(box->width(), std::min(box->height() + extra, kMaxBoxHeight));
    CentreWindow();
}

void CShowMsgDlg::OnDestroy()
{
    // Covers a box destroyed without any close handler.
    FreeFailureCopy();
    SkinDialog::OnDestroy();
}

int CShowMsgDlg::OnBtnYes(SkinControl*, intptr_t, intptr_t)
{
    OnOK();
    return 0;
}

void CShowMsgDlg::OnOK()
{
    FreeFailureCopy();
    m_nResult = 1;
    CloseSkinWindow();
    // Enter is the box's one button there: 强制退出.
    if (m_bForceQuit)
        CloseMainWindow();
}

int CShowMsgDlg::OnBtnNo(SkinControl*, intptr_t, intptr_t)
{
    // Once a close has freed the copy, no falls through to the paths below.
    if (m_bHasFailure && m_pFailureText) {
        // The details open over the box, which stays open.
        CShowSendErrorDes viewer(*m_pFailureText, m_nFailureLen, GetHwnd());
        viewer.m_strCaption = QStringLiteral("失败明细");
        // The copy is already shorter than m_nFailureLen, so the viewer keeps all of it.
        viewer.DoModal();
        return 0;
    }
    if (m_bViewDetails) {
        OpenLink(m_strDetailsUrl, GetHwnd());
        // Closes without setting m_nResult, which keeps its earlier value.
        CloseSkinWindow();
        return 0;
    }
    m_nResult = 0;
    CloseSkinWindow();
    if (m_bForceQuit)
        CloseMainWindow();
    return 0;
}

int CShowMsgDlg::OnBtnClientDownload(SkinControl*, intptr_t, intptr_t)
{
    OpenLink(ClientDownloadUrl(), GetHwnd());
    return 0;
}

int CShowMsgDlg::OnMsgBoxClose(SkinControl*, intptr_t, intptr_t)
{
    FreeFailureCopy();
    m_nResult = 0;
    CloseSkinWindow();
    // The session is gone: however the box is closed, the client must not go on with it.
    if (m_bForceQuit)
        CloseMainWindow();
    return 0;
}

void CShowMsgDlg::OnClose()
{
    // A window-system close ends with IDCANCEL and leaves m_nResult untouched.
    EndDialog(platform::ui::IDCANCEL);
    if (m_bForceQuit)
        CloseMainWindow();
}

void CShowMsgDlg::CloseMainWindow()
{
    QWidget* main = MainWindow();
    platform::skin::SkinStyle* style = Skin();
    if (main && style)
        style->CloseSkinWindow(main);
}

void ShowMessageAndWait(const QString& text, bool forceQuit)
{
    CShowMsgDlg box(text, true, nullptr, false, QString(), 0, forceQuit);
    box.DoModal();
}

} // namespace shell
