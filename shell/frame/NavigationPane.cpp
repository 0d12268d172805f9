// The navigation pane: the icons it shows, loaded into the skin's resource store, and its nodes
// and leaves cloned from the layout's templates.
#include "shell/frame/CMainFrame.h"

#include "core/util/ProgramPaths.h"
#include "shell/login/LoginGlobals.h"

namespace shell {

namespace {

// Pairs a skin resource name with its file in the skin's icon folder; leaves refer to icons by
// that resource name.
struct NavIcon {
    const char16_t* resource;
    const char16_t* file;
};

// The pane's icons and the four the layout itself uses, in the order they are loaded.
constexpr NavIcon kNavIcons[] = {
    {u"impane_icon_address_book", u"icon_address_book.png"},
    {u"impane_icon_blacklist", u"icon_blacklist.png"},
    {u"impane_icon_message", u"icon_message.png"},
    {u"impane_icon_time", u"icon_time.png"},
    {u"impane_icon_accept", u"icon_accept.png"},
    {u"impane_icon_multimedia_msg", u"icon_multimedia_message.png"},
    {u"impane_icon_manage", u"icon_manage.png"},
    {u"impane_icon_user", u"icon_user.png"},
    {u"impane_icon_pwd_change", u"icon_pwd_change.png"},
    {u"impane_icon_chart_success", u"icon_chart_success.png"},
    {u"impane_icon_calendar_month", u"icon_calendar_month.png"},
    {u"impane_icon_calendar_day", u"icon_calendar_day.png"},
    {u"impane_icon_chart_users", u"icon_chart_users.png"},
    {u"impane_address_book_main", u"icon_address_book_main.png"},
    {u"impane_message_main", u"icon_message_main.png"},
    {u"impane_manage_main", u"icon_manage_main.png"},
    {u"impane_chart_main", u"icon_chart_main.png"},
};

struct NavLeaf {
    int index; // the N of "impane_item_template_user_name_N"
    const char16_t* text;
    const char16_t* icon;
    // Leaves with this flag are built only when g_bIsAdmin is set.
    bool adminOnly;
};

struct NavNode {
    const char16_t* name;
    const char16_t* text;
    std::initializer_list<NavLeaf> leaves;
};

// Leaf indices skip 2 and 10; each index is passed to CloneInto as given.
const NavNode kNavNodes[] = {
    {u"impane_node_AddrBook",
     u"通讯录",
     {{0, u"本地通讯录", u"impane_icon_address_book", false}, {1, u"黑名单管理", u"impane_icon_blacklist", false}}},
    {u"impane_node_message",
     u"信息管理",
     {{3, u"已发信息", u"impane_icon_message", false},
      {4, u"定时短信", u"impane_icon_time", false},
      {5, u"接收短信", u"impane_icon_accept", false},
      {6, u"已发彩信", u"impane_icon_multimedia_msg", false}}},
    {u"impane_node_manage",
     u"个人资料",
     {{7, u"账户信息", u"impane_icon_manage", false},
      {8, u"子账号管理", u"impane_icon_user", true},
      {9, u"系统设置", u"impane_icon_pwd_change", false}}},
    {u"impane_node_chart",
     u"报表",
     {{11, u"发送成功率", u"impane_icon_chart_success", false},
      {12, u"月发送量", u"impane_icon_calendar_month", false},
      {13, u"日发送量", u"impane_icon_calendar_day", false},
      {14, u"各账号发送量", u"impane_icon_chart_users", true}}},
};

} // namespace

void CMainFrame::BuildNavigationPane(platform::skin::SkinControl* list)
{
    platform::skin::SkinWindow* window = GetSkinWindow();
    // Nothing is built unless the window, list, both templates and the resource store all exist.
    // Icons load only after every one of these checks has passed.
    if (!window || !list)
        return;
    platform::skin::SkinControl* nodeTemplate = window->FindControl(QStringLiteral("impane_node_template_"));
    platform::skin::SkinControl* leafTemplate = window->FindControl(QStringLiteral("impane_leaf_template_"));
    if (!nodeTemplate || !leafTemplate)
        return;

    platform::skin::SkinStyle* style = Skin();
    platform::skin::SkinResourceStore* store = style ? style->GetResourceStore() : nullptr;
    if (!store)
        return;
    // The whole path, however deep the installation folder is.
    const QString iconFolder = core::JoinPath(style->GetSkinFolder(), QStringLiteral("icon"));
    for (const NavIcon& icon : kNavIcons) {
        // Each image is registered under its resource name, so the SetImage calls below find it by
        // that name.
        platform::skin::SkinImage* image =
            store->CreateImage(QString::fromUtf16(icon.resource), platform::skin::SKIN_RESOURCE_IMAGE);
        image->LoadFile(core::JoinPath(iconFolder, QString::fromUtf16(icon.file)));
        store->AddResource(image);
    }

    // Read once, so every leaf in this build sees the same admin state.
    const bool admin = g_bIsAdmin.load() != 0;
    bool firstNode = true;
    for (const NavNode& node : kNavNodes) {
        // The first node is cloned with argument 0 and each later node with 1.
        platform::skin::SkinControl* nodeControl = nodeTemplate->CloneInto(list, firstNode ? 0 : 1);
        firstNode = false;
        // A node whose clone fails is skipped together with all of its leaves.
        if (!nodeControl)
            continue;
        nodeControl->Show(true);
        nodeControl->SetText(QString::fromUtf16(node.text));
        nodeControl->SetName(QString::fromUtf16(node.name));
        for (const NavLeaf& leaf : node.leaves) {
            // An administrator's leaf is not made at all for others: a clone that no node adopts
            // would stay in the list on its own.
            if (leaf.adminOnly && !admin)
                continue;
            platform::skin::SkinControl* leafControl = leafTemplate->CloneInto(list, leaf.index);
            if (!leafControl)
                continue;
            // A leaf without an item element is still added to its node, just without its label
            // and icon.
            if (platform::skin::SkinControl* item = leafControl->GetItemElement()) {
                if (platform::skin::SkinControl* label = item->GetLabelElement())
                    label->SetText(QString::fromUtf16(leaf.text));
                item->SetImage(QString::fromUtf16(leaf.icon));
                item->Redraw();
            }
            nodeControl->AddChild(leafControl);
        }
        // Expanded only after all its leaves are attached.
        nodeControl->Expand(1);
    }
}

} // namespace shell
