#pragma once
// What the SMS sending window decides without a display: its rows (one per
// vehicle, keyed by vehicle id), the text as the library takes it (the ANSI
// code page, cut at a character boundary to 140 bytes, since the library
// refuses more), and each row's result text.
#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_set>
#include <vector>

namespace send_sms {

inline constexpr int kTemplateId = 314;
inline constexpr size_t kLibraryBytes = 140;
inline constexpr size_t kPlainBuffer = 1024;

// Language texts.
inline constexpr int kTextTitle = 61002;
inline constexpr int kTextVehicle = 20034;
inline constexpr int kTextSim = 61007;
inline constexpr int kTextResult = 69516;
inline constexpr int kTextQueued = 69514;
inline constexpr int kTextRefused = 69515;

// The text in the ANSI code page, at most maxBytes, never ending inside a
// character.
std::string LibraryText(const std::wstring& text, size_t maxBytes = kLibraryBytes);
// The result column's text for a library return value.
int ResultText(int returned);

// A set of vehicle ids: a bit per id for the ids servers hand out (small,
// positive), a hash set for the rest, so that testing 20,000 rows for
// duplicates costs little beside appending them.
class CVehicleIdSet {
public:
    static constexpr int kDenseIds = 1 << 22;
    // False when the id is in the set already.
    bool Insert(int id);
    void Erase(int id);
    bool Contains(int id) const;
    void Clear();

private:
    std::vector<uint64_t> m_bits;
    std::unordered_set<int> m_sparse;
};

// The listed vehicles in list order, each once.
class CSmsRows {
public:
    // False when the vehicle is listed already.
    bool Add(int vehicleId);
    // Rows by list index (ascending or not).
    void Remove(std::vector<int> rows);
    void Clear();
    bool Contains(int vehicleId) const { return m_ids.Contains(vehicleId); }
    const std::vector<int32_t>& Rows() const { return m_rows; }

private:
    CVehicleIdSet m_ids;
    std::vector<int32_t> m_rows;
};

} // namespace send_sms
