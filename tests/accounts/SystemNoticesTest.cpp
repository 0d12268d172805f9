// The system-notice page in the real main window against the scripted service: one node per
// notice with its leaf, fetched once per run after a completed exchange.
#include "RecordPagesTestSupport.h"

#include "accounts/help/SystemNotices.h"

#include <QLabel>

using namespace Qt::StringLiterals;
using namespace recordtest;

namespace {

// Opens the system-notice page through the main window's ID_SYSTEM_NOTICE command and checks how
// GetNews replies become nodes in the notice list box. Items builds a reply from title, context
// and time triples, and Shown reads back each visible node's heading joined to its leaf label.
// NoticesStateOf reports whether a fetch has finished; the tests show that an unreadable reply
// leaves it unset so the next open asks again. A parsed list, a failure code or a refused
// connection all set it, after which later opens send no request.
class SystemNoticesTest : public RecordPagesTest {
protected:
    static ScriptedReply Items(const QList<QStringList>& notices) // Title, Context, Time
    {
        ScriptedReply reply;
        // Every item carries the same id and TopFlag; only the three texts vary, so each inner
        // list must hold at least three strings.
        for (const QStringList& n : notices)
            reply.items.append({u"Item"_s, {{u"id"_s, u"7"_s}, {u"Title"_s, n[0]}, {u"Context"_s, n[1]},
                                             {u"Time"_s, n[2]}, {u"TopFlag"_s, u"1"_s}}});
        return reply;
    }
    // Each shown node's heading and the text of the leaf under it.
    QStringList Shown() const
    {
        QStringList shown;
        platform::skin::SkinControl* list = Control(u"listboxex_impane_sysnotice"_s);
        for (const auto& child : list->Children()) {
            // Only visible navnode children count, so hidden templates and any other kind of child
            // are left out.
            if (child->Kind() != u"navnode"_s || !child->IsVisible())
                continue;
            QString leaf;
            // The last label found under a node is kept; a node without one is listed with an
            // empty leaf.
            for (const auto& inner : child->Children())
                if (platform::skin::SkinControl* item = inner->GetItemElement())
                    if (platform::skin::SkinControl* label = item->GetLabelElement())
                        leaf = label->GetText();
            shown << child->GetText() + u" | "_s + leaf;
        }
        return shown;
    }
    void Open() { m_frame->OnCommand(shell::ID_SYSTEM_NOTICE); }
};

TEST_F(SystemNoticesTest, NoticesBecomeNodesOnceAndAFailedReadIsRetried)
{
    ASSERT_NE(Make(true), nullptr);
    // The reply's Code element is closed with a mismatched tag, so it cannot be read: nothing is
    // shown and fetched stays false, which lets the next open ask again.
    s_double->Script(u"GetNews"_s, ScriptedReply::Raw(u"<Response><Code>0</Cod></Response>"_s));
    Open();
    EXPECT_TRUE(Shown().isEmpty());
    EXPECT_FALSE(accounts::NoticesStateOf(*m_frame).fetched);

    const QString longNotice = u"第一行\n第二行\n第三行："_s + u"系统将于本周六凌晨零点至六点进行升级维护，期间暂停短信发送与查询。"_s.repeated(6);
    s_double->Script(u"GetNews"_s, Items({{u"欢迎使用"_s, u"你好"_s, u"2026-12-01"_s},
                                          {u"维护 %3"_s, longNotice, u"2026-12-10"_s},
                                          {QString(), u"无标题"_s, u"2026-12-11"_s}}));
    Open();
    // Headings number the notices from 1 and keep each title as given, including the literal %3
    // and the empty title, followed by the time.
    EXPECT_EQ(Shown(), (QStringList{u"  1    欢迎使用    2026-12-01 | 你好"_s,
                                    u"  2    维护 %3    2026-12-10 | "_s + longNotice,
                                    u"  3        2026-12-11 | 无标题"_s}));
    // Every notice is open, and the long one wraps into many lines, all of them shown.
    for (const char16_t* name : {u"impane_leaf_sysnotice_template_0", u"impane_leaf_sysnotice_template_2"})
        EXPECT_TRUE(Control(QString::fromUtf16(name))->Widget()->isVisible()) << QString::fromUtf16(name).toStdString();
    auto* label = qobject_cast<QLabel*>(Control(u"impane_item_sysnotice_label_1"_s)->Widget());
    ASSERT_NE(label, nullptr);
    ASSERT_TRUE(label->isVisible());
    // The label must be at least as tall as its wrapped text needs, and at least five lines, so no
    // line of the long notice is clipped.
    EXPECT_GE(label->height(), label->heightForWidth(label->width()));
    EXPECT_GE(label->height(), 5 * label->fontMetrics().lineSpacing());
    EXPECT_EQ(Control(u"impane_leaf_sysnotice_template_0"_s)->GetRect().height(), 28);
    const QList<RecordedRequest> sent = RequestsOf(u"GetNews"_s);
    // Two requests: the unreadable one and the retry that succeeded.
    ASSERT_EQ(sent.size(), 2);
    EXPECT_EQ(sent[1].text, u"<Request><accessToken>5c0ffee7d00d4a11</accessToken><APIType>GetNews</APIType></Request>\r\n"_s);
    EXPECT_FALSE(uitest::SaveScreenshot(Hwnd(), u"help_notices.png"_s).isEmpty());

    // A third open after a successful fetch sends nothing and keeps the same three nodes.
    Open();
    EXPECT_EQ(RequestsOf(u"GetNews"_s).size(), 2);
    EXPECT_EQ(Shown().size(), 3);
    EXPECT_TRUE(BoxTexts().isEmpty());
}

TEST_F(SystemNoticesTest, NoReplyARefusalOrNoNoticeIsNotAskedAgain)
{
    enum class Answer { Refused, Failure, NoItem };
    // Each answer gets a new main window from Make, destroyed by Destroy at the end of the loop,
    // and a cleared request log, so nothing carries over between answers.
    for (const Answer answer : {Answer::Refused, Answer::Failure, Answer::NoItem}) {
        ASSERT_NE(Make(true), nullptr);
        s_double->ClearRequests();
        if (answer == Answer::Refused)
            s_double->Fault(u"refuse"_s);
        else if (answer == Answer::Failure)
            s_double->Script(u"GetNews"_s, ScriptedReply::Failure(u"1"_s, u"无公告"_s));
        else
            s_double->Script(u"GetNews"_s, Items({}));
        Open();
        Open();
        s_double->ClearFaults();
        EXPECT_EQ(RequestsOf(u"GetNews"_s).size(), answer == Answer::Refused ? 0 : 1);
        EXPECT_TRUE(accounts::NoticesStateOf(*m_frame).fetched);
        EXPECT_TRUE(Shown().isEmpty());
        Destroy();
    }
}

} // namespace
