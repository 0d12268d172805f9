#include "platform/ui/DatePicker.h"

#include <QDateEdit>

namespace platform::ui {

bool DatePicker::Create(QWidget* parent, int id)
{
    if (!parent)
        return false;
    m_edit = new QDateEdit(QDate::currentDate(), parent);
    m_edit->setCalendarPopup(true);
    m_edit->setObjectName(QStringLiteral("datepicker_%1").arg(id));
    m_id = id;
    return true;
}

QWidget* DatePicker::Widget() const
{
    return m_edit.data();
}

void DatePicker::SetFormat(const QString& format)
{
    if (m_edit)
        m_edit->setDisplayFormat(format);
}

QString DatePicker::GetFormat() const
{
    return m_edit ? m_edit->displayFormat() : QString();
}

void DatePicker::SetDate(const QDate& date)
{
    if (m_edit)
        m_edit->setDate(date);
}

QDate DatePicker::GetDate() const
{
    return m_edit ? m_edit->date() : QDate();
}

void DatePicker::Enable(bool enable)
{
    if (m_edit)
        m_edit->setEnabled(enable);
}

bool DatePicker::IsEnabled() const
{
    return m_edit && m_edit->isEnabled();
}

QString DatePicker::Text() const
{
    return m_edit ? m_edit->text() : QString();
}

} // namespace platform::ui
