#pragma once
// Splitting a text at a separator character.
#include <string>
#include <string_view>
#include <vector>

// Appends every piece between separators, empty pieces included, and always
// the last piece, even when it is empty ("a,,b," gives a, "", b, "").
void SplitStringA(std::string_view text, char separator, std::vector<std::string>& pieces);

// The same, except that an empty last piece is not appended ("a,,b," gives
// a, "", b; an empty text gives nothing).
void SplitStringW(std::wstring_view text, wchar_t separator, std::vector<std::wstring>& pieces);
