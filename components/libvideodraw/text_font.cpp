// Overlay text through FreeType with fonts found by fontconfig.
#include "components/libvideodraw/text_font.h"

#include "platform/code_page.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace videodraw {

namespace {

// Enough fonts to cover Latin and Chinese texts; the sorted list goes on far
// longer than any overlay text needs.
constexpr size_t kMaxFonts = 12;
// A cache of at most this many characters; past it, it starts again.
constexpr size_t kMaxGlyphs = 4096;

struct LibraryDeleter {
    void operator()(FT_Library library) const { FT_Done_FreeType(library); }
};
struct FaceDeleter {
    void operator()(FT_Face face) const { FT_Done_Face(face); }
};
struct CharSetDeleter {
    void operator()(FcCharSet* set) const { FcCharSetDestroy(set); }
};
struct PatternDeleter {
    void operator()(FcPattern* pattern) const { FcPatternDestroy(pattern); }
};
struct FontSetDeleter {
    void operator()(FcFontSet* set) const { FcFontSetDestroy(set); }
};
using LibraryHandle = std::unique_ptr<std::remove_pointer_t<FT_Library>, LibraryDeleter>;
using FaceHandle = std::unique_ptr<std::remove_pointer_t<FT_Face>, FaceDeleter>;

// A font file found by StartLocked, opened by FaceLocked when a character or the line measures
// first need it. The charset tells whether the font has a character without opening the file.
struct FontEntry {
    std::string path;
    int index = 0;
    std::unique_ptr<FcCharSet, CharSetDeleter> charset;
    FaceHandle face;
    // Remembers that opening or sizing the font went wrong, so the file is not tried again for
    // later characters.
    bool failed = false;
};

// A rendered character: left and top place its bitmap relative to the pen and the baseline, and
// coverage holds its rows packed, width bytes per row without padding. A space has an advance but
// no rows.
struct Glyph {
    int width = 0;
    int rows = 0;
    int left = 0;
    int top = 0;
    int advance = 0;
    std::vector<uint8_t> coverage;
};

} // namespace

// The state behind TextFont. The methods ending in Locked take no lock themselves: the caller must
// hold mutex, which also keeps two threads from using the same FreeType library and faces at once.
// The library is declared before fonts, so destruction closes the faces while it is still alive.
struct TextFont::Fonts {
    std::mutex mutex;
    bool started = false;
    LibraryHandle library;
    std::vector<FontEntry> fonts;
    std::unordered_map<char32_t, Glyph> glyphs;
    int ascender = 0;
    int lineHeight = 0;

    void StartLocked();
    FT_Face FaceLocked(FontEntry& entry);
    const Glyph& GlyphLocked(char32_t character);
    bool AvailableLocked() const { return !fonts.empty() && library; }
};

void TextFont::Fonts::StartLocked()
{
    if (started)
        return;
    // Set before the work, so a failed start is not repeated; the object then stays without fonts.
    started = true;
    FT_Library raw = nullptr;
    if (FT_Init_FreeType(&raw) != 0)
        return;
    library.reset(raw);
    if (!FcInit())
        return;
    std::unique_ptr<FcPattern, PatternDeleter> pattern(FcNameParse(reinterpret_cast<const FcChar8*>("sans-serif")));
    if (!pattern)
        return;
    FcConfigSubstitute(nullptr, pattern.get(), FcMatchPattern);
    FcDefaultSubstitute(pattern.get());
    FcResult result = FcResultNoMatch;
    // The list is ordered by closeness to the pattern, and FcTrue trims fonts that add no
    // characters to those before them. Its order becomes the fallback order in GlyphLocked.
    std::unique_ptr<FcFontSet, FontSetDeleter> sorted(FcFontSort(nullptr, pattern.get(), FcTrue, nullptr, &result));
    if (!sorted)
        return;
    for (int i = 0; i < sorted->nfont && fonts.size() < kMaxFonts; ++i) {
        FcPattern* font = sorted->fonts[i];
        FcChar8* file = nullptr;
        FcCharSet* charset = nullptr;
        if (FcPatternGetString(font, FC_FILE, 0, &file) != FcResultMatch || !file)
            continue;
        if (FcPatternGetCharSet(font, FC_CHARSET, 0, &charset) != FcResultMatch || !charset)
            continue;
        int index = 0;
        FcPatternGetInteger(font, FC_INDEX, 0, &index);
        FontEntry entry;
        // The string belongs to the pattern, which goes with the sorted set at the end of this
        // method, so the path is copied.
        entry.path = reinterpret_cast<const char*>(file);
        entry.index = index;
        // FcCharSetCopy takes a reference of our own; without it the charset would die with the
        // sorted set.
        entry.charset.reset(FcCharSetCopy(charset));
        fonts.push_back(std::move(entry));
    }
    // The line's measures come from the first font that opens.
    for (FontEntry& entry : fonts) {
        if (FT_Face face = FaceLocked(entry)) {
            // FreeType gives these in 1/64 pixel. Adding 63 rounds up, so tall glyphs are not cut:
            // 833 becomes 896 >> 6 = 14, while 832 stays 13.
            ascender = static_cast<int>((face->size->metrics.ascender + 63) >> 6);
            lineHeight = static_cast<int>((face->size->metrics.height + 63) >> 6);
            break;
        }
    }
    // No font opened, or it reports no height: fall back to 14 for the ascender and 14 + 3 = 17
    // for the line.
    if (lineHeight <= 0) {
        ascender = kPixelSize;
        lineHeight = kPixelSize + kPixelSize / 4;
    }
}

