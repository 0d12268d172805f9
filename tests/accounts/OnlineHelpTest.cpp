// The online-help page's three lists in the real main window, and with a layout that lacks the
// second placeholder.
#include "RecordPagesTestSupport.h"

using namespace Qt::StringLiterals;
using namespace recordtest;

namespace {

// HelpList finds a list by its placeholder's name. It returns nullptr when the layout has no such
// placeholder.
class OnlineHelpTest : public RecordPagesTest {
protected:
    shell::CRSListCtrl* HelpList(const QString& placeholder) const
    {
        return Hwnd()->findChild<shell::CRSListCtrl*>(placeholder);
    }
};

TEST_F(OnlineHelpTest, ThreeListsWithTheirHeadersAndStoppingAtAMissingPlaceholder)
{
    ASSERT_NE(Make(true), nullptr);
    // Each section pairs a placeholder with the single column heading its list must have.
    const struct {
        const char16_t* placeholder;
        const char16_t* heading;
    } sections[] = {{u"listview_SmsOnlineHelpInfo_Intro", u"使用岚雀讯达，您将可以"},
                    {u"listview_SmsOnlineHelpInfo_Advantage", u"系统优势"},
                    {u"listview_SmsOnlineHelpInfo_Glossary", u"术语解释"}};
    for (const auto& s : sections) {
        shell::CRSListCtrl* list = HelpList(QString::fromUtf16(s.placeholder));
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(ColumnTitles(list), QStringList{QString::fromUtf16(s.heading)});
        // Every list has one column 750 wide and no rows.
        EXPECT_EQ(list->GetColumnWidth(0), 750);
        EXPECT_EQ(list->GetItemCount(), 0);
    }
    // All other pages are hidden, so the screenshot shows only the help page.
    m_frame->HideAllPagesBut(u"layout_SmsOnlineHelpInfo"_s, false);
    EXPECT_FALSE(uitest::SaveScreenshot(Hwnd(), u"help_online.png"_s).isEmpty());
    // The first window is destroyed before a second one is made from the altered skin.
    Destroy();

    const frametest::SkinCopy skin(u"windows/mainframe/help_pages.xml"_s, [](QByteArray text) {
        return frametest::RemoveElement(text, "<placeholder name=\"listview_SmsOnlineHelpInfo_Advantage\"");
    });
    ASSERT_NE(Make(true, skin.Config()), nullptr);
    ASSERT_NE(HelpList(u"listview_SmsOnlineHelpInfo_Intro"_s), nullptr);
    EXPECT_EQ(HelpList(u"listview_SmsOnlineHelpInfo_Intro"_s)->GetColumnCount(), 0); // headers only once all exist
    // The list after the missing placeholder is never created.
    EXPECT_EQ(HelpList(u"listview_SmsOnlineHelpInfo_Glossary"_s), nullptr);
}

} // namespace
