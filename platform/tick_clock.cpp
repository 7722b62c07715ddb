/*
 * Serves the tick count through a swappable function pointer. GetTickCount calls whatever source
 * is stored, by default the monotonic clock. The manual clock keeps its value in one process-wide
 * atomic, which all its instances share.
 */
#include "platform/tick_clock.h"

#include <atomic>
#include <ctime>

namespace platform {
namespace {

uint32_t RealTicks()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    const uint64_t ms = static_cast<uint64_t>(ts.tv_sec) * 1000u + static_cast<uint64_t>(ts.tv_nsec) / 1000000u;
    return static_cast<uint32_t>(ms);
}

std::atomic<TickSource> g_source{&RealTicks};
std::atomic<uint32_t> g_manual{0};

uint32_t ManualTicks() { return g_manual.load(); }

} // namespace

uint32_t GetTickCount() { return g_source.load()(); }

void SetTickSource(TickSource source) { g_source.store(source ? source : &RealTicks); }

ScopedManualTicks::ScopedManualTicks(uint32_t start)
{
    // The value goes in before the source is switched, so no reader sees an older manual value.
    g_manual.store(start);
    SetTickSource(&ManualTicks);
}

ScopedManualTicks::~ScopedManualTicks() { SetTickSource(nullptr); }

void ScopedManualTicks::Set(uint32_t ticks) { g_manual.store(ticks); }

void ScopedManualTicks::Advance(uint32_t ms) { g_manual.fetch_add(ms); }

} // namespace platform
