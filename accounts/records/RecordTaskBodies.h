#pragma once
// The task bodies of the sent and timed pages: "GetAfterSendSms", "GetAfterSendColorSms" (first
// runs), "GetAfterSendSmsByCheck" (the query) and "GetTimingSms".
namespace accounts {

void RegisterRecordTaskBodies();

} // namespace accounts
