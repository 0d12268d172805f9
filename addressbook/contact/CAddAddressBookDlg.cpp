/*
 * Runs the add-or-edit contact form. OnCreate attaches the skin and labels the custom fields from
 * Custom_F. It then creates the native address, company and note edits and the birthday picker,
 * finds the skin fields and, in edit mode, fills them through LoadContactForEdit. SaveContact
 * collects every field, checks name, mobile and ID card in CheckInput, and inserts or updates the
 * row. It then closes, or clears the form for another entry. Tab and Enter from skin and native
 * fields meet in PreTranslateKey, which saves or steps a fixed focus ring in MoveFocusAlongRing.
 */
#include "addressbook/contact/CAddAddressBookDlg.h"

#include "addressbook/CustomFieldNames.h"
#include "addressbook/group/CAddAddrGetGroupDlg.h"
#include "core/log/Logger.h"
#include "core/net/ApiReply.h"
#include "core/util/TextRules.h"
#include "platform/ui/DigitsOnly.h"
#include "platform/ui/EditTextColour.h"
#include "platform/ui/TypedTextLimit.h"
#include "shell/db/GroupStatements.h"
#include "shell/db/LocalDatabase.h"
#include "shell/dialogs/CNoActiveWnd.h"
#include "shell/dialogs/CShowMsgDlg.h"
#include "shell/dialogs/PopupPlacement.h"
#include "shell/frame/ContentFont.h"
#include "shell/login/LoginGlobals.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpression>

#include <limits>

