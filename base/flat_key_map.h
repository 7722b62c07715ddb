#pragma once
// A map from integer keys to small values in one open-addressing table
// (linear probing, spread as the flat key set's), for lookups on a hot path:
// no node to follow and no division, and a lookup touches one or two cache
// lines. It is filled whole
// and then read; there is no removal of single keys.
#include "base/flat_key_set.h"

#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <vector>

template <typename Key, typename Value>
class CFlatKeyMap {
    static_assert(std::is_integral_v<Key> && sizeof(Key) <= sizeof(uint64_t), "integer keys");
    static_assert(std::is_trivially_copyable_v<Value>, "small values");

public:
    // Adds the key, or gives a key already there the new value.
    void Set(Key key, Value value)
    {
        if ((m_count + 1) * 4 > m_slots.size() * 3)
            Grow();
        Slot& slot = m_slots[Place(key)];
        if (!slot.used) {
            slot.used = true;
            slot.key = key;
            ++m_count;
        }
        slot.value = value;
    }

    // The key's value, or null.
    const Value* Find(Key key) const
    {
        if (m_slots.empty())
            return nullptr;
        const Slot& slot = m_slots[Place(key)];
        return slot.used ? &slot.value : nullptr;
    }

    // Empties the map and gives its table back.
    void Clear()
    {
        m_slots.clear();
        m_slots.shrink_to_fit();
        m_count = 0;
    }

    size_t Size() const { return m_count; }

private:
    struct Slot {
        Key key{};
        Value value{};
        bool used = false;
    };

    size_t Mask() const { return m_slots.size() - 1; }
    size_t Home(Key key) const { return static_cast<size_t>(FlatKeySpread(static_cast<uint64_t>(key))) & Mask(); }
    // The key's slot, or the free slot that ends its run.
    size_t Place(Key key) const
    {
        size_t i = Home(key);
        while (m_slots[i].used && m_slots[i].key != key)
            i = (i + 1) & Mask();
        return i;
    }

    void Grow()
    {
        std::vector<Slot> old(m_slots.empty() ? 16 : m_slots.size() * 2);
        old.swap(m_slots);
        for (const Slot& slot : old)
            if (slot.used)
                m_slots[Place(slot.key)] = slot;
    }

    std::vector<Slot> m_slots; // a power of two long, at most three quarters used
    size_t m_count = 0;
};
