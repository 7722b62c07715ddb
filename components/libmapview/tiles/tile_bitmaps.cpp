/*
 * A list holds the bitmaps in order of use and a hash map leads from an address to its place in
 * the list, so finding a tile and moving it to the front need no search. Insert drops tiles from
 * the back once the capacity is passed, so a pointer from Find should not be kept across a later
 * Insert or Clear.
 */
#include "components/libmapview/tiles/tile_bitmaps.h"

#include "components/libmapview/geo/web_mercator.h"

#include <cstdlib>
#include <cstring>

#include <wx/image.h>

namespace mapview {

const wxBitmap* TileBitmaps::Find(const std::string& url)
{
    const auto it = m_index.find(url);
    if (it == m_index.end())
        return nullptr;
    // Splicing relinks the node without copying it, so the iterator stored in the index stays
    // valid.
    m_items.splice(m_items.begin(), m_items, it->second);
    return &it->second->bitmap;
}

void TileBitmaps::Insert(const std::string& url, const std::vector<unsigned char>& rgb)
{
    const size_t expected = static_cast<size_t>(kTileSize) * kTileSize * 3;
    if (rgb.size() != expected)
        return;
    // wxImage takes ownership of malloc'ed pixels.
    auto* pixels = static_cast<unsigned char*>(std::malloc(expected));
    if (!pixels)
        return;
    std::memcpy(pixels, rgb.data(), expected);
    const wxImage image(kTileSize, kTileSize, pixels);
    wxBitmap bitmap(image);
    if (const auto it = m_index.find(url); it != m_index.end()) {
        it->second->bitmap = bitmap;
        m_items.splice(m_items.begin(), m_items, it->second);
        return;
    }
    m_items.push_front(Item{url, bitmap});
    m_index[url] = m_items.begin();
    while (m_items.size() > m_capacity) {
        // The index entry goes first because its key is read from the item about to be destroyed.
        m_index.erase(m_items.back().url);
        m_items.pop_back();
    }
}

void TileBitmaps::Clear()
{
    m_index.clear();
    m_items.clear();
}

} // namespace mapview
