// The site list (with the service double), the phrase library (on a real database file) and the
// send page's buttons that put a site address or a phrase into the message text.
#include "SendTypesTestSupport.h"

#include "core/net/ServiceSettings.h"
#include "messaging/Composing.h"
#include "messaging/phrases/CSmsWordsMgrDlg.h"
#include "messaging/sites/CSmsNetURLMgrDlg.h"
#include "platform/skin/SkinResources.h"
#include "platform/ui/CurrentSkin.h"
#include "shell/login/LoginGlobals.h"

#include <QBuffer>
#include <QImage>
#include <QPlainTextEdit>
#include <QTest>
#include <QTreeWidget>

#include <functional>

namespace sendtest {
namespace {

using messaging::CSmsNetURLMgrDlg;
using messaging::CSmsWordsMgrDlg;
using uitest::ModalContext;

// Encodes a 40 by 30 image of one colour as PNG bytes, so a served preview can be checked by its
// size and pixel colour.
QByteArray Png(QColor colour)
{
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// One site item with id, name and url fields under the given element name.
ScriptedReply::Item Site(const QString& element, const QString& id, const QString& name, const QString& url)
{
    return {element, {{"id", id}, {"name", name}, {"url", url}}};
}

// Three sites under the element names site, Site and SITE, with padding on the first id and url.
// An element of another name and a stray top-level field sit among them and must be skipped.
ScriptedReply ThreeSites()
{
    ScriptedReply r;
    r.fields = {{"other", "x"}};
    r.items = {Site("site", " 7 ", "商城", " http://a.example/shop "), Site("Site", "8", "报名", "http://a.example/b"),
               {"other", {{"id", "99"}}}, Site("SITE", "9", "问卷", "http://a.example/q")};
    return r;
}

// A preview reply naming the image path to download.
ScriptedReply Preview(const QString& imgFile)
{
    ScriptedReply r;
    r.fields = {{"imgFile", imgFile}};
    return r;
}

// Reads the preview the dialog stores in the current skin's resources, or returns a null image
// when the store or the image is missing.
QImage PreviewImage()
{
    platform::skin::SkinResourceStore* store = platform::ui::CurrentSkin()->GetResourceStore();
    const QImage* image = store ? store->FindImage(QString::fromUtf16(CSmsNetURLMgrDlg::kPreviewResource)) : nullptr;
    return image ? *image : QImage();
}

class SitesAndPhrases : public ServiceSendTest {
protected:
    void SetUp() override
    {
        ServiceSendTest::SetUp();
        shell::g_strLoginedUid = QStringLiteral("10001");
        // Every site dialog made in these tests fetches its sites and the first site's preview
        // from these scripts; the served PNG is red.
        s_double->Script("GetSites", ThreeSites());
        s_double->Script("GetSitePreview", Preview("/p/2.png"));
        s_double->ServeFile("/p/2.png", Png(Qt::red));
        // A preview file left over from an earlier test would hide a failed download, so it is
        // removed first.
        QFile::remove(CSmsNetURLMgrDlg::PreviewFilePath());
        // The start-up requests are dropped, so each test's request counts start at zero.
        s_double->ClearRequests();
    }

    // Runs `dlg` with `drive` while it is shown; whatever it leaves open is cancelled.
    template <class Dialog>
    void Run(Dialog& dlg, const std::function<void(ModalContext&)>& drive)
    {
        // drive runs while the modal is up. If it leaves the window shown, the close button is
        // clicked so that DoModal returns.
        m_script.Then([&](ModalContext& m) {
            drive(m);
            if (m.Window()->isVisible())
                m.Click("btn_closewin");
        });
        dlg.DoModal();
        // Fails when drive queued an answer for a modal that never opened.
        EXPECT_EQ(m_script.Pending(), 0) << "a queued answer was not used";
    }
    // The SiteId of each preview request so far, in order, which shows the rows that were
    // previewed.
    QStringList PreviewIds()
    {
        QStringList ids;
        for (const auto& r : Requests("GetSitePreview"))
            ids << r.Field("SiteId");
        return ids;
    }
    static void ClickRow(shell::CRSListCtrl& list, int row, Qt::MouseButton button = Qt::LeftButton,
                         Qt::KeyboardModifiers mods = {})
    {
        // Clicks the centre of the row's rectangle in viewport coordinates.
        QTest::mouseClick(list.viewport(), button, mods, list.GetItemRect(row).center());
    }
    static QPoint BesideRows(shell::CRSListCtrl& list)
    {
        // A point near the viewport's bottom-left corner, which is empty space as long as the rows
        // don't reach the bottom.
        return QPoint(10, list.viewport()->height() - 3);
    }

    void Sql(const QString& sql)
    {
        // Each call opens its own session on the local database and ends it on return.
        shell::LocalDatabaseSession session;
        ASSERT_TRUE(bool(session));
        ASSERT_TRUE(session.connection().Execute(sql).ok) << qPrintable(sql);
    }
    QString Phrases(const QString& where = {})
    {
        shell::LocalDatabaseSession session;
        // Rows come out as Context|Kind|UID joined by semicolons in ID order. A NULL Context shows
        // as empty, as in the |1| at the end of the delete test.
        const auto r = session.connection().Query("SELECT Context, Kind, UID FROM SmsWords " + where + " ORDER BY ID");
        QStringList rows;
        for (int i = 0; i < r.rows.size(); ++i)
            rows << r.rows.text(i, u"Context") + '|' + r.rows.text(i, u"Kind") + '|' + r.rows.text(i, u"UID");
        return rows.join(';');
    }
    static QStringList ListTexts(const shell::CRSListCtrl& list)
    {
        QStringList texts;
        for (int i = 0; i < list.GetItemCount(); ++i)
            texts << list.GetItemText(i, 0);
        return texts;
    }
    QPlainTextEdit& Edit() { return *Pages().m_editSmsContent; }
    // Queues a click on the named button for the next modal, such as a yes/no box.
    void AnswerNext(const char* button)
    {
        m_script.Then([button](ModalContext& c) { c.Click(QString::fromLatin1(button)); });
    }
};

// ---- site list ---------------------------------------------------------------------------------

TEST_F(SitesAndPhrases, SitesListedFirstPreviewedAndAClickedRowChosen)
{
    // The site dialog lists the three sites, selects and previews the first, and fetches a preview
    // for each click on a row. A click beside the rows fetches nothing. On OK it returns the url
    // of the row clicked last.
    CSmsNetURLMgrDlg dlg;
    Run(dlg, [&](ModalContext& m) {
        ASSERT_NE(dlg.m_listSites, nullptr);
        shell::CRSListCtrl& list = *dlg.m_listSites;
        EXPECT_EQ(list.GetDlgCtrlID(), 3000);
        EXPECT_EQ(list.GetColumnWidth(0), 150);
        EXPECT_EQ(list.model()->headerData(0, Qt::Horizontal).toString(), "站点列表");
        EXPECT_EQ(ListTexts(list), QStringList({"商城", "报名", "问卷"}));
        // Ids are stored trimmed, so the padded first id is kept as 7.
        EXPECT_EQ(dlg.m_arrSiteIds, QStringList({"7", "8", "9"}));
        EXPECT_EQ(list.GetNextItem(-1, shell::LVNI_SELECTED), 0);
        EXPECT_EQ(PreviewIds(), QStringList({"7"}));
        EXPECT_EQ(PreviewImage().size(), QSize(40, 30));
        EXPECT_EQ(PreviewImage().pixelColor(5, 5), QColor(Qt::red));
        ClickRow(list, 1);
        EXPECT_EQ(PreviewIds(), QStringList({"7", "8"}));
        QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, BesideRows(list));
        EXPECT_EQ(PreviewIds(), QStringList({"7", "8"}));
        ClickRow(list, 1);
        m.Click("btn_true");
    });
    EXPECT_TRUE(dlg.m_bConfirmed);
    // Row 1 was clicked last, so its url is the result.
    EXPECT_EQ(dlg.m_strSelectedUrl, "http://a.example/b");
    const auto sites = Requests("GetSites");
    ASSERT_EQ(sites.size(), 1);
    // This request uses the service settings' default token, where the balance request used
    // core::g_strAccessToken.
    EXPECT_EQ(sites[0].text, QStringLiteral("<Request><accessToken>%1</accessToken><APIType>GetSites</APIType>"
                                            "<LoginedUid>10001</LoginedUid></Request>\r\n")
                                 .arg(core::CurrentServiceSettings().defaultToken));
    EXPECT_EQ(sites[0].compressed, "false");
    EXPECT_EQ(Requests("GetSitePreview").at(0).text,
              QStringLiteral("<Request><accessToken>%1</accessToken><APIType>GetSitePreview</APIType>"
                             "<LoginedUid>10001</LoginedUid><SiteId>7</SiteId></Request>\r\n")
                  .arg(core::CurrentServiceSettings().defaultToken));
    // The preview file's directory must not be readable by other users.
    EXPECT_EQ(QFile::permissions(QFileInfo(CSmsNetURLMgrDlg::PreviewFilePath()).path()) & QFileDevice::ReadOther,
              QFileDevice::Permissions());
}

// With an empty site reply, each of the five ways out closes the dialog unconfirmed and no preview
// is requested. With sites, Enter still does not confirm.
TEST_F(SitesAndPhrases, WithoutSitesEveryWayOutLeavesNoResult)
{
    s_double->Script("GetSites", ScriptedReply());
    struct Way {
        const char* name;
        std::function<void(ModalContext&)> out;
    };
    // OK, Enter, Escape and both close buttons are each tried on the empty list.
    for (const Way& way : {Way{"btn_true", [](ModalContext& m) { m.Click("btn_true"); }},
                           Way{"Enter", [](ModalContext& m) { m.PressKey(Qt::Key_Return); }},
                           Way{"Esc", [](ModalContext& m) { m.PressKey(Qt::Key_Escape); }},
                           Way{"btn_closewin", [](ModalContext& m) { m.Click("btn_closewin"); }},
                           Way{"sysClose", [](ModalContext& m) { m.Click("sysClose"); }}}) {
        SCOPED_TRACE(way.name);
        CSmsNetURLMgrDlg dlg;
        Run(dlg, [&](ModalContext& m) {
            EXPECT_EQ(dlg.m_listSites->GetItemCount(), 0);
            way.out(m);
            EXPECT_FALSE(m.Window()->isVisible());
        });
        EXPECT_FALSE(dlg.m_bConfirmed);
    }
    EXPECT_TRUE(Requests("GetSitePreview").isEmpty());
    // With sites, Enter ends it unchosen too.
    s_double->Script("GetSites", ThreeSites());
    CSmsNetURLMgrDlg dlg;
    Run(dlg, [&](ModalContext& m) { m.PressKey(Qt::Key_Return); });
    EXPECT_FALSE(dlg.m_bConfirmed);
}

// Code 1 shows its reason in a box. An unparsable reply shows no box but logs the parse failure. A
// refused port shows a network-failure box. None of the three fetches a preview.
TEST_F(SitesAndPhrases, FailuresAreToldAndFetchNothing)
{
    struct Case {
        const char* what;
        std::function<void()> arrange;
        QString box;
    };
    for (const Case& c : {Case{"code 1", [] { s_double->Script("GetSites", ScriptedReply::Failure("1", "无权限")); },
                               "获取失败，原因：无权限"},
                          Case{"garbage", [] { s_double->Script("GetSites", ScriptedReply::Raw("<<garbage>> not a reply</Response>")); }, ""},
                          Case{"refused", [] { core::g_strServerPort = QStringLiteral("1"); }, "获取失败，原因：网络故障"}}) {
        SCOPED_TRACE(c.what);
        c.arrange();
        const int boxes = BoxTexts().size();
        // Queued ahead of Run's answer, so the box consumes this one and the dialog's own answer
        // stays for the dialog.
        if (!c.box.isEmpty())
            m_script.Then([](ModalContext&) {}); // the box, shown while the dialog is made
        CSmsNetURLMgrDlg dlg;
        Run(dlg, [&](ModalContext&) { EXPECT_EQ(dlg.m_listSites->GetItemCount(), 0); });
        // mid(boxes) keeps just the boxes this case opened.
        EXPECT_EQ(BoxTexts().mid(boxes), c.box.isEmpty() ? QStringList() : QStringList({c.box}));
    }
    EXPECT_NE(Log().indexOf("Failed to call xml.Load, errorcode is"), -1);
    EXPECT_TRUE(Requests("GetSitePreview").isEmpty());
}

// A host written after @, an absolute URL to another server, and a path the double does not serve
// must each leave no preview file and no image. The other server must get no request at all.
TEST_F(SitesAndPhrases, PreviewComesOnlyFromAPathOnTheConfiguredServer)
{
    testsupport::ServiceDouble other;
    ASSERT_TRUE(other.Start());
    other.ServeFile("/x.png", Png(Qt::blue));
    const QString file = CSmsNetURLMgrDlg::PreviewFilePath();
    // The first form puts a host after @, the second names the other server outright, and the
    // third is a path nobody serves.
    for (const QString& imgFile : {QStringLiteral("@127.0.0.1:%1/x.png").arg(other.Port()),
                                   QStringLiteral("http://127.0.0.1:%1/x.png").arg(other.Port()),
                                   QStringLiteral("/missing.png")}) {
        SCOPED_TRACE(qPrintable(imgFile));
        s_double->Script("GetSitePreview", Preview(imgFile));
        CSmsNetURLMgrDlg dlg;
        Run(dlg, [&](ModalContext&) {
            EXPECT_FALSE(QFile::exists(file));
            EXPECT_TRUE(PreviewImage().isNull());
        });
    }
    EXPECT_EQ(other.RequestCount(), 0);
}

TEST_F(SitesAndPhrases, TheSiteAddressReplacesTheSelection)
{
    struct Case {
        QString text;
        int from, to;
        QString result;
    };
    for (const Case& c : {Case{"", 0, 0, "http://a.example/shop "}, Case{"abcdef", 2, 4, "ab http://a.example/shop ef"},
                          Case{"abc", 3, 3, "abc http://a.example/shop "}}) {
        SCOPED_TRACE(qPrintable(c.text));
        messaging::SetSmsContent(Pages(), c.text);
        QTextCursor cursor = Edit().textCursor();
        cursor.setPosition(c.from);
        cursor.setPosition(c.to, QTextCursor::KeepAnchor);
        Edit().setTextCursor(cursor);
        m_script.Then([](ModalContext& m) { m.Click("btn_true"); });
        m_frame->OnSkinEvent(uitest::Control(Hwnd(), "btn_AddSMS_NetURL"), {platform::skin::SKIN_EVENT_CLICK, 0, 0});
        EXPECT_EQ(Edit().toPlainText(), c.result);
        // The counter counts the text without surrounding spaces, so the trailing space in the
        // first case is not counted.
        EXPECT_EQ(Text("static_sendOtherInfoNote2"), QString::number(c.result.trimmed().size()));
        EXPECT_FALSE(Edit().document()->isUndoAvailable());
    }
}

// ---- phrases -----------------------------------------------------------------------------------

TEST_F(SitesAndPhrases, AddingPhrasesFromTheMessageText)
{
    // One case: the message text, whether the yes/no question is expected, and the box expected
    // after it.
    struct Case {
        QString text;
        bool asked;
        QString box;
    };
    // The limit is 500 characters. A blank text is refused silently, and 501 is refused with a box
    // before any question. 500 is asked and stored. " it's " matches the stored text once trimmed,
    // so it is asked and then refused as a duplicate.
    const QString limit(500, u'字');
    for (const Case& c : {Case{"   ", false, ""}, Case{limit + u'多', false, "当前输入内容，已经超过信息最大值，不能添加到我的短语中！"},
                          Case{limit, true, ""}, Case{"it's", true, ""}, Case{" it's ", true, "此短语内容已在短语库中！"}}) {
        SCOPED_TRACE(c.text.size());
        {
            // As typed, before the change handler cuts a text over 500.
            const QSignalBlocker quiet(Edit());
            // Signals are blocked so the change handler does not cut the 501-character case down
            // to 500 before the button sees it.
            Edit().setPlainText(c.text);
        }
        const int boxes = BoxTexts().size();
        if (c.asked)
            AnswerNext("btn_yes");
        Click("btn_AddSMS_DataBase");
        QStringList expected;
        if (c.asked)
            expected << "是否将编辑框中内容添加到我的短语中?";
        if (!c.box.isEmpty())
            expected << c.box;
        EXPECT_EQ(BoxTexts().mid(boxes), expected);
    }
    // Both stored texts get kind 0 and the same uid. The straight apostrophe in it's comes back as
    // ’, so the text is changed on storing.
    EXPECT_EQ(Phrases(), limit + "|0|druvoagent;it’s|0|druvoagent");
    // "no" stores nothing.
    Edit().setPlainText("新的短语");
    AnswerNext("btn_no");
    Click("btn_AddSMS_DataBase");
    // Answering no stores nothing.
    EXPECT_EQ(Phrases("WHERE Context = '新的短语'"), "");
}

// OK with no row selected leaves the text as it was. A selected phrase is appended trimmed. A
// double-click also appends, and the change handler cuts the result to 500. On the personalised
// tab with source 1 the picker does not open, but adding still works.
TEST_F(SitesAndPhrases, PickedPhrasesAreAppendedUnlessRowsBringTheirText)
{
    // Two style phrases of kind 1: one padded with spaces, one of 20 characters.
    Sql("INSERT INTO SmsWords(Context, Kind, UID) VALUES ('  祝您生日快乐  ', 1, 'x'), ('" + QString(20, u'长') + "', 1, 'x')");
    Edit().setPlainText("您好，");
    m_script.Then([](ModalContext& m) { m.Click("btn_true"); }); // the first phrase is not selected: nothing
    Click("btn_SMS_DataBase");
    EXPECT_EQ(Edit().toPlainText(), "您好，");
    m_script.Then([](ModalContext& m) {
        auto* list = static_cast<shell::CRSListCtrl*>(m.Window()->findChild<shell::CRSListCtrl*>());
        list->SetItemState(0, shell::LVIS_SELECTED, shell::LVIS_SELECTED);
        m.Click("btn_true");
    });
    Click("btn_SMS_DataBase");
    // The padded phrase is appended trimmed, so the counter reads 3 + 6 = 9.
    EXPECT_EQ(Edit().toPlainText(), "您好，祝您生日快乐");
    EXPECT_EQ(Text("static_sendOtherInfoNote2"), "9");

    // Over 500: the change handler cuts it.
    Edit().setPlainText(QString(490, u'a'));
    m_script.Then([](ModalContext& m) {
        auto* list = m.Window()->findChild<shell::CRSListCtrl*>();
        // A double-click on row 1 picks it without OK.
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, list->GetItemRect(1).center());
    });
    Click("btn_SMS_DataBase");
    EXPECT_EQ(Edit().toPlainText().size(), 500);

