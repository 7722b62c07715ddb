#pragma once
// The list form of the centre's event codes ("1-3,5,7-8"): hexadecimal
// codes and ranges joined by commas.
#include <set>
#include <string>
#include <string_view>

namespace centre_list_form {

// Items split at commas, each at hyphens: one part adds that code, two add
// the range between them (never above 0xFFF), three or more are ignored;
// unparsable parts are skipped.
std::set<int> Read(std::wstring_view text);
// Ascending, runs of consecutive codes as "first-last", upper-case hex.
std::wstring Write(const std::set<int>& codes);

// A "%X" reading: leading blanks, then hex digits up to the first other
// character; nullopt-like false when no digit leads or the value overflows.
bool ParseHex(std::wstring_view text, int& value);

} // namespace centre_list_form
