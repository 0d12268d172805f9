#pragma once
// The HTTP library's connection over libcurl: plain HTTP, agent "KX Connection Agent",
// Basic credentials sent with the first request (to the proxy only when one is set), the
// body announced by Content-Length and written in one or several pieces into one request.
#include "core/net/CurlTransfer.h"
#include "core/net/HttpTimeouts.h"
#include "core/net/NetCommConnection.h"

#include <memory>

namespace core {

inline constexpr const char* kHttpAgent = "KX Connection Agent";

class WinHttpConnection : public NetCommConnection {
public:
    WinHttpConnection();
    ~WinHttpConnection() override;

    std::unique_ptr<NetCommResult> Connect(const ConnParams& params) override;
    std::unique_ptr<NetCommResult> Send(NetCommRequest& request) override;

protected:
    bool SendBodyPath(NetCommRequest& request, NetCommResult& result);
    bool SendBodylessPath(NetCommRequest& request, NetCommResult& result);

    bool OpenRequest(NetCommRequest& request, NetCommResult& result);
    bool SetProxyOptions();
    bool SetRequestCredentials(NetCommResult& result);
    bool SendRequest(NetCommRequest& request, NetCommResult& result, bool withBody);
    bool WriteRequestBody(NetCommRequest& request, NetCommResult& result);
    bool ReceiveResponse(NetCommResult& result);
    bool CheckStatus(NetCommResult& result, bool bodyPath);
    void AppendResponseChunk(const char* data, size_t length);

private:
    void CloseRequest();

    bool m_bSessionOpen = false;
    HttpTimeouts m_timeouts;
    QString m_strHost;
    quint16 m_nPort = 0;
    QString m_strUser;
    QString m_strPassword;
    QString m_strProxy;
    bool m_bNeedProxy = false;

    std::unique_ptr<CurlTransfer> m_request;
    struct curl_slist* m_headers = nullptr;
    QByteArray m_response;
    bool m_bFirstChunk = true;
};

} // namespace core
