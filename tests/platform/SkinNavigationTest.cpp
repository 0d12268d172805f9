// The navigation list built from its node and leaf templates, and the menu bar.
#include "SkinTestHost.h"

#include "uisupport/ModalScript.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <gtest/gtest.h>

namespace skintest {
namespace {

// Finds the navigation list and its two templates once in the attached window. AddNode clones the
// node template into the list and AddLeaf clones the leaf template into it. After the leaves are
// added, the caller expands the node with Expand.
struct Pane {
    explicit Pane(AttachedHost& w)
    {
        list = w[QStringLiteral("listboxex_impane")];
        nodeTemplate = w[QStringLiteral("impane_node_template_")];
        leafTemplate = w[QStringLiteral("impane_leaf_template_")];
    }
    SkinControl* AddNode(const QString& name, const QString& text, int index)
    {
        SkinControl* node = nodeTemplate->CloneInto(list, index);
        // The template itself is hidden, as the first test checks, so each node is shown
        // explicitly.
        node->Show(true);
        node->SetText(text);
        node->SetName(name);
        return node;
    }
    SkinControl* AddLeaf(SkinControl* node, int index, const QString& text, const QString& icon)
    {
        // Like a node, a leaf is cloned into the list itself. Only AddChild ties it to its node.
        SkinControl* leaf = leafTemplate->CloneInto(list, index);
        SkinControl* item = leaf->GetItemElement();
        item->GetLabelElement()->SetText(text);
        item->SetImage(icon);
        // The label text and the icon are both set before the single Redraw.
        item->Redraw();
        node->AddChild(leaf);
        return leaf;
    }
    SkinControl* list;
    SkinControl* nodeTemplate;
    SkinControl* leafTemplate;
};

TEST(SkinNavigation, LeavesClonedFromTheTemplateRaiseItemClicksUnderTheirOwnNames)
{
    AttachedHost w(QStringLiteral("nav_win"));
    ASSERT_TRUE(w.attached);
    Pane pane(w);
    // The node template is flagged as a template and stays hidden, and its clones are what the
    // list shows.
    EXPECT_TRUE(pane.nodeTemplate->IsTemplate());
    EXPECT_FALSE(pane.nodeTemplate->IsVisible());

    SkinControl* book = pane.AddNode(QStringLiteral("impane_node_AddrBook"), QStringLiteral("通讯录"), 0);
    // "red" and "blue" are image names. The check further down reads "blue" back from the icon of
    // the leaf with index 1.
    SkinControl* leaf0 = pane.AddLeaf(book, 0, QStringLiteral("本地通讯录"), QStringLiteral("red"));
    SkinControl* leaf1 = pane.AddLeaf(book, 1, QStringLiteral("黑名单管理"), QStringLiteral("blue"));
    book->Expand(1);
    SkinControl* msg = pane.AddNode(QStringLiteral("impane_node_message"), QStringLiteral("信息管理"), 1);
    // The index, not the leaf's position in the list, names the clone. This leaf becomes "..._14"
    // although it is the third leaf cloned.
    pane.AddLeaf(msg, 14, QStringLiteral("各账号发送量"), QStringLiteral("red"));
    msg->Expand(1);

    // The clones carry the index in their names; the templates stay as they were.
    for (const char* name : {"impane_leaf_template_0", "impane_item_template_user_name_0", "impane_item_label_0",
                             "impane_item_template_user_name_1", "impane_item_template_user_name_14"}) {
        EXPECT_NE(w.Window()->FindControl(QString::fromLatin1(name)), nullptr) << name;
    }
    // Cloning leaves the template findable under its own unsuffixed name.
    EXPECT_EQ(w.Window()->FindControl(QStringLiteral("impane_node_template_")), pane.nodeTemplate);
    EXPECT_EQ(leaf0->Parent(), book);
    EXPECT_EQ(uitest::Text(&w.host, QStringLiteral("impane_item_label_1")), QStringLiteral("黑名单管理"));
    EXPECT_EQ(w[QStringLiteral("impane_item_icon_1")]->ImageName(), QStringLiteral("blue"));
    EXPECT_EQ(book->GetText(), QStringLiteral("通讯录"));

    // The clicks are recorded in the order made, each as an item click under the clicked clone's
    // own name.
    uitest::Click(&w.host, QStringLiteral("impane_item_template_user_name_14"));
    uitest::Click(&w.host, QStringLiteral("impane_item_template_user_name_1"));
    ASSERT_EQ(w.host.events.size(), 2u);
    EXPECT_EQ(w.host.events[0].name, QStringLiteral("impane_item_template_user_name_14"));
    EXPECT_EQ(w.host.events[0].code, SKIN_EVENT_ITEMCLICK);
    EXPECT_EQ(w.host.events[1].name, QStringLiteral("impane_item_template_user_name_1"));

    // Entries stack in order: nodes, their leaves below them.
    const QRect bookRect = book->GetRect();
    const QRect leaf0Rect = leaf0->GetRect();
    const QRect leaf1Rect = leaf1->GetRect();
    EXPECT_EQ(bookRect.top(), 0);
    // The node starts at 0, and the first leaf starts at least 26 px lower. Because a QRect's
    // bottom is inclusive, a 28 px leaf at top 26 ends at 53, and the next leaf starts at 54.
    EXPECT_GE(leaf0Rect.top(), bookRect.top() + 26);
    EXPECT_EQ(leaf1Rect.top(), leaf0Rect.bottom() + 1);
    EXPECT_EQ(leaf0Rect.height(), 28);
    EXPECT_GT(msg->GetRect().top(), leaf1Rect.bottom());

    // Collapsing a node hides its leaves and pulls the next node up.
    const int msgTop = msg->GetRect().top();
    // Expand(0) collapses the node. Its leaves are hidden and the next node moves up into the
    // freed space.
    book->Expand(0);
    EXPECT_FALSE(leaf0->Widget()->isVisible());
    EXPECT_LT(msg->GetRect().top(), msgTop);
    book->Expand(1);
    EXPECT_TRUE(leaf0->Widget()->isVisible());

    // The last item clicked is highlighted until SetSelection(0).
    SkinControl* item1 = w[QStringLiteral("impane_item_template_user_name_1")];
    // Selection shows as the "skinSelected" property on the item's widget. Item 1 was the last one
    // clicked.
    EXPECT_TRUE(item1->Widget()->property("skinSelected").toBool());
    // SetSelection(0) clears the highlight.
    pane.list->SetSelection(0);
    EXPECT_FALSE(item1->Widget()->property("skinSelected").toBool());
}

// A leaf whose label wraps grows to its text at the list's width; a short one keeps its height.
TEST(SkinNavigation, AWrappingLeafGrowsToItsTextAtTheListsWidth)
{
    AttachedHost w(QStringLiteral("nav_win"));
    ASSERT_TRUE(w.attached);
    Pane pane(w);
    SkinControl* noteTemplate = w[QStringLiteral("impane_leaf_note_template_")];
    auto addNote = [&](SkinControl* node, int index, const QString& text) {
        SkinControl* leaf = noteTemplate->CloneInto(pane.list, index);
        leaf->GetItemElement()->GetLabelElement()->SetText(text);
        node->AddChild(leaf);
        return leaf;
    };
    SkinControl* first = pane.AddNode(QStringLiteral("node_1"), QStringLiteral("  1    维护"), 0);
    SkinControl* shortNote = addNote(first, 0, QStringLiteral("今晚维护。"));
    QString text;
    // Twelve paragraphs, each ending with a newline. trimmed drops the final newline, so the label
    // holds exactly 12 lines before any wrapping. That is why it must be at least 12 line spacings
    // tall.
    for (int i = 1; i <= 12; ++i)
        text += QStringLiteral("第%1段：系统将于周六凌晨进行维护，期间暂停发送。\n").arg(i);
    SkinControl* longNote = addNote(first, 1, text.trimmed());
    first->Expand(1);
    SkinControl* second = pane.AddNode(QStringLiteral("node_2"), QStringLiteral("  2    欢迎"), 1);
    second->Expand(1);

    auto* label = qobject_cast<QLabel*>(w[QStringLiteral("impane_item_note_label_1")]->Widget());
    ASSERT_NE(label, nullptr);
    // The whole text fits the label as placed, and it takes many lines.
    auto expectShownWhole = [&] {
        // heightForWidth at the label's current width is the height the whole wrapped text needs,
        // so the label must be at least that tall.
        EXPECT_GE(label->height(), label->heightForWidth(label->width()));
        EXPECT_GE(label->height(), 12 * label->fontMetrics().lineSpacing());
        // The leaf is exactly 8 px taller than its label, and the next node starts below the leaf.
        EXPECT_EQ(longNote->GetRect().height(), label->height() + 8);
        EXPECT_GT(second->GetRect().top(), longNote->GetRect().bottom());
    };
    expectShownWhole();
    // A note that fits on one line keeps the 28 px height of a plain leaf.
    EXPECT_EQ(shortNote->GetRect().height(), 28);

    // A narrower list wraps into more lines and the leaf grows; a wider one shrinks it again.
    const int atFirstWidth = longNote->GetRect().height();
    // The test relies on a narrower host giving a narrower list. The label then wraps into more
    // lines, and the leaf grows with it.
    w.host.resize(160, w.host.height());
    expectShownWhole();
    const int narrow = longNote->GetRect().height();
    EXPECT_GT(narrow, atFirstWidth);
    w.host.resize(600, w.host.height());
    expectShownWhole();
    EXPECT_LT(longNote->GetRect().height(), narrow);
    EXPECT_EQ(shortNote->GetRect().height(), 28);
}

TEST(SkinNavigation, MenuBarRaisesSelectWithTheMenuThenDeliversTheCommand)
{
    AttachedHost w(QStringLiteral("menu_win"));
    QMenu main;
    QMenu* sms = main.addMenu(QStringLiteral("短信(&S)"));
    sms->addAction(QStringLiteral("发送短信"))->setData(32871);
    sms->addSeparator();
    sms->addAction(QStringLiteral("短语库"))->setData(32892);
    QMenu* help = main.addMenu(QStringLiteral("帮助(&H)"));
    help->addAction(QStringLiteral("安全退出"))->setData(32816);
    SkinControl* bar = w[QStringLiteral("menubar")];
    bar->SetMenuHandle(&main);
    // Only the two submenus count as bar items. The separator inside the first submenu does not
    // add one.
    EXPECT_EQ(bar->GetItemCount(), 2);

    // Each step handles one modal, in the order the modals open. The first menu picks the action
    // whose data is 32892, and the second closes with nothing picked.
    uitest::ModalScript script;
    script.Then([](uitest::ModalContext& m) { m.PickCommand(32892); });
    script.Then([](uitest::ModalContext&) {}); // closed without a pick
    // Opens the bar's item 0 and then item 1. Each opening raises a select event before the menu
    // runs.
    uitest::OpenMenu(&w.host, QStringLiteral("menubar"), 0);
    uitest::OpenMenu(&w.host, QStringLiteral("menubar"), 1);

    ASSERT_EQ(w.host.events.size(), 2u);
    EXPECT_EQ(w.host.events[0].code, SKIN_EVENT_SELECT);
    // A select event carries the opened QMenu's pointer, cast to intptr_t, in its first field.
    EXPECT_EQ(w.host.events[0].first, reinterpret_cast<intptr_t>(sms));
    EXPECT_EQ(w.host.events[1].first, reinterpret_cast<intptr_t>(help));
    // Only one command arrives, because the second menu closed without a pick.
    EXPECT_EQ(w.host.commands, std::vector<int>{32892});
    ASSERT_EQ(script.Shown().size(), 2u);
    EXPECT_EQ(script.Shown()[0].kind, platform::ui::ModalKind::Menu);
    // The separator appears in the recorded items as an empty string between the two actions.
    EXPECT_EQ(script.Shown()[0].items, (QStringList{QStringLiteral("发送短信"), QString(), QStringLiteral("短语库")}));
}

} // namespace
} // namespace skintest
