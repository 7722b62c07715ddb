#pragma once
// The platform's device fences: set per device (6/62), listed (6/64) and
// deleted by id (6/66). Each stored fence carries the id the store gave it
// in its first four bytes (little-endian), the id a deletion names. Every
// other byte a client sent is kept as it came. Thread-safe.
#include "base/fence_records.h"

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace sim {

class DownloadServer;
class Fleet;

class FenceStore {
public:
    // 6/62: the 604-byte fence, u32 n, then n 32-byte device ids. Each listed
    // device gets its copy of the fence (its id in the device field); a
    // device's fence of the same area is replaced and keeps its id, any other
    // gets a new id. False, with nothing stored, for a request shorter than
    // its count announces, no device, or an empty device id.
    bool Set(const std::vector<uint8_t>& request);
    // 6/66: u32 n, then n fence ids. Ids the store does not hold are passed
    // over. False, with nothing removed, for a request shorter than its count.
    bool Delete(const std::vector<uint8_t>& request);
    // 6/64's reply: u32 n, then the fences in the order they were first set.
    std::vector<uint8_t> ListReply() const;

    std::vector<_tagGPSDevFence> Fences() const;
    // Adds fences as they are, each with a new id (the demo's starting set).
    void Add(const std::vector<_tagGPSDevFence>& fences);
    void Clear();

    static uint32_t FenceId(const _tagGPSDevFence& fence);

private:
    void Store(_tagGPSDevFence fence); // under m_lock

    mutable std::mutex m_lock;
    std::vector<_tagGPSDevFence> m_fences;
    uint32_t m_nextId = 1;
};

// The demo's fences: the first vehicles' first devices bound to the demo
// markers 1 to 3 with differing alarms, windows and spoken prompts.
void AddDemoFences(FenceStore& store, const Fleet& fleet);

// Answers 6/62, 6/64 and 6/66 from the store: result 0, or 1 for a request
// the store refused.
void InstallFenceDownloads(DownloadServer& downloads, FenceStore& store);

} // namespace sim
