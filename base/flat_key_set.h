#pragma once
// A set of integer or pointer keys in one open-addressing table (linear
// probing): adding many keys makes no allocation per key, only a few as the
// table doubles, and a lookup touches one or two cache lines.
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <vector>

// A key's bits mixed so that every bit reaches the low bits: ids in steps,
// aligned addresses and keys that differ only in their high bits spread
// alike over a table a power of two long. Shared by the flat tables.
inline uint64_t FlatKeySpread(uint64_t h)
{
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdULL;
    h ^= h >> 33;
    return h;
}

template <typename Key>
class CFlatKeySet {
    static_assert(std::is_integral_v<Key> || std::is_pointer_v<Key>, "integer or pointer keys");
    static_assert(sizeof(Key) <= sizeof(uint64_t));

public:
    // False when key is in the set already.
    bool Insert(Key key)
    {
        if (key == kEmpty) {
            const bool added = !m_hasEmptyKey;
            m_hasEmptyKey = true;
            return added;
        }
        if ((m_count + 1) * 4 > m_slots.size() * 3)
            Grow();
        size_t i = Home(key);
        for (; m_slots[i] != kEmpty; i = Next(i))
            if (m_slots[i] == key)
                return false;
        m_slots[i] = key;
        ++m_count;
        return true;
    }

    bool Contains(Key key) const
    {
        if (key == kEmpty)
            return m_hasEmptyKey;
        if (m_slots.empty())
            return false;
        for (size_t i = Home(key); m_slots[i] != kEmpty; i = Next(i))
            if (m_slots[i] == key)
                return true;
        return false;
    }

    // False when key was not in the set.
    bool Erase(Key key)
    {
        if (key == kEmpty) {
            const bool had = m_hasEmptyKey;
            m_hasEmptyKey = false;
            return had;
        }
        if (m_slots.empty())
            return false;
        size_t hole = Home(key);
        while (m_slots[hole] != key) {
            if (m_slots[hole] == kEmpty)
                return false;
            hole = Next(hole);
        }
        // Later keys of the run move back into the hole where their home
        // allows it, so that every lookup still meets its key before a gap.
        for (size_t j = Next(hole); m_slots[j] != kEmpty; j = Next(j)) {
            const size_t home = Home(m_slots[j]);
            if (((j - home) & Mask()) >= ((j - hole) & Mask())) {
                m_slots[hole] = m_slots[j];
                hole = j;
            }
        }
        m_slots[hole] = kEmpty;
        --m_count;
        return true;
    }

    // Empties the set and gives its table back.
    void Clear()
    {
        m_slots.clear();
        m_slots.shrink_to_fit();
        m_count = 0;
        m_hasEmptyKey = false;
    }

    size_t Size() const { return m_count + (m_hasEmptyKey ? 1 : 0); }

private:
    static constexpr Key kEmpty{}; // a free slot; the key 0 (or null) itself is kept apart

    static uint64_t Bits(Key key)
    {
        if constexpr (std::is_pointer_v<Key>)
            return static_cast<uint64_t>(reinterpret_cast<uintptr_t>(key));
        else
            return static_cast<uint64_t>(key);
    }

    size_t Mask() const { return m_slots.size() - 1; }
    size_t Next(size_t i) const { return (i + 1) & Mask(); }
    size_t Home(Key key) const { return static_cast<size_t>(FlatKeySpread(Bits(key))) & Mask(); }

    void Grow()
    {
        std::vector<Key> old(m_slots.empty() ? 64 : m_slots.size() * 2, kEmpty);
        old.swap(m_slots);
        for (Key key : old)
            if (key != kEmpty) {
                size_t i = Home(key);
                while (m_slots[i] != kEmpty)
                    i = Next(i);
                m_slots[i] = key;
            }
    }

    std::vector<Key> m_slots; // a power of two long, at most three quarters used
    size_t m_count = 0;       // keys in m_slots
    bool m_hasEmptyKey = false;
};
