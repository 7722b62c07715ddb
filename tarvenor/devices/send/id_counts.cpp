/*
 * Counts how often each id was added, in a hash table with linear probing where a count of 0 marks
 * an empty slot. Both ways of adding make room first and then search; Add counts repeats, AddFirst
 * refuses them. m_used counts occupied slots and m_ids all additions still held, so 7, 7 and 9
 * give 2 and 3. The size must stay a power of two, because probing wraps with a mask.
 */
#include "tarvenor/devices/send/id_counts.h"

namespace dispatch {

size_t CIdCounts::Home(int32_t id) const
{
    uint64_t h = static_cast<uint32_t>(id);
    h *= 0x9E3779B97F4A7C15ULL;
    return static_cast<size_t>(h >> 32) & (m_slots.size() - 1);
}

// Returns the id's slot or the empty slot where it belongs. The table must not be empty, and needs
// a free slot for the loop to end.
size_t CIdCounts::Find(int32_t id) const
{
    const size_t mask = m_slots.size() - 1;
    size_t i = Home(id);
    while (m_slots[i].count != 0 && m_slots[i].id != id)
        i = (i + 1) & mask;
    return i;
}

bool CIdCounts::Holds(int32_t id) const
{
    return !m_slots.empty() && m_slots[Find(id)].count != 0;
}

void CIdCounts::RoomForOne()
{
    // Keeps the table at most three quarters full: of 16 slots 12 are used, and the 13th id
    // doubles the size.
    if ((m_used + 1) * 4 > m_slots.size() * 3)
        Grow(m_slots.empty() ? 16 : m_slots.size() * 2);
}

bool CIdCounts::AddFirst(int32_t id)
{
    RoomForOne();
    Slot& slot = m_slots[Find(id)];
    if (slot.count != 0)
        return false;
    slot.id = id;
    slot.count = 1;
    ++m_used;
    ++m_ids;
    return true;
}

void CIdCounts::Add(int32_t id)
{
    RoomForOne();
    Slot& slot = m_slots[Find(id)];
    if (slot.count == 0) {
        slot.id = id;
        ++m_used;
    }
    ++slot.count;
    ++m_ids;
}

bool CIdCounts::RemoveOne(int32_t id)
{
    if (m_slots.empty())
        return false;
    size_t hole = Find(id);
    if (m_slots[hole].count == 0)
        return false;
    --m_ids;
    if (--m_slots[hole].count != 0)
        return true;
    --m_used;
    // Moves later entries of the run back, so every id is still reached
    // from its home without crossing an empty slot.
    const size_t mask = m_slots.size() - 1;
    for (size_t i = (hole + 1) & mask; m_slots[i].count != 0; i = (i + 1) & mask) {
        const size_t home = Home(m_slots[i].id);
        // The entry may fill the hole when its home is not in (hole, i].
        if (((i - home) & mask) >= ((i - hole) & mask)) {
            m_slots[hole] = m_slots[i];
            m_slots[i] = Slot{};
            hole = i;
        }
    }
    return true;
}

void CIdCounts::Clear()
{
    m_slots.clear();
    m_used = 0;
    m_ids = 0;
}

void CIdCounts::Reserve(size_t ids)
{
    size_t capacity = m_slots.empty() ? 16 : m_slots.size();
    while (ids * 4 > capacity * 3)
        capacity *= 2;
    if (capacity > m_slots.size())
        Grow(capacity);
}

void CIdCounts::Grow(size_t capacity)
{
    std::vector<Slot> old(capacity);
    // Swapped first, so Find probes the new table while the old entries are placed again.
    old.swap(m_slots);
    for (const Slot& slot : old)
        if (slot.count != 0)
            m_slots[Find(slot.id)] = slot;
}

} // namespace dispatch
