#pragma once
// What the vehicle picker decides, apart from its window: the entries of its
// drop-down list (at most 500), how a typed text is split and resolved to a
// vehicle, and when a list the typing produced survives the drop-down.
#include <string>
#include <vector>

namespace picker_rules {

constexpr int kMaxEntries = 500;
// Filters of the drop-down's full list: online or offline, the usual device
// types, paid or expiring (no vehicle in arrears).
constexpr int kListOnlineFilter = 17;
constexpr int kListTypeFilter = 4369;
constexpr int kListCostFilter = 17;
// Edition bit that turns the picker's lists off.
constexpr int kNoListEditionBit = 15;

struct Entry {
    std::wstring text; // the vehicle's name with its devices' ids in parentheses
    int vehicleId = -1;
};

std::wstring Trim(const std::wstring& text);
// The text before its last "(" (all of it when there is none).
std::wstring TypedName(const std::wstring& text);

struct TypedVehicle {
    std::wstring name;
    std::wstring id;
};
// Name before the last "(", id between it and the last ")"; a text without
// "(" is both name and id.
TypedVehicle SplitTyped(const std::wstring& text);

// Entries from the model; nothing when the lists are off.
std::vector<Entry> AllVehicles(bool listsOff);
std::vector<Entry> SearchVehicles(const std::wstring& trimmedText, bool listsOff);

// The picker's state between its window events.
class CDevPickerState {
public:
    int GetChosenId() const { return m_chosenId; }
    const std::wstring& GetChosenText() const { return m_chosenText; }
    bool IsSuppressed() const { return m_suppress; }

    void Choose(int vehicleId, const std::wstring& text)
    {
        m_chosenId = vehicleId;
        m_chosenText = text;
    }
    void SetChosenId(int vehicleId) { m_chosenId = vehicleId; }
    void SetChosenText(const std::wstring& text) { m_chosenText = text; }

    // The list is about to drop down: true when it is to be filled anew
    // (false once after typing filled it).
    bool TakeDropDownRefill();
    // Typing produced `count` entries: true when the list is to drop down.
    // A list already down hears no drop-down, so nothing is held for one.
    bool AfterTyping(size_t count, bool alreadyDown);

    // The vehicle a typed text names: unchanged while the text is that of
    // the last chosen entry or the lists are off, else the vehicle found by
    // the name (-1 when none). Returns the chosen id.
    int ResolveTyped(const std::wstring& editText, bool listsOff);

private:
    int m_chosenId = -1;
    std::wstring m_chosenText;
    bool m_suppress = false;
};

} // namespace picker_rules
