#pragma once
// A hash index by number text (a device's number, at most 32 bytes): a
// look-up hashes the text once and compares it with one or two held keys,
// where a sorted index compares strings at every step of a binary search.
// The index holds its own copy of each key, so a look-up never reads the
// object, whose record an update may be changing. Values are pointers, null
// never stored. Not locked: its owner guards it. Built whole by Assign (the
// managers rebuild their indexes in one pass per update).
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <utility>
#include <vector>

namespace deskbase {

template <class Value>
class NumberIndex {
public:
    static constexpr size_t kMaxKey = 32;

    size_t size() const { return m_entries.size(); }
    bool empty() const { return m_entries.empty(); }

    // The value of the number, or null. Longer texts than kMaxKey are no
    // number and find nothing.
    Value Find(std::string_view key) const
    {
        if (m_slots.empty() || key.size() > kMaxKey)
            return Value{};
        const uint32_t hash = Hash(key);
        for (size_t i = hash & m_mask;; i = (i + 1) & m_mask) {
            const Slot slot = m_slots[i];
            if (slot.entry == kEmpty)
                return Value{};
            if (slot.hash == hash) {
                const Entry& entry = m_entries[slot.entry];
                if (entry.length == key.size() && std::memcmp(entry.key, key.data(), key.size()) == 0)
                    return entry.value;
            }
        }
    }

    // The value of a terminated text read up to its terminator or the
    // field's end, whichever comes first (a 32-byte number field need not be
    // terminated).
    Value FindField(const char* field, size_t width) const
    {
        return field ? Find(std::string_view(field, strnlen(field, width))) : Value{};
    }

    // Replaces the entries; of equal numbers the first stays, and entries
    // with a null value or a number longer than kMaxKey are left out.
    void Assign(const std::vector<std::pair<std::string_view, Value>>& entries)
    {
        clear();
        size_t capacity = 8;
        while (capacity < entries.size() * 2) // at most half full: short probe runs
            capacity *= 2;
        m_slots.assign(capacity, Slot{});
        m_mask = capacity - 1;
        m_entries.reserve(entries.size());
        for (const auto& [key, value] : entries) {
            if (!value || key.size() > kMaxKey)
                continue;
            const uint32_t hash = Hash(key);
            size_t i = hash & m_mask;
            bool held = false;
            for (; m_slots[i].entry != kEmpty; i = (i + 1) & m_mask) {
                const Entry& entry = m_entries[m_slots[i].entry];
                if (m_slots[i].hash == hash && entry.length == key.size() &&
                    std::memcmp(entry.key, key.data(), key.size()) == 0) {
                    held = true;
                    break;
                }
            }
            if (held)
                continue;
            Entry& entry = m_entries.emplace_back();
            entry.value = value;
            entry.length = static_cast<uint8_t>(key.size());
            std::memcpy(entry.key, key.data(), key.size());
            m_slots[i] = Slot{hash, static_cast<uint32_t>(m_entries.size() - 1)};
        }
        m_entries.shrink_to_fit();
    }

    void clear()
    {
        std::vector<Entry>().swap(m_entries);
        std::vector<Slot>().swap(m_slots);
        m_mask = 0;
    }

    void swap(NumberIndex& other) noexcept
    {
        m_entries.swap(other.m_entries);
        m_slots.swap(other.m_slots);
        std::swap(m_mask, other.m_mask);
    }

    // The text's hash: eight bytes at a time, the length mixed in.
    static uint32_t Hash(std::string_view key)
    {
        uint64_t h = 0x9E3779B97F4A7C15ull ^ key.size();
        size_t at = 0;
        for (; at + 8 <= key.size(); at += 8) {
            uint64_t word;
            std::memcpy(&word, key.data() + at, 8);
            h = Mix(h ^ word);
        }
        if (at < key.size()) {
            uint64_t word = 0;
            for (size_t i = at; i < key.size(); ++i)
                word |= static_cast<uint64_t>(static_cast<unsigned char>(key[i])) << (8 * (i - at));
            h = Mix(h ^ word);
        }
        return static_cast<uint32_t>(h ^ (h >> 32));
    }

private:
    static constexpr uint32_t kEmpty = 0xFFFFFFFFu;

    struct Slot {
        uint32_t hash = 0;
        uint32_t entry = kEmpty;
    };
    struct Entry {
        Value value{};
        uint8_t length = 0;
        char key[kMaxKey];
    };

    static uint64_t Mix(uint64_t h)
    {
        h *= 0xBF58476D1CE4E5B9ull;
        return h ^ (h >> 31);
    }

    std::vector<Entry> m_entries;
    std::vector<Slot> m_slots; // open addressing, linear probes
    size_t m_mask = 0;
};

} // namespace deskbase