FT_Face TextFont::Fonts::FaceLocked(FontEntry& entry)
{
    if (entry.face || entry.failed)
        return entry.face.get();
    FT_Face face = nullptr;
    if (FT_New_Face(library.get(), entry.path.c_str(), entry.index, &face) != 0 || !face) {
        entry.failed = true;
        return nullptr;
    }
    entry.face.reset(face);
    // A width of 0 means the same as the height. The size belongs to the face, so setting it once
    // here serves the glyphs loaded later.
    if (FT_Set_Pixel_Sizes(face, 0, kPixelSize) != 0) {
        entry.face.reset();
        entry.failed = true;
        return nullptr;
    }
    return face;
}

// Looks in the cache first, then renders. The reference holds until a later call empties the full
// cache, so callers use it before asking for the next character.
const Glyph& TextFont::Fonts::GlyphLocked(char32_t character)
{
    if (auto found = glyphs.find(character); found != glyphs.end())
        return found->second;
    if (glyphs.size() >= kMaxGlyphs)
        glyphs.clear();
    Glyph glyph;
    FT_Face chosen = nullptr;
    FT_UInt index = 0;
    for (FontEntry& entry : fonts) {
        if (!FcCharSetHasChar(entry.charset.get(), character))
            continue;
        FT_Face face = FaceLocked(entry);
        if (!face)
            continue;
        // The charset may promise a character the face cannot map; index 0 then sends the search
        // on to the next font.
        index = FT_Get_Char_Index(face, character);
        if (index != 0) {
            chosen = face;
            break;
        }
    }
    // A character no font has: the first font's missing-glyph box.
    if (!chosen) {
        // Here index is still 0, which is the missing-glyph entry of a font.
        for (FontEntry& entry : fonts)
            if ((chosen = FaceLocked(entry)))
                break;
    }
    if (chosen && FT_Load_Glyph(chosen, index, FT_LOAD_RENDER) == 0) {
        const FT_GlyphSlot slot = chosen->glyph;
        const FT_Bitmap& bitmap = slot->bitmap;
        glyph.left = slot->bitmap_left;
        glyph.top = slot->bitmap_top;
        // Adding 32 rounds the 1/64 pixels to the nearest whole one: 500 gives 532 >> 6 = 8.
        glyph.advance = static_cast<int>((slot->advance.x + 32) >> 6);
        // Bitmaps in other formats keep their advance but draw nothing, so the text after them
        // stays in place.
        if (bitmap.pixel_mode == FT_PIXEL_MODE_GRAY && bitmap.buffer) {
            glyph.width = static_cast<int>(bitmap.width);
            glyph.rows = static_cast<int>(bitmap.rows);
            glyph.coverage.resize(static_cast<size_t>(glyph.width) * glyph.rows);
            for (int row = 0; row < glyph.rows; ++row) {
                // The source rows are pitch bytes apart, which can differ from the width, so they
                // are copied one at a time.
                const uint8_t* source = bitmap.buffer + static_cast<ptrdiff_t>(row) * bitmap.pitch;
                std::copy(source, source + glyph.width, glyph.coverage.begin() + static_cast<ptrdiff_t>(row) * glyph.width);
            }
        }
    }
    // A glyph that failed to load is cached too, empty and with advance 0.
    return glyphs.emplace(character, std::move(glyph)).first->second;
}

TextFont& TextFont::Shared()
{
    // The language makes the first initialisation of a local static thread-safe. The constructor
    // opens no fonts; the first use does.
    static TextFont font;
    return font;
}

TextFont::TextFont() : m_fonts(std::make_unique<Fonts>()) {}

TextFont::~TextFont() = default;

bool TextFont::Available()
{
    std::lock_guard lock(m_fonts->mutex);
    m_fonts->StartLocked();
    return m_fonts->AvailableLocked();
}

TextSize TextFont::Measure(std::string_view utf8)
{
    const std::wstring text = platform::Utf8ToWide(utf8);
    std::lock_guard lock(m_fonts->mutex);
    m_fonts->StartLocked();
    if (!m_fonts->AvailableLocked() || text.empty())
        return {};
    int width = 0;
    // Adds the same advances Draw moves its pen by, so the measured width matches the drawn line.
    // There is no kerning.
    for (wchar_t character : text)
        width += m_fonts->GlyphLocked(static_cast<char32_t>(character)).advance;
    return {width, m_fonts->lineHeight};
}

// plot runs with the mutex held, so it must not call back into this object: the mutex is not
// recursive and would deadlock.
void TextFont::Draw(std::string_view utf8, int x, int y, const std::function<void(int, int, uint8_t)>& plot)
{
    const std::wstring text = platform::Utf8ToWide(utf8);
    std::lock_guard lock(m_fonts->mutex);
    m_fonts->StartLocked();
    if (!m_fonts->AvailableLocked())
        return;
    // y is the top of the line's box, while glyphs hang from the baseline. With y = 10 and an
    // ascender of 15 the baseline is 25, and a glyph with top 11 starts at row 14.
    const int baseline = y + m_fonts->ascender;
    int penX = x;
    for (wchar_t character : text) {
        const Glyph& glyph = m_fonts->GlyphLocked(static_cast<char32_t>(character));
        const int left = penX + glyph.left;
        const int top = baseline - glyph.top;
        for (int row = 0; row < glyph.rows; ++row) {
            const uint8_t* coverage = glyph.coverage.data() + static_cast<size_t>(row) * glyph.width;
            for (int column = 0; column < glyph.width; ++column)
                if (coverage[column] != 0)
                    plot(left + column, top + row, coverage[column]);
        }
        penX += glyph.advance;
    }
}

} // namespace videodraw
