// The sub-account form (create and modify) and the quota dialog, opened from the page as the
// user opens them: their checks, what they send, and how each answer ends.
#include "SubAccountTestSupport.h"

#include "accounts/subaccounts/CAssignChildAccoutDlg.h"
#include "shell/dialogs/PopupPlacement.h"
#include "shell/login/LoginGlobals.h"
#include "uisupport/PopupRows.h"

#include <QLineEdit>

using namespace subaccounttest;

namespace {

// Twenty characters. The modify test checks that a name this long goes back unchanged, not cut.
const QString kTwentyChars = QStringLiteral("一二三四五六七八九十甲乙丙丁戊己庚辛壬癸");
// zhangsan's row carries sub-number 101, which the modify test reads back from the form and from
// the request.
const QList<UserRow> kAdminAndLongName = {
    {QStringLiteral("demo"), QStringLiteral("管理员")},
    {QStringLiteral("zhangsan"), kTwentyChars, QStringLiteral("0"), QStringLiteral("101")},
};

// Returns false when the control's edit is not a QLineEdit, so a missing edit counts as writable.
bool IsReadOnly(ModalContext& m, const QString& edit)
{
    auto* line = qobject_cast<QLineEdit*>(m.Control(edit)->GetEditHwnd());
    return line && line->isReadOnly();
}

// The form's fields as a user fills them.
struct FormInput {
    QString name = QStringLiteral("王五");
    QString login = QStringLiteral("wangwu");
    QString password = QStringLiteral("Pass12");
    QString confirmation = QStringLiteral("Pass12");
};

// The login name is skipped when it is read-only, as in modify mode, so one FormInput serves both
// modes.
void Fill(ModalContext& m, const FormInput& in)
{
    m.SetText(QStringLiteral("edit_addchildaccout_name"), in.name);
    if (!IsReadOnly(m, QStringLiteral("edit_addchildaccout_loginname")))
        m.SetText(QStringLiteral("edit_addchildaccout_loginname"), in.login);
    m.SetText(QStringLiteral("edit_addchildaccout_userpwd"), in.password);
    m.SetText(QStringLiteral("edit_addchildaccout_twopwd"), in.confirmation);
}

class ChildAccountFormTest : public SubAccountTest {
protected:
    void SetUp() override
    {
        SubAccountTest::SetUp();
        shell::g_strSupportMoSms = QStringLiteral("Y");
    }
    // Opens the form (modify mode on zhangsan's row), fills it, saves once; `after` sees the form
    // after the save's message (while it is still open, if it is).
    void SaveForm(bool modify, const FormInput& in, const std::function<void(ModalContext&)>& after = {},
                  const std::function<void()>& beforeSave = {})
    {
        OpenPage(kAdminAndLongName);
        if (modify)
            Select(QStringLiteral("zhangsan"));
        s_double->ClearRequests();
        m_boxButtons.clear();
        m_formStayedOpen = false;
        m_script.Then([&](ModalContext& form) {
            EXPECT_EQ(form.Request().className, QStringLiteral("CAddChildAccoutDlg"));
            Fill(form, in);
            if (beforeSave)
                beforeSave();
            form.Click(QStringLiteral("btn_true"));
            // Read straight after the save's message: refused and failed saves keep the form open,
            // and a successful save closes it.
            m_formStayedOpen = form.Window()->isVisible();
            if (after)
                after(form);
        });
        Click(modify ? "btn_ChildAccoutMgr_Modify" : "btn_ChildAccoutMgr_New");
    }
    QList<RecordedRequest> Saves() const
    {
        QList<RecordedRequest> saves = RequestsOf(QStringLiteral("CreateCpyUser"));
        saves += RequestsOf(QStringLiteral("UpdateCpyUser"));
        return saves;
    }
    // Empty when no box has been shown.
    QString LastBox() const { return BoxTexts().isEmpty() ? QString() : BoxTexts().last(); }

