// The settings dialog's company tab against the service double: what GetCpyInfo fills, what the
// apply sends and how each answer is told, the verification links and the province popup.
#include "accounts/SettingsTestSupport.h"

#include "platform/skin/SkinControl.h"
#include "shell/dialogs/PopupPlacement.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

using namespace settingstest;
using uitest::ModalContext;

namespace {

class CompanyTabTest : public SettingsFixture {
protected:
    // Looks among all plain-text edits of the dialog for the one with the description's control
    // id; returns null when none has it.
    static QPlainTextEdit* DescriptionEdit(const ModalContext& m)
    {
        for (QPlainTextEdit* edit : m.Window()->findChildren<QPlainTextEdit*>()) {
            if (platform::skin::ControlIdOf(edit) == accounts::CSmsSystemSetDlg::kCpyInfoEditId)
                return edit;
        }
        return nullptr;
    }
    static QLineEdit* LineEdit(const ModalContext& m, const char* name)
    {
        // qobject_cast gives null when the skin control's edit is not a QLineEdit.
        return qobject_cast<QLineEdit*>(m.Control(QString::fromUtf8(name))->GetEditHwnd());
    }
};

TEST_F(CompanyTabTest, EveryControlShowsItsFieldAndALongValueReturnsWhole)
{
    // CompanyReply's first field is the mail, and the long value put there must show in the mail
    // edit and return unshortened in the apply.
    ScriptedReply reply = CompanyReply();
    const QString longMail = QStringLiteral("a123456789b123456789c123456789@example.x"); // 40 characters
    reply.fields[0].second = longMail;
    s_double->Script(QStringLiteral("GetCpyInfo"), reply);

    // Page 0 opens on the company tab, as the first check confirms. The step runs while the dialog
    // is modal.
    Open(0, [&](ModalContext& m) {
        EXPECT_TRUE(uitest::IsChecked(m.Window(), QStringLiteral("tab_baseInfo")));
        EXPECT_TRUE(uitest::IsVisible(m.Window(), QStringLiteral("layout_baseInfo")));
        // Every control with the value CompanyReply gave it. The nickname edit holds the contact
        // person, which the apply sends as CpyLinkman. The mail link shows its not-yet-verified
        // text for the default reply.
        const QList<QPair<const char*, QString>> shown = {
            {"edit_baseInfo_CpyMail", longMail},
            {"edit_baseInfo_CpyTel", QStringLiteral("010-88886666")},
            {"edit_baseInfo_CpyIm", QStringLiteral("12345678")},
            {"edit_baseInfo_CpyAddress", QStringLiteral("长安街1号")},
            {"edit_baseInfo_CpyName", QStringLiteral("测试科技有限公司")},
            {"edit_baseInfo_CpySignName", QStringLiteral("测试")},
            {"edit_baseInfo_CpyNickName", QStringLiteral("李四")},
            {"combobox_baseInfo_CpyProvince", QStringLiteral("上海")},
            {"edit_baseInfo_Vocation", QStringLiteral("软件")},
            {"edit_baseInfo_IDCard", QStringLiteral("110101199001011234")},
            {"edit_baseInfo_CpyMobile", QStringLiteral("13900001111")},
            {"edit_baseInfo_userid", QStringLiteral("测试企业")},
            {"btn_link_mailverify", QStringLiteral("点击验证")},
        };
        // The control's name goes into any failure message, so a wrong field can be found in the
        // table.
        for (const auto& [name, text] : shown)
            EXPECT_EQ(m.Text(QString::fromUtf8(name)), text) << name;
        ASSERT_NE(DescriptionEdit(m), nullptr);
        EXPECT_EQ(DescriptionEdit(m)->toPlainText(), QStringLiteral("第一行\n第二行"));
        // After a good read the phone link is enabled; after a failed read it is not (see
        // AnUnreadTabSendsNothing).
        EXPECT_TRUE(uitest::IsEnabled(m.Window(), QStringLiteral("btn_link_phoneverify")));
        EXPECT_TRUE(LineEdit(m, "edit_baseInfo_CpyMobile")->isReadOnly());
        EXPECT_TRUE(LineEdit(m, "edit_baseInfo_userid")->isReadOnly());
        EXPECT_FALSE(LineEdit(m, "edit_baseInfo_CpyMail")->isReadOnly());
        // Polishing applies the style first, so the palette read next is the one the editor is
        // drawn with.
        DescriptionEdit(m)->ensurePolished();
        EXPECT_EQ(DescriptionEdit(m)->palette().color(QPalette::Text), QColor(80, 80, 80));
        // Enter in the description starts a new line and sends nothing; Enter in a one-line
        // field applies the tab.
        DescriptionEdit(m)->setFocus();
        DescriptionEdit(m)->moveCursor(QTextCursor::End);
        QTest::keyClick(DescriptionEdit(m), Qt::Key_Return);
        QTest::keyClicks(DescriptionEdit(m), QStringLiteral("3"));
        EXPECT_EQ(DescriptionEdit(m)->toPlainText(), QStringLiteral("第一行\n第二行\n3"));
        // Return in the description added a line and "3", and sent no change.
        EXPECT_TRUE(RequestsOf(QStringLiteral("ChangeCpyInfo")).isEmpty());
        LineEdit(m, "edit_baseInfo_CpyMail")->setFocus();
        // Return here applies the tab: exactly one ChangeCpyInfo goes out, carrying the typed
        // description with its new line.
        QTest::keyClick(LineEdit(m, "edit_baseInfo_CpyMail"), Qt::Key_Return);
    });

    const auto got = RequestsOf(QStringLiteral("GetCpyInfo"));
    ASSERT_EQ(got.size(), 1);
    EXPECT_EQ(got[0].text, QStringLiteral("<Request><accessToken>tok-123</accessToken><APIType>GetCpyInfo</APIType>"
                                          "<LoginedUid>10001</LoginedUid></Request>\r\n"));
    const auto changes = RequestsOf(QStringLiteral("ChangeCpyInfo"));
    ASSERT_EQ(changes.size(), 1);
    EXPECT_EQ(changes[0].Field(QStringLiteral("CpyMail")), longMail);
    EXPECT_EQ(changes[0].Field(QStringLiteral("CpyInfo")), QStringLiteral("第一行\n第二行\n3"));
}

TEST_F(CompanyTabTest, ApplySendsTheFourteenValuesAsTypedAndEscaped)
{
    // A Code with blanks around the 0 still counts as success.
    s_double->Script(QStringLiteral("ChangeCpyInfo"), CodeReply(QStringLiteral(" 0 ")));
    Open(0, [&](ModalContext& m) {
        // The name has the three characters XML must escape, and the description contains "]]>".
        // The request shows both escaped as entities.
        m.SetText(QStringLiteral("edit_baseInfo_CpyName"), QStringLiteral("A&B<C>公司"));
        m.SetText(QStringLiteral("edit_baseInfo_CpySignName"), QStringLiteral("演示"));
        DescriptionEdit(m)->setPlainText(QStringLiteral("说明 ]]> & 结束"));
        m.Click(QStringLiteral("btn_true"));
        EXPECT_TRUE(m.Window()->isVisible()); // the dialog stays open after an apply
    });
    const auto changes = RequestsOf(QStringLiteral("ChangeCpyInfo"));
    ASSERT_EQ(changes.size(), 1);
    // After the token, API type and uid come eleven fields in a fixed order, 3 + 11 = 14 values.
    // Values typed here are sent as typed, and untouched fields are sent as they were read.
    EXPECT_EQ(changes[0].text,
              QStringLiteral("<Request><accessToken>tok-123</accessToken><APIType>ChangeCpyInfo</APIType>"
                             "<LoginedUid>10001</LoginedUid><CpyMail>info@firm.example</CpyMail>"
                             "<CpyTel>010-88886666</CpyTel><CpyIm>12345678</CpyIm><CpyAddress>长安街1号</CpyAddress>"
                             "<CpyName>A&amp;B&lt;C&gt;公司</CpyName><CpySignName>演示</CpySignName>"
                             "<CpyInfo>说明 ]]&gt; &amp; 结束</CpyInfo><CpyLinkman>李四</CpyLinkman>"
                             "<CpyProvince>上海</CpyProvince><CpyVocation>软件</CpyVocation>"
                             "<CpyIDCard>110101199001011234</CpyIDCard></Request>\r\n"));
    EXPECT_EQ(Messages(), QStringList{QStringLiteral("公司基本资料修改成功！")});
    // A successful apply puts the typed sign name, in brackets, into the shell's global.
    EXPECT_EQ(shell::g_strSignName.Value(), QStringLiteral("【演示】"));
}

TEST_F(CompanyTabTest, EachAnswerToTheChangeIsTold)
{
    // `button` is the label of the message box's button. `signName` is the global sign name after
    // the apply. `errorLogged` says whether the xml.Load failure line appears in the log.
    struct Case {
        const char* what;
        ScriptedReply reply;
        QString fault; // "refuse": no reply at all
        QString message;
        QString button;
        QString signName;
        bool errorLogged;
    };
    // The global is set to this before every case, so only a successful apply can change it.
    const QString unchanged = QStringLiteral("【旧签名】");
    const QString desc = QStringLiteral("签名不合规");
    const QList<Case> cases = {
        {"success with blanks", CodeReply(QStringLiteral(" 0 ")), {}, QStringLiteral("公司基本资料修改成功！"),
         QStringLiteral("确定"), QStringLiteral("【】"), false},
        {"refused by the service", CodeReply(QStringLiteral("1"), desc), {},
         QStringLiteral("公司基本资料修改失败，原因：签名不合规"), QStringLiteral("确定"), unchanged, false},
        {"session gone", CodeReply(QStringLiteral("52"), desc), {}, QStringLiteral("公司基本资料修改失败，原因：签名不合规"),
         QStringLiteral("强制退出"), unchanged, false},
        {"no reply", CodeReply(QStringLiteral("0")), QStringLiteral("refuse"), QStringLiteral("公司基本资料修改请求失败！"),
         QStringLiteral("确定"), unchanged, false},
        {"unreadable reply (last: the log is the test's)", UnreadableReply(), {}, QStringLiteral("无法读取服务器的应答，请稍后查看修改是否已生效！"),
         QStringLiteral("确定"), unchanged, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        s_double->ClearFaults();
        s_double->ClearRequests();
        shell::g_strSignName = unchanged;
        m_boxButtons.clear();
        // Shown() keeps growing across cases, so only what this case adds is read.
        const int before = int(m_script.Shown().size());
        s_double->Script(QStringLiteral("ChangeCpyInfo"), c.reply);
        Open(0, [&](ModalContext& m) {
            // The sign name is cleared in every case, which makes success store just the empty
            // brackets "【】".
            m.SetText(QStringLiteral("edit_baseInfo_CpySignName"), QString());
            // The refusal is set inside the step, after the tab's GetCpyInfo was answered, so only
            // the change request is refused.
            if (!c.fault.isEmpty())
                s_double->Fault(c.fault, 1);
            m.Click(QStringLiteral("btn_true"));
        });
        QStringList shown;
        // Only CShowMsgDlg boxes count. The settings dialog itself is in Shown() too.
        for (size_t i = size_t(before); i < m_script.Shown().size(); ++i) {
            if (m_script.Shown()[i].className == QLatin1String("CShowMsgDlg"))
                shown << m_script.Shown()[i].text;
        }
        EXPECT_EQ(shown, QStringList{c.message});
        // Only the session-lost answer (Code 52) changes the button label.
        EXPECT_EQ(m_boxButtons, QStringList{c.button});
        EXPECT_EQ(shell::g_strSignName.Value(), c.signName);
        EXPECT_EQ(LogText().contains(QStringLiteral("Failed to call xml.Load, errorcode is")), c.errorLogged);
    }
}

TEST_F(CompanyTabTest, AnUnreadTabSendsNothing)
{
    struct Case {
        const char* what;
        ScriptedReply reply;
        QString fault;
        bool errorLogged;
    };
    const QList<Case> cases = {
        {"Code 1", CodeReply(QStringLiteral("1")), {}, false},
        {"no reply", CompanyReply(), QStringLiteral("refuse"), false},
        {"unreadable (logged; the log is the test's, so this case comes last)", UnreadableReply(), {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        s_double->ClearFaults();
        s_double->ClearRequests();
        const int before = int(m_script.Shown().size());
        s_double->Script(QStringLiteral("GetCpyInfo"), c.reply);
        // Set before Open, so the tab's own read is refused.
        if (!c.fault.isEmpty())
            s_double->Fault(c.fault, 1);
        Open(0, [&](ModalContext& m) {
            // After a failed read the fields stay empty and the phone link is disabled.
            EXPECT_EQ(m.Text(QStringLiteral("edit_baseInfo_CpyName")), QString());
            EXPECT_EQ(m.Text(QStringLiteral("edit_baseInfo_userid")), QString());
            EXPECT_FALSE(uitest::IsEnabled(m.Window(), QStringLiteral("btn_link_phoneverify")));
            // The click on the disabled link must open no address, which is checked after the
            // loop.
            m.Click(QStringLiteral("btn_link_phoneverify"));
            m.Click(QStringLiteral("btn_true"));
        });
        EXPECT_EQ(RequestsOf(QStringLiteral("ChangeCpyInfo")).size(), 0);
        // Each case adds two modals, and the last one is the read-failure message. An apply after
        // a failed read sends nothing, so the read values cannot overwrite the service's data.
        ASSERT_EQ(int(m_script.Shown().size()), before + 2);
        EXPECT_EQ(m_script.Shown().back().text, QStringLiteral("公司基本资料读取失败，请关闭后重新打开设置！"));
        EXPECT_EQ(LogText().contains(QStringLiteral("[SPFTranMgr] Failed to call xml.Load, errorcode is")),
                  c.errorLogged);
    }
    EXPECT_TRUE(m_shell.urls.isEmpty());
}

TEST_F(CompanyTabTest, VerificationLinksOpenTheirAddressWithTheToken)
{
    // With a lower-case "y" the mail still counts as verified: the link shows its verified text
    // and opens nothing.
    s_double->Script(QStringLiteral("GetCpyInfo"), CompanyReply(QStringLiteral("y")));
    Open(0, [&](ModalContext& m) {
        EXPECT_EQ(m.Text(QStringLiteral("btn_link_mailverify")), QStringLiteral("已验证"));
        m.Click(QStringLiteral("btn_link_mailverify"));
        EXPECT_TRUE(m_shell.urls.isEmpty());
    });

    s_double->Script(QStringLiteral("GetCpyInfo"), CompanyReply(QStringLiteral("N")));
    // With "N", both links open their address with the token in it.
    Open(0, [&](ModalContext& m) {
        m.Click(QStringLiteral("btn_link_mailverify"));
        m.Click(QStringLiteral("btn_link_phoneverify"));
    });
    EXPECT_EQ(m_shell.urls, (QStringList{QStringLiteral("http://127.0.0.1:9/verify/mail?token=tok-123&x=%d%2F"),
                                         QStringLiteral("https://127.0.0.1:9/verify/phone?token=tok-123")}));
}

TEST_F(CompanyTabTest, ProvincePopupListsThe32NamesUnderTheComboboxAndThePickIsSent)
{
    Open(0, [&](ModalContext& m) {
        platform::skin::SkinControl* combo = m.Control(QStringLiteral("combobox_baseInfo_CpyProvince"));
        const QRect rect = combo->GetRect();
        // The popup is expected at the combobox's bottom-left corner, mapped to screen
        // coordinates.
        const QPoint expected = m.Window()->mapToGlobal(QPoint(rect.left(), rect.top() + rect.height()));
        // Queued before the click, which is what opens the popup.
        m_script.Then([&](ModalContext& popup) {
            EXPECT_EQ(popup.Request().className, QStringLiteral("CNoActiveWnd"));
            ASSERT_EQ(popup.Request().items.size(), 32);
            EXPECT_EQ(popup.Request().items.front(), QStringLiteral("北京"));
            EXPECT_EQ(popup.Request().items.back(), QStringLiteral("西藏"));
            // Its width is the combobox's, and its height is that of six list rows.
            EXPECT_EQ(popup.Window()->geometry(), QRect(expected, QSize(rect.width(), shell::PopupListHeight(6))));
            // Index 27 is the 28th of the 32 names.
            popup.Pick(QStringLiteral("combobox_popup_listbox"), 27);
        });
        m.Click(QStringLiteral("combobox_baseInfo_CpyProvince"));
        EXPECT_EQ(m.Text(QStringLiteral("combobox_baseInfo_CpyProvince")), QStringLiteral("内蒙古"));
        EXPECT_EQ(RequestsOf(QStringLiteral("ChangeCpyInfo")).size(), 0); // nothing goes before the apply
        m.Click(QStringLiteral("btn_true"));
    });
    const auto changes = RequestsOf(QStringLiteral("ChangeCpyInfo"));
    ASSERT_EQ(changes.size(), 1);
    EXPECT_EQ(changes[0].Field(QStringLiteral("CpyProvince")), QStringLiteral("内蒙古"));
}

} // namespace
