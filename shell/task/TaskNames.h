#pragma once
// The background tasks of the client: their names, the busy dialog's animation each shows, and
// the words of their repeat-click and stop log lines. Names compare ignoring letter case.
#include <QString>
#include <QStringView>

#include <array>

namespace shell {

inline constexpr char16_t kTaskGetCurLoginUserInfo[] = u"GetCurLoginUserInfo";
inline constexpr char16_t kTaskGetAfterSendSms[] = u"GetAfterSendSms";
inline constexpr char16_t kTaskGetAfterSendSmsByCheck[] = u"GetAfterSendSmsByCheck";
inline constexpr char16_t kTaskGetAfterSendColorSms[] = u"GetAfterSendColorSms";
inline constexpr char16_t kTaskGetTimingSms[] = u"GetTimingSms";
inline constexpr char16_t kTaskGetReceiveSms[] = u"GetReceiveSms";
inline constexpr char16_t kTaskGetAccoutInfo[] = u"GetAccoutInfo";
inline constexpr char16_t kTaskGetChildAccout[] = u"GetChildAccout";
inline constexpr char16_t kTaskGetSendSuccRate[] = u"GetSendSuccRate";
inline constexpr char16_t kTaskGetSendSuccRateByCheck[] = u"GetSendSuccRateByCheck";
inline constexpr char16_t kTaskGetMonthSendAmount[] = u"GetMonthSendAmount";
inline constexpr char16_t kTaskGetDaySendAmount[] = u"GetDaySendAmount";
inline constexpr char16_t kTaskGetDaySendAmountByCheck[] = u"GetDaySendAmountByCheck";
inline constexpr char16_t kTaskGetChildSendAmount[] = u"GetChildSendAmount";
inline constexpr char16_t kTaskGetChildSendAmountByCheck[] = u"GetChildSendAmountByCheck";
inline constexpr char16_t kTaskGetSendSmsToServer[] = u"GetSendSmsToServer";
inline constexpr char16_t kTaskGetSendColorSmsToServer[] = u"GetSendColorSmsToServer";
inline constexpr char16_t kTaskGetLocalAddrBook[] = u"GetLocalAddrBook";
inline constexpr char16_t kTaskGetClientUpdatePack[] = u"GetClientUpdatePack";
inline constexpr char16_t kTaskShowLoadProgressWin[] = u"ShowLoadProgressWin";

// The busy dialog's animations, files of the skin folder.
inline constexpr char16_t kBusyGifLoading[] = u"loading.gif";
inline constexpr char16_t kBusyGifSending[] = u"sending.gif";
inline constexpr char16_t kBusyGifDownloading[] = u"downloading.gif";

// The refresh button of the sub-account page logs its repeated clicks with its own word.
inline constexpr char16_t kRepeatWordChildAccoutRefresh[] = u"ChildAccoutMgr Refresh";

struct TaskInfo {
    const char16_t* name;
    const char16_t* busyGif;    // empty: the task runs without the busy dialog
    const char16_t* repeatWord; // empty: its starter has no repeat test
    const char16_t* stopWord;   // word of the stop check's line; empty: no stop check
};

inline constexpr int kTaskCount = 20;

// Every task, in the order the thread procedure tries them.
const std::array<TaskInfo, kTaskCount>& TaskCatalogue();

// The task of a name, compared ignoring letter case; null for any other name.
const TaskInfo* FindTaskInfo(QStringView name);

inline bool TaskUsesBusyDialog(const TaskInfo& info) { return info.busyGif[0] != u'\0'; }

} // namespace shell
