/*
 * Runs the two group picker dialogs. Each one attaches its skin, builds the check-box tree in the
 * skin's placeholder, fills the tree from the local database and waits for a confirm button. A
 * viewport event filter routes left clicks through the picker to GroupCheckTree::Click before the
 * tree handles them. Confirming clears m_vecGroupIds and refills it from the checked items. The
 * time-based picker also reads the date-column combo and the two month-day pickers and checks them
 * in a fixed order; on any failure it shows a modal message and keeps the dialog open.
 */
#include "messaging/GroupPickers.h"

#include "core/time/Clock.h"
#include "core/util/Dates.h"
#include "messaging/GroupCheckTree.h"
#include "platform/skin/SkinControl.h"
#include "shell/db/GroupTree.h"
#include "shell/db/LocalDatabase.h"
#include "shell/dialogs/CShowMsgDlg.h"
#include "shell/dialogs/PopupPlacement.h"

#include <QDateEdit>
#include <QMouseEvent>

namespace messaging {

using platform::skin::SkinControl;
using platform::ui::SKIN_EVENT_CLICK;
using platform::ui::SKIN_EVENT_SELECT;

namespace {

// The default distance of the end picker from today: 30 × 86400 seconds.
constexpr qint64 kDefaultWindowSecs = 2592000; // 30 days

// Hands left clicks on the tree's viewport to the picker before the tree sees them; a click on a
// box is the picker's alone.
class TreeClickFilter : public QObject {
public:
    TreeClickFilter(QObject* parent, GroupPickerBase& picker) : QObject(parent), m_picker(picker) {}

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() != QEvent::MouseButtonPress && event->type() != QEvent::MouseButtonDblClick)
            return false;
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() != Qt::LeftButton || !m_picker.m_treeGroups)
            return false;
        const QPoint pos = mouse->position().toPoint();
        QTreeWidgetItem* item = m_picker.m_treeGroups->itemAt(pos);
        // The hit test is done before forwarding, against the same box rect that Click uses.
        const bool onBox = item && GroupCheckTree::BoxRect(m_picker.m_treeGroups, item).contains(pos);
        if (event->type() == QEvent::MouseButtonPress)
            m_picker.OnGroupTreeClick(pos);
        // Only a press is forwarded, so a double-click does not toggle a second time. Returning
        // true on a box keeps the tree from also handling the event; off the box the tree still
        // gets it, for example to expand an item on double-click.
        return onBox;
    }

private:
    GroupPickerBase& m_picker;
};

// Month and day as one comparable number (the year is not looked at).
int MonthDay(const QDate& date)
{
    // March 5 gives 305 and December 14 gives 1214, so comparisons follow the calendar within one
    // year only.
    return date.month() * 100 + date.day();
}

QString MonthDayText(const QDate& date)
{
    // Zero-padded to two digits: March 5 becomes "03-05", matching the pickers' "MM-dd" display.
    return QString::asprintf("%.2d-%.2d", date.month(), date.day());
}

} // namespace

// ---- both pickers -------------------------------------------------------------------------------

void GroupPickerBase::OnGroupTreeClick(const QPoint& pos)
{
    GroupCheckTree::Click(m_treeGroups, pos);
}

void GroupPickerBase::CollectCheckedGroups()
{
    // Appends, so callers clear m_vecGroupIds first; otherwise the IDs of an earlier confirm stay
    // in front.
    m_vecGroupIds << GroupCheckTree::CheckedGroupIds(m_treeGroups);
}

void GroupPickerBase::CreateGroupPickerTree(int id)
{
    QTreeWidget* tree = GroupCheckTree::Create(FindControl(QStringLiteral("group_treectrl_Addr")), id);
    if (!tree)
        return;
    m_treeGroups = tree;
    // The filter is a child of the tree and is deleted with it.
    tree->viewport()->installEventFilter(new TreeClickFilter(tree, *this));
    LoadTreeStateImages();
}

void GroupPickerBase::LoadTreeStateImages()
{
    if (Skin())
        GroupCheckTree::LoadStateImages(m_treeGroups, Skin()->GetSkinFolder() + QStringLiteral("treectrl/treestate.bmp"));
}

