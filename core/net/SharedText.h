#pragma once
// A text that one thread writes while others read it (the login writes the token and key
// on the UI thread while task threads send). Every read returns a whole copy.
// The globals of this type are references to objects made once and never destroyed: a thread may
// still read them while exit() runs the static destructors.
#include <QString>

#include <mutex>

namespace core {

class SharedText {
public:
    SharedText() = default;
    explicit SharedText(const QString& value) : m_value(value) {}
    SharedText(const SharedText&) = delete;
    SharedText& operator=(const SharedText&) = delete;

    SharedText& operator=(const QString& value)
    {
        std::lock_guard lock(m_mutex);
        m_value = value;
        return *this;
    }
    QString Value() const
    {
        std::lock_guard lock(m_mutex);
        return m_value;
    }
    operator QString() const { return Value(); }
    bool IsEmpty() const { return Value().isEmpty(); }

private:
    mutable std::mutex m_mutex;
    QString m_value;
};

} // namespace core
