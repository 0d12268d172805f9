#include "shell/dialogs/ImportColumnTitle.h"

namespace shell {

QString ImportColumnTitle(int column)
{
    // Letters in base 26 without a zero: after Z comes AA.
    QString letters;
    for (int n = column + 1; n > 0; n = (n - 1) / 26)
        letters.prepend(QChar(char16_t(u'A' + (n - 1) % 26)));
    return letters + QStringLiteral("列");
}

} // namespace shell
