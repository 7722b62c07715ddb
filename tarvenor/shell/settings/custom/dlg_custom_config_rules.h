#pragma once
// What the customisation tool's configuration grid holds, without a display:
// its categories in order, each item's setting id, kind, label and options,
// which option shows a stored value, and what an edited value writes.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "tarvenor/shell/settings/dlg_sys_map_rules.h"
#include "tarvenor/shell/settings/settings_page_rules.h"

class CConfigPelquinINI;

namespace custom_config {

enum class ItemKind {
    Switch,    // check box: ReadIniInt non-zero, writes 0 or 1
    Text,      // edit: ReadIniStr, writes the text
    PlainText, // plain item: as Text
    Path,      // read-only full path of a store file: writes nothing
    Choice,    // options: shows the option of ReadIniInt, writes its value
    Colour,    // hex colour: ReadIniInt as a colour, writes the colour
};

struct Option {
    std::wstring caption; // "%s(%d)" of the option text and its value
    int value = 0;
    bool operator==(const Option&) const = default;
};

struct Item {
    int id = 0;
    ItemKind kind = ItemKind::Text;
    std::wstring label;
    std::vector<Option> options; // choices only
};

struct Category {
    std::wstring label;
    std::vector<Item> items;
};

// Language text of an id (the option texts).
using TextLookup = std::function<std::wstring(int id)>;

// The geocoder's "follow the map type" option, first among 203's options.
constexpr int kFollowMapTypeValue = -1;
inline constexpr const wchar_t* kFollowMapTypeText = L"使用地图类型";

// "%s(%d)".
std::wstring OptionCaption(const std::wstring& text, int value);

// The map-type options: MapType.ini's entries when it has any (caption of
// the current language, the integer of VALUE), else the seven fixed ones.
std::vector<Option> MapTypeOptions(const std::vector<sys_map_rules::MapTypeEntry>& fileEntries,
                                   const TextLookup& text);

// The fifteen categories in order with their items.
std::vector<Category> BuildCategories(const std::vector<sys_map_rules::MapTypeEntry>& mapTypes,
                                      const TextLookup& text);
// The same from the store (MapType.ini through settings 42, 123 and 124).
std::vector<Category> BuildCategories(CConfigPelquinINI& store, const TextLookup& text);

// Index of the option holding value; -1 when none does (the item then
// shows no value).
int OptionIndexOf(const Item& item, int value);

// A value the operator gave an item; the field of the item's kind counts.
struct EditedValue {
    bool on = false;          // Switch
    int optionIndex = -1;     // Choice
    uint32_t colour = 0;      // Colour (COLORREF)
    std::wstring text;        // Text, PlainText
};

// The in-memory write of an edit; none for a path item or a choice with no
// option chosen.
std::optional<settings_rules::SettingWrite> WriteForEdit(const Item& item, const EditedValue& value);

// Changes the value for this run only (UpdateIniInt / UpdateIniStr); true
// when the store took it.
bool UpdateInMemory(CConfigPelquinINI& store, const settings_rules::SettingWrite& write);

} // namespace custom_config