    bool m_formStayedOpen = false;
};

TEST(ChildAccountLoginName, RuleOfLettersAndDigits)
{
    struct Case {
        const char* name;
        bool valid;
    };
    // Valid means 3 to 12 letters or digits, not all digits. For example, x98765432109 is exactly
    // 12 and passes, while ab is too short and 12345 is all digits.
    const Case cases[] = {{"abc", true},    {"x98765432109", true}, {"A1b2", true},   {"ab", false},
                          {"12345", false}, {"ab_cd", false},       {"张3abc", false}, {"", false}};
    for (const Case& c : cases)
        EXPECT_EQ(accounts::IsValidLoginName(QString::fromUtf8(c.name)), c.valid) << c.name;
}

TEST_F(ChildAccountFormTest, CreateChecksTheInputAndSendsItTrimmed)
{
    struct Case {
        const char* name;
        FormInput input;
        QString box;
    };
    const QString loginRule = QStringLiteral("登录名称长度为3-12个字符，有效字符为：英文字母或数字，且不能全为数字，请调整！");
    // Fields left out of a FormInput keep their defaults. So {{}, wangwu} has an empty name but
    // still Pass12 for both passwords, and the first case empties only the two passwords. Pass12
    // against pass12 shows the confirmation is compared with letter case.
    const QList<Case> refused = {
        {"no password", {QStringLiteral("王五"), QStringLiteral("wangwu"), {}, {}},
         QStringLiteral("姓名、登陆名称、密码为必填项，请调整！")},
        {"no name", {{}, QStringLiteral("wangwu")}, QStringLiteral("姓名、登陆名称、密码为必填项，请调整！")},
        {"two letters", {QStringLiteral("王五"), QStringLiteral("ab")}, loginRule},
        {"digits only", {QStringLiteral("王五"), QStringLiteral("12345")}, loginRule},
        {"underscore", {QStringLiteral("王五"), QStringLiteral("ab_cd")}, loginRule},
        {"letter case of the confirmation",
         {QStringLiteral("王五"), QStringLiteral("wangwu"), QStringLiteral("Pass12"), QStringLiteral("pass12")},
         QStringLiteral("用户密码和确认密码不一致，请调整！")},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.name);
        SaveForm(false, c.input);
        EXPECT_EQ(LastBox(), c.box);
        EXPECT_TRUE(m_formStayedOpen);
        EXPECT_TRUE(Saves().isEmpty());
    }

    s_double->Script(QStringLiteral("CreateCpyUser"), Code(QStringLiteral("0")));
    // Spaces around the name and the login are trimmed in the request. abc is the shortest valid
    // login name.
    SaveForm(false, {QStringLiteral(" 王五 "), QStringLiteral("abc "), QStringLiteral("Pass12"), QStringLiteral("Pass12")},
             [](ModalContext& form) {
                 EXPECT_FALSE(uitest::SaveScreenshot(form.Window(), QStringLiteral("subaccount_form_create.png")).isEmpty());
             });
    EXPECT_EQ(LastBox(), QStringLiteral("创建子账号成功"));
    EXPECT_FALSE(m_formStayedOpen);
    EXPECT_EQ(Fetches(), 1); // the refresh after the success
    const auto saves = RequestsOf(QStringLiteral("CreateCpyUser"));
    ASSERT_EQ(saves.size(), 1);
    // Department, UserTel and SubNumber go out as empty elements.
    EXPECT_EQ(saves[0].text, QStringLiteral("<Request><accessToken>%1</accessToken><APIType>CreateCpyUser</APIType>"
                                            "<LoginedUid>10001</LoginedUid><UserName>王五</UserName><LoginName>abc</LoginName>"
                                            "<Department></Department><UserTel></UserTel><UserPwd>Pass12</UserPwd>"
                                            "<SubNumber></SubNumber></Request>\r\n")
                                 .arg(kToken));
    // The password never appears in the log.
    EXPECT_FALSE(Log().contains(QStringLiteral("Pass12")));
}

