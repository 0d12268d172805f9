#pragma once
// The outcome of one database call: success, or the engine's result code and message.
// Database failures travel as values; nothing in this layer throws.
#include <QString>

namespace platform::db {

struct Status {
    bool ok = true;
    int code = 0;        // the engine's (extended) result code; 0 on success
    QString message;     // the engine's message, or ours where the engine gives none

    static Status Ok() { return {}; }
    static Status Error(int errorCode, const QString& text) { return {false, errorCode, text}; }
    explicit operator bool() const { return ok; }
};

} // namespace platform::db
