// The installation's blue skin: every layout builds, the windows render offscreen (screenshots
// in the build folder), and the font shows the Chinese texts.
#include "SkinTestHost.h"

#include <QFontMetrics>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QStyleOptionButton>
#include <QRawFont>
#include <gtest/gtest.h>

namespace skintest {
namespace {

// Pairs of a resource name and an image file in the skin's icon/ folder. The main window test
// loads each pair into the resource store before any leaf refers to the name with SetImage.
const char* const kNavIcons[][2] = {
    {"impane_icon_address_book", "icon_address_book.png"}, {"impane_icon_blacklist", "icon_blacklist.png"},
    {"impane_icon_message", "icon_message.png"},           {"impane_icon_time", "icon_time.png"},
    {"impane_icon_accept", "icon_accept.png"},             {"impane_icon_multimedia_msg", "icon_multimedia_message.png"},
    {"impane_icon_manage", "icon_manage.png"},             {"impane_icon_user", "icon_user.png"},
    {"impane_icon_pwd_change", "icon_pwd_change.png"},     {"impane_icon_chart_success", "icon_chart_success.png"},
    {"impane_icon_calendar_month", "icon_calendar_month.png"}, {"impane_icon_calendar_day", "icon_calendar_day.png"},
    {"impane_icon_chart_users", "icon_chart_users.png"},
};

// Every Chinese character a control of the window shows has a glyph in the control's font.
void ExpectGlyphsFor(SkinWindow* window)
{
    // Walks every visible control and looks at each code point of U+3000 or above. Lower code
    // points, such as Latin letters, digits and common punctuation, are skipped. Each character
    // looked at must pass two checks: QFontMetrics::inFontUcs4 and QRawFont::supportsCharacter.
    // The count must end above zero, so a window that shows no CJK text cannot pass with nothing
    // checked.
    int checked = 0;
    window->ForEachControl([&](SkinControl* c) {
        QWidget* w = c->Widget();
        if (!w || !w->isVisible())
            return;
        // Polishing applies the style sheet first, so font() is the font the widget really draws
        // with, not the default.
        w->ensurePolished();
        const QString text = c->GetText();
        const QFontMetrics metrics(w->font());
        const QRawFont raw = QRawFont::fromFont(w->font());
        for (const QChar ch : text) {
            if (ch.unicode() < 0x3000)
                continue;
            EXPECT_TRUE(metrics.inFontUcs4(ch.unicode())) << qUtf8Printable(c->GetName()) << " " << qUtf8Printable(QString(ch));
            EXPECT_TRUE(raw.supportsCharacter(ch)) << qUtf8Printable(c->GetName());
            ++checked;
        }
    });
    EXPECT_GT(checked, 0);
}

TEST(SkinLook, EveryLayoutOfTheBlueSkinBuilds)
{
    SkinStyle* style = uitest::LoadSkin();
    ASSERT_NE(style, nullptr);
    // These four layouts must be present by name. The loop below then covers every layout the skin
    // declares.
    for (const char* name : {"mainframe", "showmsg_win", "showErrorDes_win", "combobox_list_window"})
        EXPECT_TRUE(style->HasLayout(QString::fromLatin1(name))) << name;
    for (const QString& name : style->LayoutNames()) {
        SCOPED_TRACE(qUtf8Printable(name));
        RecordingHost host;
        // Each layout is attached to a fresh host, compared, and detached before that host goes
        // out of scope at the end of the iteration.
        ASSERT_TRUE(style->AttachSkinWindow(&host, name));
        // Every element of the layout became a control (no unknown kinds were skipped).
        int elements = 0;
        // The lambda is held in a std::function so that it can call itself on each child. The
        // count includes the window's root node.
        std::function<void(const LayoutNode&)> count = [&](const LayoutNode& n) {
            ++elements;
            for (const auto& child : n.children)
                count(*child);
        };
        // The layout document maps each window name to its root node. The recursive count over
        // that tree must equal the number of controls the attached window reports.
        count(*style->Document().windows.value(name));
        int controls = 0;
        style->GetSkinWindow(&host)->ForEachControl([&](SkinControl*) { ++controls; });
        EXPECT_EQ(controls, elements);
        style->DetachSkinWindow(&host);
    }
    // The folder ends with a slash, which is why appending "icon/" and a file name at the image
    // loading below gives a valid path.
    EXPECT_TRUE(style->GetSkinFolder().endsWith(QStringLiteral("skin/blue/")));
}

TEST(SkinLook, MainWindowRendersWithNavigationMenusAndChineseText)
{
    SkinStyle* style = uitest::LoadSkin();
    ASSERT_NE(style, nullptr);
    RecordingHost host;
    ASSERT_TRUE(style->AttachSkinWindow(&host, QStringLiteral("mainframe")));
    SkinWindow* window = style->GetSkinWindow(&host);

    // The navigation pane as the main window fills it: icons into the store, nodes, leaves.
    SkinResourceStore* store = style->GetResourceStore();
    // The images go into the store before the leaves below refer to them by name.
    for (const auto& icon : kNavIcons) {
        SkinImage* image = store->CreateImage(QString::fromLatin1(icon[0]), SKIN_RESOURCE_IMAGE);
        ASSERT_TRUE(image->LoadFile(style->GetSkinFolder() + QStringLiteral("icon/") + QString::fromLatin1(icon[1])))
            << icon[1];
        store->AddResource(image);
    }
    SkinControl* list = window->FindControl(QStringLiteral("listboxex_impane_qq2009"));
    SkinControl* nodeT = window->FindControl(QStringLiteral("impane_node_template_"));
    SkinControl* leafT = window->FindControl(QStringLiteral("impane_leaf_template_"));
    ASSERT_TRUE(list && nodeT && leafT);
    struct Leaf {
        int index;
        const char* text;
        const char* icon;
    };
    struct Node {
        const char* name;
        const char* text;
        std::vector<Leaf> leaves;
    };
    const std::vector<Node> nodes = {
        {"impane_node_AddrBook", "通讯录", {{0, "本地通讯录", "impane_icon_address_book"}, {1, "黑名单管理", "impane_icon_blacklist"}}},
        {"impane_node_message", "信息管理", {{3, "已发信息", "impane_icon_message"}, {4, "定时短信", "impane_icon_time"},
                                             {5, "接收短信", "impane_icon_accept"}, {6, "已发彩信", "impane_icon_multimedia_msg"}}},
        {"impane_node_manage", "个人资料", {{7, "账户信息", "impane_icon_manage"}, {8, "子账号管理", "impane_icon_user"},
                                            {9, "系统设置", "impane_icon_pwd_change"}}},
        {"impane_node_chart", "报表", {{11, "发送成功率", "impane_icon_chart_success"}, {12, "月发送量", "impane_icon_calendar_month"},
                                       {13, "日发送量", "impane_icon_calendar_day"}, {14, "各账号发送量", "impane_icon_chart_users"}}},
    };
    // The first node is cloned at index 0 and every later node at index 1. Leaves use their own
    // indexes: 0, 1, 3 to 9 and 11 to 14.
    bool firstNode = true;
    for (const Node& n : nodes) {
        // The index passed to CloneInto becomes the suffix of the clone's control names. For
        // example, the leaf with index 3 becomes "impane_item_template_user_name_3", which is the
        // control clicked further down.
        SkinControl* node = nodeT->CloneInto(list, firstNode ? 0 : 1);
        firstNode = false;
        node->Show(true);
        node->SetText(QString::fromUtf8(n.text));
        node->SetName(QString::fromLatin1(n.name));
        for (const Leaf& l : n.leaves) {
            SkinControl* leaf = leafT->CloneInto(list, l.index);
            // The text and the icon go on the leaf's item element, and Redraw comes after both are
            // set.
            SkinControl* item = leaf->GetItemElement();
            item->GetLabelElement()->SetText(QString::fromUtf8(l.text));
            item->SetImage(QString::fromLatin1(l.icon));
            item->Redraw();
            // Adding the leaf as the node's child is what lets Expand show or hide it with the
            // node.
            node->AddChild(leaf);
        }
        // Expand(1) opens the node, so its leaves are visible and counted by ExpectGlyphsFor.
        node->Expand(1);
    }
    // Four top-level menus, each with one action that carries an integer in data(). The menu bar
    // takes the whole QMenu through SetMenuHandle.
    QMenu menu;
    QMenu* sms = menu.addMenu(QStringLiteral("短信(&S)"));
    sms->addAction(QStringLiteral("发送短信"))->setData(32871);
    menu.addMenu(QStringLiteral("工具(&T)"))->addAction(QStringLiteral("设置"))->setData(32798);
    menu.addMenu(QStringLiteral("账户管理(&A)"))->addAction(QStringLiteral("余额查询"))->setData(32808);
    menu.addMenu(QStringLiteral("帮助(&H)"))->addAction(QStringLiteral("系统公告"))->setData(32878);
    window->FindControl(QStringLiteral("menubar"))->SetMenuHandle(&menu);
    window->FindControl(QStringLiteral("link_username"))->SetText(QStringLiteral("当前用户:岚雀科技[管理员]"));
    window->FindControl(QStringLiteral("link_surplus"))->SetText(QStringLiteral("账户余额:1024"));
    window->FindControl(QStringLiteral("link_valid"))->SetText(QStringLiteral("余额有效期:2030-12-31"));
    window->FindControl(QStringLiteral("copyright_text"))->SetText(QStringLiteral("版权所有 © 岚雀讯达  客服电话 400-000-0000"));
    // Select(1) on this button, together with the leaf click, comes before the check that
    // layout_SendBusiSms is shown and layout_SendColorSms is not.
    window->FindControl(QStringLiteral("SendBusiSms_btn"))->Select(1);
    // Clicks the leaf cloned with index 3.
    uitest::Click(&host, QStringLiteral("impane_item_template_user_name_3"));
    host.show();
    // Showing the host and then running pending events lets the layout settle before any geometry
    // or visibility is read.
    uitest::ProcessEvents();

    EXPECT_TRUE(window->FindControl(QStringLiteral("layout_SendBusiSms"))->IsVisible());
    EXPECT_FALSE(window->FindControl(QStringLiteral("layout_SendColorSms"))->IsVisible());
    // Nothing of the pane spills over the status bar.
    SkinControl* lastLeaf = window->FindControl(QStringLiteral("impane_item_template_user_name_14"));
    // The last leaf, with index 14, must keep its bottom edge at least 24 px above the host's
    // bottom edge.
    EXPECT_LE(lastLeaf->GetRect().bottom(), host.height() - 24);

    ExpectGlyphsFor(window);
    // SaveScreenshot returns the path it wrote, and an empty path counts as a failure.
    const QString shot = uitest::SaveScreenshot(&host, QStringLiteral("mainframe.png"));
    EXPECT_FALSE(shot.isEmpty());
    style->DetachSkinWindow(&host);
}

// Within `tolerance` of `expected` in every channel.
bool Near(QColor seen, QColor expected, int tolerance = 24)
{
    // Compares red, green and blue separately and ignores alpha. For example, with the default
    // tolerance of 24, 0x7f (127) in a channel matches any seen value from 103 to 151.
    return std::abs(seen.red() - expected.red()) <= tolerance && std::abs(seen.green() - expected.green()) <= tolerance &&
           std::abs(seen.blue() - expected.blue()) <= tolerance;
}

TEST(SkinLook, RadioButtonsShowTheirRingAndTheDotOfTheChosenOne)
{
    SkinStyle* style = uitest::LoadSkin();
    ASSERT_NE(style, nullptr);
    RecordingHost host;
    ASSERT_TRUE(style->AttachSkinWindow(&host, QStringLiteral("childaccoutAssign_win")));
    host.show();
    // qobject_cast yields null if the control's widget is not a QRadioButton, which the assertion
    // below catches.
    auto* radio = qobject_cast<QRadioButton*>(uitest::Control(&host, QStringLiteral("radio_AssignSignReduce"))->Widget());
    ASSERT_NE(radio, nullptr);
    struct Case {
        bool checked, enabled;
        QColor ring, centre;
    };
    // The four combinations of checked and enabled. Each gives the ring colour expected on the
    // indicator's edges and the colour expected at its centre.
    const Case cases[] = {
        {false, true, QColor(0x7f, 0xa9, 0xd4), Qt::white},
        {true, true, QColor(0x7f, 0xa9, 0xd4), QColor(0x2f, 0x6f, 0xb5)},
        {false, false, QColor(0xc4, 0xcd, 0xd6), QColor(0xee, 0xf1, 0xf4)},
        {true, false, QColor(0xc4, 0xcd, 0xd6), QColor(0xa0, 0xaa, 0xb4)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "checked " << c.checked << " enabled " << c.enabled);
        radio->setChecked(c.checked);
        radio->setEnabled(c.enabled);
        QStyleOptionButton option;
        // initFrom copies the radio's state, rectangle and palette into the option, so
        // subElementRect places the indicator for this widget.
        option.initFrom(radio);
        const QRect indicator = radio->style()->subElementRect(QStyle::SE_RadioButtonIndicator, &option, radio);
        ASSERT_TRUE(indicator.isValid());
        // grab renders the widget in its own coordinates, the same ones the indicator rectangle
        // uses.
        const QImage shot = radio->grab().toImage();
        const QPoint centre = indicator.center();
        // The ring's left and top edges, the centre, and the corner outside the ring.
        EXPECT_TRUE(Near(shot.pixelColor(indicator.left(), centre.y()), c.ring)) << qPrintable(shot.pixelColor(indicator.left(), centre.y()).name());
        EXPECT_TRUE(Near(shot.pixelColor(centre.x(), indicator.top()), c.ring)) << qPrintable(shot.pixelColor(centre.x(), indicator.top()).name());
        EXPECT_TRUE(Near(shot.pixelColor(centre), c.centre)) << qPrintable(shot.pixelColor(centre).name());
        // The indicator rectangle's top-left corner lies outside a circle inscribed in it. Within
        // a tolerance of 8 it must therefore differ from the ring colour, which a square indicator
        // filling the rectangle would not.
        EXPECT_FALSE(Near(shot.pixelColor(indicator.topLeft()), c.ring, 8)) << "a square, not a ring";
        uitest::SaveScreenshot(&host, QStringLiteral("radio_%1_%2.png").arg(c.checked).arg(c.enabled));
    }
    style->DetachSkinWindow(&host);
}

TEST(SkinLook, MessageBoxAndFixtureWindowsRender)
{
    SkinStyle* style = uitest::LoadSkin();
    ASSERT_NE(style, nullptr);
    RecordingHost box;
    ASSERT_TRUE(style->AttachSkinWindow(&box, QStringLiteral("showmsg_win")));
    uitest::SetText(&box, QStringLiteral("msgtext"), QStringLiteral("确定退出系统吗,点[否]取消退出?"));
    box.show();
    ExpectGlyphsFor(style->GetSkinWindow(&box));
    EXPECT_FALSE(uitest::SaveScreenshot(&box, QStringLiteral("showmsg_win.png")).isEmpty());
    style->DetachSkinWindow(&box);

    // AttachedHost loads the fixture skin and attaches controls_win. Its destructor detaches that
    // window when the test ends, after the blue skin has been loaded again.
    AttachedHost fixture(QStringLiteral("controls_win"));
    // Two rows are inserted, at index 0 and then 1, so they appear in that order.
    fixture[QStringLiteral("listbox_items")]->InsertItem(0, QStringLiteral("00:00"));
    fixture[QStringLiteral("listbox_items")]->InsertItem(1, QStringLiteral("00:30"));
    fixture[QStringLiteral("holder_list")]->AttachChild(new QLabel(QStringLiteral("托管的原生控件")));
    EXPECT_FALSE(uitest::SaveScreenshot(&fixture.host, QStringLiteral("fixture_controls_win.png")).isEmpty());
    uitest::LoadSkin(); // the blue skin stays current for other tests
}

} // namespace
} // namespace skintest
