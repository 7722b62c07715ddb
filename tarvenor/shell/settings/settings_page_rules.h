#pragma once
// What the three settings pages share: list items, the setting writes a save
// produces, a refused save's message, the edition bits and the restart bits.
#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

class CConfigPelquinINI;

namespace settings_rules {

// Restart reasons (the main window's restart question): the parameters and
// video pages share bit 1, the map page has bit 3.
constexpr int kRestartBitGeneral = 1;
constexpr int kRestartBitMap = 3;

// Language ids shared by the pages.
constexpr int kTextMinutes = 39039; // "%d minutes"
constexpr int kTextNever = 39040;
constexpr int kTextSaved = 10010;

// One entry of a combo: a language text (formatted with formatArg when it is
// not negative) or, when textId is 0, the literal text; and its item data.
struct ListItem {
    int textId = 0;
    int formatArg = -1;
    std::wstring text;
    int data = 0;
    bool operator==(const ListItem&) const = default;
};
using ListItems = std::vector<ListItem>;

// Index of the first item holding data, -1 when none does.
int FindByData(const ListItems& items, int data);
// Item data of entry index, none for an index outside the list.
std::optional<int> DataAt(const ListItems& items, int index);

// One setting a save or an opening writes.
struct SettingWrite {
    int id = 0;
    std::variant<int, std::wstring> value;
    bool operator==(const SettingWrite&) const = default;
};
using SettingWrites = std::vector<SettingWrite>;
// Writes them in order into the store.
void ApplyWrites(CConfigPelquinINI& store, const SettingWrites& writes);

// Why a save wrote nothing: a message (a tip, or a box whose text is
// formatted with the arguments) and the control that takes the focus (0 none).
struct Refusal {
    int textId = 0;
    std::vector<int> formatArgs;
    int focusControl = 0;
    bool operator==(const Refusal&) const = default;
};

// The edition and sub-edition masks of CVersionsMgr; a bit number is taken
// modulo 32 as there.
struct Editions {
    int32_t mask = 0;
    int32_t subMask = 0;
    bool Is(int bit) const;
    bool IsSub(int bit) const;
};

// Decimal value of a text of digits only; none for an empty text or any
// other character. Values beyond INT32_MAX give INT32_MAX.
std::optional<int> ParseDigits(const std::wstring& text);

} // namespace settings_rules
