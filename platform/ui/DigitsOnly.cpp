/*
 * Installs a validator on a QLineEdit that strips white space and refuses any change holding a
 * non-digit, optionally also taking the full-width digits U+FF10 to U+FF19.
 */
#include "platform/ui/DigitsOnly.h"

#include <QLineEdit>
#include <QValidator>

namespace platform::ui {
namespace {

class DigitsValidator : public QValidator {
public:
    DigitsValidator(QObject* parent, bool fullWidth) : QValidator(parent), m_fullWidth(fullWidth) {}

    State validate(QString& input, int& pos) const override
    {
        QString digits;
        digits.reserve(input.size());
        // The cursor moves left once for each space dropped before it: for " 12 3" with pos 5, the
        // result is "123" with pos 3.
        int cursor = pos;
        for (qsizetype i = 0; i < input.size(); ++i) {
            const QChar c = input.at(i);
            if (c.isSpace()) {
                if (i < pos)
                    --cursor;
                continue;
            }
            const bool digit = (c >= QLatin1Char('0') && c <= QLatin1Char('9')) ||
                               (m_fullWidth && c.unicode() >= 0xFF10 && c.unicode() <= 0xFF19);
            if (!digit)
                return Invalid;
            digits += c;
        }
        // The validator rewrites the input, so the text without blanks is what the edit keeps.
        input = digits;
        pos = cursor;
        return Acceptable;
    }

private:
    bool m_fullWidth;
};

} // namespace

void AcceptDigitsOnly(QWidget* edit, bool fullWidth)
{
    auto* line = qobject_cast<QLineEdit*>(edit);
    if (!line)
        return;
    // A validator judges only what the user changes; setText bypasses it.
    const QValidator* previous = line->validator();
    line->setValidator(new DigitsValidator(line, fullWidth));
    // The old validator is deleted only when the edit owns it; one with another parent is left
    // alone.
    if (previous && previous->parent() == line)
        delete previous;
}

} // namespace platform::ui
