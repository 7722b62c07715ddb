#pragma once
// Text drawn without the toolkit: glyphs rendered by FreeType from the fonts
// fontconfig finds for sans-serif (a character the first font lacks comes
// from the next one that has it, so Chinese texts draw too), cached per
// character. One process-wide instance, safe to use from the players'
// threads.
#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>

namespace videodraw {

struct TextSize {
    int width = 0;
    int height = 0;
};

class TextFont {
public:
    // The pixel size of the overlay texts.
    static constexpr int kPixelSize = 14;

    static TextFont& Shared();

    TextFont();
    ~TextFont();
    TextFont(const TextFont&) = delete;
    TextFont& operator=(const TextFont&) = delete;

    // False when no font could be found (texts then draw nothing).
    bool Available();
    // The box of one line of UTF-8 text.
    TextSize Measure(std::string_view utf8);
    // Lays out one line with its box's top-left corner at (x, y) and hands
    // each covered pixel with its coverage (1..255) to plot.
    void Draw(std::string_view utf8, int x, int y, const std::function<void(int, int, uint8_t)>& plot);

private:
    struct Fonts;
    std::unique_ptr<Fonts> m_fonts;
};

} // namespace videodraw
