#pragma once
// An array handed out by the model's exports, released with
// LIBCOMMON_Release when it goes out of scope.
#include "libdeskbase/model/common_array.h"

namespace devtree {

template <class T>
class ModelArray {
public:
    ModelArray() = default;
    ~ModelArray()
    {
        if (data)
            LIBCOMMON_Release(data);
    }
    ModelArray(const ModelArray&) = delete;
    ModelArray& operator=(const ModelArray&) = delete;

    T* begin() const { return data; }
    T* end() const { return data ? data + (count > 0 ? count : 0) : data; }

    T* data = nullptr;
    int count = 0;
};

} // namespace devtree
