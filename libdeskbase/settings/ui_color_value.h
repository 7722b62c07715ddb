#pragma once
// One entry of the colour file: "red,green,blue" in decimal.
//
// An entry counts only when it is whole: after splitting at ',' (empty and
// blank pieces skipped, so ",,1,2,,3" reads as 1,2,3) the first three pieces are
// each a decimal number 0-255 with optional blanks around it and an optional
// sign; pieces after the third are ignored. Anything else (too few numbers,
// letters, a number out of range) is not a colour, and the caller keeps its
// default for that entry rather than painting with part of a value.
#include "libdeskbase/deskbase_api.h"
#include "platform/win_types.h"

#include <optional>
#include <string>
#include <string_view>

// The longest value the reader looks at; longer text is cut first.
inline constexpr size_t kUIColorValueMax = 259;

// The colour of a whole entry, nullopt when the entry is malformed.
DESKBASE_API std::optional<COLORREF> ParseUIColorValue(std::string_view text);

// The entry's colour, or fallback when the entry is malformed.
DESKBASE_API COLORREF ReadUIColorValue(std::string_view text, COLORREF fallback);