    // Rows with their own text: picking does nothing, adding still works.
    Tab("SendPerSms_btn");
    // Source 1 on the personalised tab is the state where rows bring their own text.
    Pages().m_nRecipientSource = 1;
    const size_t shown = m_script.Shown().size();
    Click("btn_SMS_DataBase");
    // No modal was shown, so the pick button did nothing.
    EXPECT_EQ(m_script.Shown().size(), shown);
    Edit().setPlainText("个性短语");
    AnswerNext("btn_yes");
    Click("btn_AddSMS_DataBase");
    EXPECT_EQ(Phrases("WHERE Kind = 0"), "个性短语|0|druvoagent");
}

// Before each test, seeds four groups (one then renumbered to -1) and seven phrases of kinds 0, 1
// and 3, one of them with NULL text.
class PhraseLibrary : public SitesAndPhrases {
protected:
    void SetUp() override
    {
        SitesAndPhrases::SetUp();
        Sql("INSERT INTO W_Group(W_ID, W_Name, W_UPID) VALUES (1, '节日祝福', 0), (2, '营销', 0), (3, '春节', 1), (4, '全部', 2)");
        // The group under 营销 ends up with W_ID -1, which the dialog lists as every phrase.
        Sql("UPDATE W_Group SET W_ID = -1 WHERE W_ID = 4");
        Sql("INSERT INTO SmsWords(ID, Context, Kind, UID) VALUES (1, '新年快乐', 1, ''), (2, '春节好', 3, ''), "
            "(3, '我的一', 0, 'druvoagent'), (4, '我的二', 0, 'druvoagent'), (5, '别人的', 0, 'other'), "
            "(6, '中秋快乐', 1, ''), (7, NULL, 1, '')");
    }
    // Flattens the tree depth-first into one line per item: a dash per level, the text, '=' and
    // the item data. For example, "--春节=3" is a grandchild with id 3.
    static QStringList TreeTexts(const QTreeWidget& tree)
    {
        QStringList texts;
        std::function<void(const QTreeWidgetItem*, int)> walk = [&](const QTreeWidgetItem* item, int depth) {
            texts << QString(depth, u'-') + item->text(0) + '=' + item->data(0, CSmsWordsMgrDlg::kItemDataRole).toString();
            for (int i = 0; i < item->childCount(); ++i)
                walk(item->child(i), depth + 1);
        };
        for (int i = 0; i < tree.topLevelItemCount(); ++i)
            walk(tree.topLevelItem(i), 0);
        return texts;
    }
    static void ClickItem(QTreeWidget& tree, QTreeWidgetItem* item)
    {
        // Parents are expanded first, so the item has a visible rectangle to click.
        for (QTreeWidgetItem* parent = item->parent(); parent; parent = parent->parent())
            parent->setExpanded(true);
        QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, tree.visualItemRect(item).center());
    }
};

