#pragma once
// A connection of the HTTP library: connected once from the stored parameters, then used
// for one request (in one or several pieces) by one thread.
#include "core/net/NetCommRequest.h"
#include "core/net/NetCommResult.h"

#include <memory>

namespace core {

class NetCommConnection {
public:
    virtual ~NetCommConnection() = default;

    virtual std::unique_ptr<NetCommResult> Connect(const ConnParams& params) = 0;
    virtual std::unique_ptr<NetCommResult> Send(NetCommRequest& request) = 0;

    // Keeps a non-empty text with the connection; false for an empty one.
    bool SetString(const QString& text)
    {
        if (text.isEmpty())
            return false;
        m_strText = text;
        return true;
    }

protected:
    QString m_strText;
};

} // namespace core
