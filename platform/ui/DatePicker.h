#pragma once
// The date picker the pages host in their placeholders: a date edit with a drop-down calendar,
// a display format, a date and an enabled state. Like every widget it lives on the UI thread.
#include <QDate>
#include <QPointer>
#include <QString>

class QDateEdit;
class QWidget;

namespace platform::ui {

class DatePicker {
public:
    DatePicker() = default;
    DatePicker(const DatePicker&) = delete;
    DatePicker& operator=(const DatePicker&) = delete;

    // Makes the native control as a child of `parent` with control id `id`, showing today.
    bool Create(QWidget* parent, int id);
    QWidget* Widget() const;
    int GetDlgCtrlID() const { return m_id; }

    // "yyyy-MM-dd" and the like (Qt's date format letters, which read as the native ones do).
    void SetFormat(const QString& format);
    QString GetFormat() const;
    void SetDate(const QDate& date);
    QDate GetDate() const;
    void Enable(bool enable);
    bool IsEnabled() const;
    // The date as the control shows it.
    QString Text() const;

private:
    QPointer<QDateEdit> m_edit;
    int m_id = 0;
};

} // namespace platform::ui
