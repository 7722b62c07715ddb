/*
 * Turns the colour table and a key lookup into a list of ids with their final colours. The file
 * and byte readers differ only in the lookup they pass to ReadUIColors, so both share one rule for
 * defaults and skipped ids. Writing goes the other way, one key at a time.
 */
#include "libdeskbase/settings/ui_color_file.h"

#include "controls/skin/color_rule.h"
#include "libdeskbase/settings/ui_color_table.h"
#include "libdeskbase/settings/ui_color_value.h"
#include "platform/ini/ini_document.h"
#include "platform/ini_profile.h"

namespace {

const char* const kUIColorSection = "COLOR";

} // namespace

std::vector<UIColorRead> ReadUIColors(const UIColorLookup& lookup, bool blueScheme)
{
    std::vector<UIColorRead> colors;
    colors.reserve(kUIColorCount);
    for (int id = kUIColorFirstId; id <= kUIColorLastId; ++id) {
        const UIColorEntry* entry = FindUIColorEntry(id);
        // Id 162 has a table row with loaded false, so it yields no element; the result is
        // therefore shorter than kUIColorCount.
        if (!entry || !entry->loaded)
            continue;
        const COLORREF fallback = blueScheme ? entry->blue : entry->grey;
        // An empty std::function would throw when called, so it counts as empty text and each
        // colour gets its fallback.
        const std::string text = lookup ? lookup(entry->key) : std::string();
        colors.push_back({id, ReadUIColorValue(text, fallback)});
    }
    return colors;
}

std::vector<UIColorRead> ReadUIColorFile(const std::string& path, bool blueScheme)
{
    return ReadUIColors(
        [&path](const char* key) { return platform::ProfileGetString(kUIColorSection, key, std::string(), path); },
        blueScheme);
}

std::vector<UIColorRead> ReadUIColorBytes(std::string_view bytes, bool blueScheme)
{
    const platform::ini::IniDocument doc = platform::ini::IniDocument::FromBytes(bytes);
    return ReadUIColors([&doc](const char* key) { return doc.Value(kUIColorSection, key).value_or(std::string()); },
                        blueScheme);
}

bool WriteUIColorEntry(const char* key, COLORREF color, const std::string& path)
{
    if (!key)
        return false;
    return platform::ProfileWriteString(kUIColorSection, key, FormatColorValue(color).c_str(), path);
}
