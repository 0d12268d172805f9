/*
 * Lists each operation that other subsystems supply to the main window once, as an X-macro. A user
 * defines a one-argument macro and passes it to QUILLET_FRAME_OPERATIONS, which expands it once
 * per name in list order; FrameOp below does this to build its enumerators. The group labels
 * inside the macro body are block comments for a reason: after line splicing, a line comment would
 * run on through the rest of the macro and drop every entry after it. Each entry but the last ends
 * in a backslash, so appending after X(OnAddrListGoPage) means giving that line a backslash too.
 * Every name must be a distinct identifier, since each becomes an enumerator.
 */
#pragma once
// The main window's operations that other subsystems build: each is a member of CMainFrame that
// forwards to an entry the owning subsystem fills (see FrameExtensions.h). One list, so the
// members, the entry keys and the names in the log cannot drift apart.
//
// X(name) for every operation; the comment after each group names the subsystem that fills it.
#define QUILLET_FRAME_OPERATIONS(X)                                                                                    \
    /* Window procedure, header, exit (application shell: tray, branding, exit) */                                     \
    X(ConfirmExit)                                                                                                     \
    X(OpenUserManual)                                                                                                  \
    X(ShowTestMessage)                                                                                                 \
    X(ToggleMaximize)                                                                                                  \
    X(CheckOnlineUpgrade)                                                                                              \
    /* Account, record, report and settings pages (accounts/) */                                                       \
    X(OpenTopUp)                                                                                                       \
    X(ShowSendSuccRatePage)                                                                                            \
    X(ShowMonthSendAmountPage)                                                                                         \
    X(ShowDaySendAmountPage)                                                                                           \
    X(ShowChildSendAmountPage)                                                                                         \
    X(QuerySentRecords)                                                                                                \
    X(ClearReceivedSms)                                                                                                \
    X(ExportReceivedSms)                                                                                               \
    X(ShowYearMonthPicker)                                                                                             \
    X(ShowMonthPicker)                                                                                                 \
    X(ShowSubAccountPicker)                                                                                            \
    X(OpenAccountDetail)                                                                                               \
    X(NewChildAccount)                                                                                                 \
    X(RefreshChildAccounts)                                                                                            \
    X(ModifyChildAccount)                                                                                              \
    X(BlockChildAccount)                                                                                               \
    X(UnblockChildAccount)                                                                                             \
    X(DeleteChildAccount)                                                                                              \
    X(OpenQuotaAssignment)                                                                                             \
    X(QuerySendSuccRate)                                                                                               \
    X(OpenSendSuccRateCsv)                                                                                             \
    X(QueryMonthSendAmount)                                                                                            \
    X(OpenMonthSendAmountCsv)                                                                                          \
    X(QueryDaySendAmount)                                                                                              \
    X(OpenDaySendAmountCsv)                                                                                            \
    X(QueryChildSendAmount)                                                                                            \
    X(OpenChildSendAmountCsv)                                                                                          \
    /* Send pages (messaging/) */                                                                                      \
    X(OnSendBusiSmsTab)                                                                                                \
    X(OnSendMarketSmsTab)                                                                                              \
    X(OnSendPerSmsTab)                                                                                                 \
    X(OnSendColorSmsTab)                                                                                               \
    X(OnAddNumber)                                                                                                     \
    X(OnAddNumberColor)                                                                                                \
    X(OnClearList)                                                                                                     \
    X(OnClearListColor)                                                                                                \
    X(OnFilterRepeat)                                                                                                  \
    X(OnFilterRepeatColor)                                                                                             \
    X(OnFilterBlackList)                                                                                               \
    X(OnFilterBlackListColor)                                                                                          \
    X(OnAddrBook)                                                                                                      \
    X(OnAddrBookColor)                                                                                                 \
    X(OnOutNumberImport)                                                                                               \
    X(OnOutNumberImportColor)                                                                                          \
    X(SaveRecipientNumbers)                                                                                            \
    X(OnSendSms)                                                                                                       \
    X(OnSendColorSms)                                                                                                  \
    X(ShowSendTypePopup)                                                                                               \
    X(ShowPageNumberPopup)                                                                                             \
    X(ShowInsertFieldPopup)                                                                                            \
    X(OnAddFieldColTip)                                                                                                \
    X(OnAddSmsNetUrl)                                                                                                  \
    X(OnInsertSignature)                                                                                               \
    X(OnPrevTextPage)                                                                                                  \
    X(OnNextTextPage)                                                                                                  \
    X(OnPickPhrase)                                                                                                    \
    X(OnAddPhrase)                                                                                                     \
    X(OnTimeSendSmsCheck)                                                                                              \
    X(OnUniteTimeSendSmsCheck)                                                                                         \
    X(ShowSendTimePopup)                                                                                               \
    X(OnSendTimeEditBox)                                                                                               \
    X(ShowUniteTimePopup)                                                                                              \
    X(OnUniteTimeEditBox)                                                                                              \
    X(OnPlayColorPreview)                                                                                              \
    X(OnStopColorPreview)                                                                                              \
    X(OnAddFrame)                                                                                                      \
    X(OnDeleteFrame)                                                                                                   \
    X(OnAddPicture)                                                                                                    \
    X(OnClearFrame)                                                                                                    \
    X(OnAddSound)                                                                                                      \
    X(OnPlaySound)                                                                                                     \
    X(OnPrevFrame)                                                                                                     \
    X(OnNextFrame)                                                                                                     \
    X(OnListFirstPage)                                                                                                 \
    X(OnListPrePage)                                                                                                   \
    X(OnListNextPage)                                                                                                  \
    X(OnListEndPage)                                                                                                   \
    X(OnListGoPage)                                                                                                    \
    /* Address book page (addressbook/) */                                                                             \
    X(OpenLocalAddrBook)                                                                                               \
    X(OnAddContact)                                                                                                    \
    X(DeleteSelectedContacts)                                                                                          \
    X(OnAdvancedSearch)                                                                                                \
    X(SendContactsToSmsPage)                                                                                           \
    X(SendContactsToPerSmsPage)                                                                                        \
    X(SearchContacts)                                                                                                  \
    X(OnSearchBoxLostFocus)                                                                                            \
    X(OnAddrListFirstPage)                                                                                             \
    X(OnAddrListPrePage)                                                                                               \
    X(OnAddrListNextPage)                                                                                              \
    X(OnAddrListEndPage)                                                                                               \
    X(OnAddrListGoPage)

namespace shell {

// Numbers the operations in list order from zero. ConfirmExit is 0, OpenTopUp 5, OnSendBusiSmsTab
// 32, OpenLocalAddrBook 82 and OnAddrListGoPage 94, so Count, placed after the expansion, is 95.
// That equals the number of operations, so Count can size a table indexed by FrameOp. Inserting or
// reordering entries shifts every value after the change, so a numeric FrameOp only means
// something against the same list.
enum class FrameOp {
// Turns each X(name) into `name,`. The comma after the last operation does no harm because Count
// follows it.
#define QUILLET_FRAME_OP_ENUM(name) name,
    // Expands the whole list here, so an entry added to QUILLET_FRAME_OPERATIONS appears in
    // FrameOp without any edit to this enum. The helper macro is undefined straight after, which
    // leaves its name free for another expansion.
    QUILLET_FRAME_OPERATIONS(QUILLET_FRAME_OP_ENUM)
#undef QUILLET_FRAME_OP_ENUM
        Count
};

// The operation's name, as the log names an entry nobody filled.
const char* FrameOpName(FrameOp op);

} // namespace shell
