#include "libdeskbase/model/live_registry.h"

#include "libdeskbase/model/live_note.h"

#include <atomic>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <vector>

namespace deskbase {
namespace {

// One slot per live object. A token is the slot's generation (high half)
// and index (low half); a slot's generation moves on when its object goes,
// so a token is never handed out twice. Written under the registry's lock;
// also read without it (IsLive).
struct Slot {
    std::atomic<const void*> object{nullptr};
    std::atomic<uint32_t> generation{1};
    std::atomic<ObjKind> kind{ObjKind::Device};
};
static_assert(sizeof(Slot) == 16);

constexpr uint32_t kChunkSlots = 4096; // slots are kept in chunks: no copy on growth
constexpr uint32_t kMaxChunks = 16384;
// An index entry is a slot number (low 26 bits) and 6 bits of the object's
// address hash, so that a probe past other objects seldom reads their slots.
constexpr int kSlotBits = 26;
constexpr uint32_t kSlotMask = (1u << kSlotBits) - 1;
constexpr uint32_t kEmpty = 0xFFFFFFFFu;
constexpr uint32_t kMaxSlots = kSlotMask; // kEmpty's slot number is none
static_assert(kMaxChunks * kChunkSlots == kSlotMask + 1);

inline uint64_t AddressHash(const void* object)
{
    auto h = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(object));
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdULL;
    h ^= h >> 33;
    return h;
}

// The entry's 6 hash bits: the hash's top bits (a home position uses its low ones).
inline uint32_t TagOf(uint64_t hash) { return static_cast<uint32_t>(hash >> 58) << kSlotBits; }

// The address index: open addressing by address, entries or kEmpty. Its
// mask is the first word of the same array, so that a reader reaches both
// from one pointer.
struct Index {
    explicit Index(size_t capacity) : mask(capacity - 1), words(new std::atomic<uint32_t>[capacity + 1])
    {
        words[0].store(static_cast<uint32_t>(mask), std::memory_order_relaxed);
        for (size_t i = 1; i <= capacity; ++i)
            words[i].store(kEmpty, std::memory_order_relaxed);
    }
    uint32_t At(size_t i) const { return words[1 + i].load(std::memory_order_relaxed); }
    void Set(size_t i, uint32_t n) { words[1 + i].store(n, std::memory_order_relaxed); }
    const size_t mask;
    const std::unique_ptr<std::atomic<uint32_t>[]> words;
};

// The registry is small per object (a slot and a 4-byte entry of the
// address index), because every device, vehicle and group of every copy is
// in it.
//
// IsLive, asked for every handle the exports take, reads without the lock:
// writers make the sequence number odd while they change the index or a
// slot, and a reader that met a change asks again under the lock. Nothing a
// reader may reach is freed: chunks stay, and an index that was outgrown is
// kept (each is twice the last, so the old ones take less room than the
// current one).
//
// The sequence number is g_liveChanges, which the library's exports read
// inline with this thread's note.
struct Registry {
    std::atomic<const std::atomic<uint32_t>*> indexWords{nullptr}; // the current index's
    std::mutex lock;
    std::atomic<Slot*> chunks[kMaxChunks] = {};
    std::vector<std::unique_ptr<Slot[]>> owned; // the chunks
    uint32_t slotCount = 0;       // slots ever made
    std::vector<uint32_t> free;   // slots to reuse
    std::vector<std::unique_ptr<Index>> indexes; // the current one last
    size_t used = 0;
    int counts[4] = {};

    Slot& At(uint32_t n) { return chunks[n / kChunkSlots].load(std::memory_order_relaxed)[n % kChunkSlots]; }
    Slot& OfEntry(uint32_t entry) { return At(entry & kSlotMask); }
    Index& Current() { return *indexes.back(); }

    // The index position of `object`, or of the empty entry where it would go.
    size_t Find(const void* object)
    {
        const Index& ix = Current();
        const uint64_t hash = AddressHash(object);
        size_t i = static_cast<size_t>(hash) & ix.mask;
        for (uint32_t e = ix.At(i); e != kEmpty; i = (i + 1) & ix.mask, e = ix.At(i))
            if ((e & ~kSlotMask) == TagOf(hash) && OfEntry(e).object.load(std::memory_order_relaxed) == object)
                break;
        return i;
    }