// The dialog opens on the style tab with both top items expanded and the first group current.
// Clicking a group lists its phrases, and the root of own phrases lists two rows.
TEST_F(PhraseLibrary, OpensOnTheStyleTabAndListsByGroup)
{
    CSmsWordsMgrDlg dlg;
    Run(dlg, [&](ModalContext& m) {
        ASSERT_NE(dlg.m_treePhraseGroups, nullptr);
        QTreeWidget& tree = *dlg.m_treePhraseGroups;
        shell::CRSListCtrl& list = *dlg.m_listPhrases;
        EXPECT_EQ(list.GetDlgCtrlID(), 3085);
        EXPECT_EQ(list.GetColumnWidth(0), 340);
        // The root of own phrases carries -2 and the style root 0; each group carries its W_ID.
        EXPECT_EQ(TreeTexts(tree), QStringList({"我的短语=-2", "样式短语=0", "-节日祝福=1", "--春节=3", "-营销=2", "--全部=-1"}));
        EXPECT_TRUE(tree.topLevelItem(0)->isExpanded());
        EXPECT_TRUE(tree.topLevelItem(1)->isExpanded());
        EXPECT_EQ(tree.currentItem()->text(0), "节日祝福");
        // Group 1 holds phrases 1 and 6, and the item data is the phrase ID, so row 1 carries 6.
        EXPECT_EQ(ListTexts(list), QStringList({"新年快乐", "中秋快乐"}));
        EXPECT_EQ(list.GetItemData(1), 6u);
        ClickItem(tree, tree.topLevelItem(1)->child(0)->child(0));
        EXPECT_EQ(ListTexts(list), QStringList({"春节好"}));
        ClickItem(tree, tree.topLevelItem(1)); // 样式短语: the list stays
        EXPECT_EQ(ListTexts(list), QStringList({"春节好"}));
        ClickItem(tree, tree.topLevelItem(0));
        // Only IDs 3 and 4 are listed; the row with uid other is not.
        EXPECT_EQ(ListTexts(list), QStringList({"我的一", "我的二"}));
        ClickItem(tree, tree.topLevelItem(1)->child(1)->child(0)); // W_ID -1: every phrase
        // The six rows are IDs 1 to 6, as the delete test's trace confirms; the NULL-text row is
        // not listed.
        EXPECT_EQ(list.GetItemCount(), 6);

        m.Click("tab_mywords");
        // The own-phrases tab rebuilds the tree with a single root whose data is 0.
        EXPECT_EQ(TreeTexts(tree), QStringList({"我的短语=0"}));
        EXPECT_EQ(ListTexts(list), QStringList({"我的一", "我的二"}));
        list.SetItemState(1, shell::LVIS_SELECTED, shell::LVIS_SELECTED);
        // The tree has one item, so clicking it leaves the list and its selection unchanged.
        ClickItem(tree, tree.topLevelItem(0)); // changes nothing
        EXPECT_EQ(ListTexts(list), QStringList({"我的一", "我的二"}));
        // Beside the rows: no menu.
        const size_t shown = m_script.Shown().size();
        QTest::mouseClick(list.viewport(), Qt::RightButton, {}, BesideRows(list));
        EXPECT_EQ(m_script.Shown().size(), shown);
        m.Click("tab_smswords");
        EXPECT_EQ(tree.topLevelItemCount(), 2);
        // Escape does not close this dialog.
        m.PressKey(Qt::Key_Escape); // nothing
        EXPECT_TRUE(m.Window()->isVisible());
        m.Click("btn_true"); // nothing selected
    });
    EXPECT_FALSE(dlg.m_bConfirmed);
}

