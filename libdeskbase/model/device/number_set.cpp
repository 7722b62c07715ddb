/*
 * Keeps a set of ints, with 0 to 63 as mask bits and the rest, negatives included, in a sorted
 * list.
 */
#include "libdeskbase/model/device/number_set.h"

#include <algorithm>
#include <bit>

namespace deskbase {

void NumberSet::Clear()
{
    m_mask = 0;
    m_others.reset();
}

void NumberSet::Insert(int n)
{
    if (n >= 0 && n < kMaskNumbers) {
        // The 1 must be 64 bits wide, or shifts by 32 and more would be undefined.
        m_mask |= uint64_t{1} << n;
        return;
    }
    if (!m_others)
        m_others = std::make_unique<std::vector<int>>();
    // Inserting here keeps the order that binary_search in Contains needs.
    const auto at = std::lower_bound(m_others->begin(), m_others->end(), n);
    if (at == m_others->end() || *at != n)
        m_others->insert(at, n);
}

bool NumberSet::Contains(int n) const
{
    if (n >= 0 && n < kMaskNumbers)
        return (m_mask >> n) & 1u;
    return m_others && std::binary_search(m_others->begin(), m_others->end(), n);
}

int NumberSet::Count() const
{
    return std::popcount(m_mask) + (m_others ? static_cast<int>(m_others->size()) : 0);
}

} // namespace deskbase