    void Grow(size_t capacity)
    {
        indexes.push_back(std::make_unique<Index>(capacity));
        const Index* old = indexes.size() > 1 ? indexes[indexes.size() - 2].get() : nullptr;
        indexWords.store(indexes.back()->words.get(), std::memory_order_release);
        if (old)
            for (size_t i = 0; i <= old->mask; ++i)
                if (const uint32_t e = old->At(i); e != kEmpty)
                    Current().Set(Find(OfEntry(e).object.load(std::memory_order_relaxed)), e);
    }

    uint32_t NewSlot()
    {
        if (!free.empty()) {
            const uint32_t n = free.back();
            free.pop_back();
            return n;
        }
        if (slotCount % kChunkSlots == 0) {
            if (slotCount >= kMaxSlots)
                std::abort(); // 2^26 objects: far past any fleet
            owned.push_back(std::make_unique<Slot[]>(kChunkSlots));
            chunks[slotCount / kChunkSlots].store(owned.back().get(), std::memory_order_release);
        }
        return slotCount++;
    }

    // Removes the index entry at i, moving later entries of the run back so
    // that every lookup still reaches its entry without gaps.
    void EraseAt(size_t i)
    {
        Index& ix = Current();
        size_t hole = i;
        for (size_t j = (i + 1) & ix.mask; ix.At(j) != kEmpty; j = (j + 1) & ix.mask) {
            const size_t home =
                static_cast<size_t>(AddressHash(OfEntry(ix.At(j)).object.load(std::memory_order_relaxed))) & ix.mask;
            // Entry j may fill the hole when its home is not in (hole, j].
            if (((j - home) & ix.mask) >= ((j - hole) & ix.mask)) {
                ix.Set(hole, ix.At(j));
                hole = j;
            }
        }
        ix.Set(hole, kEmpty);
        --used;
    }

