#pragma once
// A hash index by number text (a device's number, at most 32 bytes): a
// look-up hashes the text once and compares it with one or two held keys,
// where a sorted index compares strings at every step of a binary search.
// The index holds its own copy of each key, so a look-up never reads the
// object, whose record an update may be changing. Values are pointers, null
// never stored. Built whole by Assign (the managers rebuild their indexes in
// one pass per update).
//
// Look-ups take no lock and may run while Assign or clear runs; Assign and
// clear run one at a time (the owner's lock). The index has two tables: a
// rebuild fills the one readers are not sent to and then sends them there.
// Each table has a sequence number, odd while it is filled, and a reader that
// met a fill of its table looks again. Keys are held as words read and
// written atomically, and a table too small for a rebuild is replaced by a
// larger one but kept until the index goes, so a reader that met a fill
// reads nothing freed.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>
#include <thread>
#include <type_traits>
#include <utility>
#include <vector>

namespace deskbase {

template <class Value>
class NumberIndex {
    static_assert(std::is_pointer_v<Value>, "values are pointers");

public:
    static constexpr size_t kMaxKey = 32;

    NumberIndex() = default;
    NumberIndex(const NumberIndex&) = delete;
    NumberIndex& operator=(const NumberIndex&) = delete;

    size_t size() const
    {
        const Table* table = m_current.load(std::memory_order_acquire);
        return table ? table->size.load(std::memory_order_relaxed) : 0;
    }
    bool empty() const { return size() == 0; }

    // The value of the number, or null. Longer texts than kMaxKey are no
    // number and find nothing.
    Value Find(std::string_view key) const
    {
        return key.size() > kMaxKey ? nullptr : Find(Pack(key.data(), key.size()));
    }

    // The value of a terminated text read up to its terminator or the
    // field's end, whichever comes first (a 32-byte number field need not be
    // terminated).
    // Inline with all of its look-up: pushed records and alarm steps ask it.
    __attribute__((always_inline)) Value FindField(const char* field, size_t width) const
    {
        Key key;
        if (!field || !PackField(field, width < kMaxKey + 1 ? width : kMaxKey + 1, key))
            return nullptr;
        return Find(key);
    }

    // Replaces the entries; of equal numbers the first stays, and entries
    // with a null value or a number longer than kMaxKey are left out.
    void Assign(const std::vector<std::pair<std::string_view, Value>>& entries)
    {
        Table& table = Room(entries.size());
        const uint64_t sequence = table.sequence.load(std::memory_order_relaxed);
        table.sequence.store(sequence + 1, std::memory_order_relaxed);
        std::atomic_thread_fence(std::memory_order_release);
        for (size_t i = 0; i <= table.mask; ++i)
            table.slots[i].store(kEmptySlot, std::memory_order_relaxed);
        size_t count = 0;
        for (const auto& [key, value] : entries) {
            if (!value || key.size() > kMaxKey)
                continue;
            Key packed;
            packed.length = key.size();
            std::memcpy(packed.words, key.data(), key.size());
            const uint32_t hash = Hash(packed);
            size_t i = hash & table.mask;
            bool held = false;
            for (;; i = (i + 1) & table.mask) {
                const uint64_t slot = table.slots[i].load(std::memory_order_relaxed);
                if (slot == kEmptySlot)
                    break;
                if (Matches(table, slot, hash, packed)) {
                    held = true;
                    break;
                }
            }
            if (held)
                continue;
            std::atomic<uint64_t>* entry = &table.entries[count * kEntryWords];
            entry[0].store(reinterpret_cast<uintptr_t>(value), std::memory_order_relaxed);
            entry[1].store(packed.length, std::memory_order_relaxed);
            for (size_t w = 0; w < kKeyWords; ++w)
                entry[kKeyWord + w].store(packed.words[w], std::memory_order_relaxed);
            table.slots[i].store((static_cast<uint64_t>(hash) << 32) | count, std::memory_order_relaxed);
            ++count;
        }
        table.size.store(count, std::memory_order_relaxed);
        table.sequence.store(sequence + 2, std::memory_order_release);
        m_spare = m_current.exchange(&table, std::memory_order_acq_rel);
    }

    void clear() { Assign({}); }

private:
    static constexpr size_t kKeyWords = kMaxKey / 8;
    // Value, length, key words.
    static constexpr size_t kKeyWord = 2;
    static constexpr size_t kEntryWords = kKeyWord + kKeyWords;
    // A slot is the key's hash (high half) and its entry's number (low half).
    static constexpr uint64_t kEmptySlot = ~uint64_t{0};

    // A key's bytes in words, zero after its length.
    struct Key {
        uint64_t words[kKeyWords] = {};
        size_t length = 0;
    };

    struct Table {
        // Entries for half the slots: a table is at most half full.
        explicit Table(size_t slotCount)
            : mask(slotCount - 1), entryCapacity(slotCount / 2), slots(new std::atomic<uint64_t>[slotCount]),
              entries(new std::atomic<uint64_t>[entryCapacity * kEntryWords])
        {
            for (size_t i = 0; i < slotCount; ++i)
                slots[i].store(kEmptySlot, std::memory_order_relaxed);
            for (size_t i = 0; i < entryCapacity * kEntryWords; ++i)
                entries[i].store(0, std::memory_order_relaxed);
        }
        std::atomic<uint64_t> sequence{0};
        std::atomic<size_t> size{0};
        const size_t mask;
        const size_t entryCapacity;
        const std::unique_ptr<std::atomic<uint64_t>[]> slots; // open addressing, linear probes
        const std::unique_ptr<std::atomic<uint64_t>[]> entries;
    };

