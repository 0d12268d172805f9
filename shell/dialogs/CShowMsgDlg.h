#pragma once
// The client's own message and question box on the skin layout "showmsg_win": one button or
// yes/no, and the modes for a client download address, failure details, a details link and
// force-quit. The opener builds it (on any thread), runs DoModal and reads m_nResult: 1 for yes
// (the yes button or Enter), 0 for no or a closed box. From a worker thread the box runs on the
// UI thread while the worker waits.
#include "platform/ui/SkinDialog.h"

#include <QString>

#include <optional>

namespace shell {

class CShowMsgDlg : public platform::ui::SkinDialog {
    QUILLET_SKIN_EVENT_MAP(CShowMsgDlg)
public:
    // The message shows at most this many UTF-16 units.
    static constexpr int kMaxTextLength = 259;
    // The box grows with its text up to this height; past it the text scrolls.
    static constexpr int kMaxBoxHeight = 420;

    // `failureLen` is the failure text's length with its terminator, as the callers count it:
    // positive brings a copy of at most failureLen - 1 characters; zero or less brings none.
    explicit CShowMsgDlg(const QString& text, bool singleButton = true, QWidget* parent = nullptr,
                         bool clientDownload = false, const QString& failureText = QString(),
                         qint64 failureLen = 0, bool forceQuit = false, bool viewDetails = false,
                         const QString& detailsUrl = QString());

    void SetCaption(const QString& caption) { m_strCaption = caption; }

    // The message cut as the box shows it (never splitting a surrogate pair).
    static QString CutText(const QString& text);

    int OnBtnYes(platform::skin::SkinControl* control, intptr_t first, intptr_t second);
    int OnBtnNo(platform::skin::SkinControl* control, intptr_t first, intptr_t second);
    int OnBtnClientDownload(platform::skin::SkinControl* control, intptr_t first, intptr_t second);
    int OnMsgBoxClose(platform::skin::SkinControl* control, intptr_t first, intptr_t second);

    QString m_strText;
    int m_nResult = 0;
    bool m_bSingleButton = false;
    bool m_bClientDownload = false;
    bool m_bHasFailure = false;
    std::optional<QString> m_pFailureText;  // the box's copy; gone after the first close
    qint64 m_nFailureLen = 0;
    bool m_bForceQuit = false;
    QString m_strCaption;
    bool m_bViewDetails = false;
    QString m_strDetailsUrl;

protected:
    int OnCreate() override;
    void OnDestroy() override;
    void OnOK() override;
    void OnClose() override;

private:
    void FreeFailureCopy() { m_pFailureText.reset(); }
    void CloseMainWindow();
    // Makes the box tall enough for its whole message, up to kMaxBoxHeight.
    void FitHeightToText();
};

// Shows `text` in the one-button box and waits until it is closed; with `forceQuit` its button
// ends the session (the service said the login is gone).
void ShowMessageAndWait(const QString& text, bool forceQuit = false);

} // namespace shell
