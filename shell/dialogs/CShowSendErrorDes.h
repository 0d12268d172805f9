#pragma once
// The read-only text viewer on the skin layout "showErrorDes_win": the failure details of a send
// and the full text of a received message, in a native multi-line edit hosted in "edit_ErrorDes".
#include "platform/ui/SkinDialog.h"

#include <QFont>
#include <QPointer>
#include <QString>

#include <optional>

class QPlainTextEdit;

namespace shell {

class CShowSendErrorDes : public platform::ui::SkinDialog {
    QUILLET_SKIN_EVENT_MAP(CShowSendErrorDes)
public:
    static constexpr int kEditId = 2010;

    // Copies at most `length` characters of `text` when `length` is positive.
    CShowSendErrorDes(const QString& text, qint64 length, QWidget* parent = nullptr);

    int OnBtnClose(platform::skin::SkinControl* control, intptr_t first, intptr_t second);

    QString m_strCaption;
    qint64 m_nTextLen = 0;
    std::optional<QString> m_pText;   // the copy, until the edit holds it
    QPointer<QPlainTextEdit> m_editText;
    QFont m_font;

protected:
    int OnCreate() override;
    void OnDestroy() override;
    void OnOK() override;

private:
    void CreateTextEdit();
};

} // namespace shell
