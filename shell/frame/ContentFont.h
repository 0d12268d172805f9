#pragma once
// The font of the message texts (the send pages' edits and the detail dialogs' content):
// "宋体", 13 pixels high, weight 500. Where that face is missing, fontconfig substitutes a CJK font.
#include <QFont>

namespace shell {

QFont MakeContentFont();

} // namespace shell
