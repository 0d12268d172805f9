#pragma once
// The send pages' state and their recipient side: the four mode tabs, the recipient rows and
// their paging, the recipient tools, and number files. One object per main window, owned by the
// frame (CMainFrame::AddPart) and reached with SendPagesOf(frame); the send, composing and import
// parts of later pages work on the same members.
//
// The three SMS modes share one set of controls and the list 3001; the colour page has twins
// ending in "_Color" and the list 3002. All four modes keep their rows in m_vecRecipients, which
// every tab empties. Everything here runs on the UI thread.
#include "messaging/RecipientRow.h"

#include "platform/ui/DatePicker.h"
#include "shell/controls/CRSListCtrl.h"
#include "shell/db/CustomFields.h"
#include "shell/db/SqlFilter.h"

#include <QPointer>
#include <QString>

#include <array>
#include <memory>
#include <vector>

class QPlainTextEdit;
class QTimer;

namespace platform::skin {
class SkinControl;
class SkinWindow;
} // namespace platform::skin

namespace shell {
class CMainFrame;
struct PagingControls;
} // namespace shell

namespace messaging {

class NumberSet;

// Page modes.
inline constexpr int kModeOrdinarySms = 0;
inline constexpr int kModeReminderSms = 1;
inline constexpr int kModePersonalSms = 2;
inline constexpr int kModeColor = 4;

// Rows shown per list page.
inline constexpr int kRecipientPageSize = 1000;

// Control ids.
inline constexpr int IDC_SMS_RECIPIENTS = 3001;
inline constexpr int IDC_COLOR_RECIPIENTS = 3002;
inline constexpr int IDC_SMS_CONTENT = 2001;
inline constexpr int IDC_COLOR_CONTENT = 2002;
inline constexpr int IDC_SEND_DATE = 8010;
inline constexpr int IDC_NUMBER_EDIT = 1606;
inline constexpr int IDC_NUMBER_EDIT_COLOR = 1608;

// Menu commands of the recipient lists and the import menus.
inline constexpr int ID_DELETE_SMS_RECIPIENTS = 32856;
inline constexpr int ID_DELETE_COLOR_RECIPIENTS = 32858;
inline constexpr int ID_IMPORT_TEXT = 32864;
inline constexpr int ID_IMPORT_EXCEL = 32866;
inline constexpr int ID_IMPORT_TEXT_COLOR = 32868;
inline constexpr int ID_IMPORT_EXCEL_COLOR = 32870;
inline constexpr int ID_IMPORT_EXCEL_WITH_CONTENT = 32900;
inline constexpr int ID_IMPORT_EXCEL_PERSONAL = 32901;

// Which twin of the recipient tools: the SMS pages' or the colour page's.
enum class RecipientPage { Sms, Color };

// What the blacklist filter did.
enum class BlacklistFilterResult { NothingToDo, Unreadable, Filtered };

class SendPages {
public:
    explicit SendPages(shell::CMainFrame& frame);
    ~SendPages();
    SendPages(const SendPages&) = delete;
    SendPages& operator=(const SendPages&) = delete;

    // ---- state ---------------------------------------------------------------------------------
    int m_nSendPageMode = kModeOrdinarySms; // written only by the four tabs
    int m_bPerSms = 0;                      // the personalised page is active
    int m_nRecipientSource = 0;             // personalised rows: 0 typed/address book, 1/2 spreadsheet, 3 none yet
    std::vector<RecipientRow> m_vecRecipients;       // the rows of whichever page shows
    std::vector<SendTypeInfo> m_vecSendTypes;        // SMS send types
    std::vector<QString> m_vecColorSendTypes;        // colour send types, as shown
    std::vector<QString> m_vecBlackFilteredNumbers;  // removed by the last SMS blacklist filter
    std::array<MmsFrame, kMaxMmsFrames> m_pMmsFrames{};
    int m_nMmsFrameCount = 1;
    int m_nCurMmsFrame = 1;
    int m_nSmsListCurPage = 1;   // shared by both lists
    int m_nSmsListTotalPage = 1;
    int m_nImportColumnCount = 0;
    int m_nTextPreviewPage = 1;      // the message preview's page shown, 1-based
    int m_nTextPreviewPageCount = 1;
    QPointer<shell::CRSListCtrl> m_listSmsRecipients;
    QPointer<shell::CRSListCtrl> m_listColorRecipients;
    QPointer<QPlainTextEdit> m_editSmsContent;
    QPointer<QPlainTextEdit> m_editColorText;
    platform::ui::DatePicker m_dtSendDate;

