/*
 * Holds the static catalogue of the twenty tasks and the lookup by name that ignores case; lookups
 * return pointers into this one array, which TaskBodies turns into a table index.
 */
#include "shell/task/TaskNames.h"

namespace shell {

const std::array<TaskInfo, kTaskCount>& TaskCatalogue()
{
    // Each row gives name, busy animation, repeat word and stop word; for example the
    // GetChildAccout row repeats with ChildAccoutMgr and stops with ChildAccout, the rows from
    // GetCurLoginUserInfo on have empty repeat and stop words, and GetLocalAddrBook has a repeat
    // word but no stop word and no busy animation.
    static const std::array<TaskInfo, kTaskCount> tasks{{
        {kTaskGetSendSuccRate, kBusyGifLoading, u"SendSuccRate", u"SendSuccRate"},
        {kTaskGetSendSuccRateByCheck, kBusyGifLoading, u"SendSuccRateByCheck", u"SendSuccRateByCheck"},
        {kTaskGetMonthSendAmount, kBusyGifLoading, u"MonthSendAmount", u"MonthSendAmount"},
        {kTaskGetDaySendAmount, kBusyGifLoading, u"DaySendAmount", u"DaySendAmount"},
        {kTaskGetDaySendAmountByCheck, kBusyGifLoading, u"DaySendAmountByCheck", u"DaySendAmountByCheck"},
        {kTaskGetChildSendAmount, kBusyGifLoading, u"ChildSendAmount", u"ChildSendAmount"},
        {kTaskGetChildSendAmountByCheck, kBusyGifLoading, u"ChildSendAmountByCheck", u"ChildSendAmountByCheck"},
        {kTaskGetAccoutInfo, kBusyGifLoading, u"AccoutInfo", u"GetAccoutInfo"},
        {kTaskGetChildAccout, kBusyGifLoading, u"ChildAccoutMgr", u"ChildAccout"},
        {kTaskGetAfterSendSms, kBusyGifLoading, u"AfterSendSms", u"AfterSendSms"},
        {kTaskGetAfterSendSmsByCheck, kBusyGifLoading, u"g_GetAfterSendSmsByCheck", u"AfterSendSmsByCheck"},
        {kTaskGetTimingSms, kBusyGifLoading, u"TimingSms", u"GetTimingSms"},
        {kTaskGetReceiveSms, kBusyGifLoading, u"ReceiveSms", u"GetReceiveSms"},
        {kTaskGetAfterSendColorSms, kBusyGifLoading, u"AfterSendColorSms", u"GetAfterSendColorSms"},
        {kTaskGetLocalAddrBook, u"", u"LocalAddrBook", u""},
        {kTaskGetCurLoginUserInfo, u"", u"", u""},
        {kTaskGetSendSmsToServer, kBusyGifSending, u"", u""},
        {kTaskGetSendColorSmsToServer, kBusyGifSending, u"", u""},
        {kTaskGetClientUpdatePack, kBusyGifDownloading, u"", u""},
        {kTaskShowLoadProgressWin, u"", u"", u""},
    }};
    return tasks;
}

const TaskInfo* FindTaskInfo(QStringView name)
{
    // A linear scan where the first match wins: "getaccoutinfo" returns the GetAccoutInfo row, and
    // an unknown or empty name returns null.
    for (const TaskInfo& info : TaskCatalogue()) {
        if (name.compare(QStringView(info.name), Qt::CaseInsensitive) == 0)
            return &info;
    }
    return nullptr;
}

} // namespace shell
