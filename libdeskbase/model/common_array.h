#pragma once
// Arrays handed to callers of the exports, released with LIBCOMMON_Release.
#include "libdeskbase/deskbase_api.h"

#include <cstddef>
#include <cstdlib>
#include <vector>

// Frees an array an export returned; null is ignored.
DESKBASE_API void LIBCOMMON_Release(void* p);

namespace deskbase {

// Copy-out rule of the list exports: count := items.size(); only when it is
// above 0 and out is not null, *out := a new array of exactly that many
// elements (trivially copyable). Returns false when memory runs out (then
// *out is untouched and count is 0).
template <class T>
bool CopyOutArray(const std::vector<T>& items, T** out, int& count)
{
    count = static_cast<int>(items.size());
    if (count <= 0 || !out)
        return true;
    T* array = static_cast<T*>(std::malloc(sizeof(T) * items.size()));
    if (!array) {
        count = 0;
        return false;
    }
    for (size_t i = 0; i < items.size(); ++i)
        array[i] = items[i];
    *out = array;
    return true;
}

} // namespace deskbase
