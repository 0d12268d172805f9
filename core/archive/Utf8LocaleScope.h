#pragma once
// Makes the calling thread's character type UTF-8 while it lives. libarchive converts entry
// names through the thread's locale, and file names here are UTF-8 whatever the process locale
// is (as Qt takes them), so a client started under the "C" locale still reads Chinese names.
#include <clocale>
#include <locale.h>

namespace core {

class Utf8LocaleScope {
public:
    Utf8LocaleScope()
    {
        m_utf8 = ::newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
        if (m_utf8)
            m_previous = ::uselocale(m_utf8);
    }
    ~Utf8LocaleScope()
    {
        if (m_utf8) {
            ::uselocale(m_previous);
            ::freelocale(m_utf8);
        }
    }
    Utf8LocaleScope(const Utf8LocaleScope&) = delete;
    Utf8LocaleScope& operator=(const Utf8LocaleScope&) = delete;

private:
    locale_t m_utf8 = static_cast<locale_t>(nullptr);
    locale_t m_previous = static_cast<locale_t>(nullptr);
};

} // namespace core
