#pragma once
// A set of int numbers as a device's channel, input and output lists give
// them: usually a few small numbers, kept as a 64-bit mask; other numbers go
// to a sorted list made only when one occurs.
#include <cstdint>
#include <memory>
#include <vector>

namespace deskbase {

class NumberSet {
public:
    NumberSet() = default;
    NumberSet(const NumberSet&) = delete;
    NumberSet& operator=(const NumberSet&) = delete;

    void Clear();
    void Insert(int n); // a number already present stays one entry
    bool Contains(int n) const;
    int Count() const;

private:
    static constexpr int kMaskNumbers = 64; // 0 to 63 in the mask
    uint64_t m_mask = 0;
    std::unique_ptr<std::vector<int>> m_others; // sorted, without duplicates
};
static_assert(sizeof(NumberSet) == 16);

} // namespace deskbase
