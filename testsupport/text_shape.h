#pragma once
// Whether a text has a shape: '#' in the shape stands for one ASCII digit,
// every other character for itself, and the lengths agree. For texts whose
// digits vary from run to run (times, generated file names).
#include <cstddef>
#include <string_view>

inline bool HasShape(std::string_view text, std::string_view shape)
{
    if (text.size() != shape.size())
        return false;
    for (size_t i = 0; i < text.size(); ++i) {
        const bool digit = text[i] >= '0' && text[i] <= '9';
        if (shape[i] == '#' ? !digit : text[i] != shape[i])
            return false;
    }
    return true;
}
