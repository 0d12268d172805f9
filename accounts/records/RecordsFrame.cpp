/*
 * Wires the record pages into the main frame's tables. It registers the list creators, the task
 * bodies, and handlers keyed by frame operation, by list id plus notification, or by menu command
 * id. Command and notification handlers take only the frame, so the OnFrame template adapts them.
 * The frame entries ignore their two integer arguments, and only the pickers use the control they
 * are given.
 */
#include "accounts/records/RecordsFrame.h"

#include "accounts/records/MonthPickers.h"
#include "accounts/records/RecordLists.h"
#include "accounts/records/ReceivedSmsPage.h"
#include "accounts/records/RecordTaskBodies.h"
#include "accounts/records/SentRecordsPage.h"
#include "accounts/records/SubAccountFilter.h"
#include "accounts/records/TimedSmsPage.h"
#include "shell/frame/CMainFrame.h"
#include "shell/frame/FrameExtensions.h"

namespace accounts {

using platform::skin::SkinControl;
using shell::CMainFrame;
using shell::FrameNotify;
using shell::FrameOp;

namespace {

// A command or notification handler that takes only the frame.
template <void (*Handler)(CMainFrame&)>
void OnFrame(CMainFrame& frame, int)
{
    // Each Handler gives a separate plain function with the (frame, int) signature the frame
    // tables take; the int is dropped.
    Handler(frame);
}

} // namespace

void RegisterRecordPages()
{
    shell::SetPageCreator(shell::PageCreator::CreateSentReportList, CreateSentReportList);
    shell::SetPageCreator(shell::PageCreator::CreateTimedSmsList, CreateTimedSmsList);
    shell::SetPageCreator(shell::PageCreator::CreateReceivedSmsList, CreateReceivedSmsList);
    // This binds the names that the first runs and QuerySentRecords start as tasks.
    RegisterRecordTaskBodies();

    shell::SetFrameEntry(FrameOp::QuerySentRecords,
                         [](CMainFrame& f, SkinControl*, intptr_t, intptr_t) { return QuerySentRecords(f); });
    // The sent and timed lists react to double-click (detail) and right-click (menu); a plain
    // click has no handler.
    shell::SetFrameNotify(kSentReportListId, FrameNotify::DblClk, OnFrame<OnSentListDblClk>);
    shell::SetFrameNotify(kSentReportListId, FrameNotify::RClick, OnFrame<OnSentListRClick>);
    shell::SetFrameCommand(ID_SENT_RECORD_DETAIL, OnFrame<ShowSentRecordDetail>);
    shell::SetFrameCommand(ID_SENT_RECORD_DELETE, OnFrame<DeleteSentRecord>);
    shell::SetFrameNotify(kTimedSmsListId, FrameNotify::DblClk, OnFrame<OnTimedListDblClk>);
    shell::SetFrameNotify(kTimedSmsListId, FrameNotify::RClick, OnFrame<OnTimedListRClick>);
    shell::SetFrameCommand(ID_TIMED_RECORD_DETAIL, OnFrame<ShowTimedRecordDetail>);
    shell::SetFrameCommand(ID_TIMED_RECORD_DELETE, OnFrame<DeleteTimedRecord>);
    // The received list handles only right-click, so its detail is reached through the menu alone.
    shell::SetFrameNotify(kReceivedSmsListId, FrameNotify::RClick, OnFrame<OnReceivedListRClick>);
    shell::SetFrameCommand(ID_RECEIVED_DETAIL, OnFrame<ShowReceivedSmsDetail>);
    shell::SetFrameCommand(ID_RECEIVED_REPLY, OnFrame<ReplyToReceivedSms>);
    shell::SetFrameCommand(ID_RECEIVED_DELETE, OnFrame<DeleteReceivedSms>);
    shell::SetFrameCommand(ID_RECEIVED_BLACKLIST, OnFrame<AddSenderToBlacklist>);
    shell::SetFrameEntry(FrameOp::ClearReceivedSms,
                         [](CMainFrame& f, SkinControl*, intptr_t, intptr_t) { return ClearReceivedSms(f); });
    shell::SetFrameEntry(FrameOp::ExportReceivedSms,
                         [](CMainFrame& f, SkinControl*, intptr_t, intptr_t) { return ExportReceivedSms(f); });

    shell::SetFrameEntry(FrameOp::ShowSubAccountPicker, [](CMainFrame& f, SkinControl* combo, intptr_t, intptr_t) {
        return ShowSubAccountPicker(f, combo);
    });
    shell::SetFrameEntry(FrameOp::ShowYearMonthPicker, [](CMainFrame& f, SkinControl* combo, intptr_t, intptr_t) {
        // Both month pickers get the frame's window handle rather than the frame.
        return ShowYearMonthPicker(f.GetHwnd(), combo);
    });
    shell::SetFrameEntry(FrameOp::ShowMonthPicker, [](CMainFrame& f, SkinControl* combo, intptr_t, intptr_t) {
        return ShowMonthPicker(f.GetHwnd(), combo);
    });
}

} // namespace accounts
