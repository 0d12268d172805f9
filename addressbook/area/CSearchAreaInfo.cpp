/*
 * Looks up where a mobile number belongs. The Enter key and the begin-check button both run
 * LookupNumberArea. It reads the typed number, queries the segment made of its first
 * kSegmentLength characters and writes area code, province and city into three edits through
 * ShowArea. Every failing path blanks those edits before it tells the user, so an earlier result
 * never stays next to a new number.
 */
#include "addressbook/area/CSearchAreaInfo.h"

#include "shell/db/ListStatements.h"
#include "shell/db/LocalDatabase.h"
#include "shell/dialogs/CShowMsgDlg.h"

#include "platform/ui/DigitsOnly.h"
#include "platform/ui/TypedTextLimit.h"

namespace addressbook {

using platform::skin::SkinControl;
using platform::ui::SKIN_EVENT_CLICK;

// Binds skin control names and events to handlers; the all-null row ends the table.
const platform::ui::SkinEventRow<CSearchAreaInfo> CSearchAreaInfo::kSkinEventMap[] = {
    {u"btn_begincheck", SKIN_EVENT_CLICK, &CSearchAreaInfo::LookupNumberArea},
    {u"btn_closewin", SKIN_EVENT_CLICK, &CSearchAreaInfo::OnBtnCloseWin},
    {nullptr, 0, nullptr},
};

CSearchAreaInfo::CSearchAreaInfo(QWidget* parent) : SkinDialog(parent) {}

int CSearchAreaInfo::OnCreate()
{
    if (!AttachSkin(QStringLiteral("searchareabyphone_win")))
        return 0;
    // A missing number edit is skipped, and the dialog still opens with no input rules.
    if (SkinControl* input = FindControl(QStringLiteral("edit_searchareabyphone_num"))) {
        platform::ui::AcceptDigitsOnly(input->GetEditHwnd());
        platform::ui::LimitTypedText(input->GetEditHwnd(), kNumberLimit);
    }
    return 0;
}

void CSearchAreaInfo::OnOK()
{
    LookupNumberArea(nullptr, 0, 0);
}

int CSearchAreaInfo::LookupNumberArea(SkinControl*, intptr_t, intptr_t)
{
    SkinControl* input = FindControl(QStringLiteral("edit_searchareabyphone_num"));
    if (!input)
        return 0;
    const QString number = input->GetText().trimmed();
    // Fewer than seven characters cannot name a segment: a six-digit entry only clears the three
    // fields and shows no message.
    if (number.size() < kSegmentLength) {
        ShowArea({}, {}, {});
        return 0;
    }
    // found.status starts as the session's own status, so a session that fails to open reaches the
    // error branch below without any query.
    platform::db::QueryResult found;
    {
        shell::LocalDatabaseSession session;
        found.status = session.status();
        if (session)
            found = shell::LookupMobileSegment(session.connection(), number.left(kSegmentLength));
    }
    // The database error is logged and the fields are cleared before the modal box appears.
    if (!found.status) {
        shell::LogDatabaseError("segment look-up", found.status);
        ShowArea({}, {}, {});
        shell::CShowMsgDlg box(shell::LocalDatabaseFailedText(), true);
        box.DoModal();
        return 0;
    }
    if (found.rows.empty()) {
        ShowArea({}, {}, {});
        shell::CShowMsgDlg box(QStringLiteral("没有查询到此号码的归属地信息！"), true);
        box.DoModal();
        return 0;
    }
    // Only the first row is shown when the segment matches more than once.
    ShowArea(found.rows.text(0, u"areacode"), found.rows.text(0, u"province"), found.rows.text(0, u"city"));
    return 0;
}

void CSearchAreaInfo::ShowArea(const QString& areaCode, const QString& province, const QString& city)
{
    const std::pair<const char*, QString> fields[] = {
        {"edit_searchareabyphone_areano", areaCode},
        {"edit_searchareabyphone_province", province},
        {"edit_searchareabyphone_city", city},
    };
    for (const auto& [name, value] : fields) {
        if (SkinControl* edit = FindControl(QString::fromLatin1(name)))
            edit->SetText(value);
    }
}

} // namespace addressbook
