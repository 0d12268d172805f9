#include "platform/ui/DigitsOnly.h"

#include <QLineEdit>
#include <QRegularExpressionValidator>

namespace platform::ui {

void AcceptDigitsOnly(QWidget* edit)
{
    auto* line = qobject_cast<QLineEdit*>(edit);
    if (!line)
        return;
    // A validator judges only what the user changes; setText bypasses it. Full-width digits are
    // digits too (a Chinese input method types them).
    static const QRegularExpression kDigits(QStringLiteral("[0-9\\x{FF10}-\\x{FF19}]*"));
    line->setValidator(new QRegularExpressionValidator(kDigits, line));
}

} // namespace platform::ui