    // ---- control creation (the frame's creators) ----------------------------------------------
    void CreateSmsRecipientList();
    void CreateSmsContentEdit();
    void CreateColorRecipientList();
    void CreateColorContentEdit();
    void CreateSendDatePicker();
    // Inserts the columns of the current mode (personal: the personalised page's four).
    void InsertRecipientColumns(shell::CRSListCtrl& list, bool personalColumns);

    // ---- tabs and context menus ---------------------------------------------------------------
    int OnSendBusiSmsTab(int selected);
    int OnSendMarketSmsTab(int selected);
    int OnSendPerSmsTab(int selected);
    int OnSendColorSmsTab(int selected);
    void OnSmsListRClick(const shell::ListNotify& notify);
    void OnColorListRClick(const shell::ListNotify& notify);

    // ---- paging -------------------------------------------------------------------------------
    void RefreshRecipientPage(shell::CRSListCtrl& list);
    int OnListFirstPage();
    int OnListPrePage();
    int OnListNextPage();
    int OnListEndPage();
    int OnListGoPage();

    // ---- recipient tools ----------------------------------------------------------------------
    int OnAddNumber() { return AddTypedNumber(RecipientPage::Sms); }
    int OnAddNumberColor() { return AddTypedNumber(RecipientPage::Color); }
    void OnNumberEditChange() { NumberEditChanged(RecipientPage::Sms); }
    void OnNumberEditChangeColor() { NumberEditChanged(RecipientPage::Color); }
    int OnClearList() { return ClearList(RecipientPage::Sms); }
    int OnClearListColor() { return ClearList(RecipientPage::Color); }
    int OnFilterRepeat() { return FilterRepeats(RecipientPage::Sms); }
    int OnFilterRepeatColor() { return FilterRepeats(RecipientPage::Color); }
    // The buttons: an unreadable blacklist is reported. The sends call FilterBlackList itself.
    int OnFilterBlackList();
    int OnFilterBlackListColor();
    BlacklistFilterResult FilterBlackList(RecipientPage page);
    // The same with the blacklist already read. Both throw std::bad_alloc when memory runs out,
    // before the list changes.
    BlacklistFilterResult FilterBlackList(RecipientPage page, const NumberSet& black);
    // Hooks the two number edits' text changes to the handlers above (once, at creation).
    void ConnectNumberEdits();
    void DeleteSelectedRecipients() { DeleteSelected(RecipientPage::Sms); }
    void DeleteSelectedColorRecipients() { DeleteSelected(RecipientPage::Color); }
    // Adds every number of the local blacklist; false when the database cannot be read.
    static bool LoadLocalBlacklist(NumberSet& numbers);

    // ---- number files -------------------------------------------------------------------------
    int SaveRecipientNumbers();
    bool ChooseTextSavePath(QString& path);
    bool ChooseTextOpenPath(QString& path);
    int OnOutNumberImport();
    int OnOutNumberImportColor();
    void ImportRecipientsFromText() { ImportText(RecipientPage::Sms); }
    void ImportRecipientsFromTextColor() { ImportText(RecipientPage::Color); }

    // ---- spreadsheet imports (messaging/import) -----------------------------------------------
    // Runs the import dialog and turns its rows into recipients of the SMS pages (replacing or
    // adding as the check box says); false when it was cancelled or gave no rows.
    bool ImportRecipientsFromExcel(bool withContent);
    bool ImportRecipientsFromExcelColor();
    void OnExcelImport();
    void OnExcelImportWithContent();
    void OnExcelImportPersonal();

    // ---- recipients from the address book ----------------------------------------------------
    // "btn_AddrBook": the page's group picker, then its contacts (the reminder page: those whose
    // date lies in the picked window). "btn_AddrBook_Color": the same for the colour page.
    int OnAddrBook();
    int OnAddrBookColor();
    // The contacts `filter` selects, by name, become rows of `list` (replacing its rows or added
    // to them as the page's check box says) and the list is redisplayed. Contacts without a
    // number are skipped. False when the database could not be read: the user has been told and
    // nothing changed. (InsertRecipientColumns is the column half.)
    bool LoadContactsIntoRecipients(shell::CRSListCtrl& list, const shell::SqlFilter& filter);
    // The reminder page's load: only contacts whose `dateColumn` (M_Birthday or M_custom1..5;
    // empty takes nobody) lies from `beginDate` to `endDate` ("MM-dd") and within the next 90
    // days; "无符合条件记录！" when the list is empty afterwards.
    bool LoadBirthdayContactsIntoRecipients(shell::CRSListCtrl& list, const shell::SqlFilter& filter,
                                            const QString& dateColumn, const QString& beginDate,
                                            const QString& endDate);
    // The Msg column behind a date column's display name: "生日" is M_Birthday, any other name
    // the first M_custom1..5 so named (case ignored); empty when none is.
    static QString ReminderDateColumn(const QString& name, const std::vector<shell::CustomFieldDef>& fields);