TEST_F(ChildAccountFormTest, ModifyStartsFromTheRowAndAnEmptyPasswordKeepsTheOldOne)
{
    s_double->Script(QStringLiteral("UpdateCpyUser"), Code(QStringLiteral("0")));
    struct Case {
        const char* name;
        QString password;
        QString confirmation;
    };
    // Whether the password is empty, or only the confirmation is filled, UserPwd goes out empty
    // and no mismatch is reported.
    const Case cases[] = {{"no password", {}, {}}, {"only the confirmation", {}, QStringLiteral("other1")}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FormInput in;
        in.name = kTwentyChars; // as the row shows it: goes back whole
        in.password = c.password;
        in.confirmation = c.confirmation;
        SaveForm(true, in);
        const auto saves = RequestsOf(QStringLiteral("UpdateCpyUser"));
        ASSERT_EQ(saves.size(), 1);
        EXPECT_EQ(saves[0].Field(QStringLiteral("UserPwd")), QString());
        EXPECT_EQ(saves[0].Field(QStringLiteral("UserName")), kTwentyChars);
        EXPECT_EQ(saves[0].Field(QStringLiteral("LoginName")), QStringLiteral("zhangsan"));
        EXPECT_EQ(saves[0].Field(QStringLiteral("SubNumber")), QStringLiteral("101"));
        EXPECT_EQ(LastBox(), QStringLiteral("修改子账号成功"));
    }

    // The form in modify mode: filled from the row, login name read-only, the password note shown.
    shell::g_strSupportMoSms = QStringLiteral("y");
    OpenPage(kAdminAndLongName);
    Select(QStringLiteral("zhangsan"));
    m_script.Then([&](ModalContext& form) {
        EXPECT_EQ(form.Text(QStringLiteral("edit_addchildaccout_name")), kTwentyChars);
        EXPECT_EQ(form.Text(QStringLiteral("edit_addchildaccout_childnum")), QStringLiteral("101"));
        EXPECT_TRUE(IsReadOnly(form, QStringLiteral("edit_addchildaccout_loginname")));
        EXPECT_FALSE(IsReadOnly(form, QStringLiteral("edit_addchildaccout_childnum")));
        EXPECT_TRUE(uitest::IsVisible(form.Window(), QStringLiteral("layout_addchildaccout_static5")));
        EXPECT_FALSE(uitest::IsVisible(form.Window(), QStringLiteral("static_addchildaccout_userpwd2")));
        EXPECT_EQ(form.Window()->windowTitle(), QStringLiteral("修改子账号"));
        EXPECT_FALSE(uitest::SaveScreenshot(form.Window(), QStringLiteral("subaccount_form_modify.png")).isEmpty());
        // With the name emptied, the modify form's required-field message names only name and
        // login, not the password.
        form.SetText(QStringLiteral("edit_addchildaccout_name"), QString());
        form.Click(QStringLiteral("btn_true"));
    });
    Click("btn_ChildAccoutMgr_Modify");
    EXPECT_EQ(LastBox(), QStringLiteral("姓名、登陆名称为必填项，请调整！"));

    // Any other SupportMoSms keeps the sub-number read-only.
    shell::g_strSupportMoSms = QStringLiteral("N");
    Select(QStringLiteral("zhangsan"));
    m_script.Then([&](ModalContext& form) { EXPECT_TRUE(IsReadOnly(form, QStringLiteral("edit_addchildaccout_childnum"))); });
    Click("btn_ChildAccoutMgr_Modify");
}

