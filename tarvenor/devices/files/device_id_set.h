#pragma once
// The devices a file run lists, for its duplicate test: ids in one
// open-addressing table (linear probing), so adding the whole fleet makes no
// allocation per device, only a few as the table doubles.
#include <cstddef>
#include <cstdint>
#include <vector>

class CDeviceIdSet {
public:
    // False when id is in the set already.
    bool Insert(long id)
    {
        if (id == kEmpty) {
            const bool added = !m_hasEmptyId;
            m_hasEmptyId = true;
            return added;
        }
        if ((m_count + 1) * 4 > m_slots.size() * 3)
            Grow();
        size_t i = Home(id);
        for (; m_slots[i] != kEmpty; i = Next(i))
            if (m_slots[i] == id)
                return false;
        m_slots[i] = id;
        ++m_count;
        return true;
    }

    bool Contains(long id) const
    {
        if (id == kEmpty)
            return m_hasEmptyId;
        if (m_slots.empty())
            return false;
        for (size_t i = Home(id); m_slots[i] != kEmpty; i = Next(i))
            if (m_slots[i] == id)
                return true;
        return false;
    }

    void Erase(long id)
    {
        if (id == kEmpty) {
            m_hasEmptyId = false;
            return;
        }
        if (m_slots.empty())
            return;
        size_t hole = Home(id);
        while (m_slots[hole] != id) {
            if (m_slots[hole] == kEmpty)
                return;
            hole = Next(hole);
        }
        // Later entries of the run move back into the hole where their home
        // allows it, so that every lookup still meets its id before a gap.
        for (size_t j = Next(hole); m_slots[j] != kEmpty; j = Next(j)) {
            const size_t home = Home(m_slots[j]);
            if (((j - home) & Mask()) >= ((j - hole) & Mask())) {
                m_slots[hole] = m_slots[j];
                hole = j;
            }
        }
        m_slots[hole] = kEmpty;
        --m_count;
    }

    void Clear()
    {
        m_slots.clear();
        m_slots.shrink_to_fit();
        m_count = 0;
        m_hasEmptyId = false;
    }

    size_t Size() const { return m_count + (m_hasEmptyId ? 1 : 0); }

private:
    static constexpr long kEmpty = 0; // a free slot; the id 0 itself is kept apart

    size_t Mask() const { return m_slots.size() - 1; }
    size_t Next(size_t i) const { return (i + 1) & Mask(); }
    size_t Home(long id) const
    {
        uint64_t h = static_cast<uint64_t>(id);
        h ^= h >> 33;
        h *= 0xff51afd7ed558ccdULL;
        h ^= h >> 33;
        return static_cast<size_t>(h) & Mask();
    }

    void Grow()
    {
        std::vector<long> old(m_slots.empty() ? 64 : m_slots.size() * 2, kEmpty);
        old.swap(m_slots);
        for (long id : old)
            if (id != kEmpty) {
                size_t i = Home(id);
                while (m_slots[i] != kEmpty)
                    i = Next(i);
                m_slots[i] = id;
            }
    }

    std::vector<long> m_slots; // a power of two long, at most three quarters used
    size_t m_count = 0;        // ids in m_slots
    bool m_hasEmptyId = false;
};
