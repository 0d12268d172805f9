#pragma once
// The SMS pages' phrase buttons: "btn_SMS_DataBase" appends a phrase picked in the phrase
// library to the message text, "btn_AddSMS_DataBase" keeps the message text as one of the
// user's own phrases. The main window's menu opens the library for browsing only.
namespace messaging {

class SendPages;

int OnPickPhrase(SendPages& pages);
int OnAddPhrase(SendPages& pages);
void OpenPhraseLibrary(SendPages& pages);

} // namespace messaging
