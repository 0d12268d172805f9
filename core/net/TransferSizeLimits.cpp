/*
 * Holds the process-wide size limits in a GuardedValue, and each caller gets a copy of the limits
 * in force.
 */
#include "core/net/TransferSizeLimits.h"

#include "core/util/GuardedValue.h"

namespace core {
namespace {
GuardedValue<TransferSizeLimits> g_limits;
} // namespace

TransferSizeLimits CurrentTransferSizeLimits()
{
    return g_limits.Get();
}

void SetTransferSizeLimits(const TransferSizeLimits& limits)
{
    g_limits.Set(limits);
}

} // namespace core
