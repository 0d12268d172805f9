#include "platform/ui/DigitsOnlyEdit.h"

#include <QLineEdit>
#include <QValidator>

namespace platform::ui {
namespace {

class DigitsOnlyValidator : public QValidator {
public:
    DigitsOnlyValidator(int maxLength, QObject* parent) : QValidator(parent), m_maxLength(maxLength) {}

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
        if (digits.size() > m_maxLength)
            return Invalid;
        input = digits;
        pos = cursor;
        return Acceptable;
    }

private:
    int m_maxLength;
};

} // namespace

bool SetDigitsOnly(QWidget* edit, int maxLength)
{
    auto* line = qobject_cast<QLineEdit*>(edit);
    if (!line)
        return false;
    // The limit is the validator's: a length cut ahead of it would take the last digits of a paste
    // that still carries its blanks.
    line->setMaxLength(32767);
    line->setValidator(new DigitsOnlyValidator(maxLength, line));
    // Text already there follows the rule too.
    QString text = line->text();
    int pos = 0;
    if (line->validator()->validate(text, pos) == QValidator::Invalid)
        text.clear();
    line->setText(text);
    return true;
}

} // namespace platform::ui
