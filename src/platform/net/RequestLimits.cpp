#include "platform/net/RequestLimits.h"

#include <array>

namespace {
constexpr qint64 kMiB = 1024 * 1024;

constexpr std::array<RequestLimits, 5> kDefaults = {{
    {8 * kMiB, 30000},   // service answers: JSON lists and details
    {8 * kMiB, 30000},   // pictures
    {1 * kMiB, 15000},   // the ad document
    {128 * kMiB, 60000}, // subtitle files
    {64 * 1024, 30000},  // what a collector answers to a post
}};

std::array<RequestLimits, 5> g_limits = kDefaults;
} // namespace

RequestLimits RequestLimits::forKind(RequestKind kind)
{
    return g_limits.at(std::size_t(kind));
}

void RequestLimits::setForKind(RequestKind kind, RequestLimits limits)
{
    g_limits.at(std::size_t(kind)) = limits;
}

void RequestLimits::restoreDefaults()
{
    g_limits = kDefaults;
}
