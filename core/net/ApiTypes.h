/*
 * Names each APIType text once as a char16_t array whose contents are exactly what ApiRequest
 * escapes into the APIType element. kAll lists all 41 constants in their declaration order. A new
 * type must also go into kAll with the size raised: a size that is too small fails to compile, and
 * one that is too large leaves default-constructed views at the end, which any check walking kAll
 * would meet.
 */
#pragma once
// Every request type (APIType) the client and the updater send, by name. Senders write
// core::ApiType::Login rather than a literal, so a misspelt type does not compile.
#include <QStringView>

#include <array>

namespace core::ApiType {

// Start-up, login and the main window.
inline constexpr char16_t Login[] = u"Login";
// Each value matches its constant's name letter for letter. Changing the text changes what goes
// out in requests, while renaming the constant only affects the senders.
inline constexpr char16_t Logout[] = u"Logout";
inline constexpr char16_t GetClientVersion[] = u"GetClientVersion";
inline constexpr char16_t GetAccountInfo[] = u"GetAccountInfo";
inline constexpr char16_t GetNews[] = u"GetNews";

// Sending.
inline constexpr char16_t SendSms[] = u"SendSms";
inline constexpr char16_t SendMms[] = u"SendMms";
inline constexpr char16_t GetBalanceInfo[] = u"GetBalanceInfo";
inline constexpr char16_t GetSites[] = u"GetSites";
inline constexpr char16_t GetSitePreview[] = u"GetSitePreview";

// Records of sent, timed and received messages.
inline constexpr char16_t GetSendReports[] = u"GetSendReports";
// Singular and plural differ between related types here, for example GetSendMmsReports and
// DeleteSendMmsReport; each text is sent exactly as written.
inline constexpr char16_t GetSendMmsReports[] = u"GetSendMmsReports";
inline constexpr char16_t DeleteSendReport[] = u"DeleteSendReport";
inline constexpr char16_t DeleteSendMmsReport[] = u"DeleteSendMmsReport";
inline constexpr char16_t GetSendDetails[] = u"GetSendDetails";
inline constexpr char16_t GetSendMmsDetails[] = u"GetSendMmsDetails";
inline constexpr char16_t GetWaitSendReports[] = u"GetWaitSendReports";
// This one says Sms where its neighbours say Send. The texts go out unchanged, so keep each
// spelling as it stands rather than making the names uniform.
inline constexpr char16_t DeleteWaitSmsReport[] = u"DeleteWaitSmsReport";
inline constexpr char16_t GetWaitSendDetail[] = u"GetWaitSendDetail";
inline constexpr char16_t ReceiveSmsMo[] = u"ReceiveSmsMo";
inline constexpr char16_t DeleteSmsMo[] = u"DeleteSmsMo";

// Reports.
inline constexpr char16_t GetSendSuccRateReport[] = u"GetSendSuccRateReport";
inline constexpr char16_t GetSendMonthReport[] = u"GetSendMonthReport";
inline constexpr char16_t GetSendDailyReport[] = u"GetSendDailyReport";
inline constexpr char16_t GetSendUsersReport[] = u"GetSendUsersReport";

// Account: payments, top-up, company details, password, reminders.
inline constexpr char16_t GetPayInfo[] = u"GetPayInfo";
inline constexpr char16_t GetPayDetailed[] = u"GetPayDetailed";
inline constexpr char16_t Mobicarte[] = u"Mobicarte";
inline constexpr char16_t GetCpyInfo[] = u"GetCpyInfo";
inline constexpr char16_t ChangeCpyInfo[] = u"ChangeCpyInfo";
inline constexpr char16_t ChangePassword[] = u"ChangePassword";
inline constexpr char16_t GetCpyRemind[] = u"GetCpyRemind";
inline constexpr char16_t ChangeCpyRemind[] = u"ChangeCpyRemind";

// Sub-accounts and their quotas.
inline constexpr char16_t ListCpyUsers[] = u"ListCpyUsers";
// Because they are inline constexpr, each array is a single object across the whole program, and
// every sender refers to the same storage.
inline constexpr char16_t GetCpyUserBaseInfo[] = u"GetCpyUserBaseInfo";
inline constexpr char16_t ChangeCpyUserStatus[] = u"ChangeCpyUserStatus";
inline constexpr char16_t DeleteCpyUser[] = u"DeleteCpyUser";
inline constexpr char16_t CreateCpyUser[] = u"CreateCpyUser";
inline constexpr char16_t UpdateCpyUser[] = u"UpdateCpyUser";
inline constexpr char16_t GetCpyUserSmsNum[] = u"GetCpyUserSmsNum";
// This is the last constant, and kAll ends with it in the same order, so a type added here belongs
// at kAll's end.
inline constexpr char16_t UpdateSubAccount[] = u"UpdateSubAccount";

// All of the above, for checks that walk every type.
inline const std::array<QStringView, 41> kAll = {
    Login, Logout, GetClientVersion, GetAccountInfo, GetNews,
    SendSms, SendMms, GetBalanceInfo, GetSites, GetSitePreview,
    GetSendReports, GetSendMmsReports, DeleteSendReport, DeleteSendMmsReport, GetSendDetails,
    GetSendMmsDetails, GetWaitSendReports, DeleteWaitSmsReport, GetWaitSendDetail, ReceiveSmsMo,
    DeleteSmsMo,
    GetSendSuccRateReport, GetSendMonthReport, GetSendDailyReport, GetSendUsersReport,
    GetPayInfo, GetPayDetailed, Mobicarte, GetCpyInfo, ChangeCpyInfo, ChangePassword, GetCpyRemind,
    ChangeCpyRemind,
    ListCpyUsers, GetCpyUserBaseInfo, ChangeCpyUserStatus, DeleteCpyUser, CreateCpyUser, UpdateCpyUser,
    GetCpyUserSmsNum, UpdateSubAccount,
};

} // namespace core::ApiType