TEST_F(ChildAccountFormTest, FailedSavesKeepTheInput)
{
    struct Case {
        const char* name;
        std::function<void()> arrange;
        QString box;
        QString button;
        int refreshes;
    };
    // The button checked is each box's first one. Only the session code 52 offers the force-quit
    // button, and only the unreadable reply triggers a refresh. Each arrange runs after Fill and
    // just before the save click, so the fault or script hits the save and not the page load.
    const QList<Case> cases = {
        {"taken", [] { s_double->Script(QStringLiteral("CreateCpyUser"), Code(QStringLiteral("1"), QStringLiteral("登录名称已存在"))); },
         QStringLiteral("创建子账号失败，原因：登录名称已存在"), QStringLiteral("确定"), 0},
        {"52", [] { s_double->Script(QStringLiteral("CreateCpyUser"), Code(QStringLiteral("52"), QStringLiteral("会话失效"))); },
         QStringLiteral("创建子账号失败，原因：会话失效"), QStringLiteral("强制退出"), 0},
        {"refused", [] { s_double->Fault(QStringLiteral("refuse"), 1); }, QStringLiteral("创建子账号请求失败"),
         QStringLiteral("确定"), 0},
        {"garbage",
         [] { s_double->Script(QStringLiteral("CreateCpyUser"), ScriptedReply::Raw(QStringLiteral("<<garbage>> not a reply</Response>"))); },
         QStringLiteral("无法读取服务器的应答，请刷新后查看是否已生效！"), QStringLiteral("确定"), 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SaveForm(
            false, {},
            [](ModalContext& form) {
                EXPECT_EQ(form.Text(QStringLiteral("edit_addchildaccout_loginname")), QStringLiteral("wangwu"));
            },
            c.arrange);
        // Cleared after each case so a fault cannot reach the next one.
        s_double->ClearFaults();
        EXPECT_TRUE(m_formStayedOpen);
        EXPECT_EQ(LastBox(), c.box);
        EXPECT_EQ(m_boxButtons.value(0), c.button);
        EXPECT_EQ(Fetches(), c.refreshes);
    }
    // This stays true across every failed save as well.
    EXPECT_FALSE(Log().contains(QStringLiteral("Pass12")));
}

// ---- quota ----------------------------------------------------------------------------------


// The administrator has none of the first kind left unless `firstAdminLeft` says otherwise.
ScriptedReply QuotaReply(const char* firstAdminLeft = "0")
{
    // Judging from the picker checks below, each kind carries a code, a name, the sub-account's
    // count and the administrator's count. With the default, the administrator has 0 of the first
    // kind.
    ScriptedReply reply;
    reply.items = {QuotaKind("101", "普通短信", "200", firstAdminLeft), QuotaKind("810", "网址短信", "0", "300"),
                   QuotaKind("809", "彩信", "5", "50")};
    return reply;
}

class QuotaTest : public ChildAccountFormTest {
protected:
    void SetUp() override
    {
        ChildAccountFormTest::SetUp();
        // Every quota test starts with this reply, and some scripts a different one.
        s_double->Script(QStringLiteral("GetCpyUserSmsNum"), QuotaReply());
    }
    // Opens the quota dialog on zhangsan; `drive` acts on it.
    void Assign(const std::function<void(ModalContext&)>& drive)
    {
        OpenPage(kAdminAndLongName);
        Select(QStringLiteral("zhangsan"));
        s_double->ClearRequests();
        s_double->Script(QStringLiteral("ListCpyUsers"), ListReply(kAdminAndLongName));
        m_boxButtons.clear();
        m_script.Then([&](ModalContext& form) {
            EXPECT_EQ(form.Request().className, QStringLiteral("CAssignChildAccoutDlg"));
            drive(form);
        });
        Click("btn_ChildAccoutMgr_Assign");
    }
    // The popup's rows, and its height, for the current direction.
    QStringList Pick(ModalContext& form, int row = -1, int* height = nullptr)
    {
        QStringList items;
        m_script.Then([&](ModalContext& popup) {
            items = popup.Request().items;
            uitest::SaveScreenshot(popup.Window(), QStringLiteral("subaccount_quota_popup.png"));
            if (height)
                *height = popup.Window()->height();
            if (row >= 0)
                popup.Pick(QStringLiteral("combobox_popup_listbox"), row);
            else
                popup.Dismiss();
        });
        form.Control(QStringLiteral("comboBox_SmsKindAndNum"))->RaiseEvent(platform::skin::SKIN_EVENT_SELECT);
        return items;
    }
    static void Deduct(ModalContext& form, bool deduct)
    {
        // Checks the reduce radio for true and the increase radio for false.
        form.Control(deduct ? QStringLiteral("radio_AssignSignReduce") : QStringLiteral("radio_AssignSignIncrease"))->Select(1);
    }
};

TEST_F(QuotaTest, PickerOffersTheDirectionsCountsAndTheSendCarriesTheKindAndSign)
{
    s_double->Script(QStringLiteral("UpdateSubAccount"), Code(QStringLiteral("0")));
    Assign([&](ModalContext& form) {
        EXPECT_EQ(form.Text(QStringLiteral("edit_SubAccountLoginName")), QStringLiteral("zhangsan"));
        EXPECT_EQ(form.Text(QStringLiteral("comboBox_SmsKindAndNum")), QStringLiteral("-请选择-"));
        int height = 0;
        // Adding offers the administrator's counts and leaves out a kind the administrator has 0
        // of. Two rows give the height of a two-row list.
        EXPECT_EQ(Pick(form, -1, &height), (QStringList{"网址短信(300)", "彩信(50)"})); // adding: the administrator's
        EXPECT_EQ(height, shell::PopupListHeight(2));
        Deduct(form, true);
        // Deducting offers the sub-account's counts and leaves out the kind it has 0 of.
        EXPECT_EQ(Pick(form, 0), (QStringList{"普通短信(200)", "彩信(5)"})); // deducting: the sub-account's
        EXPECT_EQ(form.Text(QStringLiteral("comboBox_SmsKindAndNum")), QStringLiteral("普通短信(200)"));
        EXPECT_FALSE(uitest::SaveScreenshot(form.Window(), QStringLiteral("subaccount_quota.png")).isEmpty());

        // Refused before anything is sent.
        form.Click(QStringLiteral("btn_true"));
        EXPECT_EQ(LastBox(), QStringLiteral("请输入短信数量！"));
        form.SetText(QStringLiteral("edit_AssignHandNum"), QStringLiteral("50"));
        // The kind picked while deducting keeps its code after switching to adding.
        Deduct(form, false);
        form.Click(QStringLiteral("btn_true"));
    });
    EXPECT_EQ(BoxTexts().last(), QStringLiteral("充值成功"));
    EXPECT_EQ(Fetches(), 1);
    const auto sent = RequestsOf(QStringLiteral("UpdateSubAccount"));
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent[0].text, QStringLiteral("<Request><accessToken>%1</accessToken><APIType>UpdateSubAccount</APIType>"
                                           "<LoginedUid>10001</LoginedUid><SubAccountLoginName>zhangsan</SubAccountLoginName>"
                                           "<SmsKind>101</SmsKind><HandNum>50</HandNum><Remark></Remark></Request>\r\n")
                                .arg(kToken));
    // The dialog fetches zhangsan's counts once, when it opens.
    const auto fetch = RequestsOf(QStringLiteral("GetCpyUserSmsNum"));
    ASSERT_EQ(fetch.size(), 1);
    EXPECT_EQ(fetch[0].Field(QStringLiteral("LoginName")), QStringLiteral("zhangsan"));

    // Deducting sends the number with a minus and the note.
    Assign([&](ModalContext& form) {
        Deduct(form, true);
        Pick(form, 1);
        form.SetText(QStringLiteral("edit_AssignHandNum"), QStringLiteral("5"));
        form.SetText(QStringLiteral("edit_AssignRemark"), QStringLiteral(" 月底回收 "));
        form.Click(QStringLiteral("btn_true"));
    });
    EXPECT_EQ(BoxTexts().last(), QStringLiteral("扣量成功"));
    const auto deduct = RequestsOf(QStringLiteral("UpdateSubAccount"));
    ASSERT_EQ(deduct.size(), 1);
    EXPECT_EQ(deduct[0].Field(QStringLiteral("SmsKind")), QStringLiteral("809"));
    EXPECT_EQ(deduct[0].Field(QStringLiteral("HandNum")), QStringLiteral("-5"));
    EXPECT_EQ(deduct[0].Field(QStringLiteral("Remark")), QStringLiteral("月底回收"));
}

