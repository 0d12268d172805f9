#pragma once
// The date picker the pages host in their placeholders: a date edit with a drop-down calendar,
// a display format, a date and an enabled state. Like every widget it lives on the UI thread.
//
// A picker made with an empty state has a check box in front of the date: unticked, the picker
// holds no date (the date edit is greyed out) and GetDate() gives a null date. Ticking it gives
// the date shown back; setting a date ticks it.
#include <QDate>
#include <QPointer>
#include <QString>

class QCheckBox;
class QDateEdit;
class QWidget;

namespace platform::ui {

class DatePicker {
public:
    DatePicker() = default;
    DatePicker(const DatePicker&) = delete;
    DatePicker& operator=(const DatePicker&) = delete;

    // Makes the native control as a child of `parent` with control id `id`, showing today
    // (empty, when `withEmptyState`).
    bool Create(QWidget* parent, int id, bool withEmptyState = false);
    // What a placeholder hosts: the date edit, or the check box and date edit together.
    QWidget* Widget() const;
    // The date edit itself (the keyboard focus goes there).
    QDateEdit* DateEdit() const;
    QCheckBox* EmptyStateBox() const;
    int GetDlgCtrlID() const { return m_id; }

    // "yyyy-MM-dd" and the like (Qt's date format letters, which read as the native ones do).
    void SetFormat(const QString& format);
    QString GetFormat() const;
    // Refuses a date that does not exist or lies outside the calendar's range: the picker then
    // keeps what it had and the result is false.
    bool SetDate(const QDate& date);
    // Null while the picker is empty.
    QDate GetDate() const;
    // Empties a picker with an empty state (nothing happens to one without).
    void SetEmpty();
    bool HasDate() const;
    void Enable(bool enable);
    bool IsEnabled() const;
    // The date as the control shows it; empty while the picker is empty.
    QString Text() const;

private:
    QPointer<QDateEdit> m_edit;
    QPointer<QCheckBox> m_check;
    QPointer<QWidget> m_box;
    int m_id = 0;
};

} // namespace platform::ui
