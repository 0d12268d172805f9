#pragma once
// The HTTP library's interface: store the connection parameters, create a connection from
// them, dispatch a request over it. Log lines go to the "tarnic" log.
//
// The parameter store belongs to the calling thread: a thread's SetConnParam is what its own
// CreateConnection uses, so two threads sending at once never cross hosts or credentials.
#include "core/net/NetCommConnection.h"

#include <memory>

namespace core {

inline constexpr int kConnUserMax = 128;
inline constexpr int kConnPasswordMax = 256;
inline constexpr int kConnHostMax = 129;
inline constexpr int kConnProxyMax = 129;

// Stores user, password, host, port and proxy ("host:port"; a null or empty text = none).
// False for an empty host, a port of 0 or a text over its limit; a longer proxy is cut.
bool SetConnParam(const QString& user, const QString& password, const QString& host, quint16 port,
                  const QString& proxy = QString());

// Creates a connection from the stored parameters and connects it; the result says how.
std::unique_ptr<NetCommResult> CreateConnection(std::unique_ptr<NetCommConnection>& connection);

// Sends the request over the connection; the new result replaces the one in `result`.
void DispatchRequest(std::unique_ptr<NetCommResult>& result, NetCommRequest& request,
                     NetCommConnection& connection);

// The calling thread's stored parameters, as a connection would copy them.
ConnParams StoredConnParams();

} // namespace core
