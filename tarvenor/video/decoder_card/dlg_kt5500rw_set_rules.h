#pragma once
// What the decoder-card settings page decides, without a window: the split
// counts it offers, when a chosen count is stored and applied, what the
// library button does, and the texts that follow the library's state.
#include <optional>
#include <string>

namespace kt5500rw_set_rules {

// Control ids of the page (template 477).
enum ControlId : int {
    IDC_LOAD_LIBRARY = 1765,
    IDC_SPLIT_COMBO = 1768,
    IDC_APPLY_SPLIT = 1769,
    IDC_GROUP = 1770,
    IDC_STORE_WAIT = 1771,
    IDC_DEVICE_COUNT = 1772,
    IDC_SPLIT_LABEL = 1031,
    IDC_WAIT_LABEL = 1030,
    IDC_WAIT_EDIT = 1120,
    IDC_ASSIGNMENTS = 1594,
    IDC_REFRESH = 1624,
};

// Language texts.
constexpr int kTextTitle = 33123;
constexpr int kTextApplySplit = 33117;
constexpr int kTextSplitLabel = 33120;
constexpr int kTextWaitLabel = 33121;
constexpr int kTextStoreWait = 33122;
constexpr int kTextCancel = 10003;
constexpr int kTextUnload = 33115;     // the library is loaded
constexpr int kTextLoad = 33116;       // the library is not loaded
constexpr int kTextDeviceCount = 33124;

// The combo's entries: a text and the split count it stands for.
struct SplitChoice {
    int textId;
    int value;
};
constexpr SplitChoice kSplitChoices[] = {{33118, 1}, {33119, 4}};
constexpr int kSplitChoiceCount = 2;

// The entry of a stored split count; nullopt when no entry has it.
std::optional<int> ChoiceOfSplit(int storedSplit);
// The split count to store and apply for the chosen entry; nullopt when
// nothing is chosen or the count is the stored one.
std::optional<int> SplitToApply(std::optional<int> chosenEntry, int storedSplit);

// The library button: close everything when loaded, else load and open.
enum class LibraryAction { kCloseAll, kInitialize };
LibraryAction ActionFor(bool loaded);
// The button's caption for the library's state.
int LibraryCaption(bool loaded);
// Static 1772: "%s:%d" of the label and the opened devices while loaded, else empty.
std::wstring DeviceCountText(bool loaded, const std::wstring& label, int devices);

} // namespace kt5500rw_set_rules
