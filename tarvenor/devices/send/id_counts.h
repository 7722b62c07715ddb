#pragma once
// How often each id is held, in one flat table (open addressing, linear
// probing): a list of thousands of vehicles tests and adds ids without an
// allocation per id.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace dispatch {

class CIdCounts {
public:
    bool Holds(int32_t id) const;
    void Add(int32_t id);
    // Adds the id unless it is held; false when it was. One probe for both.
    bool AddFirst(int32_t id);
    // Takes one of the id's counts away; false when it held none.
    bool RemoveOne(int32_t id);
    void Clear();
    // Room for this many ids in all without regrowing.
    void Reserve(size_t ids);
    size_t Size() const { return m_ids; }

private:
    struct Slot {
        int32_t id = 0;
        uint32_t count = 0; // 0: empty
    };
    size_t Home(int32_t id) const;
    // The slot of the id, or the empty slot where it would go.
    size_t Find(int32_t id) const;
    // Makes room for one more slot in use.
    void RoomForOne();
    void Grow(size_t capacity);

    std::vector<Slot> m_slots; // a power of two, at most three quarters used
    size_t m_used = 0;         // slots in use
    size_t m_ids = 0;          // counts added up
};

} // namespace dispatch