    // The key of `count` (at most kMaxKey) bytes, each word gathered in a
    // register and stored whole, so that the hash reads back what was stored.
    static Key Pack(const char* bytes, size_t count)
    {
        Key packed;
        packed.length = count;
        size_t w = 0;
        for (; w * 8 + 8 <= count; ++w)
            std::memcpy(&packed.words[w], bytes + w * 8, 8);
        if (const size_t rest = count - w * 8)
            packed.words[w] = Tail(bytes + w * 8, rest);
        return packed;
    }

    // The key of the text up to its terminator or `limit` bytes, gathered
    // as the bytes are read; false when the text runs past kMaxKey. Inline
    // and in one pass, each word's bytes unrolled (a test and a shift per
    // byte): numbers are short, and a call to libc's scan and a second pass
    // to gather the words cost more than the bytes.
    __attribute__((always_inline)) static bool PackField(const char* field, size_t limit, Key& key)
    {
        const auto* p = reinterpret_cast<const unsigned char*>(field);
        for (size_t w = 0; w < kKeyWords; ++w) {
            uint64_t word = 0;
#pragma GCC unroll 8
            for (size_t b = 0; b < 8; ++b) {
                const size_t n = w * 8 + b;
                if (n == limit || p[n] == 0) {
                    key.words[w] = word;
                    key.length = n;
                    return true;
                }
                word |= uint64_t{p[n]} << (b * 8);
            }
            key.words[w] = word;
        }
        key.length = kMaxKey;
        return limit <= kMaxKey || p[kMaxKey] == 0;
    }

    // The last 1 to 7 bytes of a key as a word, zero above them: two loads
    // that may overlap, each within the bytes.
    static uint64_t Tail(const char* bytes, size_t count)
    {
        const auto* p = reinterpret_cast<const unsigned char*>(bytes);
        if (count >= 4) {
            uint32_t low = 0;
            uint32_t high = 0;
            std::memcpy(&low, p, 4);
            std::memcpy(&high, p + count - 4, 4);
            return low | (uint64_t{high} << ((count - 4) * 8));
        }
        return uint64_t{p[0]} | (uint64_t{p[count / 2]} << (count / 2 * 8)) |
               (uint64_t{p[count - 1]} << ((count - 1) * 8));
    }

    __attribute__((always_inline)) static uint64_t Mix(uint64_t h)
    {
        h *= 0xBF58476D1CE4E5B9ull;
        return h ^ (h >> 31);
    }

    // The key's hash: a word at a time, the length mixed in.
    __attribute__((always_inline)) static uint32_t Hash(const Key& key)
    {
        uint64_t h = 0x9E3779B97F4A7C15ull ^ key.length;
        for (size_t w = 0; w * 8 < key.length; ++w)
            h = Mix(h ^ key.words[w]);
        return static_cast<uint32_t>(h ^ (h >> 32));
    }

    // Whether the (not empty) slot holds the key.
    __attribute__((always_inline)) static bool Matches(const Table& table, uint64_t slot, uint32_t hash, const Key& key)
    {
        if (static_cast<uint32_t>(slot >> 32) != hash)
            return false;
        const size_t number = static_cast<uint32_t>(slot);
        const std::atomic<uint64_t>* entry = &table.entries[number * kEntryWords];
        if (entry[1].load(std::memory_order_relaxed) != key.length)
            return false;
        // Past the length both keys are zero.
        for (size_t w = 0; w * 8 < key.length; ++w)
            if (entry[kKeyWord + w].load(std::memory_order_relaxed) != key.words[w])
                return false;
        return true;
    }

    // The table that readers are not sent to, replaced by a larger one (the
    // old one kept) when it has no room for `count` entries at most half full.
    Table& Room(size_t count)
    {
        size_t slots = 8;
        while (slots < count * 2)
            slots *= 2;
        if (m_spare && m_spare->mask + 1 >= slots)
            return *m_spare;
        m_tables.push_back(std::make_unique<Table>(slots));
        return *m_tables.back();
    }

    // The value in the table as read, and whether the read met no fill (a
    // reader that met one looks again).
    __attribute__((always_inline)) static Value Probe(const Table& table, const Key& key, uint32_t hash, bool& whole)
    {
        for (size_t i = hash & table.mask, probes = 0; probes <= table.mask; i = (i + 1) & table.mask, ++probes) {
            const uint64_t slot = table.slots[i].load(std::memory_order_relaxed);
            if (slot == kEmptySlot)
                return nullptr;
            if (Matches(table, slot, hash, key))
                return reinterpret_cast<Value>(
                    table.entries[static_cast<uint32_t>(slot) * kEntryWords].load(std::memory_order_relaxed));
        }
        whole = false; // a table is never full: a fill was met
        return nullptr;
    }

    __attribute__((always_inline)) Value Find(const Key& key) const
    {
        const uint32_t hash = Hash(key);
        for (;;) {
            const Table* table = m_current.load(std::memory_order_acquire);
            if (!table)
                return nullptr;
            const uint64_t sequence = table->sequence.load(std::memory_order_acquire);
            if ((sequence & 1) == 0) {
                bool whole = true;
                const Value value = Probe(*table, key, hash, whole);
                std::atomic_thread_fence(std::memory_order_acquire);
                if (whole && table->sequence.load(std::memory_order_relaxed) == sequence)
                    return value;
            }
            // Another fill of this table runs (two rebuilds passed the reader).
            std::this_thread::yield();
        }
    }

    // The table readers are sent to, and the other one (Assign's).
    std::atomic<Table*> m_current{nullptr};
    Table* m_spare = nullptr;
    // Every table the index had, freed only with the index: each one is at
    // least twice the one it replaced, so the old ones take less room than
    // the two in use.
    std::vector<std::unique_ptr<Table>> m_tables;
};

} // namespace deskbase
