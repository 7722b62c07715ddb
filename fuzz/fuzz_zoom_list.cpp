// The zoom list of setting 207 (PreviewZoom), as UTF-16 units from the
// input: the list is never empty, holds 100, is sorted without repeats and
// stays within 100 to 799; wheel steps stay inside it.
#include "tarvenor/video/cells/zoom_list.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::wstring text;
    for (size_t i = 0; i + 1 < size; i += 2)
        text.push_back(static_cast<wchar_t>(data[i] | (data[i + 1] << 8)));
    const std::vector<int> list = cells::ParseZoomList(text);
    if (list.empty() || list.front() != 100)
        std::abort();
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i] < 100 || list[i] > 799 || (i > 0 && list[i] <= list[i - 1]))
            std::abort();
    const int size_ = static_cast<int>(list.size());
    int index = 0;
    for (size_t i = 0; i < size; ++i) {
        index = cells::StepZoomIndex(index, static_cast<int8_t>(data[i]), size_);
        if (index < 0 || index >= size_)
            std::abort();
    }
    return 0;
}
