// The four send pages with rows, rendered offscreen to build/screenshots/ to be looked at.
#include "SendPagesTestSupport.h"

#include <QPlainTextEdit>

namespace sendtest {
namespace {

using SendPagesScreens = SendPagesTest;

// Each tab gets 1203 rows, so its list has a second page. Every third row has no name, to show the
// default name, and the dates use months 1 to 12 and days 1 to 28. The content edit and the
// preview areas are filled before the capture.
TEST_F(SendPagesScreens, FourPagesWithRows)
{
    struct Page {
        const char* tab;
        const char* file;
    };
    for (const Page p : {Page{"SendBusiSms_btn", "send_ordinary.png"}, Page{"SendMarketSms_btn", "send_reminder.png"},
                         Page{"SendPerSms_btn", "send_personal.png"}, Page{"SendColorSms_btn", "send_color.png"}}) {
        Tab(p.tab);
        for (int i = 0; i < 1203; ++i) {
            RecipientRow row(i % 3 ? QStringLiteral("联系人%1").arg(i + 1) : QString(), Number(i + 1));
            row.SetContent(QStringLiteral("尊敬的客户，您的订单已发货。"));
            row.SetDate(QStringLiteral("1985-%1-%2").arg(i % 12 + 1).arg(i % 28 + 1));
            Pages().m_vecRecipients.push_back(row);
        }
        Pages().RefreshRecipientPage(*Pages().CurrentList());
        Pages().m_editSmsContent->setPlainText(QStringLiteral("【岚雀】尊敬的客户，年末回馈活动已开始，详情请咨询门店。"));
        uitest::Control(Hwnd(), "layout_SendBusiSms_rightbottom")
            ->SetText(QStringLiteral("【岚雀】尊敬的客户，年末回馈活动已开始，详情请咨询门店。"));
        uitest::Control(Hwnd(), "layout_TextPreArea_Color")->SetText(QStringLiteral("第1帧：新品上市"));
        // The file counts as written only if it loads back as an image that is not null.
        const QString path = uitest::SaveScreenshot(Hwnd(), QString::fromLatin1(p.file));
        EXPECT_FALSE(QImage(path).isNull()) << p.file;
    }
}

} // namespace
} // namespace sendtest
