#pragma once
// Time-outs of the HTTP library's connections, taken when a connection is created.
namespace core {

struct HttpTimeouts {
    int resolveMs = 10000;
    int connectMs = 10000;
    int sendMs = 300000;
    int receiveMs = 180000;
};

HttpTimeouts CurrentHttpTimeouts();
// Replaces the time-outs for connections created from now on (tests shorten them).
void SetHttpTimeouts(const HttpTimeouts& timeouts);

} // namespace core
