// The main window's object and creation on the shipped layout: resizable by its edges, refused
// without its layout or its first task, the controls its creation and every event row name, the
// pane for an administrator and a user, the user's hidden filters, the creators' order, and the
// window gone (object and all) once its window is destroyed.
#include "FrameTestSupport.h"

#include "core/time/Clock.h"
#include "shell/task/CTaskThread.h"

#include <QApplication>
#include <QLineEdit>
#include <QMouseEvent>

#include <gtest/gtest.h>

using namespace shell;
using frametest::FrameTest;
using platform::skin::SkinControl;

namespace {

// Looks only at the window's direct children named "resizeGrip"; a grip counts when its cursor
// shape matches and its geometry, in the window's coordinates, holds the point. The first such
// child found is returned, and nullptr when none qualifies.
QWidget* GripAt(QWidget* window, Qt::CursorShape shape, QPoint where)
{
    for (QWidget* child : window->findChildren<QWidget*>(QStringLiteral("resizeGrip"), Qt::FindDirectChildrenOnly))
        if (child->cursor().shape() == shape && child->geometry().contains(where))
            return child;
    return nullptr;
}

// The drag is sent synchronously as one press, a single move carrying the whole offset, and a
// release. Each event's local position is mapped from the global one just before it is built, so
// the release is placed where the grip sits after the move has resized the window.
void Drag(QWidget* grip, QPoint from, QPoint to)
{
    QMouseEvent press(QEvent::MouseButtonPress, grip->mapFromGlobal(from), from, Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(grip, &press);
    QMouseEvent move(QEvent::MouseMove, grip->mapFromGlobal(to), to, Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(grip, &move);
    QMouseEvent release(QEvent::MouseButtonRelease, grip->mapFromGlobal(to), to, Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(grip, &release);
}

// The controls the window's creation looks for.
const char* const kStepControls[] = {
    "btn_AddSMS_NetURL", "listboxex_impane_qq2009", "menubar", "edit_Number", "edit_PreviewImage_bottom_sec_Color",
    "combobox_sendtime", "edit_hadSendSmsFirst_sendBday", "edit_hadSendSmsFirst_sendEday",
    "edit_DaySendAmount_sendBday", "edit_DaySendAmount_sendEday", "edit_listPageNum_CurPage",
    "static_listPageNum_BehindNote", "edit_listPageNum_CurPage_Sms", "static_listPageNum_BehindNote_Sms",
    "btn_ListFirstPage_Sms", "btn_ListPrePage_Sms", "btn_ListNextPage_Sms", "btn_ListEndPage_Sms",
    "btn_ListGoPage_Sms", "static_listPageNum_FrontNote_Sms", "edit_listPageNum_CurPage_Color",
    "static_listPageNum_BehindNote_Color", "btn_ListFirstPage_Color", "btn_ListPrePage_Color",
    "btn_ListNextPage_Color", "btn_ListEndPage_Color", "btn_ListGoPage_Color", "static_listPageNum_FrontNote_Color",
    "SendListDealNote", "SendListDealNote_Color", "combobox_Search_Addr", "SendBusiSms_btn", "view_ProgressGif",
    "layout_top_busi_pic", "copyright_text",
};

const char* const kFilterControls[] = {
    "combobox_subAccountInfo_SendSuccRate",    "static_subAccountInfo_SendSuccRate",
    "combobox_subAccountInfo_DaySendAmount",   "static_subAccountInfo_DaySendAmount",
    "combobox_subAccountInfo_MonthSendAmount", "static_subAccountInfo_MonthSendAmount",
    "btn_MonthSendAmount_check",               "combobox_subAccountInfo_hadSendSms",
    "static_subAccountInfo_hadSendSms",        "combobox_subAccountInfo_receiveSms",
    "static_subAccountInfo_receiveSms",        "btn_receiveSms_check",
    "combobox_subAccountInfo_timingSms",       "static_subAccountInfo_timingSms",
    "btn_timingSms_check",
};

// The pane as it shows: node texts, and each leaf as "N text icon".
QStringList PaneRows(QWidget* hwnd)
{
    QStringList rows;
    SkinControl* list = uitest::Control(hwnd, "listboxex_impane_qq2009");
    for (const auto& node : list->Children()) {
        if (node->IsTemplate())
            continue;
        rows << node->GetName() + QLatin1Char(' ') + node->GetText();
        for (const auto& leaf : node->Children()) {
            SkinControl* item = leaf->GetItemElement();
            if (!item)
                continue;
            const QString index = item->GetName().section(QLatin1Char('_'), -1);
            SkinControl* icon = uitest::Control(hwnd, QStringLiteral("impane_item_icon_") + index);
            rows << QStringLiteral("  %1 %2 %3").arg(index, item->GetLabelElement()->GetText(), icon->ImageName());
        }
    }
    return rows;
}

using MainFrameCreateTest = FrameTest;

TEST_F(MainFrameCreateTest, MadeSizedAndResizableAndDeletedWithItsWindow)
{
    CMainFrame* frame = Make(true);
    ASSERT_NE(frame, nullptr);
    QWidget* hwnd = frame->GetHwnd();
    EXPECT_EQ(frame->GetSkinWindow()->LayoutName(), "mainframe");
    EXPECT_EQ(frame->RuntimeClassName(), "CMainFrame");
    // 980 by 660 is the starting size and 900 by 600 the floor that the corner drag below has to
    // reach.
    EXPECT_EQ(hwnd->size(), QSize(980, 660));
    EXPECT_EQ(hwnd->minimumSize(), QSize(900, 600));
    EXPECT_TRUE(hwnd->isVisible());

    // The right edge widens the window; the bottom-left corner stops at the minimum size.
    const QPoint right = hwnd->mapToGlobal(QPoint(hwnd->width() - 2, hwnd->height() / 2));
    QWidget* rightGrip = GripAt(hwnd, Qt::SizeHorCursor, hwnd->mapFromGlobal(right));
    ASSERT_NE(rightGrip, nullptr);
    // Moving the right edge 40 pixels to the right turns the width from 980 into 1020, and the
    // height stays 660.
    Drag(rightGrip, right, right + QPoint(40, 0));
    EXPECT_EQ(hwnd->size(), QSize(1020, 660));
    const QPoint corner = hwnd->mapToGlobal(QPoint(1, hwnd->height() - 2));
    QWidget* cornerGrip = GripAt(hwnd, Qt::SizeBDiagCursor, hwnd->mapFromGlobal(corner));
    ASSERT_NE(cornerGrip, nullptr);
    // Dragging the bottom-left corner by (+500, −500) pulls the left edge right and the bottom up,
    // far past the limits. Both sides clamp, so the size lands on exactly 900 by 600.
    Drag(cornerGrip, corner, corner + QPoint(500, -500));
    EXPECT_EQ(hwnd->size(), QSize(900, 600));
    // QRect::bottom is top + height − 1, so 599 means the status bar still reaches the last row of
    // a 600-high window.
    EXPECT_EQ(uitest::Control(hwnd, "layout_frame_status")->GetRect().bottom(), 599);

    // The system close destroys the window, and the object with it.
    uitest::SystemClose(hwnd);
    // Pending events are processed so the close can finish before MainFrameObject is read.
    uitest::ProcessEvents();
    EXPECT_EQ(MainFrameObject(), nullptr);
}

TEST_F(MainFrameCreateTest, EveryControlOfTheStepsAndOfTheEventTableExists)
{
    CMainFrame* frame = Make(true);
    ASSERT_NE(frame, nullptr);
    for (const char* name : kStepControls)
        EXPECT_NE(uitest::FindControl(Hwnd(), name), nullptr) << name;
    int rows = 0;
    // The table ends at the first row with no name. The row count is raised in the loop's
    // increment, so the skipped row is still counted in the 125.
    for (const auto* row = CMainFrame::kSkinEventMap; row->name; ++row, ++rows) {
        const QString name = QString::fromUtf16(row->name);
        // Items 2 and 10 of the pane are never made.
        if (name == "impane_item_template_user_name_2")
            continue;
        EXPECT_NE(uitest::FindControl(Hwnd(), name), nullptr) << name.toStdString();
    }
    EXPECT_EQ(rows, 125);
    // Each (name, code) pair once.
    for (const auto* a = CMainFrame::kSkinEventMap; a->name; ++a)
        for (const auto* b = a + 1; b->name; ++b)
            EXPECT_FALSE(QStringView(a->name) == QStringView(b->name) && a->code == b->code)
                << QString::fromUtf16(a->name).toStdString();
}

TEST_F(MainFrameCreateTest, TheFirstTaskStartsBeforeTheCreatorsWhichRunInTheirOrderAfterThePane)
{
    std::vector<QString> ran;
    bool taskRunningAtFirstCreator = false;
    bool paneBuiltAtFirstCreator = false;
    // Each set creator captures its own index by value. Only the first creator to run takes the
    // snapshot of the task thread and the pane; later ones just append their names.
    for (int i = 0; i < static_cast<int>(PageCreator::Count); ++i) {
        // Two creators left unset are skipped.
        if (i == 3 || i == 9)
            continue;
        SetPageCreator(static_cast<PageCreator>(i), [&, i](CMainFrame& frame) {
            if (ran.empty()) {
                taskRunningAtFirstCreator = frame.m_pTaskThread &&
                                            frame.m_pTaskThread->Name() == "GetCurLoginUserInfo" &&
                                            frame.m_pTaskThread->HasThread();
                paneBuiltAtFirstCreator =
                    uitest::FindControl(frame.GetHwnd(), "impane_item_template_user_name_0") != nullptr;
            }
            ran.push_back(QString::fromLatin1(PageCreatorName(static_cast<PageCreator>(i))));
        });
    }
    // The task body runs on the task thread while the test reads the flag, so the flag is atomic.
    std::atomic<bool> userInfoFetched{false};
    SetTaskBody(kTaskGetCurLoginUserInfo, [&](TaskContext&) {
        userInfoFetched = true;
        return 0;
    });
    ASSERT_NE(Make(true), nullptr);
    EXPECT_TRUE(taskRunningAtFirstCreator);
    EXPECT_TRUE(paneBuiltAtFirstCreator);
    // These thirteen names are every index except 3 and 9, in the order the frame calls them.
    EXPECT_EQ(ran, (std::vector<QString>{"CreateSmsRecipientList", "CreateSmsContentEdit", "CreateColorRecipientList",
                                         "CreateContactList", "CreateGroupTree", "CreateSendDatePicker",
                                         "CreateChildSendAmountDatePickers", "CreateSendSuccRateDatePickers",
                                         "CreateReceivedSmsList", "CreateTimedSmsList", "CreateChildAccountList",
                                         "CreatePayInfoList", "CreateOnlineHelpLists"}));
    EXPECT_TRUE(frametest::WaitUntil([&] { return userInfoFetched.load(); }));
    // The creators and the task body hold the locals by reference, so the frame has to be gone
    // before those locals are.
    Destroy(); // before the task's body loses what it writes into
}

TEST_F(MainFrameCreateTest, PaneForAnAdministratorAndForAUser)
{
    // Leaves 2 and 10 are absent from the rows, matching the pane items the event-map test skips.
    const QStringList admin = {
        "impane_node_AddrBook 通讯录",
        "  0 本地通讯录 impane_icon_address_book",
        "  1 黑名单管理 impane_icon_blacklist",
        "impane_node_message 信息管理",
        "  3 已发信息 impane_icon_message",
        "  4 定时短信 impane_icon_time",
        "  5 接收短信 impane_icon_accept",
        "  6 已发彩信 impane_icon_multimedia_msg",
        "impane_node_manage 个人资料",
        "  7 账户信息 impane_icon_manage",
        "  8 子账号管理 impane_icon_user",
        "  9 系统设置 impane_icon_pwd_change",
        "impane_node_chart 报表",
        "  11 发送成功率 impane_icon_chart_success",
        "  12 月发送量 impane_icon_calendar_month",
        "  13 日发送量 impane_icon_calendar_day",
        "  14 各账号发送量 impane_icon_chart_users",
    };
    ASSERT_NE(Make(true), nullptr);
    EXPECT_EQ(PaneRows(Hwnd()), admin);
    // Every icon was loaded from the skin's icon folder.
    platform::skin::SkinResourceStore* store = uitest::LoadSkin()->GetResourceStore();
    for (const char* icon : {"impane_icon_address_book", "impane_icon_chart_users", "impane_chart_main"})
        EXPECT_NE(store->FindImage(icon), nullptr) << icon;
    uitest::SaveScreenshot(Hwnd(), "mainframe_admin.png");
    uitest::Click(Hwnd(), "SendColorSms_btn");
    uitest::SaveScreenshot(Hwnd(), "mainframe_admin_color_page.png");
    m_frame->HideAllPagesBut("layout_hadSendSmsFirst", false);
    uitest::SaveScreenshot(Hwnd(), "mainframe_admin_sent_page.png");
    Destroy();

    ASSERT_NE(Make(false), nullptr);
    // The non-administrator pane is the administrator's without the sub-account leaf 8 and the
    // per-account chart leaf 14.
    QStringList user = admin;
    user.removeAll("  8 子账号管理 impane_icon_user");
    user.removeAll("  14 各账号发送量 impane_icon_chart_users");
    EXPECT_EQ(PaneRows(Hwnd()), user);
    uitest::SaveScreenshot(Hwnd(), "mainframe_user.png");
}

TEST_F(MainFrameCreateTest, FiltersHiddenOnlyForAUserBeforeTheWindowShows)
{
    // Make is bypassed here. The admin flag is set directly and Create is called alone, so the
    // window exists but has not been shown when the filters are checked.
    for (bool admin : {true, false}) {
        g_bIsAdmin = admin ? 1 : 0;
        m_frame = new CMainFrame;
        SetMainFrameObject(m_frame);
        ASSERT_TRUE(m_frame->Create());
        ASSERT_FALSE(Hwnd()->isVisible());
        for (const char* name : kFilterControls) {
            SkinControl* control = uitest::Control(Hwnd(), name);
            ASSERT_NE(control, nullptr) << name;
            // Each filter control is visible exactly when the flag is 1 and hidden for a user.
            EXPECT_EQ(control->IsVisible(), admin) << name;
        }
        Destroy();
    }
}

TEST_F(MainFrameCreateTest, StartValuesOfTheEditsAndTheFirstPage)
{
    // With the clock held at 09:05:41, the send time shows "09:05" and the seconds are dropped.
    core::ManualClock clock(QDateTime(QDate(2026, 3, 10), QTime(9, 5, 41)));
    core::ScopedClock scoped(clock);
    ASSERT_NE(Make(true), nullptr);
    auto* sendTime = qobject_cast<QLineEdit*>(uitest::Control(Hwnd(), "combobox_sendtime")->GetEditHwnd());
    ASSERT_NE(sendTime, nullptr);
    EXPECT_EQ(sendTime->text(), "09:05");
    EXPECT_FALSE(uitest::IsVisible(Hwnd(), "btn_AddSMS_NetURL"));
    EXPECT_EQ(uitest::Text(Hwnd(), "combobox_Search_Addr"), "请输入要查询的信息");
    EXPECT_TRUE(uitest::IsChecked(Hwnd(), "SendBusiSms_btn"));
    EXPECT_TRUE(uitest::IsVisible(Hwnd(), "layout_SendBusiSms"));

    // Digits only, with the typed limit of each edit.
    struct Case {
        const char* edit;
        const char* typed;
        const char* shown;
    };
    // Each case shows two rules. Letters are rejected wherever they fall ("4a2" becomes "42"), and
    // digits past the limit are dropped. The 13-digit number keeps its first 11, "13800138000",
    // and "12a345" stops at "12".
    for (const Case& c : {Case{"edit_hadSendSmsFirst_sendBday", "12a345", "12"},
                          Case{"edit_DaySendAmount_sendEday", "x9y", "9"},
                          Case{"edit_Number", "1380013800099", "13800138000"},
                          Case{"edit_PreviewImage_bottom_sec_Color", "1234", "12"},
                          Case{"edit_listPageNum_CurPage_Sms", "4a2", "42"}}) {
        // The edit is cleared first so the typed limit counts from an empty field.
        uitest::SetText(Hwnd(), c.edit, QString());
        uitest::Type(Hwnd(), c.edit, QString::fromLatin1(c.typed));
        EXPECT_EQ(uitest::Text(Hwnd(), c.edit), QString::fromLatin1(c.shown)) << c.edit;
    }
    // Text the program sets is not cut.
    uitest::SetText(Hwnd(), "edit_Number", "138001380001234");
    EXPECT_EQ(uitest::Text(Hwnd(), "edit_Number"), "138001380001234");
    // The paging controls were kept.
    EXPECT_EQ(m_frame->m_smsPaging.goPage, uitest::Control(Hwnd(), "btn_ListGoPage_Sms"));
    EXPECT_EQ(m_frame->m_colorPaging.frontNote, uitest::Control(Hwnd(), "static_listPageNum_FrontNote_Color"));
    EXPECT_EQ(m_frame->m_addrPaging.behindNote, uitest::Control(Hwnd(), "static_listPageNum_BehindNote"));
    EXPECT_EQ(m_frame->m_pSendListDealNoteColor, uitest::Control(Hwnd(), "SendListDealNote_Color"));
}

TEST_F(MainFrameCreateTest, LayoutsWithoutThePaneOrTheNoticeViewAndAFailedFirstTask)
{
    int notices = 0;
    int trays = 0;
    // The hooks count how often creation starts the login notice and adds the tray icon. Each Make
    // below is checked against these running totals.
    SetFrameHook(FrameHook::StartLoginNotice, [&](CMainFrame&, intptr_t) { ++notices; });
    SetFrameHook(FrameHook::AddTrayIcon, [&](CMainFrame&, intptr_t) { ++trays; });

    ASSERT_NE(Make(true), nullptr);
    EXPECT_EQ(notices, 1);
    Destroy();

    frametest::SkinCopy noPane("windows/mainframe.xml", [](QByteArray text) {
        return frametest::RemoveElement(text, "<navlist name=\"listboxex_impane_qq2009\"", "</navlist>");
    });
    // The pane is cut from the layout, yet creation still succeeds, the default page is still
    // checked, and the notice still starts, taking the total to 2.
    ASSERT_NE(Make(true, noPane.Config()), nullptr);
    EXPECT_EQ(uitest::FindControl(Hwnd(), "impane_item_template_user_name_0"), nullptr);
    EXPECT_TRUE(uitest::IsChecked(Hwnd(), "SendBusiSms_btn"));
    EXPECT_EQ(notices, 2);
    Destroy();

    // Only the placeholder's opening element is removed here, unlike the pane, which is removed up
    // to its closing tag.
    frametest::SkinCopy noNotice("windows/mainframe.xml", [](QByteArray text) {
        return frametest::RemoveElement(text, "<placeholder name=\"view_ProgressGif\"");
    });
    ASSERT_NE(Make(true, noNotice.Config()), nullptr);
    // The notice total stays at 2 without the view. The tray icon is still added, making one per
    // successful creation: 3.
    EXPECT_EQ(notices, 2);
    EXPECT_EQ(trays, 3);
    Destroy();

    // The default skin is loaded again after the copies, so the failure below is tested on the
    // shipped layout.
    uitest::LoadSkin();
    FailNextTaskThreadCreationForTesting();
    m_frame = new CMainFrame;
    SetMainFrameObject(m_frame);
    // When the first task's thread cannot be made, Create fails, no window is left, and the tray
    // count stays at 3.
    EXPECT_FALSE(m_frame->Create());
    EXPECT_EQ(m_frame->GetHwnd(), nullptr);
    EXPECT_EQ(trays, 3);
}

TEST_F(MainFrameCreateTest, WithoutItsLayoutTheWindowIsNotMade)
{
    // Renaming the window element leaves the skin without a "mainframe" layout.
    frametest::SkinCopy skin("windows/mainframe.xml", [](QByteArray text) {
        return text.replace("<window name=\"mainframe\"", "<window name=\"otherframe\"");
    });
    EXPECT_EQ(Make(true, skin.Config()), nullptr);
    // The frame object is still registered even though Make returned null; it simply has no
    // window.
    ASSERT_NE(MainFrameObject(), nullptr);
    EXPECT_EQ(MainFrameObject()->GetHwnd(), nullptr);
}

} // namespace
