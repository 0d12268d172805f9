#include "platform/ui/DigitsOnly.h"

#include <QLineEdit>
#include <QRegularExpressionValidator>

namespace platform::ui {

void AcceptDigitsOnly(QWidget* edit, int maxDigits)
{
    auto* line = qobject_cast<QLineEdit*>(edit);
    if (!line)
        return;
    // A validator judges only what the user changes; setText bypasses it.
    const QString pattern = maxDigits > 0 ? QStringLiteral("[0-9]{0,%1}").arg(maxDigits) : QStringLiteral("[0-9]*");
    line->setValidator(new QRegularExpressionValidator(QRegularExpression(pattern), line));
}

} // namespace platform::ui
