// The SMS sending window's decisions.
#include "tarvenor/devices/send/send_sms_rules.h"

#include "platform/code_page.h"

#include <algorithm>
#include <functional>

namespace send_sms {

// Cuts a message text to a byte limit, maps a library return value to a text id, and keeps the
// listed vehicles free of duplicates. The list is a vector in display order beside an id set that
// answers the duplicate test. Adding, removing and clearing change both, because an id left in the
// set would keep its vehicle from being listed again.
std::string LibraryText(const std::wstring& text, size_t maxBytes)
{
    std::string whole = platform::WideToAnsi(text);
    if (whole.size() <= maxBytes)
        return whole;
    // Character by character: the longest whole-character prefix that fits.
    std::string cut;
    for (wchar_t c : text) {
        const std::string one = platform::WideToAnsi(std::wstring_view(&c, 1));
        // The cut falls between characters: one single-byte and 69 double-byte characters make 139
        // bytes, and another double-byte one would make 141, so the text ends at 139.
        if (cut.size() + one.size() > maxBytes)
            break;
        cut += one;
    }
    return cut;
}

int ResultText(int returned) { return returned == 0 ? kTextQueued : kTextRefused; }

bool CVehicleIdSet::Insert(int id)
{
    // Negative ids must leave here, before the cast to an unsigned word index.
    if (id < 0 || id >= kDenseIds)
        return m_sparse.insert(id).second;
    const size_t word = static_cast<size_t>(id) / 64;
    const uint64_t bit = uint64_t{1} << (static_cast<unsigned>(id) % 64);
    // Id 1000 lies in word 15 and needs 16 words; at least doubling the size keeps ascending ids
    // from resizing at each new word.
    if (word >= m_bits.size())
        m_bits.resize(std::max(word + 1, m_bits.size() * 2), 0);
    if (m_bits[word] & bit)
        return false;
    m_bits[word] |= bit;
    return true;
}

void CVehicleIdSet::Erase(int id)
{
    if (id < 0 || id >= kDenseIds) {
        m_sparse.erase(id);
        return;
    }
    const size_t word = static_cast<size_t>(id) / 64;
    if (word < m_bits.size())
        m_bits[word] &= ~(uint64_t{1} << (static_cast<unsigned>(id) % 64));
}

bool CVehicleIdSet::Contains(int id) const
{
    if (id < 0 || id >= kDenseIds)
        return m_sparse.count(id) != 0;
    const size_t word = static_cast<size_t>(id) / 64;
    // A word past the end means that no id in its range was inserted, so the size test comes
    // before the read.
    return word < m_bits.size() && (m_bits[word] >> (static_cast<unsigned>(id) % 64)) & 1;
}

void CVehicleIdSet::Clear()
{
    m_bits.clear();
    m_sparse.clear();
}

bool CSmsRows::Add(int vehicleId)
{
    if (!m_ids.Insert(vehicleId))
        return false;
    m_rows.push_back(vehicleId);
    return true;
}

void CSmsRows::Remove(std::vector<int> rows)
{
    // Highest index first, so that an erase doesn't shift the rows still to go; a repeated index
    // would take the following row too.
    std::sort(rows.begin(), rows.end(), std::greater<int>());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    for (int row : rows) {
        if (row < 0 || static_cast<size_t>(row) >= m_rows.size())
            continue;
        m_ids.Erase(m_rows[static_cast<size_t>(row)]);
        m_rows.erase(m_rows.begin() + row);
    }
}

void CSmsRows::Clear()
{
    m_ids.Clear();
    m_rows.clear();
}

} // namespace send_sms
