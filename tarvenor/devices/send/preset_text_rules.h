#pragma once
// The preset texts (indexed setting 121, indices 0 to 19, an empty value a
// free slot) as the preset editor changes them: its rows, adding into the
// first free slot, changing a row's slot, and deleting by text (the lowest
// slot holding the row's text is emptied) with the row selected after it.
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace preset_text {

inline constexpr int kPresetSlots = 20;
inline constexpr int kTextAdd = 10034;
inline constexpr int kTextChange = 10035;
inline constexpr int kTextDelete = 10036;
inline constexpr int kTextFull = 10037;
inline constexpr int kTextEmptyEntry = 39714;
inline constexpr int kTextOk = 10001;
inline constexpr int kTextCancel = 10003;
inline constexpr int kEntryChars = 255;
inline constexpr int kChangeReadChars = 254;

// Where the presets are kept.
struct PresetStore {
    std::function<std::wstring(int index)> read;
    std::function<void(int index, const std::wstring& text)> write;
};
// The store of the program's settings.
PresetStore SettingsStore();

struct PresetRow {
    std::wstring text;
    int index = 0;
    bool operator==(const PresetRow&) const = default;
};

class CPresetRows {
public:
    explicit CPresetRows(PresetStore store);

    // Reads the non-empty presets into rows.
    void Load();
    const std::vector<PresetRow>& Rows() const { return m_rows; }
    bool IsFull() const { return m_rows.size() >= static_cast<size_t>(kPresetSlots); }
    // Stores the text in the first free slot and appends its row; the new
    // row, or nothing when no slot is free.
    std::optional<int> Add(const std::wstring& text);
    // Writes the row's slot with the text.
    void Change(int row, const std::wstring& text);
    // Empties the lowest slot holding the row's text and removes the row;
    // the row to select then (-1 for none).
    int Delete(int row);

private:
    PresetStore m_store;
    std::vector<PresetRow> m_rows;
};

} // namespace preset_text
