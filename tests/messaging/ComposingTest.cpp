// Composing: the 500 rule, the per-row texts of the reminder and personalised pages, the
// counters and the paged preview, the field and signature aids, and the timed-send switches.
#include "SendPagesTestSupport.h"

#include "messaging/Composing.h"
#include "messaging/SendTime.h"
#include "messaging/SendTypes.h"
#include "platform/skin/SkinEvent.h"
#include "shell/db/CustomFields.h"
#include "shell/dialogs/PopupPlacement.h"
#include "uisupport/PopupRows.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

namespace sendtest {
namespace {

using messaging::RecipientField;

// Fixture for the composing tests: its helpers pick a send type, fill recipient rows, type into
// the shared content edit, and read back each row's composed text and the list's content column.
class Composing : public SendPagesTest {
protected:
    // Builds one send type with part length `length`. The combobox text is set to the same display
    // string stored in m_vecSendTypes, so the type chosen on screen is this one.
    void SetType(const QString& name, int length)
    {
        messaging::SendTypeInfo type;
        type.strBalanceType = QStringLiteral("101");
        type.strBalanceCount = QStringLiteral("9");
        type.strGateTypeName = name;
        type.nMsgLength = length;
        type.strDisplay = name + QStringLiteral("[9]");
        // Replaces every send type, so this is the only one.
        Pages().m_vecSendTypes = {type};
        uitest::Control(Hwnd(), "combobox_sendType")->SetText(type.strDisplay);
    }
    // Rows with names (and column B), then the text typed at once.
    void Rows(const QStringList& names)
    {
        // Clears the rows first, so each call starts a fresh list rather than adding to the one
        // before.
        Pages().m_vecRecipients.clear();
        for (int i = 0; i < names.size(); ++i) {
            // Numbers count from 1, so row i gets Number(i + 1).
            RecipientRow row(names[i], Number(i + 1));
            // The field after ColA is column B. It gets "B1", "B2", and so on, so a `<B列>`
            // placeholder has a different value on each row.
            row.SetField(RecipientField(int(RecipientField::ColA) + 1), QStringLiteral("B%1").arg(i + 1));
            Pages().m_vecRecipients.push_back(row);
        }
    }
    // setPlainText swaps the whole text in one step, so the page reacts once to the complete text
    // instead of once per key.
    void Type(const QString& text) { Pages().m_editSmsContent->setPlainText(text); }
    QString Edit() const { return m_pages->m_editSmsContent->toPlainText(); }
    // Collects each row's composed Content in list order, which is the order RowTexts expectations
    // use.
    QStringList RowTexts() const
    {
        QStringList texts;
        for (const RecipientRow& row : m_pages->m_vecRecipients)
            texts << row.Content();
        return texts;
    }
    // Reads column 3 of each item the send list shows, to compare what is on screen with the rows'
    // own texts.
    QStringList ContentColumn()
    {
        QStringList texts;
        for (int r = 0; r < SmsList().GetItemCount(); ++r)
            texts << SmsList().GetItemText(r, 3);
        return texts;
    }
};

// The combobox's edit shows its whole text: taken to the text's end, it did not have to scroll.
// (A line edit scrolls as it paints, so each place is read after a paint.)
QString CutText(QLineEdit* edit)
{
    // Puts the caret at the start or end without selecting, then grabs the widget so it paints and
    // scrolls, then returns the caret's centre x.
    const auto cursorX = [edit](bool atEnd) {
        atEnd ? edit->end(false) : edit->home(false);
        edit->grab();
        return edit->inputMethodQuery(Qt::ImCursorRectangle).toRect().center().x();
    };
    const int start = cursorX(false);
    const int end = cursorX(true);
    // Puts the caret back at the start, so the edit is left showing its text from the beginning.
    cursorX(false);
    const int wide = edit->fontMetrics().horizontalAdvance(edit->text());
    // If the caret moved across the full text width (allowing one pixel for rounding), nothing
    // scrolled. For example, a 120 px text in an 80 px edit lets the caret move only about 80 px;
    // 80 < 119, so a fault is returned.
    if (end - start >= wide - 1)
        return {};
    return QStringLiteral("%1: %2 px of text, %3 shown in %4").arg(edit->text()).arg(wide).arg(end - start).arg(edit->width());
}

// Each page that offers 长短信 shows every choice, once picked, whole in its combobox.
TEST_F(Composing, ThePageNumberChoiceShowsWholeOnceChosen)
{
    for (const char* tab : {"SendBusiSms_btn", "SendMarketSms_btn"}) {
        Tab(tab);
        for (int index = 0; index < 3; ++index) {
            SCOPED_TRACE(std::string(tab) + " " + std::to_string(index));
            // The popup's answer is queued before the click that opens it, because the popup runs
            // modally inside the click.
            m_script.Then([index](uitest::ModalContext& m) { m.Pick("combobox_popup_listbox", index); });
            uitest::MouseClick(Hwnd(), QStringLiteral("combobox_sendLongSmsSel"));
            uitest::ProcessEvents();
            // A null edit stops this pass, since there would be nothing to measure.
            auto* edit = qobject_cast<QLineEdit*>(uitest::Control(Hwnd(), "combobox_sendLongSmsSel")->GetEditHwnd());
            ASSERT_NE(edit, nullptr);
            EXPECT_EQ(CutText(edit), QString());
        }
    }
    uitest::SaveScreenshot(Hwnd(), QStringLiteral("page_number_chosen.png"));
}

TEST_F(Composing, TheFiveHundredAndFirstCharacterIsCutWithOneMessage)
{
    SetType(QStringLiteral("普通短信"), 70);
    // The text is 504 characters with the two spaces on each side. No box is expected, and the
    // edit later holds just the 500 'a', so the surrounding spaces do not count toward 500.
    Type(QStringLiteral("  ") + QString(500, QLatin1Char('a')) + QStringLiteral("  "));
    EXPECT_TRUE(BoxTexts().isEmpty());
    // The 'b' goes in at the end, as the 501st counted character.
    Pages().m_editSmsContent->moveCursor(QTextCursor::End);
    Pages().m_editSmsContent->insertPlainText(QStringLiteral("b"));
    EXPECT_EQ(BoxTexts(), QStringList({"当前输入内容，已经超过信息最大值！"}));
    EXPECT_EQ(Edit(), QString(500, QLatin1Char('a')));
    EXPECT_EQ(Text("static_sendOtherInfoNote2"), QStringLiteral("500"));
}

TEST_F(Composing, CountersAndPreviewPages)
{
    // No type chosen: part length 70 and the whole text.
    uitest::Control(Hwnd(), "combobox_sendType")->SetText(QString());
    // With no type, the part length shown is 70 and the preview holds all 100 characters on one
    // page.
    Type(QString(100, QLatin1Char('x')));
    EXPECT_EQ(Text("static_sendOtherInfoNote4"), QStringLiteral("70"));
    EXPECT_EQ(Text("layout_SendBusiSms_rightbottom"), QString(100, QLatin1Char('x')));

    // 140 characters at 70: three pages of 66, 66 and 8, with each prefix.
    SetType(QStringLiteral("普通短信"), 70);
    // 66 + 66 + 8 = 140, so the preview pages split exactly at the letter changes: 'a', 'b', 'c'.
    const QString text = QString(66, QLatin1Char('a')) + QString(66, QLatin1Char('b')) + QString(8, QLatin1Char('c'));
    Type(text);
    EXPECT_EQ(Text("static_sendOtherInfoNote2"), QStringLiteral("140"));
    EXPECT_EQ(Text("static_sendOtherInfoNote4"), QStringLiteral("70"));
    EXPECT_EQ(Text("static_sendOtherInfoNote6"), QStringLiteral("3"));
    EXPECT_EQ(Text("layout_TextPageShow"), QStringLiteral("第1页/共3页"));
    EXPECT_EQ(Text("layout_SendBusiSms_rightbottom"), QString(66, QLatin1Char('a')));
    // Three clicks from page 1 reach page 3 on the second click; the third click on the last page
    // is expected to leave it there.
    Click("btn_NextPage_SendSMS");
    Click("btn_NextPage_SendSMS");
    Click("btn_NextPage_SendSMS");
    EXPECT_EQ(Text("layout_TextPageShow"), QStringLiteral("第3页/共3页"));
    EXPECT_EQ(Text("layout_SendBusiSms_rightbottom"), QString(8, QLatin1Char('c')));
    uitest::Control(Hwnd(), "combobox_sendLongSmsSel")->SetText(QStringLiteral("添加不含括号的页码"));
    // With the no-bracket choice, going back from page 3 to page 2 shows "2/3" before the 66 'b'.
    Click("btn_PrePage_SendSMS");
    EXPECT_EQ(Text("layout_SendBusiSms_rightbottom"), QStringLiteral("2/3") + QString(66, QLatin1Char('b')));
    uitest::Control(Hwnd(), "combobox_sendLongSmsSel")->SetText(QStringLiteral("添加含单括号的页码"));
    // Two clicks from page 2 go to page 1 and then stay there. The single-bracket choice prefixes
    // "1/3)".
    Click("btn_PrePage_SendSMS");
    Click("btn_PrePage_SendSMS");
    EXPECT_EQ(Text("layout_SendBusiSms_rightbottom"), QStringLiteral("1/3)") + QString(66, QLatin1Char('a')));

    // The page-number popup: three whole rows, wide enough for the longest (wider than its combobox).
    QStringList items;
    int height = 0;
    uitest::PopupRows rows;
    bool under = false;
    // Runs while the popup is open: it records the items, the height, the measured rows and
    // whether the popup opens under its combobox, then dismisses it.
    m_script.Then([&](uitest::ModalContext& m) {
        items = m.Request().items;
        height = m.Window()->height();
        rows = uitest::MeasurePopupRows(m.Window());
        under = uitest::OpensUnder(m.Window(), Hwnd(), QStringLiteral("combobox_sendLongSmsSel"));
        uitest::SaveScreenshot(m.Window(), QStringLiteral("page_number_popup.png"));
        m.Dismiss();
    });
    uitest::MouseClick(Hwnd(), QStringLiteral("combobox_sendLongSmsSel"));
    EXPECT_EQ(items, QStringList({"不添加页码", "添加不含括号的页码", "添加含单括号的页码"}));
    // The height equals three rows of the list, with no room left over.
    EXPECT_EQ(height, shell::PopupListHeight(3));
    EXPECT_EQ(uitest::WholeRowsFault(rows, 3), QString());
    EXPECT_TRUE(under);

    // A screenshot of the page with its preview.
    EXPECT_FALSE(uitest::SaveScreenshot(Hwnd(), QStringLiteral("send_page_preview.png")).isEmpty());
}

TEST_F(Composing, ReminderAndPersonalRowsGetTheirOwnTexts)
{
    Tab("SendMarketSms_btn");
    Rows({QStringLiteral("Zhang"), QStringLiteral("Li")});
    Type(QStringLiteral("您好<姓名>"));
    // The `<姓名>` placeholder takes each row's own name.
    EXPECT_EQ(RowTexts(), QStringList({"您好Zhang", "您好Li"}));
    EXPECT_EQ(ContentColumn(), QStringList({"您好Zhang", "您好Li"}));

    // Chained: a name holding a later placeholder is filled in turn; a custom field by its name.
    m_frame->m_vecCustomFields = {shell::CustomFieldDef(1, QStringLiteral("M_custom2"), QStringLiteral("部门"), "1"),
                                  shell::CustomFieldDef(2, QStringLiteral("m_CUSTOM2"), QStringLiteral("科室"), "1")};
    // The first row's name is itself the `<手机>` placeholder, so the name is put in first and then
    // replaced by that row's number, Number(1).
    Rows({QStringLiteral("<手机>"), QStringLiteral("Li")});
    Pages().m_vecRecipients[1].SetField(RecipientField::Custom2, QStringLiteral("财务"));
    // The expected texts show `<科室>` taking the Custom2 value (empty on row 1, 财务 on row 2), while
    // `<部门>` is left as typed.
    Type(QStringLiteral("<姓名>:<科室><部门>"));
    EXPECT_EQ(RowTexts(), QStringList({Number(1) + ":<部门>", "Li:财务<部门>"}));

    // Several rows over 500: cut, one message.
    Rows({QString(300, QLatin1Char('n')), QString(300, QLatin1Char('m'))});
    // 250 + 300 = 550 characters per row, cut to 500: 250 't' and the first 250 characters of the
    // name.
    Type(QString(250, QLatin1Char('t')) + QStringLiteral("<姓名>"));
    EXPECT_EQ(RowTexts(), QStringList({QString(250, QLatin1Char('t')) + QString(250, QLatin1Char('n')),
                                       QString(250, QLatin1Char('t')) + QString(250, QLatin1Char('m'))}));
    // A single box covers all the rows that were too long, not one box per row.
    EXPECT_EQ(BoxTexts(), QStringList({"当前表格中有些行的发送内容，已经超过信息最大值！500"}));

    // The personalised page after an import without a content column: the column values.
    Tab("SendPerSms_btn");
    Pages().m_nRecipientSource = 2;
    Rows({QStringLiteral("a"), QStringLiteral("b")});
    // Each row takes its own column-B value: "B1元" and "B2元".
    Type(QStringLiteral("<B列>元"));
    EXPECT_EQ(RowTexts(), QStringList({"B1元", "B2元"}));

    // With a content column the rows keep their own texts, whatever happens to the edit.
    Pages().m_nRecipientSource = 1;
    Pages().m_vecRecipients[0].SetContent(QStringLiteral("own"));
    shell::g_strSignName = QStringLiteral("【演示】");
    // The signature button would change the edit, but with a content column the row's own "own"
    // text stays.
    Click("btn_SendBusiSms_Signature");
    EXPECT_EQ(Pages().m_vecRecipients[0].Content(), QStringLiteral("own"));
}

TEST_F(Composing, FieldsAndSignatureGoIn)
{
    Tab("SendMarketSms_btn");
    uitest::Control(Hwnd(), "combobox_selinsertcol")->SetText(QStringLiteral("姓名"));
    Type(QStringLiteral("xyz"));
    QTextCursor cursor = Pages().m_editSmsContent->textCursor();
    // With the caret at 0, the field goes in before "xyz".
    cursor.setPosition(0);
    Pages().m_editSmsContent->setTextCursor(cursor);
    Click("btn_AddFieldColTip");
    EXPECT_EQ(Edit(), QStringLiteral("<姓名>xyz"));
    Type(QStringLiteral("abcdef"));
    cursor.setPosition(0);
    // With "abc" selected, the field is expected after the selection rather than in place of it:
    // "abc<姓名>def".
    cursor.setPosition(3, QTextCursor::KeepAnchor);
    Pages().m_editSmsContent->setTextCursor(cursor);
    Click("btn_AddFieldColTip");
    EXPECT_EQ(Edit(), QStringLiteral("abc<姓名>def"));

    // The signature is 6 characters. 495 + 6 = 501 is over 500 and is refused; 494 + 6 = 500 fits
    // exactly.
    shell::g_strSignName = QStringLiteral("【演示公司】");
    Type(QString(495, QLatin1Char('a')));
    Click("btn_SendBusiSms_Signature");
    EXPECT_EQ(BoxTexts(), QStringList({"无法插入签名，短信长度超出信息长度最大值,若想插入签名，请删减短信！"}));
    Type(QString(494, QLatin1Char('a')));
    Click("btn_SendBusiSms_Signature");
    EXPECT_EQ(Edit(), QString(494, QLatin1Char('a')) + QStringLiteral("【演示公司】"));

    // The field popup: the fixed fields, or the import's columns.
    QStringList items;
    int height = 0;
    uitest::PopupRows rows;
    // Handles every modal that comes up but acts only on popup lists, recording them and
    // dismissing each.
    m_script.Always([&](uitest::ModalContext& m) {
        if (m.Kind() != platform::ui::ModalKind::PopupList)
            return;
        items = m.Request().items;
        height = m.Window()->height();
        rows = uitest::MeasurePopupRows(m.Window());
        m.Dismiss();
    });
    uitest::Control(Hwnd(), "combobox_selinsertcol")->Activate();
    EXPECT_EQ(items.mid(0, 4), QStringList({"手机", "姓名", "称呼", "性别"}));
    EXPECT_EQ(items.size(), 9);
    // Nine items in a popup six rows high, so the list scrolls.
    EXPECT_EQ(height, shell::PopupListHeight(6));
    Tab("SendPerSms_btn");
    Pages().m_nRecipientSource = 2;
    // With an import of 4 columns, the expected popup offers only A列 to C列, and its height fits
    // exactly those three rows.
    Pages().m_nImportColumnCount = 4;
    uitest::MouseClick(Hwnd(), "combobox_selinsertcol");
    EXPECT_EQ(items, QStringList({"A列", "B列", "C列"}));
    EXPECT_EQ(height, shell::PopupListHeight(3)); // no empty row under C列
    EXPECT_EQ(uitest::WholeRowsFault(rows, 3), QString());
}

TEST_F(Composing, ThePageLabelCountsTheTextOnEverySmsPage)
{
    // The label stays in view on the reminder and personalised pages: it always counts the text
    // now in the edit, also after the rows and the tab change.
    SetType(QStringLiteral("普通短信"), 70);
    // With 66 characters per preview page, 100 characters make 2 pages.
    Type(QString(100, QLatin1Char('x')));
    EXPECT_EQ(Text("layout_TextPageShow"), QStringLiteral("第1页/共2页"));
    for (const char* tab : {"SendMarketSms_btn", "SendPerSms_btn"}) {
        SCOPED_TRACE(tab);
        Tab(tab);
        Rows({"Zhang", "Li"});
        Type(QStringLiteral("您好<姓名>"));
        EXPECT_EQ(Text("layout_TextPageShow"), QStringLiteral("第1页/共1页"));
        // 200 characters make 4 pages: 3 × 66 = 198 < 200.
        Type(QString(200, QLatin1Char('y')));
        EXPECT_EQ(Text("layout_TextPageShow"), QStringLiteral("第1页/共4页"));
        // The business tab shows the same edit text, so the count stays at 4.
        Tab("SendBusiSms_btn");
        EXPECT_EQ(Text("layout_TextPageShow"), QStringLiteral("第1页/共4页"));
        Type(QStringLiteral("short"));
        // "short" was typed on the business tab, and the label here follows it with 1 page.
        Tab(tab);
        EXPECT_EQ(Text("layout_TextPageShow"), QStringLiteral("第1页/共1页"));
    }
    // No type chosen: the whole text on one page.
    Tab("SendBusiSms_btn");
    Type(QString(100, QLatin1Char('x')));
    uitest::Control(Hwnd(), "combobox_sendType")->SetText(QString());
    // With no type, even 101 characters stay on one page.
    Type(QString(101, QLatin1Char('x')));
    EXPECT_EQ(Text("layout_TextPageShow"), QStringLiteral("第1页/共1页"));
}

TEST_F(Composing, TimedSendingSwitches)
{
    platform::skin::SkinControl* check = uitest::Control(Hwnd(), "checkbox_TimeSendSms");
    platform::skin::SkinControl* combo = uitest::Control(Hwnd(), "combobox_sendtime");
    check->SetChecked(true);
    // Both the check state and the select event are sent, as a click does.
    check->RaiseEvent(platform::skin::SKIN_EVENT_SELECT, 1);
    EXPECT_TRUE(Pages().m_dtSendDate.IsEnabled());
    QStringList items;
    m_script.Always([&](uitest::ModalContext& m) {
        if (m.Kind() == platform::ui::ModalKind::PopupList) {
            items = m.Request().items;
            m.Dismiss();
        }
    });
    combo->Activate();
    // Half-hour steps from 00:00 to 23:30 give 24 × 2 = 48 entries.
    ASSERT_EQ(items.size(), 48);
    EXPECT_EQ(items.first(), QStringLiteral("00:00"));
    EXPECT_EQ(items.last(), QStringLiteral("23:30"));
    check->SetChecked(false);
    check->RaiseEvent(platform::skin::SKIN_EVENT_SELECT, 0);
    EXPECT_FALSE(Pages().m_dtSendDate.IsEnabled());
    items.clear();
    // With timed sending off, activating the time combobox opens no popup, so `items` stays empty.
    combo->Activate();
    EXPECT_TRUE(items.isEmpty());

    // Five characters at most in the time edit.
    auto* edit = qobject_cast<QLineEdit*>(combo->GetEditHwnd());
    ASSERT_NE(edit, nullptr);
    edit->setFocus();
    // The edit-box event carries the line edit's pointer as its parameter.
    combo->RaiseEvent(platform::skin::SKIN_EVENT_EDITBOX, reinterpret_cast<intptr_t>(edit));
    edit->setText(QString());
    // Six characters are typed and only the first five are kept.
    QTest::keyClicks(edit, QStringLiteral("12:345"));
    EXPECT_EQ(edit->text(), QStringLiteral("12:34"));

    // On the reminder page the date picker stays off after either box.
    Tab("SendMarketSms_btn");
    check->SetChecked(true);
    check->RaiseEvent(platform::skin::SKIN_EVENT_SELECT, 1);
    EXPECT_FALSE(Pages().m_dtSendDate.IsEnabled());
    platform::skin::SkinControl* unite = uitest::Control(Hwnd(), "checkbox_UniteTimeSendSms");
    unite->SetChecked(true);
    // On the reminder page, the combined-time box is expected to check its time combobox while the
    // date picker stays off.
    unite->RaiseEvent(platform::skin::SKIN_EVENT_SELECT, 1);
    EXPECT_FALSE(Pages().m_dtSendDate.IsEnabled());
    EXPECT_TRUE(uitest::Control(Hwnd(), "combobox_unitesendtime")->IsChecked());
}

} // namespace
} // namespace sendtest

