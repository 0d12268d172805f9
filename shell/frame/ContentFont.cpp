/*
 * Builds a fresh font value on each call, with italic, underline and strike-out switched off
 * explicitly.
 */
#include "shell/frame/ContentFont.h"

namespace shell {

QFont MakeContentFont()
{
    QFont font(QStringLiteral("宋体"));
    font.setPixelSize(13);
    font.setWeight(QFont::Medium); // 500
    font.setItalic(false);
    font.setUnderline(false);
    font.setStrikeOut(false);
    return font;
}

} // namespace shell
