#pragma once
// Indexes kept as one sorted vector each: a fleet-sized index costs its
// entries and nothing per entry besides, and look-ups are binary searches.
// FlatIndex holds (key, value) pairs, FlatSet keys alone. Keys are unique;
// values are pointers, null never stored. Bulk changes (the managers'
// updates) go through Merge, EraseWhere and Assign, which cost one pass;
// Insert, Set and Erase move the entries behind the place and suit single
// changes.
#include <algorithm>
#include <functional>
#include <iterator>
#include <utility>
#include <vector>

namespace deskbase {

template <class Key, class Value, class Less = std::less<>>
class FlatIndex {
public:
    using Entry = std::pair<Key, Value>;
    using const_iterator = typename std::vector<Entry>::const_iterator;

    const_iterator begin() const { return m_entries.begin(); }
    const_iterator end() const { return m_entries.end(); }
    size_t size() const { return m_entries.size(); }
    bool empty() const { return m_entries.empty(); }

    // The value of key, or null.
    template <class Query>
    Value Find(const Query& key) const
    {
        const auto it = LowerBound(key);
        return it != m_entries.end() && !Less{}(key, it->first) ? it->second : Value{};
    }
    template <class Query>
    bool Contains(const Query& key) const
    {
        return Find(key) != Value{};
    }

    // Adds the entry unless the key is there already (then false).
    bool Insert(Key key, Value value)
    {
        const auto it = LowerBound(key);
        if (it != m_entries.end() && !Less{}(key, it->first))
            return false;
        m_entries.insert(it, Entry(std::move(key), value));
        return true;
    }

    // Adds the entry or gives the key's entry this value.
    void Set(Key key, Value value)
    {
        const auto it = LowerBound(key);
        if (it != m_entries.end() && !Less{}(key, it->first))
            it->second = value;
        else
            m_entries.insert(it, Entry(std::move(key), value));
    }

    // Removes the key's entry; with `only`, only when it holds that value.
    template <class Query>
    bool Erase(const Query& key, Value only = Value{})
    {
        const auto it = LowerBound(key);
        if (it == m_entries.end() || Less{}(key, it->first) || (only != Value{} && it->second != only))
            return false;
        m_entries.erase(it);
        return true;
    }

    // Removes every entry the predicate holds for, in one pass.
    template <class Predicate>
    void EraseWhere(Predicate&& remove)
    {
        std::erase_if(m_entries, [&](const Entry& e) { return remove(e); });
    }

    // Adds entries in one pass. Of equal keys the entry already held wins,
    // then the first of `more`.
    void Merge(std::vector<Entry> more)
    {
        if (more.empty())
            return;
        std::stable_sort(more.begin(), more.end(), KeyLess);
        more.erase(std::unique(more.begin(), more.end(), SameKey), more.end());
        std::vector<Entry> merged;
        merged.reserve(m_entries.size() + more.size());
        auto held = m_entries.begin();
        for (Entry& add : more) {
            for (; held != m_entries.end() && Less{}(held->first, add.first); ++held)
                merged.push_back(std::move(*held));
            if (held != m_entries.end() && !Less{}(add.first, held->first))
                continue; // held already
            merged.push_back(std::move(add));
        }
        for (; held != m_entries.end(); ++held)
            merged.push_back(std::move(*held));
        m_entries = std::move(merged);
    }

    // Replaces the entries; of equal keys the first stays.
    void Assign(std::vector<Entry> entries)
    {
        std::stable_sort(entries.begin(), entries.end(), KeyLess);
        entries.erase(std::unique(entries.begin(), entries.end(), SameKey), entries.end());
        entries.shrink_to_fit();
        m_entries = std::move(entries);
    }

    void clear() { std::vector<Entry>().swap(m_entries); }

private:
    static bool KeyLess(const Entry& a, const Entry& b) { return Less{}(a.first, b.first); }
    static bool SameKey(const Entry& a, const Entry& b) { return !Less{}(a.first, b.first) && !Less{}(b.first, a.first); }

    template <class Query>
    typename std::vector<Entry>::iterator LowerBound(const Query& key)
    {
        return std::lower_bound(m_entries.begin(), m_entries.end(), key,
                                [](const Entry& e, const Query& k) { return Less{}(e.first, k); });
    }
    template <class Query>
    const_iterator LowerBound(const Query& key) const
    {
        return std::lower_bound(m_entries.begin(), m_entries.end(), key,
                                [](const Entry& e, const Query& k) { return Less{}(e.first, k); });
    }

    std::vector<Entry> m_entries;
};

// A set kept as one sorted vector, with the same kinds of changes.
template <class Key, class Less = std::less<>>
class FlatSet {
public:
    using const_iterator = typename std::vector<Key>::const_iterator;

    const_iterator begin() const { return m_keys.begin(); }
    const_iterator end() const { return m_keys.end(); }
    size_t size() const { return m_keys.size(); }

    template <class Query>
    bool Contains(const Query& key) const
    {
        return std::binary_search(m_keys.begin(), m_keys.end(), key, Less{});
    }
    bool Insert(Key key)
    {
        const auto it = std::lower_bound(m_keys.begin(), m_keys.end(), key, Less{});
        if (it != m_keys.end() && !Less{}(key, *it))
            return false;
        m_keys.insert(it, std::move(key));
        return true;
    }
    template <class Predicate>
    void EraseWhere(Predicate&& remove)
    {
        std::erase_if(m_keys, [&](const Key& k) { return remove(k); });
    }
    // Adds keys in one pass; keys already held stay once.
    void Merge(std::vector<Key> more)
    {
        if (more.empty())
            return;
        std::sort(more.begin(), more.end(), Less{});
        std::vector<Key> merged;
        merged.reserve(m_keys.size() + more.size());
        std::set_union(m_keys.begin(), m_keys.end(), more.begin(), more.end(), std::back_inserter(merged), Less{});
        m_keys = std::move(merged);
    }
    void clear() { std::vector<Key>().swap(m_keys); }

private:
    std::vector<Key> m_keys;
};

} // namespace deskbase