namespace addressbook {

using platform::skin::SkinControl;
using platform::ui::SKIN_EVENT_CLICK;
using platform::ui::SKIN_EVENT_SELECT;

namespace {

// Grey text matching the skin's own fields. kMale and kFemale are the sex drop-down's two items,
// and kMale is also the form's default.
const QColor kEditTextColour(0x50, 0x50, 0x50);
const QString kMale = QStringLiteral("男");
const QString kFemale = QStringLiteral("女");

// Sends Tab and Enter pressed in a native field to the form's key handling first, as every key
// of the window passes it: the date edit would step through its sections, the note would take
// the Tab as text. Enter typed in the multi-line note starts a new line there, unless Tab has put
// the frame on a button (the keyboard focus stays in the note).
class FormKeyFilter : public QObject {
public:
    FormKeyFilter(QObject* parent, platform::skin::SkinWindow* window, std::function<bool(QKeyEvent*)> handler)
        : QObject(parent), m_window(window), m_handler(std::move(handler))
    {
    }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // ShortcutOverride is claimed as well, so no shortcut can take Tab or Enter before the key
        // press reaches the handler.
        if (event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride)
            return false;
        auto* key = static_cast<QKeyEvent*>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        // With no skin window, the focus-control test is false, and Enter in the note always types
        // a new line.
        if (enter && qobject_cast<QPlainTextEdit*>(watched) && !(m_window && m_window->GetFocusControl()))
            return false;
        const bool ours = key->key() == Qt::Key_Tab || enter;
        if (!ours)
            return false;
        if (event->type() == QEvent::ShortcutOverride) {
            event->accept();
            return true;
        }
        // The handler's result decides whether the watched widget still sees the key.
        return m_handler(key);
    }

private:
    platform::skin::SkinWindow* m_window;
    std::function<bool(QKeyEvent*)> m_handler;
};

QLineEdit* MakeNativeEdit(QFont font, int id)
{
    auto* edit = new QLineEdit;
    edit->setObjectName(QStringLiteral("edit_%1").arg(id));
    // Margins of 6 on each side, matching the note's document margin of 6.
    edit->setTextMargins(6, 0, 6, 0);
    edit->setFont(font);
    return edit;
}

// Text colour 0x505050 on a transparent background, as the window's other fields draw.
void ColourNativeEdit(QWidget* edit)
{
    platform::ui::SetEditTextColour(edit, kEditTextColour);
    // Appends to the existing style sheet so rules set earlier stay in force.
    edit->setStyleSheet(edit->styleSheet() + QStringLiteral(" background: transparent;"));
}

// The number the text starts with, as the date parts of an ID card and a stored birthday are read.
int LeadingNumber(const QString& text)
{
    const long long value = core::LeadingDecimal(text);
    // Clamping keeps oversized values inside int: 99999999999 becomes 2147483647 rather than
    // wrapping.
    return static_cast<int>(std::clamp<long long>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// "%d-%d-%d" of a stored birthday with "/" read as "-": the date, or a null date when it names none.
QDate StoredBirthday(QString text)
{
    // A birthday stored as 1990/5/3 is matched as 1990-5-3.
    text.replace(u'/', u'-');
    // Never destroyed: a thread may still use it while exit() runs.
    static const auto& threeNumbers = *new QRegularExpression(QStringLiteral("^\\s*([+-]?\\d+)\\s*-\\s*([+-]?\\d+)\\s*-\\s*([+-]?\\d+)"));
    // Anchored only at the start, so anything after the third number is ignored: "1990-05-03
    // 00:00:00" gives 1990, 5 and 3. An impossible date such as 1990-13-40 gives an invalid QDate.
    const QRegularExpressionMatch m = threeNumbers.match(text);
    if (!m.hasMatch())
        return {};
    return QDate(LeadingNumber(m.captured(1)), LeadingNumber(m.captured(2)), LeadingNumber(m.captured(3)));
}

} // namespace

bool IsAcceptableIdCard(const QString& idCard)
{
    // Only the first 19 characters are judged; longer text passes or fails on them alone.
    const QString judged = idCard.left(19);
    // An empty ID card is accepted. Otherwise 15 to 19 ASCII letters or digits pass, so 14
    // characters fail and 18 pass.
    if (judged.isEmpty())
        return true;
    if (judged.size() <= 14)
        return false;
    for (QChar c : judged) {
        // Full-width digits fail here even though QChar counts them as numbers.
        const bool ascii = c.unicode() < 0x80;
        if (!ascii || !c.isLetterOrNumber())
            return false;
    }
    return true;
}

const platform::ui::SkinEventRow<CAddAddressBookDlg> CAddAddressBookDlg::kSkinEventMap[] = {
    {u"btn_addtrue", SKIN_EVENT_CLICK, &CAddAddressBookDlg::SaveContact},
    {u"btn_closewin", SKIN_EVENT_CLICK, &CAddAddressBookDlg::OnBtnCloseWin},
    {u"combobox_addaddress_sex", SKIN_EVENT_SELECT, &CAddAddressBookDlg::OnSexDropDown},
    {u"combobox_addaddress_group", SKIN_EVENT_SELECT, &CAddAddressBookDlg::OnGroupDropDown},
    {nullptr, 0, nullptr},
};

CAddAddressBookDlg::CAddAddressBookDlg() : SkinDialog(nullptr) {}

// Adding into a given group: its name fills the group box, and its id is saved unless the picker
// changes it.
CAddAddressBookDlg::CAddAddressBookDlg(const QString& strGroupName, int nGroupId, QWidget* pParent)
    : SkinDialog(pParent), m_strGroupName(strGroupName), m_nGroupId(nGroupId)
{
}

// Editing: m_bModify makes OnCreate load the contact and SaveContact update the row with this id.
CAddAddressBookDlg::CAddAddressBookDlg(qint64 nContactId) : SkinDialog(nullptr), m_bModify(1), m_nContactId(nContactId)
{
}

int CAddAddressBookDlg::OnCreate()
{
    if (!AttachSkin(QStringLiteral("addaddress_win")))
        return 0;

    // The labels of the five user-defined fields, named by Custom_F (a later row for the same
    // field wins; hidden fields are shown here too).
    const platform::db::Status fields = shell::LoadCustomFields(m_vecCustomFields);
    // A failed load is only logged; the form still opens.
    if (!fields)
        shell::LogDatabaseError("CAddAddressBookDlg::OnCreate", fields);
    const std::array<QString, 5> labels = CustomFieldNames(m_vecCustomFields);
    for (int i = 0; i < 5; ++i) {
        if (SkinControl* label = FindControl(QStringLiteral("static_addaddress_customfield%1").arg(i + 1))) {
            // Each label reads the field name plus a colon, so an unnamed field shows a bare ':'.
            label->SetText(labels[size_t(i)] + u':');
            label->Redraw();
        }
    }

    // The font has to exist before the native edits are made, since each one is given it.
    m_font = shell::MakeContentFont();
    CreateNativeEdits();
    FindControls();
    if (m_bModify)
        GetSkinWindow()->SetTitle(QStringLiteral("修改联系人信息"));

    if (SkinControl* holder = FindControl(QStringLiteral("edit_addaddress_other"))) {
        auto* note = new QPlainTextEdit;
        note->setObjectName(QStringLiteral("edit_%1").arg(kNoteEditId));
        // Tab leaves the note rather than being typed into it.
        note->setTabChangesFocus(true);
        note->document()->setDocumentMargin(6);
        note->setFont(m_font);
        ColourNativeEdit(note);
        // When the holder refuses the child, the note is deleted here and m_editNote stays null;
        // the address and company edits follow the same pattern.
        if (holder->AttachChild(note))
            m_editNote = note;
        else
            delete note;
    }
    // Every form starts at male; an edit load can then replace it.
    if (m_pSex)
        m_pSex->SetText(kMale);
    if (m_pGroup && !m_strGroupName.isEmpty())
        m_pGroup->SetText(m_strGroupName);
    if (SkinControl* holder = FindControl(QStringLiteral("datatimectrl_addaddress_birthday"))) {
        if (m_dtBirthday.Create(GetHwnd(), kBirthdayPickerId, true)) {
            // The picker's yyyy-MM-dd display is the same form that BirthdayText stores.
            m_dtBirthday.SetFormat(QStringLiteral("yyyy-MM-dd"));
            m_dtBirthday.Enable(true);
            holder->AttachChild(m_dtBirthday.Widget());
        }
    }
    // Only the note and the date edit get the filter, because the skin fields already pass the
    // form's key handling.
    auto keys = [this](QKeyEvent* key) { return PreTranslateKey(key); };
    for (QWidget* native : {static_cast<QWidget*>(m_editNote.data()), static_cast<QWidget*>(m_dtBirthday.DateEdit())})
        if (native)
            native->installEventFilter(new FormKeyFilter(native, GetSkinWindow(), keys));

    if (m_bModify && !LoadContactForEdit(m_nContactId)) {
        // Saving a form that could not be filled would blank the stored contact.
        shell::CShowMsgDlg box(shell::LocalDatabaseFailedText());
        box.DoModal();
        return -1;
    }
    return 0;
}

void CAddAddressBookDlg::CreateNativeEdits()
{
    SkinControl* addressHolder = FindControl(QStringLiteral("edit_addaddress_contaddr"));
    // Without the address holder neither native edit is made, the company edit included.
    if (!addressHolder)
        return;
    QLineEdit* address = MakeNativeEdit(m_font, kAddressEditId);
    if (!addressHolder->AttachChild(address)) {
        delete address;
        return;
    }
    m_editAddress = address;
    ColourNativeEdit(address);
    // Typed limits are 100 characters for the address and 50 for the company.
    platform::ui::LimitTypedText(address, 100);
    if (SkinControl* companyHolder = FindControl(QStringLiteral("edit_addaddress_compname"))) {
        QLineEdit* company = MakeNativeEdit(m_font, kCompanyEditId);
        if (companyHolder->AttachChild(company)) {
            m_editCompany = company;
            ColourNativeEdit(company);
            platform::ui::LimitTypedText(company, 50);
        } else {
            delete company;
        }
    }
}

void CAddAddressBookDlg::FindControls()
{
    auto find = [this](const char* name) { return FindControl(QString::fromLatin1(name)); };
    // Each limit binds what the user types; a longer stored text still shows and saves whole.
    auto limited = [&](const char* name, int limit) {
        SkinControl* control = find(name);
        if (control)
            platform::ui::LimitTypedText(control->GetEditHwnd(), limit);
        return control;
    };
    m_pGroup = find("combobox_addaddress_group");
    // Typed limits: phone 11, name 20, ID card 18, fixed phone 20, email and QQ 50, job 20, call
    // name 8, points 10, each custom field 50.
    m_pPhone = limited("edit_addaddress_phone", 11);
    m_pName = limited("edit_addaddress_name", 20);
    m_pIdCard = limited("edit_addaddress_id", 18);
    m_pSex = find("combobox_addaddress_sex");
    m_pFixedPhone = limited("edit_addaddress_fixedtele", 20);
    m_pEmail = limited("edit_addaddress_email", 50);
    m_pQQ = limited("edit_addaddress_justintime", 50);
    m_pJob = limited("edit_addaddress_jobtitle", 20);
    m_pCallName = limited("edit_addaddress_callname", 8);
    m_pPoints = limited("edit_addaddress_scores", 10);
    for (int i = 0; i < 5; ++i)
        m_pCustom[i] = limited(QStringLiteral("edit_addaddress_customfield%1").arg(i + 1).toLatin1().constData(), 50);
    m_pTabPerInfo = find("tab_addr_perinfo");
    m_pTabCustomInfo = find("tab_addr_custominfo");
    m_pBtnSave = find("btn_addtrue");
    m_pBtnClose = find("btn_closewin");
    // The number fields take digits only; full-width ones too, as an input method types them.
    for (SkinControl* number : {m_pPhone, m_pPoints})
        if (number)
            platform::ui::AcceptDigitsOnly(number->GetEditHwnd(), true);
    // Every change to the ID card runs OnIdCardChanged, so typing the 18th character can set the
    // birthday.
    if (m_pIdCard)
        if (auto* edit = qobject_cast<QLineEdit*>(m_pIdCard->GetEditHwnd()))
            QObject::connect(edit, &QLineEdit::textChanged, edit, [this] { OnIdCardChanged(); });
}

bool CAddAddressBookDlg::LoadContactForEdit(qint64 nContactId)
{
    shell::LocalDatabaseSession session;
    platform::db::QueryResult contact;
    contact.status = session.status();
    if (session)
        contact = shell::SelectContactById(session.connection(), nContactId);
    QString groupName;
    bool hasGroup = false;
    // The group is read only when the row has a GID. Its status replaces the contact's, so a
    // failed group read also fails the whole load.
    if (contact.status && !contact.rows.empty() && !contact.rows.isNull(0, u"GID")) {
        hasGroup = true;
        m_nGroupId = LeadingNumber(contact.rows.text(0, u"GID"));
        platform::db::QueryResult group = shell::SelectGroupById(session.connection(), m_nGroupId);
        contact.status = group.status;
        if (group.status && !group.rows.empty())
            groupName = group.rows.text(0, u"GroupName");
    }
    if (!contact.status) {
        shell::LogDatabaseError("LoadContactForEdit", contact.status);
        return false;
    }
    // No row for the id counts as success and leaves the form as OnCreate set it.
    if (contact.rows.empty())
        return true;
    const platform::db::RowSet& row = contact.rows;
    // Null columns read as empty and others are trimmed. put and putNative skip empty text, so
    // defaults such as male stay.
    auto value = [&row](QStringView column) {
        return row.isNull(0, column) ? QString() : row.text(0, column).trimmed();
    };
    auto put = [](SkinControl* control, const QString& text) {
        if (control && !text.isEmpty())
            control->SetText(text);
    };
    auto putNative = [](QLineEdit* edit, const QString& text) {
        if (edit && !text.isEmpty())
            edit->setText(text);
    };
    if (hasGroup && m_pGroup)
        m_pGroup->SetText(groupName);
    put(m_pName, value(u"M_Name"));
    put(m_pSex, value(u"M_Sex"));
    const QString handset = value(u"M_Handset");
    // A stored handset that fails the all-digits test is left out of the form.
    if (core::IsAllDigits(handset))
        put(m_pPhone, handset);
    put(m_pCallName, value(u"M_CallName"));
    put(m_pIdCard, value(u"M_IDCard"));
    const QString birthday = value(u"M_Birthday");
    if (!birthday.isEmpty() && !m_dtBirthday.SetDate(StoredBirthday(birthday))) {
        // Free text from an import ("生日不详"): shown empty, stored again as it is.
        m_strKeptBirthday = birthday;
        m_dtBirthday.SetEmpty();
    }
    put(m_pFixedPhone, value(u"M_Phone"));
    put(m_pEmail, value(u"M_Email"));
    put(m_pQQ, value(u"M_QQ"));
    putNative(m_editAddress, value(u"M_Addr"));
    putNative(m_editCompany, value(u"M_IncN"));
    put(m_pJob, value(u"M_Job"));
    if (!row.isNull(0, u"M_Integral"))
        put(m_pPoints, QString::number(row.integer(0, u"M_Integral")));
    if (m_editNote && !value(u"M_Else").isEmpty())
        m_editNote->setPlainText(value(u"M_Else"));
    for (int i = 0; i < 5; ++i)
        put(m_pCustom[i], value(QStringLiteral("M_custom%1").arg(i + 1)));
    return true;
}

void CAddAddressBookDlg::OnIdCardChanged()
{
    if (!m_pIdCard)
        return;
    const QString idCard = m_pIdCard->GetText().trimmed();
    // Only an 18-character ID card sets the date. Characters 7 to 14 reading 19900307 give year
    // 1990, month 3 and day 7.
    if (idCard.size() != 18)
        return;
    const int year = LeadingNumber(idCard.mid(6, 4));
    const int month = LeadingNumber(idCard.mid(10, 2));
    const int day = LeadingNumber(idCard.mid(12, 2));
    // A month above 12 or a day above 31 is dropped quietly; other impossible dates reach SetDate
    // and only log when it refuses them.
    if (month > 12 || day > 31)
        return;
    if (!m_dtBirthday.SetDate(QDate(year, month, day)))
        QLOG_ERROR("the Id Card is invalid.");
}

int CAddAddressBookDlg::OnSexDropDown(SkinControl* control, intptr_t, intptr_t)
{
    if (!control || !GetHwnd())
        return 0;
    // A popup two rows high under the sex box, one row per item.
    const QRect place = shell::PopupRectUnder(control, shell::PopupListHeight(2));
    shell::CNoActiveWnd popup;
    popup.m_listItems << kMale << kFemale;
    popup.ShowPopupList(GetHwnd(), place.x(), place.y(), place.width(), place.height(), control);
    return 0;
}

int CAddAddressBookDlg::OnGroupDropDown(SkinControl* control, intptr_t, intptr_t)
{
    if (!control || !GetHwnd())
        return 0;
    const QRect rect = control->GetRect();
    // The picker opens at the group box's bottom-left corner in screen coordinates, as wide as the
    // box and reaching 300 further down.
    const QPoint bottomLeft = GetHwnd()->mapToGlobal(QPoint(rect.left(), rect.top() + rect.height()));
    const int right = bottomLeft.x() + rect.width();
    CAddAddrGetGroupDlg picker(bottomLeft.x(), bottomLeft.y(), right, bottomLeft.y() + 300);
    picker.DoModal();
    // The group changes only when the picker reports a pick; closing it keeps the current group.
    if (picker.m_bPicked) {
        m_nGroupId = picker.m_nGroupId;
        control->SetText(picker.m_strGroupName);
        control->Redraw();
    }
    return 0;
}

QString CAddAddressBookDlg::BirthdayText() const
{
    const QDate date = m_dtBirthday.GetDate();
    // A valid date is stored zero-padded, so 1990-3-7 becomes 1990-03-07. Otherwise the kept
    // import text is returned, which is empty unless the load kept one.
    if (date.isValid())
        return QString::asprintf("%.4d-%.2d-%.2d", date.year(), date.month(), date.day());
    return m_strKeptBirthday;
}

bool CAddAddressBookDlg::CheckInput(const QString& name, QString& phone, const QString& idCard)
{
    QString refusal;
    // Name and mobile are required, and the mobile must be exactly 11 characters not starting with
    // '0'. This is checked before the half-width conversion, so 11 full-width digits pass this
    // step.
    if (name.isEmpty() || phone.isEmpty() || phone.size() != 11 || phone.front() == u'0') {
        refusal = QStringLiteral("请确认联系人姓名和手机号的信息完整性及格式正确！");
    } else {
        // phone is a reference: the converted number goes back into c.handset and is what gets
        // stored.
        phone = core::ToHalfWidth(phone);
        if (!core::IsMobileNumber(phone))
            refusal = QStringLiteral("手机号码输入不正确，请调整！");
        else if (!IsAcceptableIdCard(idCard))
            refusal = QStringLiteral("输入了无效的身份证号，请调整！");
    }
    if (refusal.isEmpty())
        return true;
    shell::CShowMsgDlg box(refusal, true, GetHwnd());
    box.DoModal();
    return false;
}

int CAddAddressBookDlg::SaveContact(SkinControl*, intptr_t, intptr_t)
{
    if (!GetSkinWindow())
        return 0;
    // Skin fields are read trimmed; the note, below, keeps its text exactly as typed.
    auto text = [](SkinControl* control) { return control ? control->GetText().trimmed() : QString(); };
    shell::ContactColumns c;
    c.uid = shell::g_strCpyNickname.Value();
    // The group id is stored as decimal text.
    c.gid = QString::number(m_nGroupId);
    c.handset = text(m_pPhone);
    c.name = text(m_pName);
    c.idCard = text(m_pIdCard);
    c.sex = text(m_pSex);
    c.birthday = BirthdayText();
    c.phone = text(m_pFixedPhone);
    c.other = m_editNote ? m_editNote->toPlainText() : QString();
    c.email = text(m_pEmail);
    c.qq = text(m_pQQ);
    c.address = m_editAddress ? m_editAddress->text().trimmed() : QString();
    c.company = m_editCompany ? m_editCompany->text().trimmed() : QString();
    c.job = text(m_pJob);
    c.callName = text(m_pCallName);
    for (int i = 0; i < 5; ++i)
        c.custom[i] = text(m_pCustom[i]);
    if (!CheckInput(c.name, c.handset, c.idCard))
        return 0;
    // Full-width digits typed through an input method count as digits.
    c.integral = shell::IntegralValue(core::ToHalfWidth(text(m_pPoints)));

    // The statements store free text with each ' as ’.
    platform::db::Status status;
    {
        shell::LocalDatabaseSession session;
        status = session.status();
        if (session)
            status = m_bModify ? shell::UpdateContact(session.connection(), m_nContactId, c)
                               : shell::InsertContact(session.connection(), c);
    }
    if (!status) {
        shell::LogDatabaseError("SaveContact", status);
        shell::CShowMsgDlg box(QStringLiteral("联系人保存失败，请重新尝试！"), true, GetHwnd());
        box.DoModal();
        return 0;
    }
    // m_bSaved is set by any successful save, including the first of several adds; nothing here
    // resets it.
    m_bSaved = 1;
    // Edit mode closes after one save; add mode asks whether to add another contact.
    if (m_bModify) {
        CloseSkinWindow();
        return 0;
    }
    shell::CShowMsgDlg ask(QStringLiteral("联系人添加成功，是否继续添加?"), false, GetHwnd());
    ask.DoModal();
    if (ask.m_nResult != 1) {
        CloseSkinWindow();
        return 0;
    }
    // The next contact: group, sex and birthday stay as they are.
    for (SkinControl* field : {m_pPhone, m_pName, m_pIdCard, m_pFixedPhone, m_pEmail, m_pQQ, m_pJob, m_pPoints,
                               m_pCallName, m_pCustom[0], m_pCustom[1], m_pCustom[2], m_pCustom[3], m_pCustom[4]})
        if (field)
            field->SetText(QString());
    for (QLineEdit* edit : {m_editAddress.data(), m_editCompany.data()})
        if (edit)
            edit->clear();
    if (m_editNote)
        m_editNote->clear();
    return 0;
}

bool CAddAddressBookDlg::PreTranslateKey(QKeyEvent* event)
{
    const int key = event->key();
    // Enter closes when the skin focus sits on the close button and saves otherwise. Once a window
    // exists, the key is consumed either way.
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        platform::skin::SkinWindow* window = GetSkinWindow();
        if (!window)
            return false;
        if (window->GetFocusControl() && window->GetFocusControl() == m_pBtnClose)
            CloseSkinWindow();
        else
            SaveContact(nullptr, 0, 0);
        return true;
    }
    if (key == Qt::Key_Tab && event->modifiers() == Qt::NoModifier) {
        // Tab steps the ring only when every skin field was found, since MoveFocusAlongRing calls
        // into them unchecked. Shift+Tab and other modified Tabs pass through.
        const bool allFound = m_pGroup && m_pPhone && m_pName && m_pIdCard && m_pSex && m_pFixedPhone && m_pEmail
                              && m_pQQ && m_pJob && m_pCallName && m_pPoints && m_pCustom[0] && m_pCustom[1]
                              && m_pCustom[2] && m_pCustom[3] && m_pCustom[4];
        if (!allFound)
            return false;
        MoveFocusAlongRing();
        return true;
    }
    return false;
}

void CAddAddressBookDlg::MoveFocusAlongRing()
{
    // One stop of the ring: a skin control entered by the skin focus (comboboxes, buttons), or a
    // native window entered by the keyboard focus; some stops bring their tab page up.
    struct Stop {
        SkinControl* skin = nullptr; // entered through the skin focus
        QWidget* native = nullptr;   // entered through the keyboard focus
        SkinControl* frame = nullptr; // the skin control whose focus frame follows
        SkinControl* tab = nullptr;
    };
    auto edit = [](SkinControl* control) { return Stop{nullptr, control->GetEditHwnd(), control, nullptr}; };
    // Stops in Tab order, 22 in all. The email stop and the first custom-field stop also call
    // Select(1) on their tab control.
    std::vector<Stop> ring = {
        {m_pGroup, nullptr, m_pGroup, nullptr},
        edit(m_pPhone),
        edit(m_pName),
        edit(m_pIdCard),
        {m_pSex, nullptr, m_pSex, nullptr},
        {nullptr, m_dtBirthday.Widget(), nullptr, nullptr},
        edit(m_pFixedPhone),
        {nullptr, m_editNote, nullptr, nullptr},
        {nullptr, m_pEmail->GetEditHwnd(), m_pEmail, m_pTabPerInfo},
        edit(m_pQQ),
        {nullptr, m_editAddress, nullptr, nullptr},
        {nullptr, m_editCompany, nullptr, nullptr},
        edit(m_pJob),
        edit(m_pCallName),
        edit(m_pPoints),
        {nullptr, m_pCustom[0]->GetEditHwnd(), m_pCustom[0], m_pTabCustomInfo},
        edit(m_pCustom[1]),
        edit(m_pCustom[2]),
        edit(m_pCustom[3]),
        edit(m_pCustom[4]),
        {m_pBtnSave, nullptr, m_pBtnSave, nullptr},
        {m_pBtnClose, nullptr, m_pBtnClose, nullptr},
    };
    // Where the focus is: a native field that has the keyboard focus, else one of the four skin
    // stops that has the skin focus.
    int at = -1;
    // A native stop matches when it or any child holds the keyboard focus, as with the date
    // picker's inner parts; the last match wins.
    QWidget* focus = GetHwnd()->focusWidget();
    for (int i = 0; i < static_cast<int>(ring.size()) && focus; ++i)
        if (ring[i].native && (ring[i].native == focus || ring[i].native->isAncestorOf(focus)))
            at = i;
    SkinControl* skinFocus = GetSkinWindow()->GetFocusControl();
    if (at < 0 && skinFocus)
        for (int i = 0; i < static_cast<int>(ring.size()); ++i)
            if (ring[i].skin && ring[i].skin == skinFocus)
                at = i;
    // An unknown position starts the ring at the group box; after the close button, the last stop,
    // it wraps back to 0.
    const int next = at < 0 ? 0 : (at + 1) % static_cast<int>(ring.size());
    // The frame of the stop being left is cleared. When the position came from no framed stop, the
    // skin focus control's frame is cleared instead.
    if (at >= 0 && ring[at].frame)
        ring[at].frame->SetFocusState(false);
    else if (skinFocus)
        skinFocus->SetFocusState(false);
    const Stop& to = ring[next];
    if (to.tab)
        to.tab->Select(1);
    if (to.native == m_dtBirthday.Widget()) {
        // An empty picker is entered at its check box, a set one at its date.
        QWidget* target = m_dtBirthday.HasDate() ? static_cast<QWidget*>(m_dtBirthday.DateEdit())
                                                 : static_cast<QWidget*>(m_dtBirthday.EmptyStateBox());
        target->setFocus(Qt::TabFocusReason);
    } else if (to.native) {
        to.native->setFocus(Qt::TabFocusReason);
    } else {
        // A skin stop holds no keyboard focus: the field left gives it up, so the next Tab finds
        // the ring's position by the skin focus.
        if (focus)
            focus->clearFocus();
        // Of the skin stops, only the group and sex comboboxes are made the skin focus control
        // here.
        if (to.skin == m_pGroup || to.skin == m_pSex)
            GetSkinWindow()->SetFocusControl(to.skin);
    }
    if (to.frame)
        to.frame->SetFocusState(true);
}

} // namespace addressbook