// Rows 0, 2 and 4 of the six are selected, deleted through the menu and confirmed. The list and
// the table both lose exactly those rows.
TEST_F(PhraseLibrary, DeletingRemovesExactlyTheSelectedPhrases)
{
    CSmsWordsMgrDlg dlg;
    Run(dlg, [&](ModalContext&) {
        QTreeWidget& tree = *dlg.m_treePhraseGroups;
        shell::CRSListCtrl& list = *dlg.m_listPhrases;
        ClickItem(tree, tree.topLevelItem(1)->child(1)->child(0)); // every phrase
        for (int row : {0, 2, 4})
            list.SetItemState(row, shell::LVIS_SELECTED, shell::LVIS_SELECTED);
        m_script.Then([](ModalContext& c) { c.PickCommand(CSmsWordsMgrDlg::ID_PHRASE_DELETE); });
        AnswerNext("btn_yes");
        QTest::mouseClick(list.viewport(), Qt::RightButton, {}, list.GetItemRect(2).center());
        EXPECT_EQ(ListTexts(list), QStringList({"春节好", "我的二", "中秋快乐"}));
    });
    // Rows 0, 2 and 4 are IDs 1, 3 and 5, so 春节好, 我的二 and 中秋快乐 remain. The NULL row, never listed,
    // stays as |1|.
    EXPECT_EQ(Phrases(), "春节好|3|;我的二|0|druvoagent;中秋快乐|1|;|1|");
    EXPECT_NE(Log().indexOf("strCmdText is DELETE From SmsWords where ID IN"), -1);
}