TEST_F(QuotaTest, ThreeKindsShowWholeUnderTheCombobox)
{
    // With 120 left to the administrator, the first kind is offered too, so adding lists all
    // three.
    s_double->Script(QStringLiteral("GetCpyUserSmsNum"), QuotaReply("120"));
    uitest::PopupRows rows;
    QStringList items;
    bool under = false;
    Assign([&](ModalContext& form) {
        m_script.Then([&](ModalContext& popup) {
            items = popup.Request().items;
            rows = uitest::MeasurePopupRows(popup.Window());
            under = uitest::OpensUnder(popup.Window(), form.Window(), QStringLiteral("comboBox_SmsKindAndNum"));
            uitest::SaveScreenshot(popup.Window(), QStringLiteral("quota_kind_popup.png"));
            popup.Pick(QStringLiteral("combobox_popup_listbox"), 2);
        });
        // A real mouse click on the combobox, not the raised SELECT event the other tests use.
        uitest::MouseClick(form.Window(), QStringLiteral("comboBox_SmsKindAndNum"));
        uitest::SaveScreenshot(form.Window(), QStringLiteral("quota_form.png"));
        form.Click(QStringLiteral("btn_closewin"));
    });
    EXPECT_EQ(items, (QStringList{"普通短信(120)", "网址短信(300)", "彩信(50)"}));
    EXPECT_EQ(uitest::WholeRowsFault(rows, 3), QString());
    EXPECT_TRUE(under);
}

