// The sent and timed pages with rows, for an administrator and a user, rendered offscreen to
// build/screenshots/ for a look.
#include "RecordPagesTestSupport.h"

#include "accounts/records/RecordLists.h"

using namespace Qt::StringLiterals;
using namespace recordtest;

namespace {

// The fixture adds nothing to the record-page fixture.
class RecordScreenshotsTest : public RecordPagesTest {};

TEST_F(RecordScreenshotsTest, BothPagesWithRowsForAnAdministratorAndAUser)
{
    QList<Fields> sent;
    QList<Fields> timed;
    const QStringList texts = {u"您好，本周六上午九点召开年度总结会，请准时参加。"_s, u"【通知】系统将于今晚升级"_s,
                               u"生日快乐！"_s, u"订单已发货，请注意查收"_s};
    for (int i = 0; i < 12; ++i) {
        Fields f = SentFields(QString::number(20130200 + i), texts[i % texts.size()]);
        // Index 13 is SenderName, the last of SentFields' fourteen pairs. Rows where i is a
        // multiple of 3 keep demo; the others become zhangsan.
        f[13].second = i % 3 ? u"zhangsan"_s : u"demo"_s;
        sent << f;
        // IsTiming alternates between "1" and "2", and the day of SendTime runs from 20 to 28.
        timed << Fields{{u"SendId"_s, QString::number(30000 + i)}, {u"SendTime"_s, u"2013-02-2%1 08:00"_s.arg(i % 9)},
                        {u"Context"_s, texts[i % texts.size()]}, {u"SmsKindName"_s, u"普通短信"_s},
                        {u"IsTiming"_s, i % 2 ? u"2"_s : u"1"_s}, {u"SendNum"_s, QString::number(10 + i)},
                        {u"SuccNum"_s, u"0"_s}, {u"SenderName"_s, u"demo"_s}};
    }
    s_double->Script(u"GetSendReports"_s, SendRecords(sent));
    s_double->Script(u"GetWaitSendReports"_s, SendRecords(timed));
    ScriptedReply received;
    // Each entry is an Id, a phone number and a reply text, read as r[0], r[1] and r[2].
    const char16_t* senders[][3] = {{u"1", u"13800138000", u"收到，谢谢"}, {u"2", u"13912345678", u"TD"}, {u"3", u"15012345678", u"请回电"}};
    for (const auto& r : senders)
        received.items.append({u"Record"_s, {{u"Id"_s, QString::fromUtf16(r[0])}, {u"Context"_s, QString::fromUtf16(r[2])},
                                              {u"Sim"_s, QString::fromUtf16(r[1])}, {u"MoTime"_s, u"2013-02-05 09:12:05"_s}}});
    s_double->Script(u"ReceiveSmsMo"_s, received);
    s_double->Script(u"GetCpyUserBaseInfo"_s, CpyUsers({u"demo"_s, u"zhangsan"_s, u"lisi"_s}));
    // Each pass builds a fresh frame and destroys it at the end, so both views render from the
    // same scripted replies.
    for (const bool admin : {true, false}) {
        ASSERT_NE(Make(admin), nullptr);
        const QString who = admin ? u"admin"_s : u"user"_s;
        m_frame->ShowSentSmsPage(nullptr, 0, 0);
        ASSERT_EQ(accounts::RecordListsOf(*m_frame).sent->GetItemCount(), 12);
        // Only the administrator's sent page shows the sub-account filter.
        EXPECT_EQ(Visible(u"combobox_subAccountInfo_hadSendSms"_s), admin);
        // Only a non-empty result from SaveScreenshot is checked; the images exist to be looked
        // at.
        EXPECT_FALSE(uitest::SaveScreenshot(Hwnd(), u"records_sent_%1.png"_s.arg(who)).isEmpty());
        m_frame->ShowTimingSmsPage(nullptr, 0, 0);
        ASSERT_EQ(accounts::RecordListsOf(*m_frame).timed->GetItemCount(), 12);
        EXPECT_FALSE(uitest::SaveScreenshot(Hwnd(), u"records_timed_%1.png"_s.arg(who)).isEmpty());
        m_frame->OnBtnReceiveSmsClick(nullptr, 0, 0);
        ASSERT_EQ(accounts::RecordListsOf(*m_frame).received->GetItemCount(), 3);
        EXPECT_FALSE(uitest::SaveScreenshot(Hwnd(), u"records_received_%1.png"_s.arg(who)).isEmpty());
        Destroy();
    }
}

} // namespace
