// The colour-message detail dialog against the scripted double.
#include "DetailTestSupport.h"

#include "accounts/detail/CSendColorDetailDlg.h"
#include "uisupport/TimeColumns.h"

#include <gtest/gtest.h>

using namespace accounts;
using namespace accounts_test;
using uitest::ModalContext;
using uitest::ModalScript;

namespace {

// Every page request of the dialog uses this API type, and the double is scripted and searched
// under it.
const QString kMms = QStringLiteral("GetSendMmsDetails");

QList<BatchFields> MmsItems(int count, qint64 firstSim = 13900000000LL)
{
    // The status cycles through "1", "0", "2" and "x". Rows 0–3 show success, waiting, failed and
    // failed, so both "2" and the unknown "x" come out as failed.
    static const char* statuses[] = {"1", "0", "2", "x"};
    QList<BatchFields> items;
    for (int i = 0; i < count; ++i) {
        // A Batch element's own Subject and SendTime are not the row's.
        items.append({{QStringLiteral("Sim"), QString::number(firstSim + i)},
                      {QStringLiteral("Status"), QString::fromLatin1(statuses[i % 4])},
                      {QStringLiteral("Subject"), QStringLiteral("别的标题")},
                      {QStringLiteral("SendTime"), QStringLiteral("1999-01-01 00:00:00")}});
    }
    return items;
}

using DetailColorTest = DetailSuite;

} // namespace

TEST_F(DetailColorTest, RequestRowsAndTheLayoutsFooterUntilAPageChange)
{
    // This is page 1 of 2 with page size 20, but only 12 items. The reply-level Subject has blanks
    // around it and the row shows it trimmed, and every row takes the reply's SendTime, not its
    // Batch element's.
    s_double->Script(kMms, PageReply("1", "2", "20", MmsItems(12),
                                     {{"Subject", " 新品发布 "}, {"SendTime", "2026-12-13 10:00:00"}}));
    ModalScript script;
    QList<QStringList> rows;
    QStringList titles;
    QString footerAtOpening, footerAfter;
    int selected = 0, selectedAfter = 0;
    CSendColorDetailDlg dlg(QStringLiteral("200001"));
    // The list exists only while DoModal runs, so everything is read and clicked inside this step.
    script.Then([&](ModalContext& m) {
        for (int r = 0; r < 4; ++r)
            rows << RowTexts(dlg.DetailList(), r);
        titles = ColumnTitles(dlg.DetailList());
        EXPECT_EQ(uitest::CutTimeColumns(dlg.DetailList()), QStringList());
        footerAtOpening = m.Text(QStringLiteral("static_AfterSendColorDetail_bottom"));
        selected = dlg.DetailList()->GetSelectedCount();
        EXPECT_EQ(dlg.DetailList()->GetDlgCtrlID(), CSendColorDetailDlg::kListId);
        // A reply without Subject: the title column is empty on the next page.
        s_double->Script(kMms, PageReply("2", "2", "20", MmsItems(3, 13900000020LL), {{"SendTime", "2026-12-13 11:00:00"}}));
        // "next" asks for CurPage 2, and its first row is numbered (2 − 1) × 20 + 1 = 21.
        m.Click(QStringLiteral("btn_AfterSendColorDetail_next"));
        rows << RowTexts(dlg.DetailList(), 0);
        footerAfter = m.Text(QStringLiteral("static_AfterSendColorDetail_bottom"));
        selectedAfter = dlg.DetailList()->GetSelectedCount();
        // On the last page "next" and "last" ask for nothing.
        m.Click(QStringLiteral("btn_AfterSendColorDetail_next"));
        m.Click(QStringLiteral("btn_AfterSendColorDetail_end"));
        // "first" sends the third and last request, for CurPage 1.
        m.Click(QStringLiteral("btn_AfterSendColorDetail_first"));
        m.Click(QStringLiteral("btn_closewin"));
    });
    dlg.DoModal();

    const auto requests = RequestsOf(kMms);
    // Opening, "next" and "first" give three requests. The clicks on "next" and "last" on the
    // final page add none.
    ASSERT_EQ(requests.size(), 3);
    EXPECT_EQ(requests[0].text,
              QStringLiteral("<Request><accessToken>5c0ffee7d00d4a11</accessToken><APIType>GetSendMmsDetails</APIType>"
                             "<LoginedUid>10001</LoginedUid><SendId>200001</SendId><CurPage>1</CurPage>"
                             "<PageSize>20</PageSize></Request>\r\n"));
    EXPECT_EQ(requests[1].Field(QStringLiteral("CurPage")), QStringLiteral("2"));
    EXPECT_EQ(requests[2].Field(QStringLiteral("CurPage")), QStringLiteral("1"));

    EXPECT_EQ(titles, (QStringList{"序号", "发送号码", "彩信标题", "更新时间", "状态"}));
    EXPECT_EQ(rows.value(0), (QStringList{"1", "13900000000", "新品发布", "2026-12-13 10:00:00", "成功"}));
    EXPECT_EQ(rows.value(1), (QStringList{"2", "13900000001", "新品发布", "2026-12-13 10:00:00", "等待"}));
    EXPECT_EQ(rows.value(2).value(4), QStringLiteral("失败"));
    EXPECT_EQ(rows.value(3).value(4), QStringLiteral("失败"));
    EXPECT_EQ(rows.value(4), (QStringList{"21", "13900000020", "", "2026-12-13 11:00:00", "成功"}));
    // At opening the footer shows only the page size; after a page change it also shows the
    // current page and the page total, here 2/2.
    EXPECT_EQ(footerAtOpening, QStringLiteral("20条/页"));
    EXPECT_EQ(footerAfter, QStringLiteral("20条/页 页次：2/2"));
    // No row is selected on either page.
    EXPECT_EQ(selected, 0);
    EXPECT_EQ(selectedAfter, 0);
}

TEST_F(DetailColorTest, NumberLink)
{
    s_double->Script(kMms, PageReply("1", "1", "20", MmsItems(1)));
    ModalScript script;
    script.Then([&](ModalContext& m) {
        m.Click(QStringLiteral("btn_numberout"));
        m.Click(QStringLiteral("btn_closewin"));
    });
    // The SendId contains a space, and the address carries it percent-encoded: "2000 01" becomes
    // "2000%2001".
    CSendColorDetailDlg dlg(QStringLiteral("2000 01"));
    dlg.DoModal();
    // The address is the double's host and port, the mmsallsims path, the encoded SendId and the
    // token.
    EXPECT_EQ(m_shell.urls, QStringList{QStringLiteral("http://127.0.0.1:") + QString::number(s_double->Port()) +
                                        QStringLiteral("/mmsallsims/2000%2001/") + kToken});
}
