// What the three detail dialogs share as windows: Esc and Enter do nothing, and the close box
// and the system close end each of them.
#include "DetailTestSupport.h"

#include "accounts/detail/CAfterSendDetailDlg.h"
#include "accounts/detail/CSendColorDetailDlg.h"
#include "accounts/detail/CSendTimingDetailDlg.h"

#include <gtest/gtest.h>

#include <functional>

using namespace accounts;
using namespace accounts_test;
using uitest::ModalContext;
using uitest::ModalScript;

namespace {

using DetailWindowTest = DetailSuite;

} // namespace

TEST_F(DetailWindowTest, EscAndEnterDoNothingCloseBoxAndSystemCloseEndEachDialog)
{
    // Counts for the two dialogs that take them; the lambdas below capture these by reference.
    const SendBatchCounts sent = MakeSendBatchCounts("45", "30", "5", "20", "7", "3");
    const TimedBatchCounts timed = MakeTimedBatchCounts("demo", "1", "2");
    const struct {
        const char* layout;
        const char* apiType;
        // Builds each dialog as a temporary and runs it modally, so every call is a fresh window.
        std::function<void()> open;
    } dialogs[] = {
        {"AfterSendInfoDetail_win", "GetSendDetails", [&] { CAfterSendDetailDlg(QStringLiteral("1"), &sent).DoModal(); }},
        {"AfterSendColorDetail_win", "GetSendMmsDetails", [] { CSendColorDetailDlg(QStringLiteral("2")).DoModal(); }},
        {"SendTimingInfoDetail_win", "GetWaitSendDetail", [&] { CSendTimingDetailDlg(QStringLiteral("3"), &timed).DoModal(); }},
    };
    for (const auto& dialog : dialogs) {
        // Scripted once per dialog; the reply answers the opening request of both runs.
        s_double->Script(QString::fromLatin1(dialog.apiType), PageReply("1", "1", "20", SmsItems(2)));
        for (bool systemClose : {false, true}) {
            SCOPED_TRACE(testing::Message() << dialog.layout << (systemClose ? " system close" : " close box"));
            ModalScript script;
            bool openAfterKeys = false, closed = false;
            script.Then([&](ModalContext& m) {
                m.PressKey(Qt::Key_Escape);
                m.PressKey(Qt::Key_Return);
                m.PressKey(Qt::Key_Enter);
                // Sampled after all three keys: still visible means none of them ended the dialog.
                openAfterKeys = m.Window()->isVisible();
                if (systemClose)
                    m.SystemClose();
                else
                    m.Click(QStringLiteral("btn_closewin"));
                closed = !m.Window()->isVisible();
            });
            dialog.open();
            EXPECT_TRUE(openAfterKeys);
            EXPECT_TRUE(closed);
            // Only the dialog itself was shown: no key or close raised a box.
            ASSERT_EQ(script.Shown().size(), 1u);
            EXPECT_EQ(script.Shown()[0].layout, QString::fromLatin1(dialog.layout));
        }
    }
}
