/*
 * Shows a text read-only: the constructor keeps a copy, and OnCreate attaches the layout, builds a
 * native edit inside the "edit_ErrorDes" holder, moves the copy into it and drops the copy. Both
 * buttons close through OnOK.
 */
#include "shell/dialogs/CShowSendErrorDes.h"

#include "shell/controls/MarginTextEdit.h"

namespace shell {

using platform::skin::SkinControl;
using platform::ui::SKIN_EVENT_CLICK;

const platform::ui::SkinEventRow<CShowSendErrorDes> CShowSendErrorDes::kSkinEventMap[] = {
    {u"btn_Close", SKIN_EVENT_CLICK, &CShowSendErrorDes::OnBtnClose},
    {u"sysClose", SKIN_EVENT_CLICK, &CShowSendErrorDes::OnBtnClose},
    {nullptr, 0, nullptr},
};

CShowSendErrorDes::CShowSendErrorDes(const QString& text, qint64 length, QWidget* parent)
    : SkinDialog(parent), m_nTextLen(length)
{
    // Copies min(length, size) units: a length of 10 on a 4-unit text keeps all 4; zero or less
    // keeps no copy.
    if (length > 0)
        m_pText = text.left(qsizetype(qMin<qint64>(length, text.size())));
}

int CShowSendErrorDes::OnCreate()
{
    if (!AttachSkin(QStringLiteral("showErrorDes_win")))
        return -1;
    if (!m_strCaption.isEmpty())
        GetSkinWindow()->SetTitle(m_strCaption);
    // Set before CreateTextEdit, which gives this font to the edit.
    m_font = QFont(QStringLiteral("SimSun"));
    m_font.setPixelSize(13);
    m_font.setWeight(QFont::Medium);
    CreateTextEdit();
    if (m_editText && m_pText)
        m_editText->setPlainText(*m_pText);
    // Dropped even when no edit was made, so the text is then never shown.
    m_pText.reset();
    return 0;
}

void CShowSendErrorDes::CreateTextEdit()
{
    SkinControl* holder = FindControl(QStringLiteral("edit_ErrorDes"));
    // Without the holder no edit exists, and OnCreate skips the text.
    if (!holder)
        return;
    auto* edit = new MarginTextEdit(6, 6); // 6 pixels free on the left and right
    platform::skin::SetControlId(edit, kEditId);
    edit->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    edit->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    edit->setFont(m_font);
    QPalette pal = edit->palette();
    pal.setColor(QPalette::Base, Qt::white);
    pal.setColor(QPalette::Text, QColor(80, 80, 80));
    edit->setPalette(pal);
    edit->setReadOnly(true);
    m_editText = edit;
    holder->AttachChild(edit);
    edit->show();
}

int CShowSendErrorDes::OnBtnClose(SkinControl*, intptr_t, intptr_t)
{
    OnOK();
    return 0;
}

void CShowSendErrorDes::OnOK()
{
    m_pText.reset();
    CloseSkinWindow();
}

void CShowSendErrorDes::OnDestroy()
{
    m_pText.reset();
    SkinDialog::OnDestroy();
}

} // namespace shell
