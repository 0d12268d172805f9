/*
 * Builds either a lone QDateEdit or, with an empty state, a box that holds a check box and the
 * date edit in one row, where ticking the check box enables the edit. Widgets are held through
 * QPointer, so once they are destroyed the getters return null and the setters do nothing. A
 * picker without a check box always counts as holding a date.
 */
#include "platform/ui/DatePicker.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QHBoxLayout>

namespace platform::ui {

bool DatePicker::Create(QWidget* parent, int id, bool withEmptyState)
{
    if (!parent)
        return false;
    QWidget* editParent = parent;
    // The box is made first so that the check box and the date edit are both its children and both
    // sit in its layout.
    if (withEmptyState) {
        m_box = new QWidget(parent);
        m_box->setObjectName(QStringLiteral("datepicker_box_%1").arg(id));
        auto* row = new QHBoxLayout(m_box);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(4);
        m_check = new QCheckBox(m_box);
        m_check->setObjectName(QStringLiteral("datepicker_check_%1").arg(id));
        row->addWidget(m_check);
        editParent = m_box;
    }
    m_edit = new QDateEdit(QDate::currentDate(), editParent);
    m_edit->setCalendarPopup(true);
    m_edit->setObjectName(QStringLiteral("datepicker_%1").arg(id));
    m_id = id;
    // The edit starts disabled because the check box starts unticked, so a new picker with an
    // empty state shows no date.
    if (m_check) {
        // The cast holds because the box's layout is the QHBoxLayout made above; stretch 1 gives
        // the edit the row's spare width.
        static_cast<QHBoxLayout*>(m_box->layout())->addWidget(m_edit, 1);
        m_edit->setEnabled(false);
        QObject::connect(m_check, &QCheckBox::toggled, m_edit, [edit = m_edit](bool on) { edit->setEnabled(on); });
    }
    return true;
}

QWidget* DatePicker::Widget() const
{
    return m_box ? m_box.data() : static_cast<QWidget*>(m_edit.data());
}

QDateEdit* DatePicker::DateEdit() const
{
    return m_edit.data();
}

QCheckBox* DatePicker::EmptyStateBox() const
{
    return m_check.data();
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

bool DatePicker::SetDate(const QDate& date)
{
    if (!m_edit || !date.isValid() || date < m_edit->minimumDate() || date > m_edit->maximumDate())
        return false;
    m_edit->setDate(date);
    // Ticking the box also enables the edit, through the toggled connection made in Create.
    if (m_check)
        m_check->setChecked(true);
    return true;
}

QDate DatePicker::GetDate() const
{
    return m_edit && HasDate() ? m_edit->date() : QDate();
}

void DatePicker::SetEmpty()
{
    if (m_check)
        m_check->setChecked(false);
}

bool DatePicker::HasDate() const
{
    return !m_check || m_check->isChecked();
}

void DatePicker::Enable(bool enable)
{
    // For a picker with an empty state this disables the whole box, check box included, apart from
    // the edit's own state set by the check box.
    if (QWidget* widget = Widget())
        widget->setEnabled(enable);
}

bool DatePicker::IsEnabled() const
{
    QWidget* widget = Widget();
    return widget && widget->isEnabled();
}

QString DatePicker::Text() const
{
    return m_edit && HasDate() ? m_edit->text() : QString();
}

} // namespace platform::ui
