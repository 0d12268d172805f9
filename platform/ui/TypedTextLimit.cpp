#include "platform/ui/TypedTextLimit.h"

#include <QLineEdit>
#include <QObject>
#include <QPointer>

namespace platform::ui {
namespace {

// Watches one line edit: remembers its text after every change and, when a user edit makes it
// longer than the limit, keeps only as much of the inserted text as fits.
class TypedTextLimiter : public QObject {
public:
    TypedTextLimiter(QLineEdit* edit, int maxLength) : QObject(edit), m_edit(edit), m_max(maxLength)
    {
        m_last = edit->text();
        // A user edit is seen before the change is reported to everyone else, so m_last still
        // holds the text from before it.
        connect(edit, &QLineEdit::textEdited, this, [this](const QString& text) { OnEdited(text); });
        connect(edit, &QLineEdit::textChanged, this, [this] { m_last = m_edit->text(); });
    }

private:
    void OnEdited(const QString& now)
    {
        if (now.size() <= m_max || now.size() <= m_last.size())
            return;
        // The edit replaced old[prefix, old.size() - suffix) with now[prefix, now.size() - suffix).
        const QString& old = m_last;
        qsizetype prefix = 0;
        while (prefix < old.size() && prefix < now.size() && old[prefix] == now[prefix])
            ++prefix;
        qsizetype suffix = 0;
        while (suffix < old.size() - prefix && suffix < now.size() - prefix
               && old[old.size() - 1 - suffix] == now[now.size() - 1 - suffix])
            ++suffix;
        const qsizetype kept = prefix + suffix; // characters of the old text left in place
        const QString inserted = now.mid(prefix, now.size() - prefix - suffix);
        qsizetype room = std::max<qsizetype>(0, m_max - kept);
        room = std::min(room, inserted.size());
        if (room > 0 && room < inserted.size() && inserted[room - 1].isHighSurrogate())
            --room;
        const QString limited = now.left(prefix) + inserted.left(room) + now.right(suffix);
        m_edit->setText(limited);
        m_edit->setCursorPosition(int(prefix + room));
    }

    QPointer<QLineEdit> m_edit;
    int m_max;
    QString m_last;
};

} // namespace

void LimitTypedText(QWidget* edit, int maxLength)
{
    if (auto* line = qobject_cast<QLineEdit*>(edit))
        new TypedTextLimiter(line, maxLength);
}

void ShowAsPassword(QWidget* edit)
{
    if (auto* line = qobject_cast<QLineEdit*>(edit)) {
        line->setEchoMode(QLineEdit::Password);
        // The skin's style sheet draws the edits; the echo character is one of its properties.
        line->setStyleSheet(line->styleSheet() + QStringLiteral(" QLineEdit { lineedit-password-character: 42; }"));
    }
}

} // namespace platform::ui