TEST_F(QuotaTest, NoKindOrALostSessionKeepsTheFormOpen)
{
    // The picker's height follows the row count up to 5 rows: 3 rows give a three-row height, and
    // 6 rows give a five-row height.
    EXPECT_EQ(accounts::CAssignChildAccoutDlg::PickerHeight(3), shell::PopupListHeight(3));
    EXPECT_EQ(accounts::CAssignChildAccoutDlg::PickerHeight(6), shell::PopupListHeight(5));
    s_double->Script(QStringLiteral("UpdateSubAccount"), Code(QStringLiteral("51"), QStringLiteral("会话失效")));
    bool openAfter = false;
    Assign([&](ModalContext& form) {
        form.SetText(QStringLiteral("edit_AssignHandNum"), QStringLiteral("10"));
        form.Click(QStringLiteral("btn_true"));
        EXPECT_EQ(LastBox(), QStringLiteral("请选择信息类型！"));
        // Text that matches no offered kind is refused just like no kind at all.
        form.SetText(QStringLiteral("comboBox_SmsKindAndNum"), QStringLiteral("短信(3)")); // no such kind
        form.Click(QStringLiteral("btn_true"));
        EXPECT_EQ(LastBox(), QStringLiteral("请选择信息类型！"));
        EXPECT_TRUE(RequestsOf(QStringLiteral("UpdateSubAccount")).isEmpty());
        // Row 0 while adding is the URL kind, which gives a valid request that the session error
        // then fails.
        Pick(form, 0);
        form.Click(QStringLiteral("btn_true"));
        openAfter = form.Window()->isVisible();
    });
    // The form stays open, the box offers force quit, and no refresh follows.
    EXPECT_TRUE(openAfter);
    EXPECT_EQ(BoxTexts().last(), QStringLiteral("分配条数失败，原因：会话失效"));
    EXPECT_EQ(m_boxButtons.last(), QStringLiteral("强制退出"));
    EXPECT_EQ(Fetches(), 0);
}

TEST_F(QuotaTest, TwoKindsOfOneNameSendThePickedKind)
{
    ScriptedReply kinds;
    // All three kinds share one name. The 101 and 303 entries also have equal counts, so only the
    // row picked can tell them apart.
    kinds.items = {QuotaKind("101", "行业短信", "300", "10"), QuotaKind("202", "行业短信", "500", "20"),
                   QuotaKind("303", "行业短信", "300", "10")};
    s_double->Script(QStringLiteral("GetCpyUserSmsNum"), kinds);
    s_double->Script(QStringLiteral("UpdateSubAccount"), Code(QStringLiteral("0")));
    struct Case {
        const char* name;
        bool deduct;        // the direction of the pick
        int row;            // the popup row picked
        bool switchAfter;   // the direction changed after the pick
        const char* sent;   // SmsKind
    };
    // The code sent always follows the row picked. Equal text in row 2 still gives 303, and a pick
    // survives a change of direction.
    const Case cases[] = {
        {"second of two names while adding", false, 1, false, "202"},
        {"second of two names while deducting", true, 1, false, "202"},
        {"a pick kept across a change of direction", true, 1, true, "202"},
        {"same name and count: the row tells", false, 2, false, "303"},
        {"the first stays the first", false, 0, true, "101"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Assign([&](ModalContext& form) {
            Deduct(form, c.deduct);
            Pick(form, c.row);
            if (c.switchAfter)
                Deduct(form, !c.deduct);
            form.SetText(QStringLiteral("edit_AssignHandNum"), QStringLiteral("5"));
            form.Click(QStringLiteral("btn_true"));
        });
        const auto sent = RequestsOf(QStringLiteral("UpdateSubAccount"));
        ASSERT_EQ(sent.size(), 1);
        EXPECT_EQ(sent[0].Field(QStringLiteral("SmsKind")), QString::fromUtf8(c.sent));
    }

    // A kind typed rather than picked is found by its whole entry, then by its name.
    Assign([&](ModalContext& form) {
        form.SetText(QStringLiteral("comboBox_SmsKindAndNum"), QStringLiteral("行业短信(20)"));
        form.SetText(QStringLiteral("edit_AssignHandNum"), QStringLiteral("5"));
        form.Click(QStringLiteral("btn_true"));
    });
    const auto typed = RequestsOf(QStringLiteral("UpdateSubAccount"));
    ASSERT_EQ(typed.size(), 1);
    EXPECT_EQ(typed[0].Field(QStringLiteral("SmsKind")), QStringLiteral("202"));
}

} // namespace
