#pragma once
// An object that a thread may still reach while exit() runs: made on first use and never
// destroyed, so exit()'s static destructors cannot free it under that thread. `AtExit` does, at
// the point of the exit where the destructor would have run, what that destructor did (a join).
#include <cstdlib>

namespace core {

template <class T, void (*AtExit)(T&)>
T& ProcessLong()
{
    static T& object = []() -> T& {
        T* made = new T;
        std::atexit([] { AtExit(ProcessLong<T, AtExit>()); });
        return *made;
    }();
    return object;
}

} // namespace core