namespace sendtest {
namespace {

// The plain chain: every placeholder in turn over the whole text.
QString PlainChain(QString text, const RecipientRow& row, bool columns, const QStringList& customNames)
{
    // Column placeholders go first, so a column value holding a later placeholder is filled in
    // turn.
    if (columns)
        for (int c = 0; c < 26; ++c)
            text.replace(QStringLiteral("<%1列>").arg(QChar(u'A' + c)), row.Field(RecipientField(int(RecipientField::ColA) + c)));
    // The replacements run in a fixed order: a value put in here is searched again by later
    // replacements, but never by earlier ones.
    text.replace(QStringLiteral("<姓名>"), row.strName);
    text.replace(QStringLiteral("<手机>"), row.strMobile);
    text.replace(QStringLiteral("<称呼>"), row.Field(RecipientField::CallName));
    text.replace(QStringLiteral("<性别>"), row.Field(RecipientField::Sex));
    // Custom name i maps to field Custom1 + i.
    for (int i = 0; i < customNames.size(); ++i)
        text.replace(QLatin1Char('<') + customNames[i] + QLatin1Char('>'), row.Field(RecipientField(int(RecipientField::Custom1) + i)));
    // Cut to 500 characters after every replacement, as the page cuts its row texts.
    return text.left(500);
}

TEST(RowTextComposer, GivesTheChainsTexts)
{
    // "a>b" contains a closing bracket, and "姓名" repeats a fixed placeholder's name, so the order
    // of replacement decides the result.
    const QStringList customNames{QStringLiteral("部门"), QStringLiteral("a>b"), QStringLiteral("姓名")};
    std::vector<shell::CustomFieldDef> fields;
    for (int i = 0; i < customNames.size(); ++i)
        fields.emplace_back(i, QStringLiteral("M_custom%1").arg(i + 1), customNames[i], QStringLiteral("1"));
    const QStringList templates{
        "您好<姓名>", "<<姓名>呼>", "<姓名><称呼><B列>元>", "<A列><手机>", "x<a>b>y<部门>", "<<<>>>", "<姓名", "无占位符",
        "<性别><称呼><姓名>",
    };
    // The names include placeholders, a stray '>', and an empty name.
    const QStringList names{"Zhang", "称", "<手机>", "<B列>", "a>", ""};
    for (const bool columns : {false, true}) {
        for (const QString& text : templates) {
            for (const QString& name : names) {
                RecipientRow row(name, QStringLiteral("139"));
                // CallName holds `<部门>`. With columns on, "<姓名><称呼><B列>元>" becomes
                // "<姓名><称呼><称呼>元>", then "Zhang<部门><部门>元>", then "Zhang财务财务元>".
                row.SetField(RecipientField::CallName, QStringLiteral("<部门>"));
                row.SetField(RecipientField::Custom1, QStringLiteral("财务"));
                row.SetField(RecipientField::Custom2, QStringLiteral("ab"));
                row.SetField(RecipientField(int(RecipientField::ColA) + 1), QStringLiteral("<称呼>"));
                std::vector<RecipientRow> rows{row};
                // Each composed text must match PlainChain for every template, name and column
                // setting.
                messaging::ComposeRowTexts(rows, text, columns, fields);
                EXPECT_EQ(rows[0].Content(), PlainChain(text, row, columns, customNames))
                    << qPrintable(text) << " / " << qPrintable(name) << " / " << columns;
            }
        }
    }
}

} // namespace
} // namespace sendtest