bool GroupPickerBase::FillTree()
{
    // No tree means there is nothing to read, so this is not reported as a database failure.
    if (!m_treeGroups)
        return true;
    const platform::db::Status status = shell::FillGroupTree(m_treeGroups.data());
    if (!status) {
        // The picker stays usable with an empty tree.
        m_treeGroups->clear();
        return false;
    }
    // Refilled items all start unchecked.
    GroupCheckTree::ResetBoxes(m_treeGroups);
    if (QTreeWidgetItem* root = m_treeGroups->topLevelItem(0))
        root->setExpanded(true);
    return true;
}

void GroupPickerBase::TellDatabaseFailed() const
{
    shell::CShowMsgDlg box(shell::LocalDatabaseFailedText(), true, Owner());
    box.DoModal();
}

// ---- CSelectAddrInfo ----------------------------------------------------------------------------

const platform::ui::SkinEventRow<CSelectAddrInfo> CSelectAddrInfo::kSkinEventMap[] = {
    {u"btn_true", SKIN_EVENT_CLICK, &CSelectAddrInfo::ConfirmGroups},
    {u"btn_winclose", SKIN_EVENT_CLICK, &CSelectAddrInfo::CancelGroupPicker},
    {nullptr, 0, nullptr},
};

int CSelectAddrInfo::OnCreate()
{
    // When the skin cannot be attached, the tree is never made; OnCreate still returns 0.
    if (!AttachSkin(QStringLiteral("getaddrinfo_win")))
        return 0;
    CreateGroupPickerTree(IDC_PICKER_TREE);
    if (!FillTree())
        TellDatabaseFailed();
    return 0;
}

int CSelectAddrInfo::ConfirmGroups(SkinControl*, intptr_t, intptr_t)
{
    // The list is cleared on each confirm. An empty selection is accepted here, unlike in the
    // time-based picker.
    m_vecGroupIds.clear();
    CollectCheckedGroups();
    m_bConfirmed = 1;
    CloseSkinWindow();
    return 0;
}

// ---- CSelectAddrInfoByTime ----------------------------------------------------------------------

const platform::ui::SkinEventRow<CSelectAddrInfoByTime> CSelectAddrInfoByTime::kSkinEventMap[] = {
    {u"btn_true", SKIN_EVENT_CLICK, &CSelectAddrInfoByTime::ConfirmGroupsByTime},
    {u"btn_winclose", SKIN_EVENT_CLICK, &CSelectAddrInfoByTime::CancelGroupPicker},
    {u"combobox_selectsendtimecol", SKIN_EVENT_SELECT, &CSelectAddrInfoByTime::ShowDateColumnPopup},
    {nullptr, 0, nullptr},
};

int CSelectAddrInfoByTime::OnCreate()
{
    if (!AttachSkin(QStringLiteral("getaddrinfobytime_win")))
        return 0;
    // Both reads are attempted even when the first fails, and a failure of either shows the same
    // single message.
    const bool fieldsRead = bool(shell::LoadCustomFields(m_vecCustomFields));
    m_pDateColumnCombo = FindControl(QStringLiteral("combobox_selectsendtimecol"));
    CreateGroupPickerTree(IDC_PICKER_TREE_BY_TIME);
    CreateReminderDatePickers();
    const bool groupsRead = FillTree();
    if (!fieldsRead || !groupsRead)
        TellDatabaseFailed();
    return 0;
}

bool CSelectAddrInfoByTime::CreateDatePicker(platform::ui::DatePicker& picker, const char* placeholder, int id)
{
    SkinControl* host = FindControl(QString::fromLatin1(placeholder));
    // Fails, leaving the picker unattached, when the skin has no such placeholder or the picker
    // cannot be created.
    if (!host || !picker.Create(GetHwnd(), id))
        return false;
    platform::skin::SetControlId(picker.Widget(), id);
    host->AttachChild(picker.Widget());
    // Only month and day are shown, since the window is compared as month-day values.
    picker.SetFormat(QStringLiteral("MM-dd"));
    picker.Enable(true);
    return true;
}

