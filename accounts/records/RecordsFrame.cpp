#include "accounts/records/RecordsFrame.h"

#include "accounts/records/MonthPickers.h"
#include "accounts/records/SubAccountFilter.h"
#include "shell/frame/CMainFrame.h"
#include "shell/frame/FrameExtensions.h"

namespace accounts {

using platform::skin::SkinControl;
using shell::CMainFrame;
using shell::FrameOp;

void RegisterRecordPages()
{
    shell::SetFrameEntry(FrameOp::ShowSubAccountPicker, [](CMainFrame& f, SkinControl* combo, intptr_t, intptr_t) {
        return ShowSubAccountPicker(f, combo);
    });
    shell::SetFrameEntry(FrameOp::ShowYearMonthPicker, [](CMainFrame& f, SkinControl* combo, intptr_t, intptr_t) {
        return ShowYearMonthPicker(f.GetHwnd(), combo);
    });
    shell::SetFrameEntry(FrameOp::ShowMonthPicker, [](CMainFrame& f, SkinControl* combo, intptr_t, intptr_t) {
        return ShowMonthPicker(f.GetHwnd(), combo);
    });
}

} // namespace accounts
