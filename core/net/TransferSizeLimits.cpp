#include "core/net/TransferSizeLimits.h"

#include <mutex>

namespace core {
namespace {
std::mutex g_mutex;
TransferSizeLimits g_limits;
} // namespace

TransferSizeLimits CurrentTransferSizeLimits()
{
    std::lock_guard lock(g_mutex);
    return g_limits;
}

void SetTransferSizeLimits(const TransferSizeLimits& limits)
{
    std::lock_guard lock(g_mutex);
    g_limits = limits;
}

} // namespace core