void CSelectAddrInfoByTime::CreateReminderDatePickers()
{
    // If either picker cannot be made, neither gets a start date; the end picker is not even
    // created when the begin picker fails.
    if (!CreateDatePicker(m_dtBegin, "datatimectrl_selectdate_begin", IDC_PICKER_BEGIN_DATE))
        return;
    if (!CreateDatePicker(m_dtEnd, "datatimectrl_selectdate_end", IDC_PICKER_END_DATE))
        return;
    const QDateTime now = core::CurrentClock().Now();
    m_dtBegin.SetDate(now.date());
    // The end defaults to 30 days ahead, inside the 90-day limit checked on confirm.
    m_dtEnd.SetDate(now.addSecs(kDefaultWindowSecs).date());
}

QStringList CSelectAddrInfoByTime::DateColumnNames() const
{
    QStringList names{QStringLiteral("生日")};
    // Slots 1..5 follow M_custom1..5 in order. An empty name fills a missing definition, so a
    // popup row's index still maps to its field.
    for (int n = 1; n <= 5; ++n) {
        const QString key = QStringLiteral("M_custom%1").arg(n);
        QString name;
        for (const shell::CustomFieldDef& field : m_vecCustomFields) {
            // Matched case-insensitively; the first definition with the key wins.
            if (field.C_Custom.compare(key, Qt::CaseInsensitive) == 0) {
                name = field.C_Name;
                break;
            }
        }
        names << name;
    }
    return names;
}

int CSelectAddrInfoByTime::ShowDateColumnPopup(SkinControl* control, intptr_t, intptr_t)
{
    if (!control || !GetHwnd())
        return 0;
    // The six entries all show: none scrolls out of sight.
    const QStringList names = DateColumnNames();
    // The list height comes from the entry count, six here.
    shell::ShowPopupListUnder(control, names, shell::PopupListHeight(names.size()));
    return 0;
}

int CSelectAddrInfoByTime::ConfirmGroupsByTime(SkinControl*, intptr_t, intptr_t)
{
    // Shows the message modally and returns 0. m_bConfirmed is left as it was and the window stays
    // open so the user can adjust the input.
    auto refuse = [this](const QString& text) {
        shell::CShowMsgDlg box(text, true, GetHwnd());
        box.DoModal();
        return 0;
    };
    m_vecGroupIds.clear();
    CollectCheckedGroups();
    if (m_vecGroupIds.isEmpty())
        return refuse(QStringLiteral("请选定至少一个分组，请调整！"));

    // The column is taken by its shown text, not by an index; a missing combo counts as no choice.
    m_strDateColumn = m_pDateColumnCombo ? m_pDateColumnCombo->GetText().trimmed() : QString();
    if (m_strDateColumn.isEmpty())
        return refuse(QStringLiteral("请选择一个发信日期所在列，请调整！"));

    const QDate begin = m_dtBegin.GetDate();
    const QDate end = m_dtEnd.GetDate();
    // Both texts are written before the date checks, so they change even when the confirm is then
    // refused.
    m_strBeginDate = MonthDayText(begin);
    m_strEndDate = MonthDayText(end);
    const QDate today = core::CurrentClock().Today();
    // Compares month-day only. With today at 12-14, a begin of 12-10 (1210 < 1214) is refused,
    // while 12-14 itself passes.
    if (MonthDay(begin) < MonthDay(today))
        return refuse(QStringLiteral("开始日期不能早于当前日期，请调整！"));
    // The window runs from the begin day to the end day's next anniversary, so it may pass the
    // year's end ("12-14" to "01-13"); an end that comes round only after the begin's day has
    // passed lies before the begin.
    const QDate firstDay = core::NextAnniversary(begin, today);
    if (core::NextAnniversary(end, today) < firstDay)
        return refuse(QStringLiteral("开始日期不能晚于结束日期，请调整！"));
    // The end's "MM-dd" text is tested against the 90-day window from today.
    if (!core::IsDateInDayWindow(m_strEndDate, kReminderWindowDays))
        return refuse(QString::asprintf("提醒天数不能超过%d天，请调整！", kReminderWindowDays));

    // Reached only when every check has passed, in the order groups, column, begin, ordering,
    // window.
    m_bConfirmed = 1;
    CloseSkinWindow();
    return 0;
}

} // namespace messaging
