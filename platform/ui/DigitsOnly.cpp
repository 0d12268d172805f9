#include "platform/ui/DigitsOnly.h"

#include <QLineEdit>
#include <QRegularExpressionValidator>

namespace platform::ui {

void AcceptDigitsOnly(QWidget* edit)
{
    auto* line = qobject_cast<QLineEdit*>(edit);
    if (!line)
        return;
    // A validator judges only what the user changes; setText bypasses it.
    static const QRegularExpression kDigits(QStringLiteral("[0-9]*"));
    line->setValidator(new QRegularExpressionValidator(kDigits, line));
}

} // namespace platform::ui
