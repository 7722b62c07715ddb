#pragma once
// The member text of a custom vehicle list as TreeInfo.ini keeps it
// (section ADDITIONAL_<list id>, key VehiID): vehicle ids in decimal joined
// by ",", oldest first.
#include <string>
#include <vector>

namespace devtree {

// Each field between commas read as a decimal number the way the system
// reads one (leading blanks, a sign, then digits up to the first other
// character; out of range saturates); empty fields are skipped. Duplicates
// are kept in their places.
std::vector<int> ParseListMembers(const std::wstring& text);
std::wstring FormatListMembers(const std::vector<int>& order);
// One decimal setting text, read the same way (0 when it has no digits).
int ParseDecimal(const std::wstring& text);

} // namespace devtree
