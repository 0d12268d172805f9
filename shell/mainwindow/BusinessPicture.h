#pragma once
// The business picture at the top of the main window: the skin's image resource
// "top_busi_oem_back", shown through the style "top_busi_style_imnode" by "layout_top_busi_pic".
// The main window's branding and the settings dialog's apply both set it here.
#include <QString>

namespace shell {

// Loads the picture file into the resource and redraws the main window's picture element.
// UI thread (calls from elsewhere are handed over by the skin library).
void SetBusinessPicture(const QString& path);

} // namespace shell
