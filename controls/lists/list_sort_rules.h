#pragma once
// How the status list compares two cell texts of the sorted column. Only the
// text of row a decides the kind:
//   number     every character a digit, at most one "." ("" counts): both
//              texts read as floating-point numbers (leading part, 0 when none);
//   date-time  "YY-MM-DD HH:MM:SS" (17 characters): the six two-digit fields
//              compared in order as integers;
//   otherwise  text order (case-sensitive, letters of either case interleaved
//              alphabetically, lower case first on a tie).
// first/second are (a, b) ascending and (b, a) descending; -1, 0 or 1.
#include <string>

enum class ListSortKind { kNumber, kDateTime, kText };

ListSortKind ClassifySortText(const std::wstring& text);
int CompareSortTexts(const std::wstring& a, const std::wstring& b, bool ascending);

// The status list's colour column text: exactly six hexadecimal digits, pairs
// red, green, blue, as a COLORREF; any other length gives 0.
unsigned ParseSwatchColor(const std::wstring& text);
