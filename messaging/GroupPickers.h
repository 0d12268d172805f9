#pragma once
// The send pages' group pickers. CSelectAddrInfo ("getaddrinfo_win") ticks groups whose contacts
// become recipients; CSelectAddrInfoByTime ("getaddrinfobytime_win", the reminder page) also asks
// for the contact column holding the date of interest and a month-day window of at most 90 days
// from today. The opener runs DoModal and, when m_bConfirmed is 1, reads the results.
#include "platform/ui/DatePicker.h"
#include "shell/db/CustomFields.h"
#include "shell/dialogs/CPickerDialog.h"

#include <QPointer>
#include <QStringList>
#include <QTreeWidget>

#include <vector>

namespace messaging {

inline constexpr int IDC_PICKER_TREE = 6010;
inline constexpr int IDC_PICKER_TREE_BY_TIME = 6011;
inline constexpr int IDC_PICKER_BEGIN_DATE = 8028;
inline constexpr int IDC_PICKER_END_DATE = 8029;
// The longest reminder window, in days from today.
inline constexpr int kReminderWindowDays = 90;

// What both pickers share: the check-box tree and its results.
class GroupPickerBase : public shell::CPickerDialog {
public:
    int m_bConfirmed = 0;
    QPointer<QTreeWidget> m_treeGroups;
    // Decimal group IDs, tree pre-order; "-1" (the root) is followed by "0" (no group).
    QStringList m_vecGroupIds;

    // A click on the tree at `pos` (viewport coordinates).
    void OnGroupTreeClick(const QPoint& pos);
    // Appends the checked items' IDs to m_vecGroupIds.
    void CollectCheckedGroups();

protected:
    GroupPickerBase() = default;
    int& PickerResult() override { return m_bConfirmed; }
    // The tree in "group_treectrl_Addr" with the skin's state images.
    void CreateGroupPickerTree(int id);
    void LoadTreeStateImages();
    // Fills the tree and expands its root; false when the groups could not be read.
    bool FillTree();
    // The one message of a picker whose data could not be read.
    void TellDatabaseFailed() const;
};

class CSelectAddrInfo : public GroupPickerBase {
    QUILLET_SKIN_EVENT_MAP(CSelectAddrInfo)
public:
    CSelectAddrInfo() = default;
    int ConfirmGroups(platform::skin::SkinControl* control = nullptr, intptr_t first = 0, intptr_t second = 0);

protected:
    int OnCreate() override;
    void OnOK() override { ConfirmGroups(); }
};

class CSelectAddrInfoByTime : public GroupPickerBase {
    QUILLET_SKIN_EVENT_MAP(CSelectAddrInfoByTime)
public:
    CSelectAddrInfoByTime() = default;

    platform::ui::DatePicker m_dtBegin;
    platform::ui::DatePicker m_dtEnd;
    QString m_strDateColumn; // as the combobox shows it, trimmed
    QString m_strBeginDate;  // "MM-dd"
    QString m_strEndDate;    // "MM-dd"
    platform::skin::SkinControl* m_pDateColumnCombo = nullptr;
    std::vector<shell::CustomFieldDef> m_vecCustomFields;

    int ConfirmGroupsByTime(platform::skin::SkinControl* control = nullptr, intptr_t first = 0,
                            intptr_t second = 0);
    int ShowDateColumnPopup(platform::skin::SkinControl* control, intptr_t first, intptr_t second);
    // The six names the date-column popup offers: "生日", then the names of M_custom1..5 (empty
    // where a field has no definition; hidden fields too).
    QStringList DateColumnNames() const;

protected:
    int OnCreate() override;
    void OnOK() override { ConfirmGroupsByTime(); }

private:
    void CreateReminderDatePickers();
    bool CreateDatePicker(platform::ui::DatePicker& picker, const char* placeholder, int id);
};

} // namespace messaging
