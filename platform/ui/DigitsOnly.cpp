#include "platform/ui/DigitsOnly.h"

#include <QLineEdit>
#include <QValidator>

namespace platform::ui {
namespace {

class DigitsValidator : public QValidator {
public:
    using QValidator::QValidator;

    State validate(QString& input, int& pos) const override
    {
        QString digits;
        digits.reserve(input.size());
        int cursor = pos;
        for (qsizetype i = 0; i < input.size(); ++i) {
            const QChar c = input.at(i);
            if (c.isSpace()) {
                if (i < pos)
                    --cursor;
                continue;
            }
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                return Invalid;
            digits += c;
        }
        input = digits;
        pos = cursor;
        return Acceptable;
    }
};

} // namespace

void AcceptDigitsOnly(QWidget* edit)
{
    auto* line = qobject_cast<QLineEdit*>(edit);
    if (!line)
        return;
    // A validator judges only what the user changes; setText bypasses it.
    line->setValidator(new DigitsValidator(line));
}

} // namespace platform::ui