    // ---- colour-message editor (one to five frames; the page shows one at a time) ------------
    int OnAddFrame();
    int OnDeleteFrame();
    int OnClearFrame();
    int OnPrevFrame();
    int OnNextFrame();
    int OnAddPicture();
    int OnAddSound();
    int OnPlaySound();
    // The preview shows the frames in turn, each for its duration, on a timer: the window keeps
    // painting and answering, and stop ends it at once. Play during a preview starts it anew.
    int OnPlayColorPreview();
    int OnStopColorPreview();
    bool IsPreviewRunning() const;
    // Change handlers of the frame text (2002) and of the duration edit (1088).
    void OnColorTextChange();
    void OnFrameDurationChange();
    // Hooks the two change handlers (once, when the frame's controls exist).
    void ConnectColorEditors();
    void ShowFramePicture(const QString& path);
    void ResetFramePicture();
    void ShowPreviewPicture(const QString& path);
    void EndColorPreview();
    // Milliseconds of a preview second (tests shorten it).
    int m_nPreviewSecondMs = 1000;

    // ---- helpers later pages use --------------------------------------------------------------
    shell::CMainFrame& Frame() const { return m_frame; }
    platform::skin::SkinWindow* Window() const;
    // A control of the main window by name; null without the window or the control.
    platform::skin::SkinControl* FindControl(QStringView name) const;
    shell::CRSListCtrl* List(RecipientPage page) const;
    // The list of the page shown (the colour list in mode 4).
    shell::CRSListCtrl* CurrentList() const;
    // The page's check box says "add" (ticked, or missing), else the rows are replaced.
    bool AddsToList(RecipientPage page) const;
    // Empties the rows and the page's list when the page's check box says "replace".
    void ReplaceUnlessAdding(RecipientPage page);
    // Empties `rows`, their memory freed off the window's thread (here when no thread or no
    // memory for one can be had). Never throws.
    static void LetGoOffThread(std::vector<RecipientRow>& rows);
    // The skinned message box with one button.
    void ShowMessage(const QString& text) const;

private:
    int AddTypedNumber(RecipientPage page);
    void NumberEditChanged(RecipientPage page);
    int ClearList(RecipientPage page);
    int FilterRepeats(RecipientPage page);
    void DeleteSelected(RecipientPage page);
    void ImportText(RecipientPage page);
    MmsFrame& CurrentFrame() { return m_pMmsFrames[size_t(m_nCurMmsFrame - 1)]; }
    void ShowCurrentFrame();
    void ShowDurationOfCurrentFrame();
    int DurationEditValue() const;
    // The chooser and the path rules of a frame's picture or sound; empty when refused.
    QString ChooseFrameFile(bool picture);
    void ShowPreviewFrame(int index);
    // Imported rows added to the page's list, or replacing it as its check box says; false (and
    // nothing changed) when there are none. `roomFirst`: the rows begin with room for the rows
    // listed (NumberRowsFromFile).
    bool TakeNumberRows(std::vector<RecipientRow> rows, RecipientPage page, size_t roomFirst = 0);
    // Reads the contacts as rows of the current mode; false (user told) when it failed.
    bool ReadContactRows(const shell::SqlFilter& filter, const QString& dateColumn, std::vector<RecipientRow>& rows) const;
    RecipientPage PageOf(const shell::CRSListCtrl& list) const;
    int SelectSmsTab(int mode);
    void HideOtherPages(platform::skin::SkinWindow* window);
    void ShowPage(int page);
    void WritePageBar(const shell::PagingControls& paging, platform::skin::SkinControl* note);
    void ConnectNumberEdit(RecipientPage page);
    void ShowImportMenu(int menuId, const QString& title, const std::vector<std::pair<int, QString>>& items);
    shell::CRSListCtrl* CreateRecipientList(const QString& placeholder, int id);
    QPlainTextEdit* CreateContentEdit(const QString& placeholder, int id);

    shell::CMainFrame& m_frame;
    std::unique_ptr<QTimer> m_previewTimer;
    int m_nPreviewFrame = 0; // the frame the preview shows (0-based)
    // By page (RecipientPage): its number edit was emptied by an automatic add and not typed in since.
    std::array<bool, 2> m_numberEmptiedByAdd{};
};

// The send pages of `frame`, made on first use.
SendPages& SendPagesOf(shell::CMainFrame& frame);

// Fills the main window's creators, entries, commands and hooks with the send pages'.
void RegisterFramePages();

} // namespace messaging
