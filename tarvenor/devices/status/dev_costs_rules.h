#pragma once
// What the device statistics window decides without a display: its pages,
// the list each shows, the tags and colours of rows, the fee-state rows by
// server, the lost duration and the titles.
#include <cstdint>
#include <string>

namespace dev_costs {

inline constexpr int kPageCount = 11;
inline constexpr int kTextExport = 35016;
inline constexpr int kTextExportTitle = 35017;
inline constexpr int kTextTitle = 20013;
inline constexpr int kTextTitle2 = 10026;
inline constexpr int kTextDay = 68029;
inline constexpr int kTextAllVehicles = 11003;

enum class List { A, B, C };

struct Page {
    int buttonId;
    int textId;
    List list;
    const char* tag; // the tag of list B and C rows
};

// Page 0 to 10; nullptr for any other.
const Page* PageOf(int page);
// Pages 9 and 10 only on a generation-7 server with text level above 5.
bool PageOffered(int page, bool v7, int textLevel);
// "%d %s %02d:%02d:%02d" from a day on, "%02d:%02d:%02d" below it, empty
// for a duration that is not positive.
std::wstring LostDurationText(int64_t seconds, const std::wstring& dayText);
// Fee page: whether a vehicle is listed (fee state 256 or 16 on V6; every
// vehicle on V7 level 6 or more; none below).
bool FeeRowListed(bool v7, int textLevel, int feeState);
// The tag colour of a row (Windows colour value); 0 when the tag has none.
uint32_t TagColor(const std::string& tag);
// The V7 operating state's tag on the fee page.
const char* OperatingStateTag(int state);
// "%s %s - %s(%d)" and "%s(%d)".
std::wstring WindowTitle(const std::wstring& title, const std::wstring& title2, const std::wstring& caption,
                         int vehicles);
std::wstring CountedText(const std::wstring& text, int count);

} // namespace dev_costs
