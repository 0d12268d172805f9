#pragma once
// The task bodies of the record pages: "GetAfterSendSms", "GetAfterSendColorSms" (first runs),
// "GetAfterSendSmsByCheck" (the query), "GetTimingSms" and "GetReceiveSms".
namespace accounts {

void RegisterRecordTaskBodies();

} // namespace accounts
