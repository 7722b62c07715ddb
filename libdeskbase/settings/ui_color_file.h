#pragma once
// Reading and writing the colour file, color_config.ini: section "COLOR",
// one key per colour, each value "red,green,blue".
//
// Every colour of the table is read with the default of the chosen scheme;
// a missing, empty or malformed entry (ui_color_value.h) gives that default
// and leaves the other entries as the file has them. Id 162 is never read.
#include "libdeskbase/deskbase_api.h"
#include "platform/win_types.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

struct UIColorRead {
    int id;
    COLORREF color;
};

// The text of a key of section "COLOR"; empty when the key is missing.
using UIColorLookup = std::function<std::string(const char* key)>;

// Every loaded colour in id order, from entries found through lookup.
DESKBASE_API std::vector<UIColorRead> ReadUIColors(const UIColorLookup& lookup, bool blueScheme);

// The same from a file (path in UTF-8); a missing file gives the defaults.
DESKBASE_API std::vector<UIColorRead> ReadUIColorFile(const std::string& path, bool blueScheme);

// The same from a file's bytes, as the profile layer would read them.
DESKBASE_API std::vector<UIColorRead> ReadUIColorBytes(std::string_view bytes, bool blueScheme);

// Writes "COLOR"/key = "%d,%d,%d" into the file; false when it cannot.
DESKBASE_API bool WriteUIColorEntry(const char* key, COLORREF color, const std::string& path);