// An exclusive transaction on a second connection makes the delete fail. A box is shown, the list
// keeps its rows and the phrase stays in the table.
TEST_F(PhraseLibrary, AFailedDeleteIsToldAndKeepsTheRows)
{
    CSmsWordsMgrDlg dlg;
    Run(dlg, [&](ModalContext&) {
        shell::CRSListCtrl& list = *dlg.m_listPhrases;
        // Another connection holds the file in an exclusive transaction.
        platform::db::Connection other;
        ASSERT_TRUE(other.Open(m_dbPath).ok);
        ASSERT_TRUE(other.Execute("BEGIN EXCLUSIVE").ok);
        list.SetItemState(0, shell::LVIS_SELECTED, shell::LVIS_SELECTED);
        AnswerNext("btn_yes");
        // Called directly, so no menu is involved here.
        dlg.DeleteSelectedPhrases();
        EXPECT_EQ(BoxTexts().last(), "删除失败，请重试！");
        EXPECT_EQ(ListTexts(list), QStringList({"新年快乐", "中秋快乐"}));
        // Rolled back inside drive, so the lock is gone before the closing checks read the table.
        other.Execute("ROLLBACK");
    });
    EXPECT_NE(Log().indexOf("SmsWords DeleteAddrItemFromDB is failed. error code:("), -1);
    EXPECT_NE(Phrases().indexOf("新年快乐"), -1);
}

