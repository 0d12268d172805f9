/*
 * Keeps connection parameters per thread and turns them into a connected connection and dispatched
 * requests. SetConnParam checks and stores the values. StoredConnParams copies them out, trimming
 * the proxy and deriving needProxy from it. CreateConnection needs a stored host and port, makes a
 * WinHttpConnection and connects it with that copy. DispatchRequest sends only while the thread's
 * paramsSet flag holds, so a thread calls SetConnParam, then CreateConnection, then
 * DispatchRequest.
 */
#include "core/net/HttpLibrary.h"

#include "core/net/HttpLog.h"
#include "core/net/WinHttpConnection.h"

#include <new>

namespace core {
namespace {

// paramsSet is what DispatchRequest checks. SetConnParam sets it, and each failed CreateConnection
// clears it.
struct ParamStore {
    QString user;
    QString password;
    QString host;
    quint16 port = 0;
    QString proxy;
    bool paramsSet = false;
};

ParamStore& Store()
{
    // thread_local gives each thread its own store, so a thread that never called SetConnParam
    // sees an empty host and port 0.
    thread_local ParamStore store;
    return store;
}

} // namespace

bool SetConnParam(const QString& user, const QString& password, const QString& host, quint16 port,
                  const QString& proxy)
{
    if (host.isEmpty() || port == 0) {
        TLOG_FATAL("SetConnParam has bad param");
        return false;
    }
    // Sizes count QString characters. The proxy is not rejected here but cut below, so a
    // 200-character proxy keeps its first 129.
    if (user.size() > kConnUserMax || host.size() > kConnHostMax || password.size() > kConnPasswordMax) {
        TLOG_FATAL("SetConnParam has out of range ");
        return false;
    }
    ParamStore& store = Store();
    store.user = user;
    store.password = password;
    store.host = host;
    store.port = port;
    store.proxy = proxy.left(kConnProxyMax);
    store.paramsSet = true;
    return true;
}

ConnParams StoredConnParams()
{
    const ParamStore& store = Store();
    ConnParams params;
    params.port = store.port;
    params.user = store.user;
    params.password = store.password;
    params.host = store.host;
    // Trimming makes a proxy of only spaces count as none, so needProxy stays false for it.
    params.proxy = store.proxy.trimmed();
    params.needProxy = !params.proxy.isEmpty();
    return params;
}

std::unique_ptr<NetCommResult> CreateConnection(std::unique_ptr<NetCommConnection>& connection)
{
    ParamStore& store = Store();
    if (store.host.isEmpty() || store.port == 0) {
        TLOG_FATAL("No IP or Port,or No New Connection");
        auto result = std::make_unique<NetCommResult>();
        result->SetError(kNetErrParams, QStringLiteral("net comm para is null"));
        // Clearing the flag makes later DispatchRequest calls on this thread fail with
        // kNetErrParams until SetConnParam succeeds again.
        store.paramsSet = false;
        return result;
    }
    // With nothrow new, a failed allocation gives null instead of an exception, and the branch
    // below reports it.
    auto created = std::unique_ptr<NetCommConnection>(new (std::nothrow) WinHttpConnection());
    if (!created) {
        TLOG_FATAL("No IP or Port,or No New Connection");
        auto result = std::make_unique<NetCommResult>();
        result->SetError(kNetErrParams, QStringLiteral("net comm para is null"));
        store.paramsSet = false;
        return result;
    }
    // The connection reaches the caller before Connect runs, so the caller owns it even when the
    // returned result carries an error.
    connection = std::move(created);
    return connection->Connect(StoredConnParams());
}

void DispatchRequest(std::unique_ptr<NetCommResult>& result, NetCommRequest& request,
                     NetCommConnection& connection)
{
    // Without stored parameters the connection is not touched, and a fresh result carries the
    // error.
    if (Store().paramsSet) {
        result = connection.Send(request);
        return;
    }
    result = std::make_unique<NetCommResult>();
    result->SetError(kNetErrParams, QStringLiteral("Error!Haven't Set the Connection Param!"));
}

} // namespace core
