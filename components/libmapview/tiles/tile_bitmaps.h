#pragma once
// Decoded tiles ready to draw, by address: the most recently used are kept
// up to a count. Main thread only (bitmaps belong to the toolkit's thread).
#include <cstddef>
#include <list>
#include <string>
#include <unordered_map>
#include <vector>

#include <wx/bitmap.h>

namespace mapview {

class TileBitmaps {
public:
    explicit TileBitmaps(size_t capacity = 192) : m_capacity(capacity) {}

    // The tile's bitmap, or null; a hit counts as a use.
    const wxBitmap* Find(const std::string& url);
    // Makes a bitmap of 256 x 256 RGB pixels.
    void Insert(const std::string& url, const std::vector<unsigned char>& rgb);
    void Clear();
    size_t Count() const { return m_index.size(); }

private:
    struct Item {
        std::string url;
        wxBitmap bitmap;
    };
    size_t m_capacity;
    std::list<Item> m_items;    // most recent first
    std::unordered_map<std::string, std::list<Item>::iterator> m_index;
};

} // namespace mapview