TEST_F(PhraseLibrary, AGroupCycleOpensAndAPickedPhraseComesBackTrimmed)
{
    // Group 0 names 0 as its parent, and group 11 has no name but has a child, 12.
    Sql("INSERT INTO W_Group(W_ID, W_Name, W_UPID) VALUES (0, '零', 0), (10, '环一', 0), (11, NULL, 10), (12, '子', 11)");
    // The padding on phrase 1 checks that the returned phrase is trimmed.
    Sql("UPDATE SmsWords SET Context = '  新年快乐 ' WHERE ID = 1");
    CSmsWordsMgrDlg dlg;
    Run(dlg, [&](ModalContext&) {
        QTreeWidget& tree = *dlg.m_treePhraseGroups;
        // W_ID 0 leads back to the top level: shown, not entered; a group without a name keeps
        // its subgroups.
        EXPECT_EQ(TreeTexts(tree), QStringList({"我的短语=-2", "样式短语=0", "-零=0", "-节日祝福=1", "--春节=3", "-营销=2",
                                                "--全部=-1", "-环一=10", "--=11", "---子=12"}));
        shell::CRSListCtrl& list = *dlg.m_listPhrases;
        // A double-click on row 0 confirms and closes the dialog without OK.
        QTest::mouseDClick(list.viewport(), Qt::LeftButton, {}, list.GetItemRect(0).center());
    });
    EXPECT_TRUE(dlg.m_bConfirmed);
    EXPECT_EQ(dlg.m_strPhrase, "新年快乐");
}

TEST_F(PhraseLibrary, TheMenuOpensItForBrowsing)
{
    m_script.Then([](ModalContext& m) { m.Click("btn_closewin"); });
    // This command opens the phrase dialog; the queued click on the close button ends it.
    m_frame->OnCommand(32892);
    ASSERT_FALSE(m_script.Shown().empty());
    EXPECT_EQ(m_script.Shown().back().layout, "smswordsdb_win");
}

// Saves a screenshot of each dialog and checks that each file loads as an image.
TEST_F(PhraseLibrary, Screenshots)
{
    CSmsWordsMgrDlg words;
    Run(words, [&](ModalContext& m) {
        words.m_listPhrases->SetItemState(1, shell::LVIS_SELECTED, shell::LVIS_SELECTED);
        EXPECT_FALSE(QImage(uitest::SaveScreenshot(m.Window(), "smswordsdb_win.png")).isNull());
    });
    CSmsNetURLMgrDlg sites;
    Run(sites, [&](ModalContext& m) {
        EXPECT_FALSE(QImage(uitest::SaveScreenshot(m.Window(), "sms_neturl_win.png")).isNull());
    });
}

} // namespace
} // namespace sendtest
