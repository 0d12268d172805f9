#pragma once
// "btn_AddSMS_NetURL" of the SMS pages: a site picked in the site list goes into the message
// text in place of the selection.
namespace messaging {

class SendPages;

int OnAddSmsNetUrl(SendPages& pages);

} // namespace messaging
