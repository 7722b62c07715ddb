#include "libdeskbase/model/live_registry.h"

#include <memory>
#include <mutex>
#include <vector>

namespace deskbase {
namespace {

// One slot per live object. A token is the slot's generation (high half)
// and index (low half); a slot's generation moves on when its object goes,
// so a token is never handed out twice.
struct Slot {
    const void* object = nullptr;
    uint32_t generation = 1;
    ObjKind kind = ObjKind::Device;
};
static_assert(sizeof(Slot) == 16);

constexpr uint32_t kChunkSlots = 4096; // slots are kept in chunks: no copy on growth
constexpr uint32_t kEmpty = 0xFFFFFFFFu;

// The registry is small per object (a slot and a 4-byte entry of the
// address index), because every device, vehicle and group of every copy is
// in it.
struct Registry {
    std::mutex lock;
    std::vector<std::unique_ptr<Slot[]>> chunks;
    uint32_t slotCount = 0;       // slots ever made
    std::vector<uint32_t> free;   // slots to reuse
    std::vector<uint32_t> index;  // open addressing by address: slot number or kEmpty
    size_t used = 0;
    int counts[4] = {};

    Slot& At(uint32_t n) { return chunks[n / kChunkSlots][n % kChunkSlots]; }

    size_t Home(const void* object) const
    {
        auto h = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(object));
        h ^= h >> 33;
        h *= 0xff51afd7ed558ccdULL;
        h ^= h >> 33;
        return static_cast<size_t>(h) & (index.size() - 1);
    }

    // The index position of `object`, or of the empty entry where it would go.
    size_t Find(const void* object)
    {
        size_t i = Home(object);
        while (index[i] != kEmpty && At(index[i]).object != object)
            i = (i + 1) & (index.size() - 1);
        return i;
    }

    void Rehash(size_t capacity)
    {
        std::vector<uint32_t> old(capacity, kEmpty);
        old.swap(index);
        for (uint32_t n : old)
            if (n != kEmpty)
                index[Find(At(n).object)] = n;
    }

    uint32_t NewSlot()
    {
        if (!free.empty()) {
            const uint32_t n = free.back();
            free.pop_back();
            return n;
        }
        if (slotCount % kChunkSlots == 0)
            chunks.push_back(std::make_unique<Slot[]>(kChunkSlots));
        return slotCount++;
    }

    // Removes the index entry at i, moving later entries of the run back so
    // that every lookup still reaches its entry without gaps.
    void EraseAt(size_t i)
    {
        const size_t mask = index.size() - 1;
        size_t hole = i;
        for (size_t j = (i + 1) & mask; index[j] != kEmpty; j = (j + 1) & mask) {
            const size_t home = Home(At(index[j]).object);
            // Entry j may fill the hole when its home is not in (hole, j].
            if (((j - home) & mask) >= ((j - hole) & mask)) {
                index[hole] = index[j];
                hole = j;
            }
        }
        index[hole] = kEmpty;
        --used;
    }
};

// Never destroyed: objects may leave it from any destructor, in any order,
// while the library unloads.
Registry& Instance()
{
    static Registry* const registry = [] {
        auto* r = new Registry;
        r->index.assign(1024, kEmpty);
        return r;
    }();
    return *registry;
}

uint64_t TokenOf(uint32_t slot, uint32_t generation) { return (static_cast<uint64_t>(generation) << 32) | slot; }

} // namespace

uint64_t RegisterLive(const void* object, ObjKind kind)
{
    Registry& r = Instance();
    std::lock_guard<std::mutex> guard(r.lock);
    if ((r.used + 1) * 4 > r.index.size() * 3)
        r.Rehash(r.index.size() * 2);
    const size_t at = r.Find(object);
    uint32_t n;
    if (r.index[at] != kEmpty) { // an address registered twice: the newer registration wins
        n = r.index[at];
        --r.counts[static_cast<int>(r.At(n).kind) & 3];
        ++r.At(n).generation;
    } else {
        n = r.NewSlot();
        r.index[at] = n;
        ++r.used;
    }
    Slot& slot = r.At(n);
    slot.object = object;
    slot.kind = kind;
    ++r.counts[static_cast<int>(kind) & 3];
    return TokenOf(n, slot.generation);
}

void UnregisterLive(const void* object)
{
    Registry& r = Instance();
    std::lock_guard<std::mutex> guard(r.lock);
    const size_t at = r.Find(object);
    if (r.index[at] == kEmpty)
        return;
    const uint32_t n = r.index[at];
    Slot& slot = r.At(n);
    --r.counts[static_cast<int>(slot.kind) & 3];
    slot.object = nullptr;
    r.EraseAt(at);
    // A slot whose generation would wrap is retired, so no token repeats.
    if (++slot.generation != 0)
        r.free.push_back(n);
}

bool IsLive(long handle, ObjKind kind)
{
    if (handle == 0)
        return false;
    Registry& r = Instance();
    std::lock_guard<std::mutex> guard(r.lock);
    const size_t at = r.Find(reinterpret_cast<const void*>(handle));
    return r.index[at] != kEmpty && r.At(r.index[at]).kind == kind;
}

bool WithLiveToken(uint64_t token, const std::function<void(void* object)>& work)
{
    Registry& r = Instance();
    std::lock_guard<std::mutex> guard(r.lock);
    const auto n = static_cast<uint32_t>(token & 0xFFFFFFFFu);
    const auto generation = static_cast<uint32_t>(token >> 32);
    if (n >= r.slotCount)
        return false;
    const Slot& slot = r.At(n);
    if (!slot.object || slot.generation != generation)
        return false;
    work(const_cast<void*>(slot.object));
    return true;
}

int LiveCount(ObjKind kind)
{
    Registry& r = Instance();
    std::lock_guard<std::mutex> guard(r.lock);
    return r.counts[static_cast<int>(kind) & 3];
}

} // namespace deskbase