    // Brackets a change that IsLive may meet (the lock held).
    void BeginChange()
    {
        g_liveChanges.store(g_liveChanges.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
        std::atomic_thread_fence(std::memory_order_release);
    }
    void EndChange()
    {
        g_liveChanges.store(g_liveChanges.load(std::memory_order_relaxed) + 1, std::memory_order_release);
    }

    // What IsLive answers from the state as read; false in `whole` when the
    // read met something only a change in progress shows.
    bool Probe(const void* object, ObjKind kind, bool& whole) const
    {
        const std::atomic<uint32_t>* words = indexWords.load(std::memory_order_acquire);
        const size_t mask = words[0].load(std::memory_order_relaxed);
        const uint64_t hash = AddressHash(object);
        const uint32_t tag = TagOf(hash);
        for (size_t i = static_cast<size_t>(hash) & mask, probes = 0; probes <= mask; i = (i + 1) & mask, ++probes) {
            const uint32_t e = words[1 + i].load(std::memory_order_relaxed);
            if (e == kEmpty)
                return false;
            if ((e & ~kSlotMask) != tag)
                continue;
            const uint32_t n = e & kSlotMask;
            const Slot* chunk = chunks[n / kChunkSlots].load(std::memory_order_acquire);
            if (!chunk)
                break;
            const Slot& slot = chunk[n % kChunkSlots];
            if (slot.object.load(std::memory_order_relaxed) == object)
                return slot.kind.load(std::memory_order_relaxed) == kind;
        }
        whole = false;
        return false;
    }
};

// Set once the registry exists: before, nothing is live.
std::atomic<Registry*> g_registry{nullptr};

// Never destroyed: objects may leave it from any destructor, in any order,
// while the library unloads.
Registry& Instance()
{
    static Registry* const registry = [] {
        auto* r = new Registry;
        r->Grow(1024);
        g_registry.store(r, std::memory_order_release);
        return r;
    }();
    return *registry;
}

// The slot's next generation (the registry's lock held).
uint32_t NextGeneration(Slot& slot)
{
    const uint32_t next = slot.generation.load(std::memory_order_relaxed) + 1;
    slot.generation.store(next, std::memory_order_relaxed);
    return next;
}

uint64_t TokenOf(uint32_t slot, uint32_t generation) { return (static_cast<uint64_t>(generation) << 32) | slot; }

} // namespace

std::atomic<uint64_t> g_liveChanges{0};
// The last handle this thread found live: while the change count stays, no
// object came or went, so the answer holds without a probe.
constinit __attribute__((tls_model("initial-exec"))) thread_local LiveNote t_liveNote;

uint64_t RegisterLive(const void* object, ObjKind kind)
{
    Registry& r = Instance();
    std::lock_guard<std::mutex> guard(r.lock);
    r.BeginChange();
    if ((r.used + 1) * 4 > (r.Current().mask + 1) * 3)
        r.Grow((r.Current().mask + 1) * 2);
    const size_t at = r.Find(object);
    uint32_t n;
    if (const uint32_t e = r.Current().At(at); e != kEmpty) { // an address registered twice: the newer wins
        n = e & kSlotMask;
        --r.counts[static_cast<int>(r.At(n).kind.load(std::memory_order_relaxed)) & 3];
        NextGeneration(r.At(n));
    } else {
        n = r.NewSlot();
        r.Current().Set(at, TagOf(AddressHash(object)) | n);
        ++r.used;
    }
    Slot& slot = r.At(n);
    slot.object.store(object, std::memory_order_relaxed);
    slot.kind.store(kind, std::memory_order_relaxed);
    ++r.counts[static_cast<int>(kind) & 3];
    r.EndChange();
    return TokenOf(n, slot.generation.load(std::memory_order_relaxed));
}

void UnregisterLive(const void* object)
{
    Registry& r = Instance();
    std::lock_guard<std::mutex> guard(r.lock);
    const size_t at = r.Find(object);
    const uint32_t e = r.Current().At(at);
    if (e == kEmpty)
        return;
    const uint32_t n = e & kSlotMask;
    r.BeginChange();
    Slot& slot = r.At(n);
    --r.counts[static_cast<int>(slot.kind.load(std::memory_order_relaxed)) & 3];
    slot.object.store(nullptr, std::memory_order_relaxed);
    r.EraseAt(at);
    // A slot whose generation would wrap is retired, so no token repeats.
    if (NextGeneration(slot) != 0)
        r.free.push_back(n);
    r.EndChange();
}

bool IsLive(long handle, ObjKind kind)
{
    Registry* const registry = g_registry.load(std::memory_order_acquire);
    if (handle == 0 || !registry)
        return false;
    Registry& r = *registry;
    const auto* object = reinterpret_cast<const void*>(handle);
    const uint64_t sequence = g_liveChanges.load(std::memory_order_acquire);
    LiveNote& last = t_liveNote;
    if (last.handle == handle && last.changes == sequence && last.kind == kind)
        return true;
    if ((sequence & 1) == 0) {
        bool whole = true;
        const bool live = r.Probe(object, kind, whole);
        std::atomic_thread_fence(std::memory_order_acquire);
        if (whole && g_liveChanges.load(std::memory_order_relaxed) == sequence) {
            if (live)
                last = LiveNote{handle, sequence, kind};
            return live;
        }
    }
    // A registration or removal ran meanwhile: ask again while none can.
    std::lock_guard<std::mutex> guard(r.lock);
    bool whole = true;
    return r.Probe(object, kind, whole);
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
    const void* object = slot.object.load(std::memory_order_relaxed);
    if (!object || slot.generation.load(std::memory_order_relaxed) != generation)
        return false;
    work(const_cast<void*>(object));
    return true;
}

int LiveCount(ObjKind kind)
{
    Registry& r = Instance();
    std::lock_guard<std::mutex> guard(r.lock);
    return r.counts[static_cast<int>(kind) & 3];
}

} // namespace deskbase
