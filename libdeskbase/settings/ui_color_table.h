#pragma once
// The client's 66 interface colours: id, key in color_config.ini and the
// defaults of the two schemes (grey, the default, and blue).
#include "libdeskbase/deskbase_api.h"
#include "platform/win_types.h"

#include <cstddef>

inline constexpr int kUIColorFirstId = 100;
inline constexpr int kUIColorLastId = 165;
inline constexpr int kUIColorCount = kUIColorLastId - kUIColorFirstId + 1;

// Ids that name a colour of their own outside the table's main run.
inline constexpr int kUIColorListItem3 = 162; // never loaded from the file

struct UIColorEntry {
    int id;
    const char* key;   // key in section "COLOR" of the colour file
    COLORREF grey;     // default scheme
    COLORREF blue;     // blue scheme (setting 37 = 2)
    bool loaded;       // false: the file is never read for it
};

// The entry of an id 100-165; null for any other id.
DESKBASE_API const UIColorEntry* FindUIColorEntry(int id);
