// libFuzzer target: any bytes as a reply body, unpacked with a fixed key (clean-up, base64,
// RC4, UTF-8, the cut after "</Response>", the second try with the default key).
// Seeds: replies packed as the service double packs them (fuzz/make_seeds.sh).
#include "core/net/ApiTransport.h"

#include <QByteArrayView>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArrayView body(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const QString reply = core::UnpackReply(body, "7f3a9c21e4b8d650");
    if (!reply.isNull() && !reply.endsWith(QStringLiteral("</Response>")))
        __builtin_trap(); // an unpacked reply always ends with its end tag
    return 0;
}
